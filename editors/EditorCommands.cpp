#include "EditorCommands.h"

#include "CallByName.h"
#include "clsCommandRegistry.h"

#include <QWidget>

namespace {

// ID_Promote, ID_Demote: the focused data-object window moves its selected fields.
void Promote(const CommandContext& c) {
    if (c.Focus.Window == eFocusWindow::Vexa && c.Focus.Document)
        CallByName(c.Focus.Document, "PromoteItems");
}
void Demote(const CommandContext& c) {
    if (c.Focus.Window == eFocusWindow::Vexa && c.Focus.Document)
        CallByName(c.Focus.Document, "DemoteItems");
}

// Commands whose procedures are still to be written; each does nothing yet. Each
// acts on the focused document window's text box or field list.
// ID_Copy, ID_Cut, ID_Paste, ID_Delete, ID_SelectAll, ID_Undo, ID_Redo.
void Copy(const CommandContext&) {}
void Cut(const CommandContext&) {}
void Paste(const CommandContext&) {}
void Delete(const CommandContext&) {}
void SelectAll(const CommandContext&) {}
void Undo(const CommandContext&) {}
void Redo(const CommandContext&) {}
// ID_Find, ID_Replace: dlgFind or dlgReplace on the active template window's text box.
void Find(const CommandContext&) {}
void Replace(const CommandContext&) {}
// ID_FindNext, ID_FindPrevious: Finder.FindNext, Finder.FindPrev, whatever the focus.
void FindNext(const CommandContext&) {}
void FindPrevious(const CommandContext&) {}

} // namespace

void RegisterEditorCommands(clsCommandRegistry& r) {
    constexpr eFocusRule asItIs = eFocusRule::AsItIs;
    r.Add("ID_Promote", asItIs, Promote);
    r.Add("ID_Demote", asItIs, Demote);
    r.Add("ID_Copy", asItIs, Copy);
    r.Add("ID_Cut", asItIs, Cut);
    r.Add("ID_Paste", asItIs, Paste);
    r.Add("ID_Delete", asItIs, Delete);
    r.Add("ID_SelectAll", asItIs, SelectAll);
    r.Add("ID_Undo", asItIs, Undo);
    r.Add("ID_Redo", asItIs, Redo);
    r.Add("ID_Find", asItIs, Find);
    r.Add("ID_Replace", asItIs, Replace);
    r.Add("ID_FindNext", asItIs, FindNext);
    r.Add("ID_FindPrevious", asItIs, FindPrevious);
}
