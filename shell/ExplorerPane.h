#pragma once
// What the frame, start-up, shut-down and the editors need of the workspace
// explorer: its content that docks, its document window, its tabs and trees,
// and the workspace calls of start-up and closing. The explorer window
// implements it; App().ExplorerWindow() gives it without the window's header.

#include <QString>
#include <QtGlobal>

class QMdiSubWindow;
class QTreeWidget;
class QWidget;

class ExplorerPane {
public:
    // The explorer window itself.
    virtual QWidget* Widget() = 0;
    // All of its controls: in its own document window while it floats, in the
    // frame's dock pane while it is docked.
    virtual QWidget* Holder() const = 0;
    virtual QWidget* Tabs() const = 0;
    // The tree of a tab: 1 data objects, 2 databases, 3 templates.
    virtual QTreeWidget* Tree(qint32 tab) const = 0;
    // Its document window in the frame's documents area.
    virtual QMdiSubWindow* Window() const = 0;
    virtual qint32 SelectedTab() const = 0;
    virtual void setSelectedTab(qint32 index) = 0;

    virtual void Form_Load() = 0;
    virtual void SetSize() = 0;
    virtual void TakeBackHolder() = 0;
    virtual void ShowWorkSpace() = 0;
    virtual void ToolBarStatus() = 0;
    virtual qint32 WorkSpaceCheckDirty() = 0;
    virtual void OpenWorkSpace(QString file) = 0;
    virtual void ClearWorkspace() = 0;
    virtual bool CloseAll() = 0;
    virtual void Unload() = 0;

protected:
    ~ExplorerPane() = default;
};
