// The explorer's item commands: opening an item's editor (one window per
// item), closing the editors of a library or an item, creating, adding and
// removing items, renaming items and libraries in the trees, and saving an
// item or a library under a new file.
#include "mdcCodeGen.h"
#include "ExplorerServices.h"

#include "clsHelp.h"
#include "dlgNew.h"

#include "EditorServices.h"
#include "General.h"
#include "LogError.h"
#include "MsgBox.h"
#include "TreeImages.h"
#include "Trees.h"
#include "clsKeyedTree.h"
#include "clsApp.h"
#include "clsCommonDialog.h"
#include "clsMousePointer.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaLib.h"
#include "clsWindowMenu.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "mdcTmpl.h"
#include "mdcVexa.h"
#include "mdfMain.h"

#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <type_traits>

namespace {

constexpr qint32 kVexaTab = 1;
constexpr qint32 kTmplTab = 3;
const QString kRootKey = QStringLiteral("Root");

QString KeyOf(const QTreeWidgetItem* node) { return node ? clsKeyedTree::Key(node) : QString(); }

// A library node's text is its owner name and its parent is the root; every
// other node below the root is an item node.
bool IsLibraryNode(const QTreeWidgetItem* node) {
    return node && node->parent() && KeyOf(node->parent()) == kRootKey &&
           node->text(0) == General::GetDBName(KeyOf(node));
}

// The open document windows, in the documents area's order.
QList<QPointer<QMdiSubWindow>> DocumentWindows() {
    QList<QPointer<QMdiSubWindow>> out;
    if (mdfMain* frame = App().MainForm)
        for (QMdiSubWindow* sub : frame->mdiArea->subWindowList())
            out.push_back(sub);
    return out;
}

// Closes, as the program's close, every editor the test picks; stops with
// false at the first one whose save prompt the user cancelled.
bool CloseEditors(const std::function<bool(QWidget*)>& pick) {
    App().CancelClose = false;
    for (const QPointer<QMdiSubWindow>& sub : DocumentWindows()) {
        if (!sub)
            continue;
        QWidget* w = sub->widget();
        if (!w || !pick(w))
            continue;
        if (auto* v = qobject_cast<mdcVexa*>(w))
            v->Unload();
        else if (auto* t = qobject_cast<mdcTmpl*>(w))
            t->Unload();
        if (App().CancelClose)
            return false;
    }
    return true;
}

// Brings an open editor forward.
void Activate(QMdiSubWindow* sub, QWidget* editor) {
    if (sub->isMinimized())
        sub->showNormal();
    sub->mdiArea()->setActiveSubWindow(sub);
    editor->setFocus();
}

// After a rename: every editor of the library shows the new names in its
// caption and in the window list, keeping its place there.
void RefreshEditorCaptions(bool bVexa, const void* lib) {
    for (const QPointer<QMdiSubWindow>& sub : DocumentWindows()) {
        if (!sub)
            continue;
        QWidget* w = sub->widget();
        if (auto* v = qobject_cast<mdcVexa*>(w); bVexa && v && v->VexaLib().get() == lib)
            v->DisplayCaption();
        else if (auto* t = qobject_cast<mdcTmpl*>(w); !bVexa && t && t->TmplLib().get() == lib)
            t->DisplayCaption();
        else
            continue;
        if (clsWindowMenu* list = App().WindowMenu.get()) {
            list->RenameWindow(w, w->windowTitle());
            if (auto* v = qobject_cast<mdcVexa*>(w))
                v->setWindowName(w->windowTitle());
            else if (auto* t = qobject_cast<mdcTmpl*>(w))
                t->setWindowName(w->windowTitle());
        }
    }
}

// The shared name prompt for one command: caption, label and help context
// set once; the box keeps its text between the command's prompts.
class ItemNamePrompt {
public:
    ItemNamePrompt(const QString& caption, const QString& label, qint32 helpContext) : m_dlg(App().MainForm) {
        m_dlg.setWindowTitle(caption);
        m_dlg.lblNew->setText(label);
        clsHelp::SetHelpContext(m_dlg.txtName, helpContext);
        m_dlg.FilterNames = false;   // the name is checked when confirmed, and what is wrong said
        txtName = m_dlg.txtName;
    }
    // Shows the prompt modally; true when it was confirmed.
    bool Ask() {
        m_dlg.DlgCancel = true;
        m_dlg.txtName->selectAll();
        m_dlg.txtName->setFocus();
        m_dlg.exec();
        return !m_dlg.DlgCancel;
    }
    QLineEdit* txtName = nullptr;

private:
    ::dlgNew m_dlg;
};

} // namespace

