#pragma once
// The program's state: the shared objects made at start-up and released at
// shut-down, the two windows that live in between, the workspace state, the
// flags, the folders, the copies of settings and the screen metrics. main()
// creates the one instance and owns it; everything else reaches it through
// App(). A test makes a fresh one for itself.
//
// The shell does not name the folders above it. The constructor is defined
// where the program is put together (program/Program.cpp): it registers every
// folder's commands and gives the state what start-up makes of them, the
// explorer window and the find engine.

#include "WindowPointer.h"
#include "clsCommandRegistry.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class clsAccessKeyClick;
class clsClickPastMenu;
class clsDeadKeyCancel;
class clsDrawRect;
class clsGenCode;
class clsInstanceLock;
class clsLockWindow;
class clsMRU;
class clsFind;
class clsPrinter;
class clsRegSettings;
class clsWindowMenu;
class clsTip;
class colDBs;
class colTmplLibs;
class colVexaLibs;
class ExplorerPane;
class mdcCodeGen;
class mdfMain;

class clsApp {
public:
    // Becomes the state App() gives until it is destroyed (then the one made
    // before it, if any, is the state again). Defined with the program's parts.
    clsApp();
    // Frees whatever is left: windows first, then the shared objects.
    ~clsApp();
    clsApp(const clsApp&) = delete;
    clsApp& operator=(const clsApp&) = delete;

    // Shared objects, created by start-up and released only by shut-down.
    std::shared_ptr<clsRegSettings> RegSettings;
    std::shared_ptr<clsLockWindow> WindowLock;
    std::shared_ptr<colDBs> DBs;               // the open schema readers, by database key
    std::shared_ptr<colTmplLibs> TmplLibs;
    std::shared_ptr<colVexaLibs> VexaLibs;
    std::shared_ptr<clsGenCode> CodeWriter;    // its UserName is set at creation
    std::shared_ptr<clsMRU> MRUList;           // saves the recent files when released
    std::shared_ptr<clsWindowMenu> WindowMenu;
    // The one printer: what Print Setup chooses stays for the prints that follow.
    std::shared_ptr<clsPrinter> Printer;
    // The find engine the Find and Replace dialogs and F3 work through.
    std::shared_ptr<clsFind> Finder;
    std::shared_ptr<clsTip> TipList;           // the first-use tips
    // The outline shown while the dock pane's title or the floating
    // explorer's caption is dragged.
    std::shared_ptr<clsDrawRect> DragOutline;

    // The two windows that live from start-up to shut-down.
    QPointer<mdfMain> MainForm;
    WindowPointer<mdcCodeGen> Explorer;
    // The explorer as the frame and the editors see it; none without one.
    ExplorerPane* ExplorerWindow() const;
    // Start-up's explorer window on the frame.
    void MakeExplorer(mdfMain* frame) { m_makeExplorer(frame); }
    // Start-up's find engine.
    void MakeFinder() { m_makeFinder(); }

    // Workspace state.
    QString WorkspaceFile;          // full path; empty for a new workspace
    // The open workspace's file while Save Workspace As has emptied
    // WorkspaceFile to ask for another: no library or item save may take it.
    QString WorkspaceFileSavingAs;
    bool WorkspaceDirty = false;    // its list of libraries and databases changed
    bool WorkspaceDocked = false;   // the explorer shows in the dock pane

    // Flags.
    bool CancelClose = false;       // an editor refused a program-driven close
    bool IgnoreToolClick = false;   // the dispatcher ignores clicks
    bool Generating = false;        // the generation wizard's loop runs
    qint16 PopUpMenuKind = 0;       // the tree that asked for its context menu: 1, 2, 3

    // Folders first offered by the dialogs.
    QString WorkspaceDir, VexaDir, TmplDir, AccessDir, CodeDir;

    // Copies of settings.
    bool ReOpenWorkspace = false;
    QFont NormalTextFont, SFTextFont;
    qint32 NormalTextColor = 0, SFTextColor = 0;   // colour numbers as stored
    bool OutputWindow = true, OutputClipboard = false, OutputFile = false;
    qint32 MaxCodeWindows = 50;
    QString ToolbarLayoutFile;
    bool DataFolderReported = false;   // the data folder was found unwritable and said so
    bool ToolbarLayoutRefused = false; // the layout file is a link or no regular file, and was said so
    bool StartingUp = false;   // start-up runs: a close asked by a signal waits for its end
    QString HelpFile;

    // Screen metrics.
    qint32 TwipsPerPixelX = 15, TwipsPerPixelY = 15;
    qint32 ScrollBarAllowance = 0;   // twips
    qint32 CaptionHeight = 0;        // pixels

    // Every command of the menus and bars, with its routing.
    clsCommandRegistry Commands;

    // Keeps a second copy of the program out while held.
    std::unique_ptr<clsInstanceLock> InstanceLock;

    // Releases the shared objects in shut-down's order.
    void ReleaseShared();
    // Deletes the two windows and releases everything start-up made, saving nothing.
    void Abandon();

private:
    friend clsApp& App();
    // The state App() gives: the newest clsApp alive. Set and cleared only by
    // the constructor and destructor.
    static clsApp* s_current;
    clsApp* m_before;
    // On the application while this state lives: access keys click at once.
    std::unique_ptr<clsAccessKeyClick> m_accessKeys;
    // And Backspace after a dead key cancels the accent only.
    std::unique_ptr<clsDeadKeyCancel> m_deadKeys;
    // And a click that closes a menu goes on to what it landed on.
    std::unique_ptr<clsClickPastMenu> m_clicksPastMenus;
    // What MakeExplorer and MakeFinder make: set by the constructor.
    std::function<void(mdfMain*)> m_makeExplorer;
    std::function<void()> m_makeFinder;
};

// The program's state; raises 91 when there is none.
clsApp& App();

