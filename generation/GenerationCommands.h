#pragma once
// The generation and printing commands.

class clsCommandRegistry;

void RegisterGenerationCommands(clsCommandRegistry& registry);
