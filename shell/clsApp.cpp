#include "clsApp.h"

#include "Err.h"
#include "clsGenCode.h"
#include "clsLockWindow.h"
#include "clsRegSettings.h"
#include "colDBs.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QLockFile>

namespace {
// The one pointer behind App(): set and cleared only by clsApp itself.
clsApp* g_current = nullptr;
} // namespace

clsApp::clsApp() : m_before(g_current) {
    RegisterAllCommands(Commands);
    g_current = this;
}

clsApp::~clsApp() {
    Abandon();
    g_current = m_before;
}

clsApp& App() {
    if (!g_current)
        Raise(91, QStringLiteral("Object variable or With block variable not set"));
    return *g_current;
}

void clsApp::ReleaseShared() {
    DBs.reset();
    TmplLibs.reset();
    VexaLibs.reset();
    CodeWriter.reset();
    // Finder, MRUList (writes the recent files through RegSettings), WindowMenu and DragOutline go here.
    RegSettings.reset();
    // TipList goes here.
    WindowLock.reset();
}

void clsApp::Abandon() {
    if (Explorer)
        delete Explorer.data();
    if (MainForm)
        delete MainForm.data();
    ReleaseShared();
    InstanceLock.reset();
}
