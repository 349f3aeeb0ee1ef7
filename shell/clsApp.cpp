/*
 * Ends the program's state and hands out the current one through App(). States nest: destroying
 * the newest makes the one before it current again, and the file owner lookup is cleared only with
 * the last.
 */
#include "clsApp.h"

#include "Err.h"
#include "clsAccessKeyClick.h"
#include "clsClickPastMenu.h"
#include "clsDeadKeyCancel.h"
#include "clsDrawRect.h"
#include "clsInstanceLock.h"
#include "ExplorerPane.h"
#include "FileOwners.h"
#include "mdfMain.h"

// The constructor, which names each folder of the program, is in program/Program.cpp.

clsApp* clsApp::s_current = nullptr;

clsApp::~clsApp() {
    // Runs while s_current still points here, so teardown code that calls App() gets this state.
    Abandon();
    s_current = m_before;
    if (!s_current)
        SetFileOwnerLookup({});
}

clsApp& App() {
    if (!clsApp::s_current)
        RaiseObjectNotSet(QStringLiteral("the program is not started"));
    return *clsApp::s_current;
}

ExplorerPane* clsApp::ExplorerWindow() const { return dynamic_cast<ExplorerPane*>(Explorer.object()); }

void clsApp::ReleaseShared() {
    DBs.reset();
    TmplLibs.reset();
    VexaLibs.reset();
    CodeWriter.reset();
    Printer.reset();
    Finder.reset();
    MRUList.reset();   // writes the recent files through RegSettings
    WindowMenu.reset();
    DragOutline.reset();
    RegSettings.reset();
    TipList.reset();
    WindowLock.reset();
}

void clsApp::Abandon() {
    if (Explorer)
        delete Explorer.object();
    if (MainForm)
        delete MainForm.data();
    ReleaseShared();
    // Held to the end, so that a second copy stays out until the shared objects are released.
    InstanceLock.reset();
}
