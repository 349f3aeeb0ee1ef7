#include "ExplorerCommands.h"

#include "CallByName.h"
#include "CommandTargets.h"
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

using CommandTargets::Explorer;

// The explorer's member of that name, called on the explorer.
void Call(const char* member) { CallByName(Explorer(), member); }

// The drop-down fall-back: the clicked tool's menu at the pointer.
void DropDown(const CommandContext& c) {
    if (mdfMain* frame = App().MainForm)
        frame->tlbCodeGen_ToolDropDown(c.Tool, QCursor::pos());
}

bool NoNodeOrRoot(const clsFocus& f) {
    return f.NodeKind == eExplorerNode::None || f.NodeKind == eExplorerNode::Root;
}

eFocusWindow DocumentKind(const clsFocus& f) { return clsFocus::DocumentKind(f.Document); }

// The explorer's tree-key handler with Enter, which opens the selected item's editor.
void PressEnter(const char* member) { CallByName(Explorer(), member, Q_ARG(qint32, 13)); }

void AddVexa(const CommandContext&) { Call("AddVexa"); }
void AddTmpl(const CommandContext&) { Call("AddTmpl"); }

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
        static const char* const close[] = {"CloseVexaLib", "CloseDatabase", "CloseTmplLib"};
        if (f.Tab >= 1 && f.Tab <= 3)
            Call(close[f.Tab - 1]);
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
    case eFocusWindow::Tmpl: CallByName(f.Document, "RemoveItem"); break;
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
    if (f.Tab == 1)
        Call(NoNodeOrRoot(f) ? "NewVexaLib" : "NewVexa");
    else if (f.Tab == 3)
        Call(NoNodeOrRoot(f) ? "NewTmplLib" : "NewTmpl");
}

void NewVexa(const CommandContext&) { Call("NewVexa"); }
void NewVexaLib(const CommandContext&) { Call("NewVexaLib"); }
void NewTmpl(const CommandContext&) { Call("NewTmpl"); }
void NewTmplLib(const CommandContext&) { Call("NewTmplLib"); }

// ID_NewWorkSpace: the workspace's save prompt, every changed item saved,
// everything closed, then a new workspace in view.
void NewWorkSpace(const CommandContext&) {
    const qint32 answer = CallByNameFor<qint32>(Explorer(), "WorkSpaceCheckDirty");
    if (answer == 2)
        return;
    if (!CallByNameFor<bool>(Explorer(), "SaveAll") || !CallByNameFor<bool>(Explorer(), "CloseAll")) {
        // The workspace answered No stays changed: nothing of it was dropped.
        if (answer == 7)
            App().WorkspaceDirty = true;
        return;
    }
    Call("ClearWorkspace");
    Call("ShowWorkSpace");
    ExplorerServices::ShowTip(1);
}

// ID_Open.
void OpenSelected(const CommandContext& c) {
    const clsFocus& f = c.Focus;
    if (!f.ActiveControl)
        return;
    if (f.ExplorerFocus() && f.NodeKind == eExplorerNode::Item && (f.Tab == 1 || f.Tab == 3)) {
        PressEnter(f.Tab == 1 ? "tvwVexa_KeyPress" : "tvwTmpl_KeyPress");
        return;
    }
    DropDown(c);
}

void OpenAccess(const CommandContext&) {
    CallByName(Explorer(), "OpenAccess", Q_ARG(bool, true), Q_ARG(QString, QString()));
}
void OpenODBC(const CommandContext&) {
    CallByName(Explorer(), "OpenODBC", Q_ARG(bool, true), Q_ARG(QString, QString()), Q_ARG(QString, QString()));
}
void ViewVexa(const CommandContext&) { PressEnter("tvwVexa_KeyPress"); }
void ViewTmpl(const CommandContext&) { PressEnter("tvwTmpl_KeyPress"); }
void OpenVexaLib(const CommandContext&) {
    CallByName(Explorer(), "OpenVexaLib", Q_ARG(bool, true), Q_ARG(QString, QString()));
}
void OpenTmplLib(const CommandContext&) {
    CallByName(Explorer(), "OpenTmplLib", Q_ARG(bool, true), Q_ARG(QString, QString()));
}
void OpenWorkSpace(const CommandContext&) { CallByName(Explorer(), "OpenWorkSpace", Q_ARG(QString, QString())); }

void RefreshWorkSpace(const CommandContext&) {
    clsApp& app = App();
    auto reopen = [&] { CallByName(Explorer(), "OpenWorkSpace", Q_ARG(QString, app.WorkspaceFile)); };
    auto unable = [] {
        MsgBox(QStringLiteral("Quillmaker is unable to refresh an unsaved workspace!"), vbInformation | vbOKOnly);
    };
    switch (CallByNameFor<qint32>(Explorer(), "WorkSpaceCheckDirty")) {
    case 0:
    case 6: reopen(); break;
    case 2: unable(); break;
    case 7:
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

void SaveWorkSpace(const CommandContext&) { CallByNameFor<bool>(Explorer(), "SaveWorkSpace"); }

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
        CallByNameFor<bool>(Explorer(), "SaveWorkSpace");
    } catch (...) {
        if (app.WorkspaceFile.isEmpty())
            app.WorkspaceFile = before;
        throw;
    }
    if (app.WorkspaceFile.isEmpty())
        app.WorkspaceFile = before;
}

void CloseDatabase(const CommandContext&) { Call("CloseDatabase"); }
void CloseVexaLib(const CommandContext&) { Call("CloseVexaLib"); }
void CloseTmplLib(const CommandContext&) { Call("CloseTmplLib"); }

void RemoveVexa(const CommandContext& c) {
    if (c.Focus.ExplorerFocus())
        Call("RemoveItem");
    else if (DocumentKind(c.Focus) == eFocusWindow::Vexa)
        CallByName(c.Focus.Document, "RemoveItem");
}

void RemoveTmpl(const CommandContext& c) {
    if (c.Focus.ExplorerFocus())
        Call("RemoveItem");
    else if (DocumentKind(c.Focus) == eFocusWindow::Tmpl)
        CallByName(c.Focus.Document, "RemoveItem");
}

void ShowProperties(const CommandContext& c) {
    if (c.Focus.ExplorerFocus())
        Call("ShowDBProps");
    else if (DocumentKind(c.Focus) == eFocusWindow::Vexa)
        CallByName(c.Focus.Document, "ShowProperties");
}

void ShowWorkSpace(const CommandContext&) { Call("ShowWorkSpace"); }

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
    tree->setCurrentItem(node);
    node->setSelected(true);
    tree->scrollToItem(node);
    explorer->setSelectedTab(kind == eFocusWindow::Vexa ? 1 : 3);
    tree->setFocus();
    // Once, so that the tree has the focus and its new selection before the edit starts.
    QCoreApplication::processEvents();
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
                CallByNameFor<bool>(editor, vexa ? "SaveVexa" : "SaveTmpl");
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
    case eFocusWindow::Vexa: CallByNameFor<bool>(f.Document, "SaveVexa"); break;
    case eFocusWindow::Tmpl: CallByNameFor<bool>(f.Document, "SaveTmpl"); break;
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
            CallByName(editor, "SaveItemAs");
        else
            Call("SaveItemAs");
        return;
    }
    const eFocusWindow kind = DocumentKind(f);
    if (kind == eFocusWindow::Vexa || kind == eFocusWindow::Tmpl)
        CallByName(f.Document, "SaveItemAs");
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
