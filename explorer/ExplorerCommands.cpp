#include "ExplorerCommands.h"

#include "clsApp.h"
#include "clsCommandRegistry.h"
#include "mdcCodeGen.h"

namespace {

void ShowWorkSpace(const CommandContext&) {
    if (mdcCodeGen* explorer = App().Explorer)
        explorer->ShowWorkSpace();
}

// Commands whose procedures are still to be written; each does nothing yet.
// Where the target depends on the focus, the comment says how.
// ID_AddDataObject, ID_AddTemplate: mdcCodeGen.AddVexa, mdcCodeGen.AddTmpl.
void AddVexa(const CommandContext&) {}
void AddTmpl(const CommandContext&) {}
// ID_CloseAll: General.CloseAllWindows.
void CloseAllWindows(const CommandContext&) {}
// ID_DDRemove, ID_RemoveLibrary: on the explorer, the library or database that owns the selected
// node (the root or no node: the drop-down, which only ID_DDRemove has); in a document window, that
// window's item (a code window closes).
void RemoveSelected(const CommandContext&) {}
// ID_New: on the explorer, a library on the root or a data object or template below it; the
// databases tab and the editors: the drop-down.
void NewSelected(const CommandContext&) {}
// ID_NewDataObject, ID_NewDataObjectLibrary, ID_NewTemplate, ID_NewTemplateLibrary.
void NewVexa(const CommandContext&) {}
void NewVexaLib(const CommandContext&) {}
void NewTmpl(const CommandContext&) {}
void NewTmplLib(const CommandContext&) {}
// ID_NewWorkSpace: save prompt, save all, close all, a new workspace and tip 1.
void NewWorkSpace(const CommandContext&) {}
// ID_Open: an item node opens its editor; anything else the drop-down.
void OpenSelected(const CommandContext&) {}
// ID_OpenAccessDatabase, ID_OpenODBCDatabase: mdcCodeGen.OpenAccess, mdcCodeGen.OpenODBC, asking for the database.
void OpenAccess(const CommandContext&) {}
void OpenODBC(const CommandContext&) {}
// ID_ViewDataObject, ID_ViewTemplate: the selected item's editor, whatever the focus.
void ViewVexa(const CommandContext&) {}
void ViewTmpl(const CommandContext&) {}
// ID_OpenDataObjectLibrary, ID_ExistDataObjectLibrary, ID_OpenTemplateLibrary, ID_ExistTemplateLibrary.
void OpenVexaLib(const CommandContext&) {}
void OpenTmplLib(const CommandContext&) {}
// ID_OpenWorkSpace, ID_RefreshWorkSpace, ID_SaveWorkSpace, ID_SaveWorkSpaceAs.
void OpenWorkSpace(const CommandContext&) {}
void RefreshWorkSpace(const CommandContext&) {}
void SaveWorkSpace(const CommandContext&) {}
void SaveWorkSpaceAs(const CommandContext&) {}
// ID_RemoveDatabase, ID_RemoveDataObjectLibrary, ID_RemoveTemplateLibrary: close the library or
// database that owns the selected node.
void CloseDatabase(const CommandContext&) {}
void CloseVexaLib(const CommandContext&) {}
void CloseTmplLib(const CommandContext&) {}
// ID_RemoveDataObject, ID_RemoveTemplate: the selected item, or the focused editor's.
void RemoveVexa(const CommandContext&) {}
void RemoveTmpl(const CommandContext&) {}
// ID_Properties: the database tree's selected node, or the focused data-object editor's field.
void ShowProperties(const CommandContext&) {}
// ID_Rename, ID_Save, ID_SaveAs: the selected library or item, or the focused editor's item.
void Rename(const CommandContext&) {}
void Save(const CommandContext&) {}
void SaveAs(const CommandContext&) {}

} // namespace

void RegisterExplorerCommands(clsCommandRegistry& r) {
    constexpr eFocusRule asItIs = eFocusRule::AsItIs;
    constexpr eFocusRule guard = eFocusRule::ExplorerGuard;
    r.Add("ID_AddDataObject", asItIs, AddVexa);
    r.Add("ID_AddTemplate", asItIs, AddTmpl);
    r.Add("ID_CloseAll", asItIs, CloseAllWindows);
    r.Add("ID_DDRemove", guard, RemoveSelected);
    r.Add("ID_RemoveLibrary", guard, RemoveSelected);
    r.Add("ID_New", guard, NewSelected);
    r.Add("ID_NewDataObject", asItIs, NewVexa);
    r.Add("ID_NewDataObjectLibrary", asItIs, NewVexaLib);
    r.Add("ID_NewWorkSpace", guard, NewWorkSpace);
    r.Add("ID_NewTemplate", asItIs, NewTmpl);
    r.Add("ID_NewTemplateLibrary", asItIs, NewTmplLib);
    r.Add("ID_Open", guard, OpenSelected);
    r.Add("ID_OpenAccessDatabase", asItIs, OpenAccess);
    r.Add("ID_OpenODBCDatabase", asItIs, OpenODBC);
    r.Add("ID_ViewDataObject", asItIs, ViewVexa);
    r.Add("ID_OpenDataObjectLibrary", asItIs, OpenVexaLib);
    r.Add("ID_ExistDataObjectLibrary", asItIs, OpenVexaLib);
    r.Add("ID_OpenWorkSpace", asItIs, OpenWorkSpace);
    r.Add("ID_ViewTemplate", asItIs, ViewTmpl);
    r.Add("ID_OpenTemplateLibrary", asItIs, OpenTmplLib);
    r.Add("ID_ExistTemplateLibrary", asItIs, OpenTmplLib);
    r.Add("ID_RefreshWorkSpace", asItIs, RefreshWorkSpace);
    r.Add("ID_RemoveDatabase", asItIs, CloseDatabase);
    r.Add("ID_RemoveDataObject", guard, RemoveVexa);
    r.Add("ID_RemoveDataObjectLibrary", guard, CloseVexaLib);
    r.Add("ID_RemoveTemplate", guard, RemoveTmpl);
    r.Add("ID_RemoveTemplateLibrary", guard, CloseTmplLib);
    r.Add("ID_WorkSpaceExplorer", asItIs, ShowWorkSpace);
    r.Add("ID_Properties", guard, ShowProperties);
    r.Add("ID_Rename", guard, Rename);
    r.Add("ID_Save", guard, Save);
    r.Add("ID_SaveAs", guard, SaveAs);
    r.Add("ID_SaveWorkSpace", guard, SaveWorkSpace);
    r.Add("ID_SaveWorkSpaceAs", guard, SaveWorkSpaceAs);
}
