#pragma once
// The workspace explorer: three trees on three tabs. All of its controls sit
// on picHolder, which lives in the explorer's own document window while the
// explorer floats and in the main frame's dock pane while it is docked.

#include <QString>
#include <QWidget>
#include <QtGlobal>

class QFrame;
class QMdiSubWindow;
class QTabWidget;
class QTreeWidget;
class mdfMain;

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

    // Items: opening editors, new, add, remove, rename, save as
    // (explorer/mdcCodeGenItems.cpp). A kind is a tab number: 1 data
    // objects, 3 templates. The rename members take the label edit's cancel
    // flag and give it back.
    Q_INVOKABLE void DisplayVexa(QString sLibName, QString sName);
    Q_INVOKABLE void DisplayTmpl(QString sLibName, QString sName);
    Q_INVOKABLE void DblClickVexa();
    Q_INVOKABLE void DblClickTmpl();
    Q_INVOKABLE bool CloseAllLibraryWindows(qint32 nKind, QString sLibName);
    Q_INVOKABLE bool CloseVexaWindow(QString sLibName, QString sName);
    Q_INVOKABLE bool CloseTmplWindow(QString sLibName, QString sName);
    Q_INVOKABLE void NewVexa();
    Q_INVOKABLE void NewTmpl();
    Q_INVOKABLE void AddVexa();
    Q_INVOKABLE void AddTmpl();
    Q_INVOKABLE void RemoveItem();
    Q_INVOKABLE bool RenameVexa(bool bCancel, QString sNewText);
    Q_INVOKABLE bool RenameTmpl(bool bCancel, QString sNewText);
    Q_INVOKABLE void SaveItemAs();
    // End of the items block.

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitTrees();

    mdfMain* m_frame;
    QMdiSubWindow* m_window = nullptr;
    bool m_unloading = false;
};
