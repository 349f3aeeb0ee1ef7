#pragma once
// The workspace explorer: three trees on three tabs. All of its controls sit
// on picHolder, which lives in the explorer's own document window while the
// explorer floats and in the main frame's dock pane while it is docked.

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeWidget>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <memory>

class QFrame;
class QMdiSubWindow;
class QTabWidget;
class QTreeWidget;
class mdfMain;
class clsSQLConn;
class clsKeyedTree;

class mdcCodeGen : public QWidget {
    Q_OBJECT
public:
    explicit mdcCodeGen(mdfMain* frame);
    ~mdcCodeGen() override;

    QWidget* picHolder = nullptr;
    QTabWidget* tabMain = nullptr;
    QFrame* fraTab[3] = {};
    QTreeWidget* tvwVexa = nullptr;
    QTreeWidget* tvwDB = nullptr;
    QTreeWidget* tvwTmpl = nullptr;

    // The explorer's document window in the frame's documents area.
    QMdiSubWindow* Window() const { return m_window; }

    void Form_Load();
    // Places the floating window from the settings; a failing step is skipped.
    void SetSize();
    // The selected tab, 1 data objects, 2 databases, 3 templates.
    qint32 SelectedTab() const;
    void setSelectedTab(qint32 index);
    void tabMain_Click();

    // Takes picHolder back from the dock pane.
    void TakeBackHolder();

    // Workspace steps of start-up and shut-down that the explorer's own
    // commands complete; until then the workspace is always a new, unchanged one.
    // Shows the explorer where it belongs (dock pane or window) and gives it the focus.
    void ShowWorkSpace();
    qint32 WorkSpaceCheckDirty();
    bool CloseAll();
    void OpenWorkSpace(const QString& file);
    void ClearWorkspace();
    // The explorer's command state.
    void ToolBarStatus();

    // Unloading at shut-down goes ahead; the close box only hides the window.
    void Unload();

    // Databases (explorer/mdcCodeGenDB.cpp): opening Access files and ODBC
    // data sources, the database tree's events, properties and closing.
    // Called by name from the dispatcher, the recent-files list and the workspace.
    Q_INVOKABLE void OpenAccess(bool bStoreMRU, QString MRUName);
    Q_INVOKABLE void OpenODBC(bool bStoreMRU, QString MRUDBName, QString MRUName);
    Q_INVOKABLE void ShowDBProps();
    Q_INVOKABLE void CloseDatabase();
    Q_INVOKABLE void tvwDBInteract(QTreeWidgetItem* node);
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitTrees();

    mdfMain* m_frame;
    QMdiSubWindow* m_window = nullptr;
    bool m_unloading = false;
};
