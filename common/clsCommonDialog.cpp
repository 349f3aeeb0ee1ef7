#include "clsCommonDialog.h"

#include "Err.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QStringList clsCommonDialog::QtNameFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const qsizetype paren = desc.indexOf(u'(');
        if (paren > 0)
            desc = desc.left(paren).trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (auto& p : patterns)
            if (p.trimmed() == QLatin1String("*.*"))
                p = QStringLiteral("*");   // every file, with or without a dot
        out << QStringLiteral("%1 (%2)").arg(desc, patterns.join(u' '));
    }
    return out;
}

void clsCommonDialog::Cancelled() {
    FileName.clear();
    if (CancelError)
        Raise(ErrNo::CancelError);
}

QString clsCommonDialog::WithDefaultExt(const QString& path) const {
    if (DefaultExt.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + DefaultExt;
}

void clsCommonDialog::ShowOpen() {
    QStringList chosen;
    if (!AskOpen(chosen) || chosen.isEmpty()) {
        Cancelled();
        return;
    }
    if ((Flags & cdlOFNAllowMultiselect) && chosen.size() > 1) {
        // The folder, then each name after a NUL.
        QString packed = QFileInfo(chosen.first()).absolutePath();
        for (const auto& path : chosen)
            packed += QChar(u'\0') + QFileInfo(path).fileName();
        FileName = packed;
    } else {
        FileName = chosen.first();
    }
}

void clsCommonDialog::ShowSave() {
    QString chosen;
    if (!AskSave(chosen) || chosen.isEmpty()) {
        Cancelled();
        return;
    }
    FileName = WithDefaultExt(chosen);
}

namespace {
void Prepare(QFileDialog& dlg, const clsCommonDialog& cd) {
    dlg.setWindowTitle(cd.DialogTitle);
    const QStringList filters = clsCommonDialog::QtNameFilters(cd.Filter);
    dlg.setNameFilters(filters);
    if (cd.FilterIndex >= 1 && cd.FilterIndex <= filters.size())
        dlg.selectNameFilter(filters[cd.FilterIndex - 1]);
    if (!cd.InitDir.isEmpty())
        dlg.setDirectory(cd.InitDir);
    if (!cd.FileName.isEmpty())
        dlg.selectFile(cd.FileName);
    if (!cd.DefaultExt.isEmpty())
        dlg.setDefaultSuffix(cd.DefaultExt);
}
} // namespace

bool clsCommonDialog::AskOpen(QStringList& chosen) {
    QFileDialog dlg(m_parent);
    Prepare(dlg, *this);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode((Flags & cdlOFNAllowMultiselect) ? QFileDialog::ExistingFiles
                    : (Flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile
                                                    : QFileDialog::AnyFile);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    chosen = dlg.selectedFiles();
    return true;
}

bool clsCommonDialog::AskSave(QString& chosen) {
    QFileDialog dlg(m_parent);
    Prepare(dlg, *this);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(Flags & cdlOFNOverwritePrompt));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty())
        return false;
    chosen = files.first();
    return true;
}

bool clsScriptedCommonDialog::Next(bool save, QStringList& chosen) {
    Calls.append({save, DefaultExt, DialogTitle, FileName, Filter, InitDir, FilterIndex, Flags, CancelError});
    if (Answers.empty())
        return false;
    chosen = Answers.front();
    Answers.pop_front();
    return !chosen.isEmpty();
}

bool clsScriptedCommonDialog::AskOpen(QStringList& chosen) { return Next(false, chosen); }

bool clsScriptedCommonDialog::AskSave(QString& chosen) {
    QStringList answer;
    if (!Next(true, answer))
        return false;
    chosen = answer.first();
    return true;
}
