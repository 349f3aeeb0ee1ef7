#pragma once
// What a print shows while it runs: a progress dialog of Qt's own that comes
// up once the print has run for a second, naming the document and the pages
// done, with a bar where the printout knows how far it has come, and a
// Cancel that stops the print at its next beat (as Esc does anywhere in the
// program meanwhile). The dialog is refreshed from a timer, so it changes
// only as the print's beats serve the window and costs the pages nothing.

#include "clsPulse.h"

#include <QPointer>
#include <QString>
#include <QTimer>

class QProgressDialog;

class clsPrintProgress {
public:
    // Nothing is shown where there are no widgets to show it in.
    clsPrintProgress(const QString& docName, clsPulse::ClosableWork& work);
    ~clsPrintProgress();
    clsPrintProgress(const clsPrintProgress&) = delete;
    clsPrintProgress& operator=(const clsPrintProgress&) = delete;

    // A page begins.
    void PageBegun() { ++m_pages; }
    // How far the printout in hand has come (`done` of `total`, in its own
    // units); a total of 0: not known.
    void Reached(qint64 done, qint64 total) {
        m_done = done;
        m_total = total;
    }

    // "1 page done", "1,234 pages done".
    static QString PagesDone(int pages);

private:
    void Refresh();

    QString m_docName;
    QPointer<QProgressDialog> m_dialog;
    QTimer m_refresh;
    int m_pages = 0;
    qint64 m_done = 0, m_total = 0;
};
