#pragma once
// One document on the printer: the painter that draws it and the pages it
// adds. Several printouts may share one job (a batch), each starting on a
// page of its own. The printer is started by the first printout, so a job
// in which nothing gets printed sends nothing. A printer that cannot make
// copies itself (a PDF file) gets the copies drawn one after another.

#include <QPainter>

class QPrinter;

namespace ErrNo {
constexpr qint32 PrinterError = 482; // printer error
} // namespace ErrNo

class clsPrintJob {
public:
    explicit clsPrintJob(QPrinter& printer);
    // A job cut short by a failure is aborted; a PDF file left half written
    // is removed, so that it is never taken for the whole document.
    ~clsPrintJob();
    clsPrintJob(const clsPrintJob&) = delete;
    clsPrintJob& operator=(const clsPrintJob&) = delete;

    QPrinter& Printer() { return m_printer; }
    // The painter; active from the first StartPrintout on.
    QPainter& Painter() { return m_painter; }
    // How many times the caller draws the document: the copies the printer
    // cannot make itself, else 1.
    int CopiesToDraw() const;
    // Where a printout (or a copy of it) begins: starts the printer the
    // first time, a new page after that. Raises 482 when the printer does
    // not take the document.
    void StartPrintout();
    // A page break inside a printout; raises 482 when the printer refuses it.
    void NewPage();
    // Hands the document to the printer (nothing when nothing was printed).
    void End();

private:
    void Start();

    QPrinter& m_printer;
    QPainter m_painter;
    bool m_started = false;
    bool m_ended = false;
};
