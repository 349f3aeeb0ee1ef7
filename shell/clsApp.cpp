#include "clsApp.h"

#include "Err.h"
#include "EditorCommands.h"
#include "ExplorerCommands.h"
#include "GenerationCommands.h"
#include "ShellCommands.h"
#include "clsAccessKeyClick.h"
#include "clsDeadKeyCancel.h"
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
#include "ExplorerPane.h"
#include "ExplorerServices.h"
#include "FileOwners.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QCoreApplication>

clsApp* clsApp::s_current = nullptr;

void RegisterAllCommands(clsCommandRegistry& registry) {
    RegisterShellCommands(registry);
    RegisterExplorerCommands(registry);
    RegisterEditorCommands(registry);
    RegisterGenerationCommands(registry);
}

clsApp::clsApp()
    : m_before(s_current), m_accessKeys(std::make_unique<clsAccessKeyClick>()),
      m_deadKeys(std::make_unique<clsDeadKeyCancel>()) {
    RegisterAllCommands(Commands);
    s_current = this;
    // The libraries' saves ask the program which open library or item uses a file.
    SetFileOwnerLookup(ExplorerServices::OpenFileOwner);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(m_accessKeys.get());
        application->installEventFilter(m_deadKeys.get());
    }
}

clsApp::~clsApp() {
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

void clsApp::MakeExplorer(mdfMain* frame) { Explorer = new mdcCodeGen(frame); }

void clsApp::MakeFinder() { Finder = std::make_shared<clsFind>(RegSettings); }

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
    InstanceLock.reset();
}
