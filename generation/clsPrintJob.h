#pragma once
// One document on the printer: the painter that draws it and the pages it
// adds. Several printouts may share one job (a batch), each starting on a
// page of its own. A printer that cannot make copies itself (a PDF file)
// gets the copies drawn one after another. A job that does not reach End is
// aborted, so a failure never hands a half document to the printer.

#include <QPainter>

class QPrinter;

namespace ErrNo {
constexpr qint32 PrinterError = 482; // printer error
} // namespace ErrNo

class clsPrintJob {
public:
    // Starts the document; raises 482 when the printer does not take it.
    explicit clsPrintJob(QPrinter& printer);
    ~clsPrintJob();
    clsPrintJob(const clsPrintJob&) = delete;
    clsPrintJob& operator=(const clsPrintJob&) = delete;

    QPainter& Painter() { return m_painter; }
    QPrinter& Printer() { return m_printer; }
    // How many times the caller draws the document: the copies the printer
    // cannot make itself, else 1.
    int CopiesToDraw() const;
    // Raises 482 when the printer refuses the page.
    void NewPage();
    // Where a printout (or a copy of it) begins: a new page, unless nothing
    // has been drawn in the job yet.
    void StartPrintout();
    // Hands the document to the printer.
    void End();

private:
    QPrinter& m_printer;
    QPainter m_painter;
    bool m_ended = false;
    bool m_fresh = true; // still on the first page, nothing drawn
};
