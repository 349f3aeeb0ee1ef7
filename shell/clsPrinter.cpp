#include "clsPrinter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

clsPrinter::clsPrinter(QWidget* parent)
    : m_parent(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

clsPrinter::~clsPrinter() = default;

namespace {
// Nowhere to go: no printer installed, and no PDF file chosen.
bool NoDestination(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

// A PDF file there already, which printing would write over.
bool FileTaken(const QString& path) {
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

bool PdfFileExists(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
           FileTaken(printer.outputFileName());
}

// "name.pdf" in the folder, or "name (2).pdf" and on while that is taken.
QString FreePdfFile(const QDir& folder, const QString& name) {
    QString path = folder.filePath(name + QStringLiteral(".pdf"));
    for (int n = 2; FileTaken(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2).pdf").arg(name).arg(n));
    return path;
}
} // namespace

QString clsPrinter::ProposePdfFile(const QString& docName) {
    const QString before = m_printer->outputFileName();
    if (!NoDestination(*m_printer) && !PdfFileExists(*m_printer))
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
    return HasDestination() && !PdfFileExists(*m_printer);
}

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
    QPrintDialog dlg(&printer, m_parent);
    Prepare(dlg, QStringLiteral("Print Setup"), false);
    // Setup only chooses; its button must not promise a print.
    for (auto* box : dlg.findChildren<QDialogButtonBox*>())
        if (auto* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return dlg.exec() == QDialog::Accepted;
}

bool clsPrinter::AskPrint(QPrinter& printer, const QString& title, bool canSelect, bool& selection) {
    QPrintDialog dlg(&printer, m_parent);
    Prepare(dlg, title, canSelect);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    selection = dlg.printRange() == QAbstractPrintDialog::Selection;
    return true;
}
