#include "clsApp.h"

#include "Err.h"
#include "EditorCommands.h"
#include "ExplorerCommands.h"
#include "GenerationCommands.h"
#include "ShellCommands.h"
#include "clsDrawRect.h"
#include "clsGenCode.h"
#include "clsInstanceLock.h"
#include "clsLockWindow.h"
#include "clsMRU.h"
#include "clsFind.h"
#include "clsPrinter.h"
#include "clsRegSettings.h"
#include "clsWindowMenu.h"
#include "clsTip.h"
#include "colDBs.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

clsApp* clsApp::s_current = nullptr;

void RegisterAllCommands(clsCommandRegistry& registry) {
    RegisterShellCommands(registry);
    RegisterExplorerCommands(registry);
    RegisterEditorCommands(registry);
    RegisterGenerationCommands(registry);
}

clsApp::clsApp() : m_before(s_current) {
    RegisterAllCommands(Commands);
    s_current = this;
}

clsApp::~clsApp() {
    Abandon();
    s_current = m_before;
}

clsApp& App() {
    if (!clsApp::s_current)
        Raise(91, QStringLiteral("Object variable or With block variable not set"));
    return *clsApp::s_current;
}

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
        delete Explorer.data();
    if (MainForm)
        delete MainForm.data();
    ReleaseShared();
    InstanceLock.reset();
}
