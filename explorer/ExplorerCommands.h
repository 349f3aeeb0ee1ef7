#pragma once
// The workspace explorer's commands: workspaces, libraries, databases and
// their items.

class clsCommandRegistry;

void RegisterExplorerCommands(clsCommandRegistry& registry);
