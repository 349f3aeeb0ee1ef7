#include "clsPrinter.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

clsPrinter::clsPrinter(QWidget* parent)
    : m_parent(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

clsPrinter::~clsPrinter() = default;

bool clsPrinter::PrintSetup() {
    return AskSetup(*m_printer);
}

bool clsPrinter::ShowPrinter(const QString& title, bool canSelect, bool& selection) {
    selection = false;
    // The dialog opens with one copy and the whole text; a cancelled dialog
    // leaves the copies chosen before.
    const int copies = m_printer->copyCount();
    m_printer->setCopyCount(1);
    m_printer->setPrintRange(QPrinter::AllPages);
    if (!AskPrint(*m_printer, title, canSelect, selection)) {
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
// Printing to a PDF file stays on offer, so a machine without a printer can print too.
void Prepare(QPrintDialog& dlg, const QString& title, bool canSelect) {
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
