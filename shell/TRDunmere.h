#pragma once
// The toolbar-and-menu layer of the main frame: a registry of tools by ID
// over QMenuBar, QToolBar and QMenu, built from the command table. Enabled,
// visible and checked state is per tool and shows wherever the tool stands;
// a caption is per entry. A disabled tool neither triggers nor answers its
// shortcut. The arrangement of bands and entries is saved to and loaded from
// a layout file.

#include "TRMenu.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;
class TRTool;

class TRDunmere : public QObject, public TRMenuOwner {
    Q_OBJECT
public:
    explicit TRDunmere(QMainWindow* host);
    ~TRDunmere() override;

    // The tool of an ID, compared exactly; none when absent.
    TRTool* Tool(const QString& id) const override;
    QList<TRTool*> Tools() const { return m_toolList; }
    // A menu tool's entries, or a band's ("MenuBar", "Standard", "Edit").
    TRMenu* Menu(const QString& id) const;
    TRMenu* Band(const QString& name) const;
    QStringList BandNames() const;
    QToolBar* ToolBar(const QString& name) const;

    bool Redraw() const { return m_redraw; }
    void setRedraw(bool on);

    // Opens a menu, hidden or not, as a pop-up at a screen position.
    void ShowPopup(const QString& menuId, const QPoint& globalPos);

    // Raises 53 for a missing file, 13 for one that holds no layout.
    void LoadLayout(const QString& file);
    // Replaces the file whole; raises 75 when it cannot be written.
    void SaveLayout(const QString& file) const;

    qint32 MenuAnimation() const { return m_menuAnimation; }
    void setMenuAnimation(qint32 v) { m_menuAnimation = v; }
    bool LargeIcons() const { return m_largeIcons; }
    void setLargeIcons(bool on);
    bool ShowShortcuts() const { return m_showShortcuts; }
    void setShowShortcuts(bool on);
    bool ShowToolTips() const { return m_showToolTips; }
    void setShowToolTips(bool on) { m_showToolTips = on; }

    // For TRMenu: the action of a new entry and its bookkeeping.
    QAction* MakeEntryAction(TRTool* tool, const QString& caption, QWidget* container) override;
    void EntryAdded(TRTool* tool, QAction* action, QWidget* container) override;
    void EntryRemoved(TRTool* tool, QAction* action) override;

signals:
    // An enabled tool was chosen from a menu or band or by its shortcut.
    void ToolClick(TRTool* tool);
    // A band's drop-down arrow was pressed; the position is the screen point
    // below the button, where ShowPopup opens the tool's menu.
    void ToolDropDown(TRTool* tool, const QPoint& globalPos);
    // The pointer rests on a tool in a band or menu, and left it again.
    void ToolEnter(TRTool* tool);
    void ToolLeave(TRTool* tool);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Escape in a menu of the menu bar; true when it was handled.
    bool EscapeToBar(QMenu* menu, const QKeyEvent* key);
    void Hover(TRTool* tool);
    void EndHover();
    void SyncEntries(TRTool* tool);
    QString ToolTipText(const TRTool* tool) const;
    void RefreshToolTips();

    QMainWindow* m_host;
    QList<TRTool*> m_toolList;
    QHash<QString, TRTool*> m_tools;
    std::map<QString, std::unique_ptr<TRMenu>> m_menus;
    std::vector<std::pair<QString, std::unique_ptr<TRMenu>>> m_bands;
    QHash<TRTool*, QList<QAction*>> m_entryActions;
    QHash<QObject*, TRTool*> m_buttonTools;   // band buttons, for the hover and drop-down events
    TRTool* m_hovered = nullptr;
    bool m_redraw = true;
    qint32 m_menuAnimation = 2;
    bool m_largeIcons = false;
    bool m_showShortcuts = false;
    bool m_showToolTips = true;
};
