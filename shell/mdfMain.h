#pragma once
// The main frame: the documents area, the menus and bands of the
// toolbar-and-menu layer, the dock pane that holds the docked explorer and
// the status bar.

#include "DockGeometry.h"
#include "clsCommonDialog.h"

#include <QMainWindow>
#include <QPointer>
#include <QtGlobal>
#include <memory>

class QDockWidget;
class clsMenuCaptions;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMouseEvent;
class QToolButton;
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
    // The dock pane that shows the docked explorer (shell/mdfMainDock.cpp): its
    // title, dragged to move the pane to another side or out into the documents
    // area; its close button; and the splitter along the edge that faces the
    // documents area. The explorer's content joins them while docked.
    QDockWidget* picDock = nullptr;
    QLabel* lblTitle = nullptr;
    QToolButton* cmdClose = nullptr;
    QWidget* imgSplit = nullptr;
    QStatusBar* staMain = nullptr;
    QLabel* staPanel1 = nullptr;   // the first panel: tool descriptions and progress
    QTimer* tmrPopUp = nullptr;
    std::unique_ptr<clsCommonDialog> cdlgMain;

    void Form_Load();
    // Shows a text in the status bar's first panel as one line: a name in it
    // read from a file (a library's, a path) makes neither the bar tall nor
    // the frame wide.
    void ShowStatus(const QString& text);
    // Places the frame from the settings; a failing step is skipped.
    void SetSize();
    // The close request; true when the frame may close.
    bool MDIForm_QueryUnload();

    // The dock pane's side: 1 top, 2 bottom, 3 left, 4 right. A new side keeps
    // the pane's present width (left, right) or height (top, bottom) and sets
    // the splitter's pointer.
    qint32 DockSide() const;
    void setDockSide(qint32 side);
    // The pane's size in twips; the one its side goes by holds until changed.
    qint32 DockWidth() const;
    qint32 DockHeight() const;
    void setDockWidth(qint32 twips);
    void setDockHeight(qint32 twips);

    // Puts the explorer's content into the pane.
    void HoldExplorer(QWidget* holder);
    // Lays the pane out for its side: title, close button, splitter and the
    // explorer's content. Nothing while the explorer floats.
    Q_INVOKABLE void picDock_Resize();
    // The pane's close button: the docked explorer goes out of view.
    void cmdClose_Click();
    // The main frame as the drop-zone rule measures it now. With paneRoom the
    // shown pane's room counts as the frame's own, as the pane's title drag has it.
    DockGeometry::FrameMetrics DropMetrics(bool paneRoom) const;
    // Lays the frame out at once, so that the documents area has its new size.
    void LayOut();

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakePane();
    // Takes a menu-bar header's description off the status bar once no header's menu is open.
    void ClearHeaderDescription();
    // The pane keeps a fixed width on the left or right, a fixed height at the
    // top or bottom: only its own splitter sizes it.
    void FixPaneSize(qint32 side, const QSize& size);
    // The pane's title drag, its splitter and its focus.
    void lblTitle_MouseDown(const QMouseEvent& e);
    void lblTitle_MouseMove(const QMouseEvent& e);
    void lblTitle_MouseUp(const QMouseEvent& e);
    void imgSplit_MouseMove(const QMouseEvent& e);
    void picDock_GotFocus();
    // A title drop outside the zones: the floating explorer's corner at the
    // screen point, then undocked.
    void FloatExplorerAt(const QPoint& corner);

    // Brings the listed explorer forward: its tree in the dock pane, or its window.
    void ActivateExplorer();
    // The keys coming back into the active document window from outside it.
    void FocusChanged(QWidget* old, QWidget* now);

    std::unique_ptr<clsMenuCaptions> m_captions;
    bool m_closing = false;
    // The document window whose activation ran last, while the keys have not
    // left it since.
    QPointer<QMdiSubWindow> m_activated;

    QWidget* m_paneSurface = nullptr;   // the pane's inside, which its controls are laid on
    // The title drag: the press point on the title in twips, kept from a left
    // press to the next release; TitleDragging once the pointer left the
    // 30-twip square around it.
    qint32 MouseDownX = 0, MouseDownY = 0;
    bool m_titlePressed = false;
    bool TitleDragging = false;
    // A left press on the splitter until the next release.
    bool SplitDragging = false;
};
