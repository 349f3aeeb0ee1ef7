#pragma once
// What a print shows while it runs: once it has run for a second, a panel
// over the middle of the program's window (as a progress dialog gives it)
// naming the document and the pages done, with a bar where the printout
// knows how far it has come, and a Cancel that stops the print at its next
// beat (as Esc does anywhere in the program meanwhile: the panel is the own
// widget of the print's closable work); while the file printed to takes its
// name, which cannot stop half way, the Cancel is not offered. It is a part
// of the window, not a window of its own: on X11 a window shown while the
// program works stays undrawn (black) until the work is over, even a
// progress dialog of Qt's own fed as its documentation says, while a part of
// a window that is on view already is drawn at every beat. It is refreshed
// from a timer, so it changes only as the print's beats serve the window and
// costs the pages nothing.

#include "clsPulse.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class clsPrintProgress {
public:
    // Over `owner`'s window (the active one when none; a window of its own
    // when there is none). Nothing is shown where there are no widgets.
    clsPrintProgress(const QString& docName, clsPulse::ClosableWork& work, QWidget* owner = nullptr);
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

    // "Printing <document>" and the pages done below it.
    static QString Text(const QString& docName, int pagesDone);
    // The panel's object name, by which it is found.
    static const char* const kName;

private:
    void Refresh();
    void Show();

    QString m_docName;
    clsPulse::ClosableWork& m_work;
    QPointer<QWidget> m_host;      // the window it stands over
    QPointer<QFrame> m_panel;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QElapsedTimer m_since;
    QTimer m_refresh;
    int m_pages = 0;
    qint64 m_done = 0, m_total = 0;
};
