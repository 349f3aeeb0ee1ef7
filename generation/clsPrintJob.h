#pragma once
// One document on the printer: the painter that draws it and the pages it
// adds. Several printouts may share one job (a batch), each starting on a
// page of its own. The printer is started by the first printout, so a job
// in which nothing gets printed sends nothing. Each printout comes in the
// page order the printer is set to, and the copies a printer cannot make
// itself (a PDF file) are drawn here, collated or not as it is set.
//
// The program's printer only holds the user's settings: each job prints on a
// device of its own made from them, so that nothing a failed job leaves in a
// printer reaches the next one. A PDF file is written through a device of
// the job's own that sees every byte land (Qt's PDF writer says nothing of
// the writes that fail); it takes the file's name only once it is whole, and
// a job cut short leaves no file under the name, or the one that was there.
// While a job lives, a close of the program's window ends it as a close
// signal does (clsPulse::ClosableWork); a job that runs for over a second
// shows its progress, and its Cancel (or Esc) ends it the same way, but for
// the file's last step (its sync and its rename), which offers no stop. The
// document bears the printer's document name as its title.

#include "clsPrintProgress.h"
#include "clsPulse.h"

#include <QPainter>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
class clsSafeFileDevice;
class QWidget;

namespace ErrNo {
constexpr qint32 PrinterError = 482; // printer error
} // namespace ErrNo

class clsPrintJob {
public:
    // `owner`: the window its progress stands over (the active one when none).
    explicit clsPrintJob(QPrinter& printer, QWidget* owner = nullptr);
    // A job cut short by a failure (or a close asked for meanwhile) is
    // aborted; its file is removed unfinished, so that nothing is taken for
    // the whole document.
    ~clsPrintJob();
    clsPrintJob(const clsPrintJob&) = delete;
    clsPrintJob& operator=(const clsPrintJob&) = delete;

    // The user's settings: the page, the resolution, the copies. Lay out on
    // it; the device printed on has its measures.
    QPrinter& Printer() { return m_printer; }
    // Prints one printout of `pages` pages from a page of its own:
    // `drawPage` draws page `page` (from 0) with the painter, as often and
    // in the order the printer's settings ask for. Raises 482 when the
    // printer does not take the document or refuses a page, or when the
    // file printed to cannot be written (naming it and the system's reason).
    void PrintPages(int pages, const std::function<void(QPainter& painter, int page)>& drawPage);
    // As PrintPages, for a printout whose pages are found as they are drawn:
    // `drawPage` draws page `page` and says whether another follows it.
    // `countPages` gives their number; it is asked only where the order or
    // the copies need it first (last page first, collated copies).
    void PrintPagesAsFound(const std::function<int()>& countPages,
                           const std::function<bool(QPainter& painter, int page)>& drawPage);
    // How far the printout in hand has come, for its progress (`done` of
    // `total`, in its own units); PrintPages tells it by itself.
    void Reached(qint64 done, qint64 total) { m_progress.Reached(done, total); }
    // Hands the document to the printer (nothing when nothing was printed);
    // a file printed to then takes its name. Raises 482 when the printer
    // does not finish the document or the file cannot be written whole. A
    // close asked for while the file is synced raises nothing when the file
    // is whole: the print is done, and the close goes on after it; Esc then
    // stops nothing.
    void End();

private:
    // Where a page begins: starts the printer the first time, a new page after that.
    void BeginPage();
    // Draws a page with the painter's state saved around it.
    void DrawPage(const std::function<void()>& draw);
    void Start();
    [[noreturn]] void RaiseWriteError() const;
    // How many copies are drawn here, and whether collated.
    int CopiesDrawn() const;

    QPrinter& m_printer;
    clsPulse::ClosableWork m_closable;
    clsPrintProgress m_progress;
    QPainter m_painter;
    bool m_started = false;
    bool m_ended = false;
    std::unique_ptr<clsSafeFileDevice> m_file; // a PDF file's bytes, until the document is whole
    std::unique_ptr<QPdfWriter> m_pdf;
    std::unique_ptr<QPrinter> m_native;        // a printer's job, made from the settings
    QPagedPaintDevice* m_device = nullptr;
};
