#include "ExplorerCommands.h"

#include "CommandTargets.h"
#include "DocumentWindow.h"
#include "ExplorerServices.h"
#include "General.h"
#include "MsgBox.h"
#include "RuntimeText.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsCommandRegistry.h"
#include "clsTmplLib.h"
#include "clsVexaLib.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The explorer, or the stand-in a test put there.
ExplorerActions& Explorer() { return CommandTargets::RequireExplorer(); }

// The focused editor as the commands see it.
DocumentWindow& Document(const clsFocus& f) { return CommandTargets::RequireDocument(f.Document); }

// The drop-down fall-back: the clicked tool's menu at the pointer.
void DropDown(const CommandContext& c) {
    if (mdfMain* frame = App().MainForm)
        frame->tlbCodeGen_ToolDropDown(c.Tool, QCursor::pos());
}

bool NoNodeOrRoot(const clsFocus& f) {
    return f.NodeKind == eExplorerNode::None || f.NodeKind == eExplorerNode::Root;
}

eFocusWindow DocumentKind(const clsFocus& f) { return clsFocus::DocumentKind(f.Document); }

// The explorer's tree-key handler of a tab with Enter, which opens the selected item's editor.
void PressEnter(int tab) {
    if (tab == 1)
        Explorer().tvwVexa_KeyPress(13);
    else
        Explorer().tvwTmpl_KeyPress(13);
}

void AddVexa(const CommandContext&) { Explorer().AddVexa(); }
void AddTmpl(const CommandContext&) { Explorer().AddTmpl(); }

// ID_CloseAll: every editor closes, asking to save, and every code window.
void CloseAllWindows(const CommandContext&) { General::CloseAllWindows(); }

// ID_DDRemove, ID_RemoveLibrary.
void RemoveSelected(const CommandContext& c) {
    const clsFocus& f = c.Focus;
    if (!f.ActiveControl)
        return;
    if (f.ExplorerFocus()) {
        if (NoNodeOrRoot(f)) {
            DropDown(c);   // only ID_DDRemove has a menu
            return;
        }
        if (f.Tab == 1)
            Explorer().CloseVexaLib();
        else if (f.Tab == 2)
            Explorer().CloseDatabase();
        else if (f.Tab == 3)
            Explorer().CloseTmplLib();
        return;
    }
    switch (DocumentKind(f)) {
    case eFocusWindow::Code: {
        // A generated-code window closes without a prompt.
        QWidget* w = f.Document;
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
                w = sub;
                break;
            }
        w->close();
        break;
    }
    case eFocusWindow::Vexa:
    case eFocusWindow::Tmpl: Document(f).RemoveItem(); break;
    default: break;
    }
}

// ID_New.
void NewSelected(const CommandContext& c) {
    const clsFocus& f = c.Focus;
    if (!f.ActiveControl)
        return;
    if (!f.ExplorerFocus() || f.Tab == 2) {
        DropDown(c);
        return;
    }
    if (f.Tab == 1) {
        if (NoNodeOrRoot(f))
            Explorer().NewVexaLib();
        else
            Explorer().NewVexa();
    } else if (f.Tab == 3) {
        if (NoNodeOrRoot(f))
            Explorer().NewTmplLib();
        else
            Explorer().NewTmpl();
    }
}

void NewVexa(const CommandContext&) { Explorer().NewVexa(); }
void NewVexaLib(const CommandContext&) { Explorer().NewVexaLib(); }
void NewTmpl(const CommandContext&) { Explorer().NewTmpl(); }
void NewTmplLib(const CommandContext&) { Explorer().NewTmplLib(); }

// ID_NewWorkSpace: the workspace's save prompt, every changed item saved,
// everything closed, then a new workspace in view.
void NewWorkSpace(const CommandContext&) {
    const eCheckDirty answer = Explorer().WorkSpaceCheckDirty();
    if (answer == eCheckDirty::Cancelled)
        return;
    if (!Explorer().SaveAll() || !Explorer().CloseAll()) {
        // The workspace answered No stays changed: nothing of it was dropped.
        if (answer == eCheckDirty::Discarded)
            App().WorkspaceDirty = true;
        return;
    }
    Explorer().ClearWorkspace();
    Explorer().ShowWorkSpace();
    ExplorerServices::ShowTip(1);
}

// ID_Open.
void OpenSelected(const CommandContext& c) {
    const clsFocus& f = c.Focus;
    if (!f.ActiveControl)
        return;
    if (f.ExplorerFocus() && f.NodeKind == eExplorerNode::Item && (f.Tab == 1 || f.Tab == 3)) {
        PressEnter(f.Tab);
        return;
    }
    DropDown(c);
}

