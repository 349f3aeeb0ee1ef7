#include "clsCommonDialog.h"

#include "Err.h"
#include "MsgBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>
#include <cstdlib>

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

QString clsCommonDialog::Refusal(const QString& path) const {
    return m_refuse ? m_refuse(WithDefaultExt(path)) : QString();
}

void clsCommonDialog::ShowSave(const SaveRefusal& refuse) {
    // The reason holds for this showing only: the dialog is lent to others next.
    struct Told {
        Told(SaveRefusal& held, const SaveRefusal& r) : m_held(held) { m_held = r; }
        ~Told() { m_held = nullptr; }
        SaveRefusal& m_held;
    } told(m_refuse, refuse);
    for (;;) {
        QString chosen;
        if (!AskSave(chosen) || chosen.isEmpty()) {
            Cancelled();
            return;
        }
        chosen = WithDefaultExt(chosen);
        const QString why = Refusal(chosen);
        if (why.isEmpty()) {
            FileName = chosen;
            return;
        }
        // A dialog that could not say so while it was up (the system's own,
        // a script) is answered here, and shown again with the path refused.
        MsgBox(why, vbInformation);
        FileName = chosen;
    }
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

// The open dialog that takes every name typed. Qt's own takes the files
// selected in its list where there are any, and a name typed selects its file
// there only when the filter shows it: of "a.qmd" "b.qmt" typed under
// "*.qmt" it would take b.qmt alone and drop a.qmd without a word, where a.qmd
// typed alone is taken (and then refused with its reason). With a name in the
// box the selection gives way, so that the names typed are what is opened,
// each checked by the dialog as one name alone is.
class TypedNamesFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override {
        const auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (box && list && list->selectionModel() && !box->text().trimmed().isEmpty())
            list->selectionModel()->clearSelection();
        QFileDialog::accept();
    }
};
} // namespace

bool clsCommonDialog::AskOpen(QStringList& chosen) {
    TypedNamesFileDialog dlg(m_parent);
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

namespace {
// The save dialog that refuses a path while it is up: the reason is shown and
// the dialog stays, before it would ask whether to replace the file.
class RefusingFileDialog : public QFileDialog {
public:
    using Refusal = std::function<QString(const QString&)>;
    RefusingFileDialog(QWidget* parent, Refusal refusal) : QFileDialog(parent), m_refusal(std::move(refusal)) {}
    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !QFileInfo(files.first()).isDir()) {
            const QString why = m_refusal(files.first());
            if (!why.isEmpty()) {
                MsgBox(why, vbInformation);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    Refusal m_refusal;
};
} // namespace

bool clsCommonDialog::AskSave(QString& chosen) {
    RefusingFileDialog dlg(m_parent, [this](const QString& path) { return Refusal(path); });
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

void clsCommonDialog::ShowFont() {
    QFont font(FontName);
    if (FontSize > 0)
        font.setPointSizeF(FontSize);
    font.setBold(FontBold);
    font.setItalic(FontItalic);
    font.setStrikeOut(FontStrikethru);
    font.setUnderline(FontUnderline);
    QColor color = Color;
    if (!AskFont(font, color)) {
        if (CancelError)
            Raise(ErrNo::CancelError);
        return;
    }
    FontName = font.family();
    FontSize = font.pointSizeF();
    FontBold = font.bold();
    FontItalic = font.italic();
    FontStrikethru = font.strikeOut();
    FontUnderline = font.underline();
    Color = color;
}

namespace {
// The sixteen colours a font's colour is picked from, with their names.
struct NamedColor {
    const char* name;
    QRgb rgb;
};
constexpr NamedColor kFontColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000}, {"Green", 0x008000},  {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080}, {"Teal", 0x008080},   {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},    {"Lime", 0x00FF00},   {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

QIcon Swatch(const QColor& color) {
    QPixmap pm(16, 12);
    pm.fill(color);
    return QIcon(pm);
}

} // namespace

QString clsCommonDialog::DrawnFamily(const QFont& font, const QString& text) {
    QTextLayout layout(text.trimmed().isEmpty() ? QStringLiteral("Aa") : text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs)
        if (!run.glyphIndexes().isEmpty())
            return run.rawFont().familyName();
    return QFontInfo(font).family();
}

namespace {
// The font as the platform shows it: the family it is drawn in and the style of
// that family with the font's slant and the weight nearest its own. A family
// whose regular style has a name of its own ("Book") would otherwise open on
// whichever style comes first, and OK would take that one.
QFont AsShown(QFont font) {
    const QString family = clsCommonDialog::DrawnFamily(font, font.family());
    font.setFamily(family);
    QString best;
    int distance = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        // Oblique counts as slanted too, as QFont::italic() has it.
        const QFont face = QFontDatabase::font(family, style, 10);
        if (face.italic() != font.italic())
            continue;
        const int d = std::abs(face.weight() - font.weight());
        if (best.isEmpty() || d < distance) {
            best = style;
            distance = d;
        }
    }
    if (!best.isEmpty())
        font.setStyleName(best);
    return font;
}

// The chooser lives inside the dialog as a widget, and as a dialog of its own it
// would close itself alone on Enter in its lists and on Escape: those keys go
// to the dialog around it, as OK and Cancel.
class ChooserKeys : public QObject {
public:
    ChooserKeys(QDialog* chooser, QDialog* outer) : QObject(chooser), m_outer(outer) {
        chooser->installEventFilter(this);
        QObject::connect(chooser, &QDialog::accepted, outer, &QDialog::accept);
        QObject::connect(chooser, &QDialog::rejected, outer, &QDialog::reject);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->matches(QKeySequence::Cancel)) {
            m_outer->reject();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            m_outer->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* m_outer;
};
} // namespace

bool clsCommonDialog::AskFont(QFont& font, QColor& color) {
    // Qt's font dialog, with the colour box that the font dialog's effects carry.
    QDialog dlg(m_parent);
    dlg.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* fonts = new QFontDialog(AsShown(font), &dlg);
    fonts->setWindowFlags(Qt::Widget);
    new ChooserKeys(fonts, &dlg);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog |
                      ((Flags & cdlCFScreenFonts) ? QFontDialog::ScalableFonts : QFontDialog::FontDialogOptions()));
    layout->addWidget(fonts);
    auto* row = new QHBoxLayout;
    auto* colors = new QComboBox(&dlg);
    auto* label = new QLabel(QStringLiteral("&Color:"), &dlg);
    label->setBuddy(colors);
    for (const auto& c : kFontColors)
        colors->addItem(Swatch(QColor(c.rgb)), QString::fromLatin1(c.name), QColor(c.rgb));
    qsizetype at = colors->findData(color);
    if (at < 0 && color.isValid()) {
        colors->addItem(Swatch(color), QStringLiteral("Custom"), color);
        at = colors->count() - 1;
    }
    colors->setCurrentIndex(at < 0 ? 0 : int(at));
    row->addWidget(label);
    row->addWidget(colors, 1);
    layout->addLayout(row);
    colors->setEnabled(Flags & cdlCFEffects);
    label->setEnabled(Flags & cdlCFEffects);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    font = fonts->currentFont();
    color = colors->currentData().value<QColor>();
    return true;
}

bool clsScriptedCommonDialog::AskFont(QFont& font, QColor& color) {
    FontCalls.append({font, color});
    if (FontAnswers.empty())
        return false;
    const FontChoice answer = FontAnswers.front();
    FontAnswers.pop_front();
    if (answer.font.family().isEmpty())
        return false;
    font = answer.font;
    color = answer.color;
    return true;
}
