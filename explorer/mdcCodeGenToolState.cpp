// The explorer's tool state: which commands of the frame fit the selected tab
// and the selected node of each tree, and the captions that name them.

#include "mdcCodeGen.h"

#include "CommandTargets.h"
#include "ExplorerServices.h"
#include "General.h"
#include "RuntimeText.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "TreeImages.h"
#include "clsApp.h"
#include "clsFocus.h"
#include "clsKeyedTree.h"
#include "clsMenuCaptions.h"
#include "colDBs.h"
#include "mdfMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace {

using CaptionFn = void (clsMenuCaptions::*)(const QString&);

// One library tree's tools and caption routines.
struct LibTreeTools {
    // Number of the tab that shows this tree. It is compared with SelectedTab(), and RemoveItem in
    // this class acts on the same numbers.
    qint32 tab;
    // The five ids are looked up by name on the bars, so each must match a tool's id exactly; a
    // misspelt one is skipped without any message.
    const char* removeLib;
    const char* add;
    const char* newItem;
    const char* view;
    const char* removeItem;
    // Member pointers, so one loop can drive both trees; they are called on the local captions
    // object as (captions.*t->renameMenu)(text).
    CaptionFn removeItemMenu, removeLibMenu, renameMenu;
    bool plainRenameOnRoot;   // puts the pop-up's plain captions back when nothing is chosen
};
// The initialisers are positional. The five ids share one type and so do the three caption
// routines, so two swapped entries would still compile and drive the wrong command.
constexpr LibTreeTools kVexaTools{1,
                                  "ID_RemoveDataObjectLibrary",
                                  "ID_AddDataObject",
                                  "ID_NewDataObject",
                                  "ID_ViewDataObject",
                                  "ID_RemoveDataObject",
                                  &clsMenuCaptions::ModifyRemoveVexaMenu,
                                  &clsMenuCaptions::ModifyRemoveVexaLibMenu,
                                  &clsMenuCaptions::ModifyRenameVexaMenu,
                                  true};
constexpr LibTreeTools kTmplTools{3,
                                  "ID_RemoveTemplateLibrary",
                                  "ID_AddTemplate",
                                  "ID_NewTemplate",
                                  "ID_ViewTemplate",
                                  "ID_RemoveTemplate",
                                  &clsMenuCaptions::ModifyRemoveTmplMenu,
                                  &clsMenuCaptions::ModifyRemoveTmplLibMenu,
                                  &clsMenuCaptions::ModifyRenameTmplMenu,
                                  true};

// Switched off on every refresh; only the focused document window's own refresh, which runs
// afterwards, can turn them on again within that pass.
const char* const kEditTools[] = {"ID_Undo",     "ID_Redo",     "ID_Cut",          "ID_Copy",    "ID_Paste",
                                  "ID_Delete",   "ID_Find",     "ID_FindNext",     "ID_FindPrevious",
                                  "ID_Replace",  "ID_SelectAll", "ID_Promote",     "ID_Demote"};
// These need no selection, so every refresh enables them.
const char* const kOpenTools[] = {"ID_NewDataObjectLibrary", "ID_ExistDataObjectLibrary", "ID_OpenDataObjectLibrary",
                                  "ID_OpenAccessDatabase",   "ID_OpenODBCDatabase",       "ID_NewTemplateLibrary",
                                  "ID_ExistTemplateLibrary", "ID_OpenTemplateLibrary"};

// Images of database nodes that have no properties to show.
bool NoProperties(int image) {
    return image == IMG_FOLDER || image == IMG_FOLDER_OPEN || image == IMG_SERVER || image == IMG_KEYS ||
           image == IMG_FKEY || image == IMG_X;
}

// None covers both an empty selection and the root node, so a node of kind None may be null;
// Library and Item guarantee a real node.
enum class eNode { None, Library, Item };