// ---- opening and closing editors --------------------------------------------

void mdcCodeGen::DisplayVexa(QString sLibName, QString sName) {
    clsMousePointer busy;
    try {
        busy.SetMouse();
        for (const QPointer<QMdiSubWindow>& sub : DocumentWindows()) {
            auto* v = sub ? qobject_cast<mdcVexa*>(sub->widget()) : nullptr;
            if (v && v->LibraryName() == sLibName && v->ItemName() == sName) {
                Activate(sub, v);
                return;
            }
        }
        auto lib = App().VexaLibs->Item(sLibName);
        auto vexa = lib ? lib->Vexas()->Item(sName) : nullptr;
        if (!vexa)
            return;
        mdcVexa* w = mdcVexa::NewWindow();
        w->setVexaLib(lib);
        w->setVexa(vexa);
        w->FillFromVexa();
        w->setDirty(false);
        w->SubWindow()->show();
        w->setWindowName(EditorServices::ListWindow(w->windowTitle(), w));
        Activate(w->SubWindow(), w);
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_DisplayVexa"));
    }
}

void mdcCodeGen::DisplayTmpl(QString sLibName, QString sName) {
    clsMousePointer busy;
    try {
        busy.SetMouse();
        for (const QPointer<QMdiSubWindow>& sub : DocumentWindows()) {
            auto* t = sub ? qobject_cast<mdcTmpl*>(sub->widget()) : nullptr;
            if (t && t->LibraryName() == sLibName && t->ItemName() == sName) {
                Activate(sub, t);
                return;
            }
        }
        auto lib = App().TmplLibs->Item(sLibName);
        auto tmpl = lib ? lib->Tmpls()->Item(sName) : nullptr;
        if (!tmpl)
            return;
        mdcTmpl::OpenNew(lib, tmpl);
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_DisplayTmpl"));
    }
}

namespace {
// The node under the pointer, when it is the selected one, as an item of an
// open library: its library and item names.
bool ItemUnderPointer(QTreeWidget* tree, bool bVexa, QString& sLib, QString& sItem) {
    QTreeWidgetItem* node = tree->currentItem();
    if (!node || tree->itemAt(tree->viewport()->mapFromGlobal(QCursor::pos())) != node)
        return false;
    const QString key = KeyOf(node);
    sLib = General::GetDBName(key);
    if (key == kRootKey || key == sLib || sLib.trimmed().isEmpty())
        return false;
    if (bVexa ? !App().VexaLibs->Item(sLib) : !App().TmplLibs->Item(sLib))
        return false;
    sItem = node->text(0);
    return true;
}
} // namespace

void mdcCodeGen::DblClickVexa() {
    QString lib, item;
    if (ItemUnderPointer(tvwVexa, true, lib, item))
        DisplayVexa(lib, item);
}

void mdcCodeGen::DblClickTmpl() {
    QString lib, item;
    if (ItemUnderPointer(tvwTmpl, false, lib, item))
        DisplayTmpl(lib, item);
}

// Only the editors of the library of that kind close: a data-object library
// and a template library of one name keep each other's windows.
bool mdcCodeGen::CloseAllLibraryWindows(qint32 nKind, QString sLibName) {
    clsMousePointer busy;
    try {
        busy.SetMouse();
        return CloseEditors([&](QWidget* w) {
            if (auto* v = qobject_cast<mdcVexa*>(w))
                return nKind == kVexaTab && v->VexaLib() && v->VexaLib()->Name() == sLibName;
            if (auto* t = qobject_cast<mdcTmpl*>(w))
                return nKind == kTmplTab && t->TmplLib() && t->TmplLib()->Name() == sLibName;
            return false;
        });
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_CloseAllLibraryWindows"));
        return false;
    }
}

