/*
 * Puts the program's state together: making a clsApp fills its command registry, makes it the
 * current state and hooks its input filters into the application object.
 */
#include "Program.h"

#include "EditorCommands.h"
#include "ExplorerCommands.h"
#include "ExplorerServices.h"
#include "FileOwners.h"
#include "GenerationCommands.h"
#include "ShellCommands.h"
#include "clsAccessKeyClick.h"
#include "clsApp.h"
#include "clsClickPastMenu.h"
#include "clsDeadKeyCancel.h"
#include "clsFind.h"
#include "clsInstanceLock.h"
#include "mdcCodeGen.h"

#include <QCoreApplication>

void RegisterAllCommands(clsCommandRegistry& registry) {
    RegisterShellCommands(registry);
    RegisterExplorerCommands(registry);
    RegisterEditorCommands(registry);
    RegisterGenerationCommands(registry);
}

// m_before keeps the state that was current until now. The two lambdas are only stored here, so no
// explorer or finder exists yet; they capture this and must not outlive it.
clsApp::clsApp()
    : m_before(s_current), m_accessKeys(std::make_unique<clsAccessKeyClick>()),
      m_deadKeys(std::make_unique<clsDeadKeyCancel>()), m_clicksPastMenus(std::make_unique<clsClickPastMenu>()),
      m_makeExplorer([this](mdfMain* frame) { Explorer = new mdcCodeGen(frame); }),
      m_makeFinder([this] { Finder = std::make_shared<clsFind>(RegSettings); }) {
    RegisterAllCommands(Commands);
    s_current = this;
    // The libraries' saves ask the program which open library or item uses a file.
    SetFileOwnerLookup(ExplorerServices::OpenFileOwner);
    // Without an application object no filter is installed. Qt asks the filter installed last
    // first, so m_clicksPastMenus sees an event before the other two.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(m_accessKeys.get());
        application->installEventFilter(m_deadKeys.get());
        application->installEventFilter(m_clicksPastMenus.get());
    }
}
