#include "clsPrintJob.h"

#include "Err.h"
#include "clsPulse.h"

#include <QPrinter>

namespace {
[[noreturn]] void RaisePrinterError(const QPrinter& printer) {
    QString why = QStringLiteral("Printer error");
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        why += printer.outputFileName().isEmpty()
                   ? QStringLiteral(": no printer is installed and no PDF file was chosen")
                   : QStringLiteral(": cannot write the file \"%1\"").arg(printer.outputFileName());
    } else if (!printer.printerName().isEmpty()) {
        why += QStringLiteral(": \"%1\" does not take the document").arg(printer.printerName());
    }
    Raise(ErrNo::PrinterError, why);
}
} // namespace

clsPrintJob::clsPrintJob(QPrinter& printer) : m_printer(printer) {}

clsPrintJob::~clsPrintJob() {
    if (!m_started || m_ended)
        return;
    m_printer.abort();
    m_painter.end();
    GiveBackFileName();
    // m_file goes with the job, and the unfinished file with it.
}

void clsPrintJob::GiveBackFileName() {
    if (m_file)
        m_printer.setOutputFileName(m_fileName);
}

void clsPrintJob::BeginPage() {
    if (m_started) {
        clsPulse::Beat();
        if (!m_printer.newPage())
            RaisePrinterError(m_printer);
        return;
    }
    // Started without a file, the PDF printer stays active for good and
    // refuses every later setting: ask it only for what it can do.
    if (m_printer.outputFormat() == QPrinter::PdfFormat && m_printer.outputFileName().isEmpty())
        RaisePrinterError(m_printer);
    // Printed to a file (a PDF file, or a printer's print to file), the
    // document goes to one beside it until it is whole.
    if (!m_printer.outputFileName().isEmpty()) {
        try {
            m_file = std::make_unique<clsSafeFile>(m_printer.outputFileName());
        } catch (const Err&) {
            RaisePrinterError(m_printer);
        }
        m_fileName = m_printer.outputFileName();
        m_printer.setOutputFileName(m_file->TempPath());
    }
    if (!m_painter.begin(&m_printer)) {
        GiveBackFileName();
        m_file.reset();
        RaisePrinterError(m_printer);
    }
    m_started = true;
}

void clsPrintJob::PrintPages(int pages, const std::function<void(QPainter&, int)>& drawPage) {
    // A printer that makes the copies itself collates them as it is set to.
    const int copies = m_printer.supportsMultipleCopies() ? 1 : qMax(1, m_printer.copyCount());
    const bool collate = m_printer.collateCopies();
    const bool reverse = m_printer.pageOrder() == QPrinter::LastPageFirst;
    const auto print = [&](int page) {
        BeginPage();
        m_painter.save();
        drawPage(m_painter, reverse ? pages - 1 - page : page);
        m_painter.restore();
    };
    // Collated: the printout whole, copy after copy; else each page as often as there are copies.
    for (int outer = 0; outer < (collate ? copies : pages); ++outer)
        for (int inner = 0; inner < (collate ? pages : copies); ++inner)
            print(collate ? inner : outer);
}

void clsPrintJob::End() {
    if (!m_started || m_ended)
        return;
    m_ended = true;
    const bool ended = m_painter.end();
    GiveBackFileName();
    if (!ended)
        RaisePrinterError(m_printer);   // m_file goes with the job, and the file with it
    if (m_file) {
        m_file->Commit();
        m_file.reset();
    }
}
