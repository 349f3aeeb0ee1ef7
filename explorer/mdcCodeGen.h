#pragma once
// The workspace explorer: three trees on three tabs. All of its controls sit
// on picHolder, which lives in the explorer's own document window while the
// explorer floats and in the main frame's dock pane while it is docked.
//
// The dispatcher, start-up and other windows call it through ExplorerPane
// and ExplorerActions; those members stay Q_INVOKABLE for scripted callers.
// A key code that a handler may change is passed in and handed back as the result.

#include "ExplorerPane.h"
// The trees are keyed trees; callers use them as QTreeWidgets too.
#include "clsKeyedTree.h"
#include "clsWorkspaceFile.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeWidget>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QMdiSubWindow;
class QTabWidget;
class QTreeWidgetItem;
class dlgNew;
class mdfMain;
class clsSQLConn;
class clsKeyedTree;

class mdcCodeGen : public QWidget, public ExplorerPane {
    Q_OBJECT
public:
    explicit mdcCodeGen(mdfMain* frame);
    ~mdcCodeGen() override;

    QWidget* picHolder = nullptr;
    QTabWidget* tabMain = nullptr;
    QFrame* fraTab[3] = {};
    clsKeyedTree* tvwVexa = nullptr;
    clsKeyedTree* tvwDB = nullptr;
    clsKeyedTree* tvwTmpl = nullptr;

    // The explorer's document window in the frame's documents area.
    QMdiSubWindow* Window() const override { return m_window; }

    void Form_Load() override;
    // Places the floating window from the settings; a failing step is skipped.
    void SetSize() override;
    // The selected tab, 1 data objects, 2 databases, 3 templates.
    qint32 SelectedTab() const override;
    void setSelectedTab(qint32 index) override;
    void tabMain_Click();

    // Takes picHolder back from the dock pane.
    void TakeBackHolder() override;
    // As the frame and the editors see the explorer.
    QWidget* Widget() override { return this; }
    QWidget* Holder() const override { return picHolder; }
    QWidget* Tabs() const override;
    QTreeWidget* Tree(eExplorerTab tab) const override { return TreeOfTab(static_cast<qint32>(tab)); }

    // Window.
    Q_INVOKABLE void ShowWorkSpace() override;
    Q_INVOKABLE void ToolBarStatus() override;
    // Activated as a document window: first in the window list, its tools.
    void Form_Activate() override;
    Q_INVOKABLE bool Dragging() const override { return m_dragging; }
    Q_INVOKABLE void setDragging(bool on) override { m_dragging = on; }

    // Workspace.
    Q_INVOKABLE eCheckDirty WorkSpaceCheckDirty() override;
    Q_INVOKABLE bool SaveWorkSpace() override;
    Q_INVOKABLE void OpenWorkSpace(QString file) override;
    Q_INVOKABLE bool SaveAll() override;
    Q_INVOKABLE bool CloseAll() override;
    Q_INVOKABLE void ClearWorkspace() override;

    // Libraries.
    Q_INVOKABLE void NewVexaLib() override;
    Q_INVOKABLE void NewTmplLib() override;
    Q_INVOKABLE void OpenVexaLib(bool bStoreMRU, QString MRUName) override;
    Q_INVOKABLE void OpenTmplLib(bool bStoreMRU, QString MRUName) override;
    Q_INVOKABLE void CloseVexaLib() override;
    Q_INVOKABLE void CloseTmplLib() override;

    // Tree keys: Enter (13) opens the selected item; the result is the key
    // code left for the tree (0 when consumed).
    Q_INVOKABLE int tvwVexa_KeyPress(int KeyAscii) override;
    Q_INVOKABLE int tvwTmpl_KeyPress(int KeyAscii) override;
    // Right-button release (or the context-menu keys) on a tree: the deferred context menu.
    void TreeMouseUp(eExplorerTab kind);
    // The label-edit checks; the result is the edit's cancel flag.
    bool BeforeLabelEdit(clsKeyedTree* tree);
    bool AfterLabelEdit(clsKeyedTree* tree, const QString& NewString);

    // Starts the drag of a database node; a test may put its own starter here.
    std::function<void(QTreeWidgetItem*)> DragStarter;

    // The name prompt, made on first use and kept until the caller is done.
    dlgNew* NamePrompt();

    // Unloading at shut-down goes ahead; the close box only hides the window.
    void Unload() override;