void OpenAccess(const CommandContext&) {
    Explorer().OpenAccess(true, QString());
}
void OpenODBC(const CommandContext&) {
    Explorer().OpenODBC(true, QString(), QString());
}
void ViewVexa(const CommandContext&) { PressEnter(1); }
void ViewTmpl(const CommandContext&) { PressEnter(3); }
void OpenVexaLib(const CommandContext&) {
    Explorer().OpenVexaLib(true, QString());
}
void OpenTmplLib(const CommandContext&) {
    Explorer().OpenTmplLib(true, QString());
}
void OpenWorkSpace(const CommandContext&) { Explorer().OpenWorkSpace(QString()); }

void RefreshWorkSpace(const CommandContext&) {
    clsApp& app = App();
    auto reopen = [&] { Explorer().OpenWorkSpace(app.WorkspaceFile); };
    auto unable = [] {
        MsgBox(QStringLiteral("Quillmaker is unable to refresh an unsaved workspace!"), vbInformation | vbOKOnly);
    };
    switch (Explorer().WorkSpaceCheckDirty()) {
    case eCheckDirty::Clean:
    case eCheckDirty::Saved: reopen(); break;
    case eCheckDirty::Cancelled: unable(); break;
    case eCheckDirty::Discarded:
        if (!IsBlank(app.WorkspaceFile)) {
            reopen();   // drops the changes the user chose not to keep
        } else {
            app.WorkspaceDirty = true;   // the answer No cleared it; nothing was dropped
            unable();
        }
        break;
    default: break;
    }
}

void SaveWorkSpace(const CommandContext&) { Explorer().SaveWorkSpace(); }

// ID_SaveWorkSpaceAs: saving with no file asks for one; a cancelled or failed
// save keeps the file the workspace had. Meanwhile the saves of libraries and
// items are still refused the workspace's file.
void SaveWorkSpaceAs(const CommandContext&) {
    clsApp& app = App();
    const QString before = app.WorkspaceFile;
    struct SavingAs {
        clsApp& app;
        SavingAs(clsApp& a, const QString& file) : app(a) { app.WorkspaceFileSavingAs = file; }
        ~SavingAs() { app.WorkspaceFileSavingAs.clear(); }
    } savingAs(app, before);
    app.WorkspaceFile.clear();
    try {
        Explorer().SaveWorkSpace();
    } catch (...) {
        if (app.WorkspaceFile.isEmpty())
            app.WorkspaceFile = before;
        throw;
    }
    if (app.WorkspaceFile.isEmpty())
        app.WorkspaceFile = before;
}

void CloseDatabase(const CommandContext&) { Explorer().CloseDatabase(); }
void CloseVexaLib(const CommandContext&) { Explorer().CloseVexaLib(); }
void CloseTmplLib(const CommandContext&) { Explorer().CloseTmplLib(); }

void RemoveVexa(const CommandContext& c) {
    if (c.Focus.ExplorerFocus())
        Explorer().RemoveItem();
    else if (DocumentKind(c.Focus) == eFocusWindow::Vexa)
        Document(c.Focus).RemoveItem();
}

void RemoveTmpl(const CommandContext& c) {
    if (c.Focus.ExplorerFocus())
        Explorer().RemoveItem();
    else if (DocumentKind(c.Focus) == eFocusWindow::Tmpl)
        Document(c.Focus).RemoveItem();
}

void ShowProperties(const CommandContext& c) {
    if (c.Focus.ExplorerFocus())
        Explorer().ShowDBProps();
    else if (DocumentKind(c.Focus) == eFocusWindow::Vexa)
        Document(c.Focus).ShowProperties();
}

void ShowWorkSpace(const CommandContext&) { Explorer().ShowWorkSpace(); }

// The node of an item under its library's node, by their texts.
QTreeWidgetItem* ItemNode(const QTreeWidget* tree, const QString& library, const QString& item) {
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* root = tree->topLevelItem(r);
        for (int l = 0; l < root->childCount(); ++l) {
            QTreeWidgetItem* lib = root->child(l);
            if (lib->text(0) != library)
                continue;
            for (int i = 0; i < lib->childCount(); ++i)
                if (lib->child(i)->text(0) == item)
                    return lib->child(i);
        }
    }
    return nullptr;
}

void StartLabelEdit(QTreeWidget* tree) {
    if (QTreeWidgetItem* node = tree->currentItem()) {
        // Editable for this edit only, so that a double click still opens the item.
        const Qt::ItemFlags flags = node->flags();
        node->setFlags(flags | Qt::ItemIsEditable);
        tree->editItem(node, 0);
        node->setFlags(flags);
    }
}

