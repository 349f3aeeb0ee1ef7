#pragma once
// What the frame, start-up, shut-down and the editors need of the workspace
// explorer: its content that docks, its document window, its tabs and trees,
// and the workspace calls of start-up and closing. The explorer window
// implements it; App().ExplorerWindow() gives it without the window's header.

#include "DocumentWindow.h"

#include <QString>
#include <QtGlobal>

class QMdiSubWindow;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The explorer's tabs and their trees, numbered as the tab strip shows them.
enum class eExplorerTab : qint32 { Vexa = 1, DB = 2, Tmpl = 3 };

// The explorer's commands, as the dispatcher and the recent-files list call
// them (CommandTargets::Explorer() gives the explorer or a test's stand-in).
class ExplorerActions : public ToolStateWindow {
public:
    virtual void ShowWorkSpace() = 0;

    // Workspace.
    virtual eCheckDirty WorkSpaceCheckDirty() = 0;
    virtual bool SaveWorkSpace() = 0;
    virtual void OpenWorkSpace(QString file) = 0;
    virtual bool SaveAll() = 0;
    virtual bool CloseAll() = 0;
    virtual void ClearWorkspace() = 0;

    // Libraries and databases; bStoreMRU puts the opened file first in the recent files.
    virtual void NewVexaLib() = 0;
    virtual void NewTmplLib() = 0;
    virtual void OpenVexaLib(bool bStoreMRU, QString MRUName) = 0;
    virtual void OpenTmplLib(bool bStoreMRU, QString MRUName) = 0;
    virtual void CloseVexaLib() = 0;
    virtual void CloseTmplLib() = 0;
    virtual void OpenAccess(bool bStoreMRU, QString MRUName) = 0;
    virtual void OpenODBC(bool bStoreMRU, QString MRUDBName, QString MRUName) = 0;
    virtual void ShowDBProps() = 0;
    virtual void CloseDatabase() = 0;

    // Items of the selected tree.
    virtual void NewVexa() = 0;
    virtual void NewTmpl() = 0;
    virtual void AddVexa() = 0;
    virtual void AddTmpl() = 0;
    virtual void RemoveItem() = 0;
    virtual void SaveItemAs() = 0;
    // Tree keys: Enter (13) opens the selected item; the result is the key
    // code left for the tree (0 when consumed).
    virtual int tvwVexa_KeyPress(int KeyAscii) = 0;
    virtual int tvwTmpl_KeyPress(int KeyAscii) = 0;

protected:
    ~ExplorerActions() = default;
};

class ExplorerPane : public ExplorerActions {
public:
    // The explorer window itself.
    virtual QWidget* Widget() = 0;
    // All of its controls: in its own document window while it floats, in the
    // frame's dock pane while it is docked.
    virtual QWidget* Holder() const = 0;
    virtual QWidget* Tabs() const = 0;
    virtual QTreeWidget* Tree(eExplorerTab tab) const = 0;
    // Its document window in the frame's documents area.
    virtual QMdiSubWindow* Window() const = 0;
    virtual qint32 SelectedTab() const = 0;
    QTreeWidget* SelectedTree() const { return Tree(static_cast<eExplorerTab>(SelectedTab())); }
    virtual void setSelectedTab(qint32 index) = 0;

    virtual void Form_Load() = 0;
    virtual void SetSize() = 0;
    virtual void TakeBackHolder() = 0;
    virtual void Unload() = 0;

    // A database node dragged from the tree to a data-object editor: whether
    // a drag is under way, and loading a node's children before its fields are read.
    virtual bool Dragging() const = 0;
    virtual void setDragging(bool on) = 0;
    virtual void tvwDBInteract(QTreeWidgetItem* node) = 0;

protected:
    ~ExplorerPane() = default;
};