    // Databases (explorer/mdcCodeGenDB.cpp): opening Access files and ODBC
    // data sources, the database tree's events, properties and closing.
    // Called by the dispatcher, the recent-files list and the workspace.
    Q_INVOKABLE void OpenAccess(bool bStoreMRU, QString MRUName) override;
    Q_INVOKABLE void OpenODBC(bool bStoreMRU, QString MRUDBName, QString MRUName) override;
    Q_INVOKABLE void ShowDBProps() override;
    Q_INVOKABLE void CloseDatabase() override;
    Q_INVOKABLE void tvwDBInteract(QTreeWidgetItem* node) override;
    // tvwDB as the keyed tree the readers fill.
    clsKeyedTree* DBTree() const;
    // The last node handled while selected; none once it has left the tree.
    QTreeWidgetItem* LastDBNode() const;
    // Opens the ODBC connection for OpenODBC: the connection dialog, filled
    // from the connect string; null when cancelled. Tests put a scripted one here.
    static std::function<std::shared_ptr<clsSQLConn>(QWidget* owner, const QString& connect)> OdbcConnector;
    // The class of the data-object editor windows that CloseDatabase saves first.
    static QString VexaEditorClass;

private:
    void InitDBTree();
    void tvwDB_MouseUp(Qt::MouseButton button);
    bool DBTreeEvent(QObject* watched, QEvent* event);
    friend class DBTreeEventFilter;
    QTreeWidgetItem* m_lastDBNode = nullptr;
    QPersistentModelIndex m_lastDBNodeIndex;   // invalid once the node is removed
    QPoint m_dbDragStart;                      // left press in tvwDB, (0, 0) when unset
    // End of databases.
public:

    // Items: opening editors, new, add, remove, rename, save as
    // (explorer/mdcCodeGenItems.cpp). A kind is a tab number: 1 data
    // objects, 3 templates. The rename members take the label edit's cancel
    // flag and give it back. Opening, renaming and closing an item's windows
    // are virtual: a test's explorer answers them from a script.
    Q_INVOKABLE virtual void DisplayVexa(QString sLibName, QString sName);
    Q_INVOKABLE virtual void DisplayTmpl(QString sLibName, QString sName);
    Q_INVOKABLE void DblClickVexa();
    Q_INVOKABLE void DblClickTmpl();
    Q_INVOKABLE virtual bool CloseAllLibraryWindows(qint32 nKind, QString sLibName);
    Q_INVOKABLE bool CloseVexaWindow(QString sLibName, QString sName);
    Q_INVOKABLE bool CloseTmplWindow(QString sLibName, QString sName);
    Q_INVOKABLE void NewVexa() override;
    Q_INVOKABLE void NewTmpl() override;
    Q_INVOKABLE void AddVexa() override;
    Q_INVOKABLE void AddTmpl() override;
    Q_INVOKABLE void RemoveItem() override;
    Q_INVOKABLE virtual bool RenameVexa(bool bCancel, QString sNewText);
    Q_INVOKABLE virtual bool RenameTmpl(bool bCancel, QString sNewText);
    Q_INVOKABLE void SaveItemAs() override;
    // End of the items block.

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The floating window's caption drag (explorer/mdcCodeGenDock.cpp). The
    // window follows no drag of its own: the outline shows where a release
    // docks the explorer (while ID_Dockable is on) or moves the window. The
    // result tells whether the event was the drag's.
    bool CaptionEvent(QEvent* event);
    bool OnCaption(const QPoint& pos) const;
    // The first move with the button held after a caption press: the drag begins.
    void m_oHook_WindowProc();
    void Form_MouseMove(const QPoint& pointer, Qt::MouseButtons buttons);
    void Form_MouseUp(const QPoint& pointer);
    bool CaptionPressed = false;   // a left press on the caption not yet released there
    bool WindowDragging = false;   // the caption drag is under way
    QPoint m_captionGrab;          // the press on the caption, from the window's outer corner

private:
    void InitTrees();
    // The explorer's caption, also the dock pane's title.
    void SetCaption(const QString& caption);
    template <class Lib, class Libs> void NewLib(int kind);
    template <class Lib, class Libs> void OpenLib(int kind, bool bStoreMRU, const QString& MRUName);
    template <class Libs> void CloseLib(int kind);
    // Closes the editor windows of a library; false when one refused.
    // Closes the editors of the library of that kind (1 data objects, 3 templates).
    bool CloseLibraryWindows(qint32 kind, const QString& libName);
    bool SaveChangedEditors();
    void tvwDB_MouseMove(const QPoint& pos);
    void StartDrag(QTreeWidgetItem* node);
    void QueryUnload();
    clsKeyedTree* TreeOfTab(qint32 tab) const;

    mdfMain* m_frame;
    QMdiSubWindow* m_window = nullptr;
    dlgNew* m_dlgNew = nullptr;
    bool m_unloading = false;
    bool m_dragging = false;
    bool m_pressRecorded = false;
    qint32 DragStartX = 0, DragStartY = 0;
    // The open workspace's entries that did not open or were not understood:
    // a save writes them back as they were.
    std::vector<clsWorkspaceFile::Entry> m_unopened;
    // The name someone gave the open workspace's file, the file it was read
    // from, and the values of others it held: a save writes them back too,
    // the name only to the file that had it.
    QString m_workspaceName, m_workspaceNameFile;
    std::vector<clsWorkspaceFile::Value> m_kept;
};
