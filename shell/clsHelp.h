#pragma once
// The program's help: short pages compiled into the program, shown in help
// windows of its own. A page is found by its context number, the number the
// menus, dialogs and the welcome screen ask for. The window name picks one of
// the help windows ("newsmall", "newbig", "proc"; empty for the main one), so
// a topic opened from a dialog does not replace the one the user is reading.

#include "HelpBook.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class QWidget;
class frmHelp;

class clsHelp {
public:
    using Topic = HelpTopic;

    // Every page the help holds, in the order of its contents.
    static const QList<Topic>& Topics();
    // The page of a context number as HTML; empty when there is none.
    static QString PageHtml(qint32 context);
    // The one-paragraph summary a What's This click shows.
    static QString Summary(qint32 context);
    // The pages, as a help window is given them.
    static HelpBook Book();

    // Opens the page of a context number in the named help window, made or
    // raised over the owner. An unknown number opens the contents and says
    // plainly that there is no such page.
    static frmHelp* ShowContext(QWidget* owner, qint32 context, const QString& window = QString());
    // The main help window on its contents or its index tab.
    static frmHelp* ShowContents(QWidget* owner);
    static frmHelp* ShowIndex(QWidget* owner);

    // Gives a control its help context, also as its What's This text.
    static void SetHelpContext(QWidget* control, qint32 context);
    static qint32 HelpContext(const QWidget* control);

    // Closes every help window (at shut-down).
    static void Quit();
};