eNode KindOfNode(const QTreeWidgetItem* node) {
    // Root has to be tested first: its key holds no bar and would otherwise count as a library.
    if (!node || clsKeyedTree::Key(node) == QLatin1String("Root"))
        return eNode::None;
    // The bar in the key decides, not the depth in the tree: a key "Sales" is a library, one like
    // "Sales|Order" an item. A bar inside a library name would therefore turn it into an item
    // here.
    return clsKeyedTree::Key(node).contains(u'|') ? eNode::Item : eNode::Library;
}

// Sets tools by id. It borrows the bars without owning them, so it must not outlive them.
class ToolSetter {
public:
    explicit ToolSetter(TRDunmere* bars) : m_bars(bars) {}
    void Enable(const char* id, bool on) const {
        // An id the bars do not hold is passed over, so a frame without that tool still gets the
        // rest of its state.
        if (TRTool* tool = m_bars->Tool(QString::fromLatin1(id)))
            tool->setEnabled(on);
    }

private:
    TRDunmere* m_bars;
};

// A relation's properties are shown for an Access database only. A database
// the open ones do not hold has none to show.
bool RelationHasProperties(const QTreeWidgetItem* node) {
    // The relation can hang at two depths. With Databases > Sales > folder > relation, the
    // great-grandparent is "Databases" and the grandparent names the database; one level deeper,
    // the great-grandparent is Sales itself.
    const QTreeWidgetItem* parent = node->parent();
    const QTreeWidgetItem* grand = parent ? parent->parent() : nullptr;
    const QTreeWidgetItem* great = grand ? grand->parent() : nullptr;
    QString dbName;
    if (great && great->text(0) != QLatin1String("Databases"))
        dbName = great->text(0);
    else if (grand)
        dbName = grand->text(0);
    const auto db = App().DBs ? App().DBs->Item(dbName) : nullptr;
    return db && db->FileType() == 0;
}

} // namespace

