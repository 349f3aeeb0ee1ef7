#pragma once
// The program put together: every folder's commands, and the state's parts
// that name the folders above the shell (the clsApp constructor).

class clsCommandRegistry;

// Every subsystem's rows and headers: the shell's, the explorer's, the
// editors' and the code writer's. The program's state registers them when it
// is made.
void RegisterAllCommands(clsCommandRegistry& registry);
