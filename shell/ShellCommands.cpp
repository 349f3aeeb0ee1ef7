#include "ShellCommands.h"

#include "clsApp.h"
#include "clsCommandRegistry.h"
#include "ShowModal.h"
#include "dlgAbout.h"
#include "dlgOptions.h"
#include "mdfMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The main frame closes through its close request, which the user may still cancel.
void Exit(const CommandContext&) {
    if (mdfMain* frame = App().MainForm)
        frame->close();
}

// Commands whose procedures are still to be written; each does nothing yet.
// ID_Dockable: General.DockWindow or General.UnDockWindow, as the tool's new state asks.
void Dockable(const CommandContext&) {}
// ID_Hide: hides the explorer window or the dock pane and takes it off the window list.
void Hide(const CommandContext&) {}
// ID_PrintSetup: the printer set-up dialog of mdfMain.cdlgMain.
void PrintSetup(const CommandContext&) {}
// ID_DataTypeTranslations: dlgDataTypeTrans, then the smart-field lists reloaded when it changed any.
void DataTypeTranslations(const CommandContext&) {}
// ID_Options: General.SetOptions.
void SetOptions(const CommandContext&) { General::SetOptions(); }
// ID_About: dlgAbout, then the focus back where it was.
void About(const CommandContext&) {
    QPointer<QWidget> focus = QApplication::focusWidget();
    mdfMain* frame = App().MainForm;
    {
        dlgAbout about(frame);
        ShowModal(about);
    }
    if (focus) {
        focus->activateWindow();
        focus->setFocus();
    } else if (frame && frame->mdiArea) {
        if (QMdiSubWindow* active = frame->mdiArea->activeSubWindow(); active && active->isVisible())
            active->setFocus();
    }
}
// ID_Contents, ID_Index, ID_Tutorial, ID_HowToHelp: the program's help at its page.
void ShowHelp(const CommandContext&) {}
// ID_WhatsThis: the main frame's What's This mode.
void WhatsThis(const CommandContext&) {}
// ID_Arrange, ID_Cascade, ID_TileH, ID_TileV: arrange the document windows, then the active one's ToolBarStatus.
void ArrangeWindows(const CommandContext&) {}
// ID_WIN1 to ID_WIN8: WindowMenu.ShowWindow with the entry's window name.
void ShowListedWindow(const CommandContext&) {}
// ID_MoreWindows: WindowMenu.MoreWindows.
void MoreWindows(const CommandContext&) {}
// ID_MRU1 to ID_MRU4: reopens recent file n by its file type.
void RecentFile(const CommandContext&) {}

} // namespace

void RegisterShellCommands(clsCommandRegistry& r) {
    constexpr eFocusRule asItIs = eFocusRule::AsItIs;
    r.Add("ID_Exit", asItIs, Exit);
    r.Add("ID_Dockable", asItIs, Dockable);
    r.Add("ID_Hide", asItIs, Hide);
    r.Add("ID_PrintSetup", asItIs, PrintSetup);
    r.Add("ID_DataTypeTranslations", asItIs, DataTypeTranslations);
    r.Add("ID_Options", asItIs, SetOptions);
    r.Add("ID_About", asItIs, About);
    for (const char* id : {"ID_Contents", "ID_Index", "ID_Tutorial", "ID_HowToHelp"})
        r.Add(id, asItIs, ShowHelp);
    r.Add("ID_WhatsThis", asItIs, WhatsThis);
    for (const char* id : {"ID_Arrange", "ID_Cascade", "ID_TileH", "ID_TileV"})
        r.Add(id, asItIs, ArrangeWindows);
    for (const char* id : {"ID_WIN1", "ID_WIN2", "ID_WIN3", "ID_WIN4", "ID_WIN5", "ID_WIN6", "ID_WIN7", "ID_WIN8"})
        r.Add(id, asItIs, ShowListedWindow);
    r.Add("ID_MoreWindows", asItIs, MoreWindows);
    for (const char* id : {"ID_MRU1", "ID_MRU2", "ID_MRU3", "ID_MRU4"})
        r.Add(id, asItIs, RecentFile);

    // The menu bar's headers keep their description while their menu is open.
    for (const char* id : {"ID_mnuFile", "ID_mnuEdit", "ID_mnuLibrary", "ID_mnuView", "ID_mnuTools", "ID_mnuWindow",
                           "ID_mnuHelp"})
        r.AddMenuHeader(id, true);
    for (const char* id : {"ID_mnuAdd", "ID_mnuNew", "ID_mnuOpen", "ID_mnuRemove", "ID_mnuVexa", "ID_mnuDB", "ID_mnuTmpl",
                           "ID_mnuVexaItem"})
        r.AddMenuHeader(id, false);
}
