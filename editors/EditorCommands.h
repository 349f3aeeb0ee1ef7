#pragma once
// The commands that work on the editors: edit, clipboard and find, and the
// moving of a data object's fields.

class clsCommandRegistry;

void RegisterEditorCommands(clsCommandRegistry& registry);
