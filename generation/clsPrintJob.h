#pragma once
// One document on the printer: the painter that draws it and the pages it
// adds. Several printouts may share one job (a batch), each starting on a
// page of its own. The printer is started by the first printout, so a job
// in which nothing gets printed sends nothing. Each printout comes in the
// page order the printer is set to, and the copies a printer cannot make
// itself (a PDF file) are drawn here, collated or not as it is set.
// A document printed to a file (a PDF file) is written beside it and takes
// the file's name only once it is whole: a job cut short leaves no file under
// the name, or the one that was there.

#include "clsSafeFile.h"

#include <QPainter>
#include <functional>
#include <memory>

class QPrinter;

namespace ErrNo {
constexpr qint32 PrinterError = 482; // printer error
} // namespace ErrNo

class clsPrintJob {
public:
    explicit clsPrintJob(QPrinter& printer);
    // A job cut short by a failure (or a close asked for meanwhile) is
    // aborted; its file is removed unfinished, so that nothing is taken for
    // the whole document.
    ~clsPrintJob();
    clsPrintJob(const clsPrintJob&) = delete;
    clsPrintJob& operator=(const clsPrintJob&) = delete;

    QPrinter& Printer() { return m_printer; }
    // Prints one printout of `pages` pages from a page of its own:
    // `drawPage` draws page `page` (from 0) with the painter, as often and
    // in the order the printer's settings ask for. Raises 482 when the
    // printer does not take the document or refuses a page.
    void PrintPages(int pages, const std::function<void(QPainter& painter, int page)>& drawPage);
    // Hands the document to the printer (nothing when nothing was printed);
    // a file printed to then takes its name. Raises 482 when the printer
    // does not finish the document, 75 when the file cannot take its name.
    void End();

private:
    // Where a page begins: starts the printer the first time, a new page after that.
    void BeginPage();
    // The printer's file is the one the user named again.
    void GiveBackFileName();

    QPrinter& m_printer;
    QPainter m_painter;
    bool m_started = false;
    bool m_ended = false;
    QString m_fileName;                  // the file's name, while the printer writes beside it
    std::unique_ptr<clsSafeFile> m_file; // what it writes there until the document is whole
};