bool mdcCodeGen::CloseVexaWindow(QString sLibName, QString sName) {
    try {
        return CloseEditors([&](QWidget* w) {
            auto* v = qobject_cast<mdcVexa*>(w);
            return v && v->LibraryName() == sLibName && v->ItemName() == sName;
        });
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_CloseVexaWindow"));
        return false;
    }
}

bool mdcCodeGen::CloseTmplWindow(QString sLibName, QString sName) {
    try {
        return CloseEditors([&](QWidget* w) {
            auto* t = qobject_cast<mdcTmpl*>(w);
            return t && t->LibraryName() == sLibName && t->ItemName() == sName;
        });
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_CloseTmplWindow"));
        return false;
    }
}

// ---- creating, adding and removing items ------------------------------------

namespace {

// What a new data object and a new template differ in.
struct NewItemKind {
    QString caption, label;
    qint32 helpContext;
    QString procedure;
    int image;
    qint32 tip;   // the first-use tip shown once the new item's editor is open
};

// The name prompt's loop for a new item: a name the library refuses (it has
// said why) asks again, Cancel ends it; the new item gets its node and its editor.
template <class FindLib, class Make, class Display>
void NewItem(clsKeyedTree* tree, const NewItemKind& kind, FindLib findLib, Make make, Display display) {
    clsMousePointer busy;
    ItemNamePrompt dlg(kind.caption, kind.label, kind.helpContext);
    try {
        for (;;) {
            busy.RestoreMouse();
            const bool confirmed = dlg.Ask();
            busy.SetMouse();
            General::RefreshMain();
            if (!confirmed)
                break;
            QTreeWidgetItem* node = tree->currentItem();
            if (!node || KeyOf(node) == kRootKey)
                continue;
            const QString owner = General::GetDBName(KeyOf(node));
            auto lib = owner.trimmed().isEmpty() ? nullptr : findLib(owner);
            if (!lib)
                break;
            const QString name = dlg.txtName->text().trimmed();
            // As a label edit says it: the prompt comes back holding the name.
            if (General::StripInvalidCharacters(name) != name) {
                MsgBox(ExplorerServices::InvalidCharactersMessage(), vbInformation);
                continue;
            }
            if (!make(*lib, name))
                continue;
            Trees::AddItem(tree, owner, name, kind.image);
            display(lib->Name(), name);
            ExplorerServices::ShowTip(kind.tip);
            break;
        }
    } catch (...) {
        LogError(kind.procedure);
    }
    busy.RestoreMouse();
}

} // namespace

void mdcCodeGen::NewVexa() {
    NewItem(tvwVexa,
            {QStringLiteral("New Data Object"), QStringLiteral("Data Object &Name:"), 7010,
             QStringLiteral("mdcCodeGen_NewVexa"), IMG_BOBJ, 4},
            [](const QString& owner) { return App().VexaLibs->Item(owner); },
            [](clsVexaLib& lib, const QString& name) { return lib.NewVexa(name); },
            [this](const QString& lib, const QString& name) { DisplayVexa(lib, name); });
}

void mdcCodeGen::NewTmpl() {
    NewItem(tvwTmpl,
            {QStringLiteral("New Template"), QStringLiteral("Template &Name:"), 9010,
             QStringLiteral("mdcCodeGen_NewTmpl"), IMG_TMPL_EDIT, 5},
            [](const QString& owner) { return App().TmplLibs->Item(owner); },
            [](clsTmplLib& lib, const QString& name) { return lib.NewTmpl(name); },
            [this](const QString& lib, const QString& name) { DisplayTmpl(lib, name); });
}

void mdcCodeGen::AddVexa() {
    try {
        QTreeWidgetItem* node = tvwVexa->currentItem();
        if (!node || KeyOf(node) == kRootKey)
            return;
        const QString owner = General::GetDBName(KeyOf(node));
        auto lib = owner.trimmed().isEmpty() ? nullptr : App().VexaLibs->Item(owner);
        if (!lib)
            return;
        const QString name = lib->AddVexa(*App().MainForm->cdlgMain);
        if (name.trimmed().isEmpty())
            return;
        Trees::AddItem(tvwVexa, owner, name, IMG_BOBJ);
        DisplayVexa(lib->Name(), name);
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_AddVexa"));
    }
}

