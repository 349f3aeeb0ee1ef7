#include "GenerationCommands.h"

#include "clsCommandRegistry.h"

namespace {

// Commands whose procedures are still to be written; each does nothing yet.
// ID_GenerateCode, ID_GenerateCodeWizard: CodeGen.GenCode, CodeGen.GenCodeWizard.
void GenCode(const CommandContext&) {}
void GenCodeWizard(const CommandContext&) {}
// ID_Print, with a guard of its own: shows the explorer when the focus is nowhere or on the main
// frame, then prints what the focused window or the explorer's tab offers.
void Print(const CommandContext&) {}

} // namespace

void RegisterGenerationCommands(clsCommandRegistry& r) {
    r.Add("ID_GenerateCode", eFocusRule::AsItIs, GenCode);
    r.Add("ID_GenerateCodeWizard", eFocusRule::AsItIs, GenCodeWizard);
    r.Add("ID_Print", eFocusRule::OwnGuard, Print);
}
