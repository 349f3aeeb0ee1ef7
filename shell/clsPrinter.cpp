#include "clsPrinter.h"

#include "MsgBox.h"
#include "clsSafeFile.h"

#include <QChildEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <functional>
#include <utility>
#include <sys/stat.h>

clsPrinter::clsPrinter(QWidget* parent)
    : m_parent(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

clsPrinter::~clsPrinter() = default;

namespace {
// Nowhere to go: no printer installed, and no PDF file chosen.
bool NoDestination(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

// A PDF file there already, which printing would write over. Through a
// link, the file it names: a link that names no file yet is where a print
// makes that file, as the dialogs that choose it take it (exists() follows
// links).
bool PdfFileExists(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
           QFileInfo::exists(printer.outputFileName());
}

// "name.pdf" in the folder, or "name (2).pdf" and on while that is taken: a
// name proposed is free of any file and of any link, even one that names no
// file yet.
QString FreePdfFile(const QDir& folder, const QString& name) {
    const auto taken = [](const QString& path) {
        const QFileInfo file(path);
        return file.exists() || file.isSymLink();
    };
    QString path = folder.filePath(name + QStringLiteral(".pdf"));
    for (int n = 2; taken(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2).pdf").arg(name).arg(n));
    return path;
}
} // namespace

QString clsPrinter::ProposePdfFile(const QString& docName) {
    const QString before = m_printer->outputFileName();
    // A file chosen before stays on offer while it is new, or the one the
    // user agreed to write over (in Print Setup, say) as it was then.
    if (ReadyWithoutAsking())
        return before;
    QString name = docName.trimmed();
    // Set up without a document: a new name beside the file that exists.
    if (name.isEmpty())
        name = before.isEmpty() ? QStringLiteral("Printout") : QFileInfo(before).completeBaseName();
    // A name with a folder sign or another character file names cannot
    // hold everywhere ("Code: Orders - Insert") stays one plain file name.
    for (const QChar c : QStringLiteral("<>\\/:?|*\""))
        name.replace(c, u' ');
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("Printout");
    const QDir folder = before.isEmpty() ? QDir::home() : QFileInfo(before).absoluteDir();
    m_printer->setOutputFileName(FreePdfFile(folder, name));
    return before;
}

void clsPrinter::KeepPdfFile(bool accepted, const QString& before) {
    if (!accepted && m_printer->outputFormat() == QPrinter::PdfFormat)
        m_printer->setOutputFileName(before);
}

bool clsPrinter::PrintSetup(const QString& docName) {
    const QString before = ProposePdfFile(docName);
    const bool ok = AskSetup(*m_printer);
    KeepPdfFile(ok, before);
    return ok;
}

bool clsPrinter::HasDestination() const {
    return !NoDestination(*m_printer);
}

bool clsPrinter::ReadyWithoutAsking() const {
    if (!HasDestination())
        return false;
    if (!PdfFileExists(*m_printer))
        return true;
    return AgreedToOverwrite(m_printer->outputFileName());
}

bool clsPrinter::AgreedToOverwrite(const QString& path) const {
    return m_overwrite && m_overwrite->path == path && StateOf(path) == m_overwrite;
}

std::optional<clsPrinter::FileState> clsPrinter::StateOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileState{path, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QString clsPrinter::OverwriteQuestion(const QString& path) {
    return QStringLiteral("%1 already exists.\nDo you want to overwrite it?").arg(QDir::toNativeSeparators(path));
}

QString clsPrinter::RefusedFile(const QString& refusal) {
    return refusal + QStringLiteral("\nPlease choose a different file name.");
}

bool clsPrinter::AcceptPdfFile(const QString& path) {
    const QString refusal = clsSafeFile::Refusal(path);
    if (!refusal.isEmpty()) {
        MsgBox(RefusedFile(refusal), vbExclamation);
        return false;
    }
    // Through a link, the file it names is the one written over; a link
    // that names no file yet makes that file (exists() follows links). The
    // user who agreed to write over the file is not asked again while it is
    // as it was then.
    if (QFileInfo::exists(path) && !AgreedToOverwrite(path)) {
        if (MsgBox(OverwriteQuestion(path), vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
            return false;
        m_overwrite = StateOf(path);
    }
    return true;
}

void clsPrinter::NoteStoppedByClose() {
    QString what = QStringLiteral("The print was stopped when the program was asked to close.\n");
    const QString file = QDir::toNativeSeparators(m_printer->outputFileName());
    if (m_printer->outputFormat() != QPrinter::PdfFormat)
        what += QStringLiteral("Nothing was sent to the printer.");
    else if (QFileInfo::exists(file))
        what += QStringLiteral("The earlier file %1 is kept as it was.").arg(file);
    else
        what += QStringLiteral("No file %1 was written.").arg(file);
    m_stopped = what;
}

QString clsPrinter::TakeStoppedNote() { return std::exchange(m_stopped, QString()); }

bool clsPrinter::EnsureDestination(const QString& docName) {
    return ReadyWithoutAsking() || PrintSetup(docName);
}

bool clsPrinter::ShowPrinter(const QString& title, bool canSelect, bool& selection) {
    selection = false;
    // The dialog opens with one copy and the whole text; a cancelled dialog
    // leaves the copies chosen before.
    const int copies = m_printer->copyCount();
    m_printer->setCopyCount(1);
    m_printer->setPrintRange(QPrinter::AllPages);
    QString docName = title;
    if (docName.startsWith(QLatin1String("Print ")))
        docName.remove(0, 6);
    const QString before = ProposePdfFile(docName);
    const bool ok = AskPrint(*m_printer, title, canSelect, selection);
    KeepPdfFile(ok, before);
    if (!ok) {
        m_printer->setCopyCount(copies);
        selection = false;
        return false;
    }
    selection = canSelect && selection;
    // The range is this print's alone: later prints without a dialog print everything.
    m_printer->setPrintRange(QPrinter::AllPages);
    return true;
}

namespace {
// The page range the system dialog shows even when told not to; every
// printout is printed whole, so none is offered.
class HidePageRange : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dlg = static_cast<QWidget*>(watched);
            for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"})
                for (auto* w : dlg->findChildren<QWidget*>(QLatin1String(name)))
                    w->hide();
            // The "to" between the two page numbers.
            if (auto* range = dlg->findChild<QWidget*>(QStringLiteral("gbPrintRange")))
                for (auto* label : range->findChildren<QLabel*>())
                    label->hide();
        }
        return false;
    }
};

// The system's print dialog, the PDF file chosen in it looked at by the
// program as the dialog closes. Qt's own look makes the file and removes it
// again to learn whether it may be written (through a link that names no
// file, it makes the file the link names and removes the link) and would
// replace a FIFO; it is kept off the file: the file's box is disabled while
// Qt looks, which is how Qt tells that no file was chosen.
//
// The page kept: Qt's page settings (the Properties dialog) know only the
// page sizes of their own list. A custom size chosen before (100 x 100 mm)
// comes up as the list's first, Letter, and the dialog's OK puts that on the
// printer whether Properties was opened or not. So the size the printer has
// is put in the list and shown when Properties opens, and unless the user
// took Properties with OK (on the printer chosen last), the page the printer
// had is the page it keeps.
class PrintDialog : public QPrintDialog {
public:
    PrintDialog(QPrinter& printer, QWidget* parent, std::function<bool(const QString&)> acceptFile)
        : QPrintDialog(&printer, parent), m_acceptFile(std::move(acceptFile)),
          m_file(findChild<QLineEdit*>(QStringLiteral("filename"))), m_page(printer.pageLayout()) {
        for (auto* box : findChildren<QDialogButtonBox*>()) {
            if (box->window() != this)
                continue;
            // Emitted before the accepted() that Qt's look follows.
            connect(box, &QDialogButtonBox::clicked, this, [this, box](QAbstractButton* button) {
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole && m_file && m_file->isEnabled()) {
                    m_hadFocus = m_file->hasFocus();
                    m_file->setEnabled(false);
                    m_kept = true;
                }
            });
            // Connected after Qt's: its look is over.
            connect(box, &QDialogButtonBox::accepted, this, [this] { GiveBack(); });
        }
        // Another printer makes Qt's page settings anew.
        if (auto* printers = findChild<QComboBox*>(QStringLiteral("printers")))
            connect(printers, &QComboBox::currentIndexChanged, this, [this] { m_pageTaken = false; });
    }

    void accept() override {
        const bool fileChosen = m_kept || (m_file && m_file->isEnabled());
        GiveBack();
        if (fileChosen && !m_acceptFile(ChosenPath()))
            return;
        QPrintDialog::accept();
        if (!m_pageTaken && printer()->outputFormat() == QPrinter::PdfFormat)
            printer()->setPageLayout(m_page);
    }

protected:
    // Qt's page settings are a dialog made (and made again) inside this one.
    void childEvent(QChildEvent* event) override {
        if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
        QPrintDialog::childEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->inherits("QPrintPropertiesDialog"))
            ShowPage(static_cast<QDialog*>(watched));
        return QPrintDialog::eventFilter(watched, event);
    }

private:
    void ShowPage(QDialog* properties) {
        if (!properties->property("qm_watched").toBool()) {
            properties->setProperty("qm_watched", true);
            connect(properties, &QDialog::accepted, this, [this] { m_pageTaken = true; });
        }
        auto* sizes = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        if (m_pageTaken || !sizes || printer()->outputFormat() != QPrinter::PdfFormat)
            return;
        const QVariant size = QVariant::fromValue(m_page.pageSize());
        if (sizes->currentData() == size)
            return;
        int at = sizes->findData(size);
        if (at < 0) {
            sizes->addItem(m_page.pageSize().name(), size);
            at = sizes->count() - 1;
        }
        sizes->setCurrentIndex(at);
    }
    void GiveBack() {
        if (!m_kept)
            return;
        m_kept = false;
        m_file->setEnabled(true);
        if (m_hadFocus)
            m_file->setFocus();
    }
    // As the dialog gives it to the printer: a relative name lies in the home folder.
    QString ChosenPath() const {
        QString path = m_file->text();
        if (QDir::isRelativePath(path))
            path = QDir::homePath() + QDir::separator() + path;
        return path;
    }

    std::function<bool(const QString&)> m_acceptFile;
    QLineEdit* m_file;
    bool m_kept = false;
    bool m_hadFocus = false;
    const QPageLayout m_page;   // the printer's page as the dialog opened
    bool m_pageTaken = false;   // the user took Properties with OK
};

// Printing to a PDF file stays on offer, so a machine without a printer can print too.
void Prepare(QPrintDialog& dlg, const QString& title, bool canSelect) {
    dlg.installEventFilter(new HidePageRange(&dlg));
    dlg.setWindowTitle(title);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, canSelect);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dlg.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
}
} // namespace

bool clsPrinter::AskSetup(QPrinter& printer) {
    PrintDialog dlg(printer, m_parent, [this](const QString& path) { return AcceptPdfFile(path); });
    Prepare(dlg, QStringLiteral("Print Setup"), false);
    // Setup only chooses; its button must not promise a print.
    for (auto* box : dlg.findChildren<QDialogButtonBox*>())
        if (auto* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return dlg.exec() == QDialog::Accepted;
}

bool clsPrinter::AskPrint(QPrinter& printer, const QString& title, bool canSelect, bool& selection) {
    PrintDialog dlg(printer, m_parent, [this](const QString& path) { return AcceptPdfFile(path); });
    Prepare(dlg, title, canSelect);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    selection = dlg.printRange() == QAbstractPrintDialog::Selection;
    return true;
}