void mdcCodeGen::AddTmpl() {
    try {
        QTreeWidgetItem* node = tvwTmpl->currentItem();
        if (!node || KeyOf(node) == kRootKey)
            return;
        const QString owner = General::GetDBName(KeyOf(node));
        auto lib = owner.trimmed().isEmpty() ? nullptr : App().TmplLibs->Item(owner);
        if (!lib)
            return;
        QStringList names;
        if (!lib->AddTmpl(*App().MainForm->cdlgMain, names))
            return;
        for (qsizetype i = 1; i < names.size(); ++i)
            if (!names[i].trimmed().isEmpty())
                Trees::AddItem(tvwTmpl, owner, names[i], IMG_TMPL_EDIT);
        if (names.size() - 1 == 1)
            DisplayTmpl(lib->Name(), names[1]);
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_AddTmpl"));
    }
}

void mdcCodeGen::RemoveItem() {
    try {
        const qint32 tab = SelectedTab();
        if (tab == kVexaTab || tab == kTmplTab) {
            clsKeyedTree* tree = tab == kVexaTab ? tvwVexa : tvwTmpl;
            QTreeWidgetItem* node = tree->currentItem();
            const QString key = KeyOf(node);
            const QString owner = General::GetDBName(key);
            if (node && key != kRootKey && !owner.trimmed().isEmpty() && key != owner) {
                const QString item = node->text(0);
                bool removed = false;
                if (tab == kVexaTab) {
                    auto lib = App().VexaLibs->Item(owner);
                    removed = lib && CloseVexaWindow(lib->Name(), item) && lib->RemoveVexa(item);
                } else {
                    auto lib = App().TmplLibs->Item(owner);
                    removed = lib && CloseTmplWindow(lib->Name(), item) && lib->RemoveTmpl(item);
                }
                // Found again by its key: the editors' closing may have changed the tree.
                if (removed)
                    if (QTreeWidgetItem* gone = tree->Find(key))
                        tree->Remove(gone);
            }
        }
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_RemoveItem"));
    }
    ToolBarStatus();
}

// ---- renaming, saving as ----------------------------------------------------

namespace {

struct RenameKind {
    bool vexa;
    clsKeyedTree* tree;
    const char* errName;
    const char* libWord;   // for the message on a taken library name
};

// Renames the item or library of the selected node; gives the cancel flag.
template <typename Libs>
bool RenameNode(const RenameKind& k, Libs& libs, bool bCancel, const QString& sNewText) {
    clsMousePointer busy;
    bool renamed = false;   // a failure before this keeps the old label
    try {
        busy.SetMouse();
        if (sNewText.trimmed().isEmpty())
            return true;
        // The name boxes refuse these characters; "|" would break the node keys.
        if (General::StripInvalidCharacters(sNewText) != sNewText)
            return true;
        QTreeWidgetItem* node = k.tree->currentItem();
        if (!node || KeyOf(node) == kRootKey)
            return bCancel;
        const QString owner = General::GetDBName(KeyOf(node));
        const QString oldText = node->text(0);
        mdfMain* frame = App().MainForm;
        if (!IsLibraryNode(node)) {
            auto lib = owner.trimmed().isEmpty() ? nullptr : libs.Item(owner);
            if (!lib)
                return bCancel;
            if constexpr (std::is_same_v<Libs, colVexaLibs>)
                renamed = lib->RenameVexa(oldText, sNewText);
            else
                renamed = lib->RenameTmpl(oldText, sNewText);
            if (!renamed)
                return true;
            Trees::ReKeyItem(k.tree, node, owner, sNewText);
            RefreshEditorCaptions(k.vexa, lib.get());
            frame->ModifyContextMenu(sNewText);
            if (k.vexa) {
                frame->ModifyRemoveVexaMenu(sNewText);
                frame->ModifyRenameVexaMenu(sNewText);
            } else {
                frame->ModifyRemoveTmplMenu(sNewText);
                frame->ModifyRenameTmplMenu(sNewText);
            }
            return bCancel;
        }
        auto lib = libs.Item(oldText);
        if (!lib)
            return bCancel;
        if (sNewText.compare(oldText, Qt::CaseInsensitive) != 0 && libs.Item(sNewText)) {
            MsgBox(QString::fromUtf8(k.libWord) + QStringLiteral(" Library '") + sNewText +
                       QStringLiteral("' already exists. Please select another name."),
                   vbInformation, kProductName);
            return true;
        }
        lib->setName(sNewText);
        renamed = true;
        libs.Remove(oldText);
        libs.AddObject(lib);
        // A library whose file does not yet hold the new name stays changed,
        // also when the write failed (the library has said why): closing it asks.
        if (lib->FileName().trimmed().isEmpty() || !lib->SaveLib(*frame->cdlgMain))
            lib->setDirty(true);
        Trees::ReKeyLibrary(k.tree, node, sNewText);
        RefreshEditorCaptions(k.vexa, lib.get());
        if (k.vexa) {
            frame->ModifyRemoveVexaMenu(QString());
            frame->ModifyContextMenu(sNewText);
            frame->ModifyRemoveMenu(false, sNewText);
            frame->ModifyRemoveVexaLibMenu(sNewText);
            frame->ModifyRenameVexaMenu(sNewText);
        } else {
            frame->ModifyRemoveTmplMenu(QString());
            frame->ModifyContextMenu(sNewText);
            frame->ModifyRemoveMenu(false, sNewText);
            frame->ModifyRemoveTmplLibMenu(sNewText);
            frame->ModifyRenameTmplMenu(sNewText);
        }
    } catch (...) {
        LogError(QString::fromUtf8(k.errName));
        if (!renamed)
            return true;
    }
    return bCancel;
}

} // namespace

