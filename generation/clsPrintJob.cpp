#include "clsPrintJob.h"

#include "Err.h"
#include "clsSafeFileDevice.h"

#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QScopeGuard>

namespace {

[[noreturn]] void RaisePrinterError(const QPrinter& printer, const QString& why = QString()) {
    QString text = QStringLiteral("Printer error");
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    else if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        text += QStringLiteral(": no printer is installed and no PDF file was chosen");
    else if (printer.outputFormat() == QPrinter::PdfFormat)
        text += QStringLiteral(": cannot write the file \"%1\"").arg(printer.outputFileName());
    else if (!printer.printerName().isEmpty())
        text += QStringLiteral(": \"%1\" does not take the document").arg(printer.printerName());
    Raise(ErrNo::PrinterError, text);
}

// The settings a print dialog leaves on a printer, copied to a printer of the
// job's own.
constexpr QPrintEngine::PrintEnginePropertyKey kSettings[] = {
    QPrintEngine::PPK_QPageLayout,    QPrintEngine::PPK_FullPage,       QPrintEngine::PPK_CopyCount,
    QPrintEngine::PPK_CollateCopies,  QPrintEngine::PPK_PageOrder,      QPrintEngine::PPK_ColorMode,
    QPrintEngine::PPK_Duplex,         QPrintEngine::PPK_PaperSource,    QPrintEngine::PPK_Resolution,
    QPrintEngine::PPK_DocumentName,   QPrintEngine::PPK_Creator,        QPrintEngine::PPK_FontEmbedding,
};
// Where Qt's CUPS printers keep the options of the job and of the printer
// that the print dialog sets (pages a sheet, odd or even pages, the tray, the
// quality...), as one list of names and values.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::unique_ptr<QPrinter> JobPrinter(QPrinter& settings) {
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job->setPrinterName(settings.printerName());
    QPrintEngine* from = settings.printEngine();
    QPrintEngine* to = job->printEngine();
    const auto copy = [&](QPrintEngine::PrintEnginePropertyKey key) {
        const QVariant value = from->property(key);
        if (value.isValid())
            to->setProperty(key, value);
    };
    for (const auto key : kSettings)
        copy(key);
    copy(kCupsOptions);
    job->setPageRanges(settings.pageRanges());
    return job;
}

} // namespace

clsPrintJob::clsPrintJob(QPrinter& printer, QWidget* owner)
    : m_printer(printer), m_progress(printer.docName(), m_closable, owner) {}

clsPrintJob::~clsPrintJob() {
    if (!m_started || m_ended)
        return;
    // What the writer still has to say goes nowhere, at once.
    if (m_file)
        m_file->Abandon();
    if (m_native)
        m_native->abort();
    m_painter.end();
    // m_file goes with the job, and the unfinished file with it.
}

void clsPrintJob::RaiseWriteError() const { RaisePrinterError(m_printer, m_file->ErrorText()); }

void clsPrintJob::Start() {
    if (m_printer.outputFormat() == QPrinter::PdfFormat) {
        const QString name = m_printer.outputFileName();
        if (name.isEmpty())
            RaisePrinterError(m_printer);
        try {
            m_file = std::make_unique<clsSafeFileDevice>(name);
        } catch (const Err& e) {
            RaisePrinterError(m_printer, e.Description());
        }
        m_pdf = std::make_unique<QPdfWriter>(m_file.get());
        m_pdf->setResolution(m_printer.resolution());
        m_pdf->setPageLayout(m_printer.pageLayout());
        m_pdf->setTitle(m_printer.docName());
        m_pdf->setCreator(m_printer.creator());
        m_pdf->setPdfVersion(m_printer.pdfVersion());
        m_device = m_pdf.get();
    } else {
        m_native = JobPrinter(m_printer);
        m_device = m_native.get();
    }
    if (!m_painter.begin(m_device)) {
        if (m_file && m_file->Error() != 0)
            RaiseWriteError();
        RaisePrinterError(m_printer);
    }
    m_started = true;
}

void clsPrintJob::BeginPage() {
    m_progress.PageBegun();
    if (!m_started) {
        Start();
        return;
    }
    clsPulse::Beat();
    // A disk that filled ends the document here, not pages later.
    if (m_file && m_file->Error() != 0)
        RaiseWriteError();
    if (!m_device->newPage())
        RaisePrinterError(m_printer);
}

void clsPrintJob::DrawPage(const std::function<void()>& draw) {
    // Each page starts from the painter's own state, and a page cut short
    // leaves none of its own behind.
    m_painter.save();
    const auto restore = qScopeGuard([this] { m_painter.restore(); });
    draw();
}

int clsPrintJob::CopiesDrawn() const {
    // A printer that makes the copies itself collates them as it is set to.
    return m_printer.supportsMultipleCopies() ? 1 : qMax(1, m_printer.copyCount());
}

void clsPrintJob::PrintPages(int pages, const std::function<void(QPainter&, int)>& drawPage) {
    const int copies = CopiesDrawn();
    const bool collate = m_printer.collateCopies();
    const bool reverse = m_printer.pageOrder() == QPrinter::LastPageFirst;
    const auto print = [&](int page) {
        m_progress.Reached(page, pages);
        BeginPage();
        DrawPage([&] { drawPage(m_painter, reverse ? pages - 1 - page : page); });
    };
    // Collated: the printout whole, copy after copy; else each page as often as there are copies.
    for (int outer = 0; outer < (collate ? copies : pages); ++outer)
        for (int inner = 0; inner < (collate ? pages : copies); ++inner)
            print(collate ? inner : outer);
}

void clsPrintJob::PrintPagesAsFound(const std::function<int()>& countPages,
                                    const std::function<bool(QPainter&, int)>& drawPage) {
    const int copies = CopiesDrawn();
    if (m_printer.pageOrder() == QPrinter::LastPageFirst || (copies > 1 && m_printer.collateCopies())) {
        PrintPages(countPages(), [&](QPainter& p, int page) { drawPage(p, page); });
        return;
    }
    // Page after page as they are found, each as often as there are copies.
    bool more = true;
    for (int page = 0; more; ++page) {
        for (int copy = 0; copy < copies; ++copy) {
            BeginPage();
            DrawPage([&] { more = drawPage(m_painter, page); });
        }
    }
}

void clsPrintJob::End() {
    if (!m_started || m_ended)
        return;
    m_ended = true;
    const bool ended = m_painter.end();
    if (m_file && m_file->Error() != 0)
        RaiseWriteError();   // m_file goes with the job, and the file with it
    if (!ended)
        RaisePrinterError(m_printer);
    if (m_file) {
        // A close asked for while the file is synced and renamed waits for
        // them: the document whole under its name is a print done, and the
        // close goes on once it has returned.
        try {
            m_file->Commit();
        } catch (const Err& e) {
            RaisePrinterError(m_printer, e.Description());
        }
    }
}