// ID_Rename: label editing on the explorer's tree; from an editor, on its item's node.
void Rename(const CommandContext& c) {
    const clsFocus& f = c.Focus;
    mdcCodeGen* explorer = App().Explorer;
    if (!f.ActiveControl || !explorer)
        return;
    if (f.ExplorerFocus()) {
        QWidget* active = f.ActiveControl;
        if (active == explorer->tvwVexa || active == explorer->tvwTmpl) {
            StartLabelEdit(static_cast<QTreeWidget*>(active));
        } else if (active == explorer->tabMain || explorer->tabMain->isAncestorOf(active)) {
            // The tab strip itself (its tab bar), not a control on one of its pages.
            const bool onPage = explorer->fraTab[0]->isAncestorOf(active) || explorer->fraTab[1]->isAncestorOf(active) ||
                                explorer->fraTab[2]->isAncestorOf(active);
            if (onPage)
                return;
            if (f.Tab == 1)
                StartLabelEdit(explorer->tvwVexa);
            else if (f.Tab == 3)
                StartLabelEdit(explorer->tvwTmpl);
        }
        return;
    }
    const eFocusWindow kind = DocumentKind(f);
    if (kind != eFocusWindow::Vexa && kind != eFocusWindow::Tmpl)
        return;
    QTreeWidget* tree = kind == eFocusWindow::Vexa ? explorer->tvwVexa : explorer->tvwTmpl;
    QTreeWidgetItem* node =
        ItemNode(tree, CommandTargets::LibraryName(f.Document), CommandTargets::ItemName(f.Document));
    if (!node)
        return;
    // The label edited is one the user sees: a closed explorer shows first.
    if (!tree->isVisible())
        Explorer().ShowWorkSpace();
    tree->setCurrentItem(node);
    node->setSelected(true);
    tree->scrollToItem(node);
    explorer->setSelectedTab(kind == eFocusWindow::Vexa ? 1 : 3);
    tree->setFocus();
    // Once, so that the tree has the focus, its new selection and, when it has
    // just shown, its layout before the edit starts. Keys typed meanwhile wait
    // for the edit: they are the new name.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    StartLabelEdit(tree);
}

// The selected node's library and item: for an item node, its parent's text and its own.
struct SelectedItem {
    QString library, item;
};
SelectedItem Selected(const clsFocus& f) {
    if (f.NodeKind != eExplorerNode::Item || !f.Node || !f.Node->parent())
        return {};
    return {f.Node->parent()->text(0), f.Node->text(0)};
}

// ID_Save.
void Save(const CommandContext& c) {
    const clsFocus& f = c.Focus;
    if (!f.ActiveControl)
        return;
    clsApp& app = App();
    if (f.ExplorerFocus()) {
        if (f.Tab != 1 && f.Tab != 3)
            return;
        const bool vexa = f.Tab == 1;
        clsCommonDialog& dialog = *app.MainForm->cdlgMain;
        if (f.NodeKind == eExplorerNode::Library) {
            const QString name = f.Node->text(0);
            if (vexa) {
                if (auto lib = app.VexaLibs->Item(name))
                    lib->SaveLib(dialog);
            } else if (auto lib = app.TmplLibs->Item(name)) {
                lib->SaveLib(dialog);
            }
        } else if (f.NodeKind == eExplorerNode::Item) {
            const SelectedItem s = Selected(f);
            // The changed editor of that item of that library saves it; else the library does.
            if (QWidget* editor = CommandTargets::FindEditor(vexa ? eFocusWindow::Vexa : eFocusWindow::Tmpl, s.library,
                                                             s.item, true)) {
                CommandTargets::RequireDocument(editor).Save();
            } else if (vexa) {
                if (auto lib = app.VexaLibs->Item(s.library))
                    lib->SaveVexa(dialog, s.item);
            } else if (auto lib = app.TmplLibs->Item(s.library)) {
                lib->SaveTmpl(dialog, s.item);
            }
        }
        return;
    }
    switch (DocumentKind(f)) {
    case eFocusWindow::Vexa:
    case eFocusWindow::Tmpl: Document(f).Save(); break;
    default: break;
    }
}

// ID_SaveAs.
void SaveAs(const CommandContext& c) {
    const clsFocus& f = c.Focus;
    if (!f.ActiveControl)
        return;
    if (f.ExplorerFocus()) {
        if (f.Tab != 1 && f.Tab != 3)
            return;
        const SelectedItem s = Selected(f);
        QWidget* editor = s.item.isEmpty() ? nullptr
                                           : CommandTargets::FindEditor(f.Tab == 1 ? eFocusWindow::Vexa : eFocusWindow::Tmpl,
                                                                        s.library, s.item, true);
        if (editor)
            CommandTargets::RequireDocument(editor).SaveItemAs();
        else
            Explorer().SaveItemAs();
        return;
    }
    const eFocusWindow kind = DocumentKind(f);
    if (kind == eFocusWindow::Vexa || kind == eFocusWindow::Tmpl)
        Document(f).SaveItemAs();
}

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