// Recomputes the whole command state from the current selections, so it can be called after any
// change, as RemoveItem does. The order matters: the three trees come first, then the File menu
// for the shown tab, then the commands that depend on no node, and last a focused document window,
// whose settings must override those made here.
void mdcCodeGen::ToolBarStatus() {
    mdfMain* frame = m_frame;
    if (!frame || !frame->tlbCodeGen)
        return;
    TRDunmere* bars = frame->tlbCodeGen;
    clsMenuCaptions captions(bars);
    const ToolSetter tools(bars);
    // Redraw stays off for the whole batch and is turned on again at the end; a return added in
    // between would have to restore it.
    bars->setRedraw(false);
    const qint32 tab = SelectedTab();

    // The database tree, whatever tab is shown.
    const QTreeWidgetItem* dbNode = tvwDB->currentItem();
    const bool dbChosen = dbNode && clsKeyedTree::Key(dbNode) != QLatin1String("Root");
    const QString dbName = dbChosen ? General::GetDBName(clsKeyedTree::Key(dbNode)) : QString();
    tools.Enable("ID_RemoveDatabase", dbChosen);
    captions.ModifyRemoveDBMenu(dbName);

    // The two library trees, whatever tab is shown.
    for (const auto& [tree, t] : {std::pair{tvwVexa, &kVexaTools}, std::pair{tvwTmpl, &kTmplTools}}) {
        const QTreeWidgetItem* node = tree->currentItem();
        // Only the None case may meet a null node, which is why it passes empty captions instead
        // of reading the node's text.
        switch (KindOfNode(node)) {
        case eNode::None:
            for (const char* id : {t->removeLib, t->add, t->newItem, t->view, t->removeItem})
                tools.Enable(id, false);
            (captions.*t->removeItemMenu)(QString());
            (captions.*t->removeLibMenu)(QString());
            if (t->plainRenameOnRoot)
                (captions.*t->renameMenu)(QString());
            break;
        case eNode::Library:
            for (const char* id : {t->removeLib, t->add, t->newItem})
                tools.Enable(id, true);
            tools.Enable(t->view, false);
            tools.Enable(t->removeItem, false);
            (captions.*t->removeItemMenu)(QString());
            (captions.*t->removeLibMenu)(node->text(0));
            (captions.*t->renameMenu)(node->text(0));
            break;
        case eNode::Item:
            for (const char* id : {t->removeLib, t->add, t->newItem, t->view})
                tools.Enable(id, true);
            // RemoveItem works on the shown tab's tree, so an item selected in the hidden tree
            // must not enable its command: with tab 3 shown, a selected data object leaves
            // ID_RemoveDataObject off.
            tools.Enable(t->removeItem, tab == t->tab);
            (captions.*t->removeItemMenu)(node->text(0));
            (captions.*t->removeLibMenu)(node->parent() ? node->parent()->text(0) : QString());
            (captions.*t->renameMenu)(node->text(0));
            break;
        }
    }

    // The File menu follows the shown tab's tree.
    if (tab == 1 || tab == 3) {
        const QTreeWidgetItem* node = (tab == 1 ? tvwVexa : tvwTmpl)->currentItem();
        const eNode kind = KindOfNode(node);
        for (const char* id : {"ID_RemoveLibrary", "ID_Rename", "ID_Save", "ID_SaveAs"})
            tools.Enable(id, kind != eNode::None);
        if (kind == eNode::None) {
            captions.ModifyContextMenu(QString());
            captions.ModifyRemoveMenu(false, QString());
            captions.DescribeRemove(eRemoveTarget::Selection);
        } else {
            captions.ModifyContextMenu(node->text(0));
            // The && binds before the ?:, so an item gives its parent's text, while a library, or
            // an item without a parent, gives its own.
            captions.ModifyRemoveMenu(false, kind == eNode::Item && node->parent() ? node->parent()->text(0)
                                                                                    : node->text(0));
            // Remove closes the library that owns the node, an item's too.
            captions.DescribeRemove(tab == 1 ? eRemoveTarget::VexaLib : eRemoveTarget::TmplLib);
        }
        tools.Enable("ID_Properties", false);
    } else if (tab == 2) {
        // With no current node the remove caption is left as it was; on the root it is reset to
        // the plain one.
        if (!dbNode) {
            tools.Enable("ID_RemoveLibrary", false);
        } else if (!dbChosen) {
            tools.Enable("ID_RemoveLibrary", false);
            captions.ModifyRemoveMenu(false, QString());
        } else {
            tools.Enable("ID_RemoveLibrary", true);
            captions.ModifyRemoveMenu(true, dbName);
        }
        captions.DescribeRemove(dbChosen ? eRemoveTarget::Database : eRemoveTarget::Selection);
        for (const char* id : {"ID_Rename", "ID_Save", "ID_SaveAs"})
            tools.Enable(id, false);
        captions.ModifyContextMenu(QString());
        bool props = false;
        // The root is judged by its image too, since this tests dbNode and not dbChosen.
        if (dbNode) {
            const int image = clsKeyedTree::Image(dbNode);
            props = image == IMG_RELATION ? RelationHasProperties(dbNode) : !NoProperties(image);
        }
        tools.Enable("ID_Properties", props);
    }

    for (const char* id : kEditTools)
        tools.Enable(id, false);
    const clsApp& app = App();
    // Off only when there is neither a workspace file nor an unsaved change: a blank file name
    // with WorkspaceDirty set still enables it.
    tools.Enable("ID_RefreshWorkSpace", !(IsBlank(app.WorkspaceFile) && !app.WorkspaceDirty));
    for (const char* id : kOpenTools)
        tools.Enable(id, true);
    // Close All has windows to close when a document window besides the explorer is open.
    bool others = false;
    for (const QMdiSubWindow* w : frame->mdiArea->subWindowList())
        if (w != m_window)
            others = true;
    tools.Enable("ID_CloseAll", others);
    tools.Enable("ID_Print", tab == 1 ? ExplorerServices::HasVexas()
                                      : tab == 3 ? ExplorerServices::HasTemplates() : false);
    // With the keys in a document window the commands go there, whatever the
    // explorer's selection has become meanwhile (a library opened from an
    // editor, say): that window's own tools and captions stand.
    if (const clsFocus focus = clsFocus::Current(); focus.EditorFocus())
        CommandTargets::RefreshTools(focus.Document);
    // Comes after the document window's refresh so that its changes fall inside the same batch.
    bars->setRedraw(true);
}
