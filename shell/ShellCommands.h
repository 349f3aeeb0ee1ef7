#pragma once
// The shell's own commands: exit, the window, help and dialog commands, the
// recent files, and the menu headers of the menu bar and the pop-up menus.

class clsCommandRegistry;

void RegisterShellCommands(clsCommandRegistry& registry);