bool mdcCodeGen::RenameVexa(bool bCancel, QString sNewText) {
    return RenameNode({true, tvwVexa, "mdcCodeGen_RenameVexa", "Data Object"}, *App().VexaLibs, bCancel, sNewText);
}

bool mdcCodeGen::RenameTmpl(bool bCancel, QString sNewText) {
    return RenameNode({false, tvwTmpl, "mdcCodeGen_RenameTmpl", "Template"}, *App().TmplLibs, bCancel, sNewText);
}

namespace {
// Saves the selected item or library of the tree under a new file.
template <typename Libs>
void SaveNodeAs(QTreeWidget* tree, Libs& libs) {
    QTreeWidgetItem* node = tree->currentItem();
    const QString owner = General::GetDBName(KeyOf(node));
    if (!node || KeyOf(node) == kRootKey || owner.trimmed().isEmpty())
        return;
    auto lib = libs.Item(owner);
    if (!lib)
        return;
    clsCommonDialog& dialog = *App().MainForm->cdlgMain;
    const QString name = node->text(0);
    if (name != owner) {
        bool saved = false;
        QString oldFile;
        if constexpr (std::is_same_v<Libs, colVexaLibs>) {
            auto item = lib->Vexas()->Item(name);
            if (!item)
                return;
            oldFile = item->FileName();
            item->setFileName(QString());
            saved = lib->SaveVexa(dialog, name);
            if (!saved)
                item->setFileName(oldFile);
        } else {
            auto item = lib->Tmpls()->Item(name);
            if (!item)
                return;
            oldFile = item->FileName();
            item->setFileName(QString());
            saved = lib->SaveTmpl(dialog, name);
            if (!saved)
                item->setFileName(oldFile);
        }
        if (saved)
            lib->setDirty(true);
        return;
    }
    const QString oldFile = lib->FileName();
    const QString oldDir = lib->InitDir();
    lib->setFileName(QString());
    lib->setInitDir(oldDir);
    if (lib->SaveLib(dialog)) {
        App().WorkspaceDirty = true;
    } else {
        lib->setFileName(oldFile);
        lib->setInitDir(oldDir);
    }
}
} // namespace

void mdcCodeGen::SaveItemAs() {
    try {
        const qint32 tab = SelectedTab();
        if (tab == kVexaTab)
            SaveNodeAs(tvwVexa, *App().VexaLibs);
        else if (tab == kTmplTab)
            SaveNodeAs(tvwTmpl, *App().TmplLibs);
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_SaveItemAs"));
    }
}
