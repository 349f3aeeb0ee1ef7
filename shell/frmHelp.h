#pragma once
// A help window: the contents and the index of the pages it is given beside
// the page being read.

#include "HelpBook.h"

#include <QWidget>
#include <QtGlobal>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

class frmHelp : public QWidget {
    Q_OBJECT
public:
    frmHelp(const QString& windowName, QWidget* owner, HelpBook book);

    QTabWidget* tabHelp = nullptr;
    QListWidget* lstContents = nullptr;
    QLineEdit* txtKeyword = nullptr;
    QListWidget* lstIndex = nullptr;
    QTextBrowser* txtPage = nullptr;

    const QString& WindowName() const { return m_windowName; }
    // The context number of the page shown; 0 while none is.
    qint32 Context() const { return m_context; }
    // Shows a page; false (and the contents with a notice) when there is none.
    bool ShowPage(qint32 context);
    void ShowContentsTab();
    void ShowIndexTab();
    // Keeps the window on its owner's screen, no larger than it, over the owner's middle.
    void FitScreen();

private:
    void FillIndex(const QString& keyword);

    HelpBook m_book;
    QString m_windowName;
    qint32 m_context = 0;
};
