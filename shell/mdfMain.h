#pragma once
// The main frame: the documents area, the menus and bands of the
// toolbar-and-menu layer, the dock pane that holds the docked explorer and
// the status bar.

#include "clsCommonDialog.h"

#include <QMainWindow>
#include <QtGlobal>
#include <memory>

class QDockWidget;
class clsMenuCaptions;
class QLabel;
class QMdiArea;
class QStatusBar;
class QTimer;
class TRDunmere;
class TRTool;

class mdfMain : public QMainWindow {
    Q_OBJECT
public:
    mdfMain();
    ~mdfMain() override;

    QMdiArea* mdiArea = nullptr;
    TRDunmere* tlbCodeGen = nullptr;
    QDockWidget* picDock = nullptr;
    QStatusBar* staMain = nullptr;
    QLabel* staPanel1 = nullptr;   // the first panel: tool descriptions and progress
    QTimer* tmrPopUp = nullptr;
    std::unique_ptr<clsCommonDialog> cdlgMain;

    void Form_Load();
    // Places the frame from the settings; a failing step is skipped.
    void SetSize();
    // The close request; true when the frame may close.
    bool MDIForm_QueryUnload();

    // The dock pane's side: 1 top, 2 bottom, 3 left, 4 right.
    qint32 DockSide() const;
    void setDockSide(qint32 side);
    // The pane's size in twips.
    qint32 DockWidth() const;
    qint32 DockHeight() const;
    void setDockWidth(qint32 twips);
    void setDockHeight(qint32 twips);

    // The documents area's height in pixels.
    int InnerHeight() const;
    QSize InnerSize() const;

    // 0 normal, 1 minimised, 2 maximised.
    qint32 WindowState() const;

    // Where the frame goes when nothing sensible is stored: 9600 x 7200
    // twips, centred on the screen.
    QRect DefaultPlacement() const;

    // The command dispatcher.
    void tlbCodeGen_ToolClick(TRTool* tool);
    // A drop-down button's menu (ID_New, ID_Open, ID_DDRemove) at a screen
    // point in pixels; any other tool opens nothing.
    void tlbCodeGen_ToolDropDown(TRTool* tool, const QPoint& globalPos);
    // The first status panel follows the pointer over the tools.
    void tlbCodeGen_ToolEnter(TRTool* tool);
    void tlbCodeGen_ToolLeave(TRTool* tool);
    // The deferred tree context menu: PopUpMenuKind's menu at the pointer.
    // The trees set PopUpMenuKind and start tmrPopUp on a right-button release.
    void tmrPopUp_Timer();

    // The command state when neither the explorer nor a document window is
    // left to decide: library, item, database and edit commands off.
    Q_INVOKABLE void ToolBarStatus();
    // The captions that name the selected library, item or database.
    Q_INVOKABLE void ModifyContextMenu(const QString& sNewName);
    Q_INVOKABLE void ModifyRenameVexaMenu(const QString& sNewName);
    Q_INVOKABLE void ModifyRenameTmplMenu(const QString& sNewName);
    Q_INVOKABLE void ModifyRenameVexaItemMenu(const QString& sNewName);
    Q_INVOKABLE void ModifyRemoveVexaLibMenu(const QString& sNewName);
    Q_INVOKABLE void ModifyRemoveVexaMenu(const QString& sNewName);
    Q_INVOKABLE void ModifyRemoveTmplMenu(const QString& sNewName);
    Q_INVOKABLE void ModifyRemoveTmplLibMenu(const QString& sNewName);
    Q_INVOKABLE void ModifyRemoveDBMenu(const QString& sNewName);
    Q_INVOKABLE void ModifyRemoveMenu(bool bIsDB, const QString& sNewName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Brings the listed explorer forward: its tree in the dock pane, or its window.
    void ActivateExplorer();

    std::unique_ptr<clsMenuCaptions> m_captions;
    bool m_closing = false;
};
