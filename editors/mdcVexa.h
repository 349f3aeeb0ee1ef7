#pragma once
// The data-object editor: one data object of an open library, its fields in
// the list lvwVexa (taken from the database tree by drag and drop) and its
// WHERE clause in the box txtVexa below the splitter. The list is the working
// copy: the data object takes the fields and the clause only when it is
// saved. The dispatcher and the explorer call it as a DocumentWindow.

#include "DocumentWindow.h"
#include "clsVexaList.h"

#include <QPoint>
#include <QString>
#include <QTreeWidgetItem>
#include <QWidget>
#include <memory>

class QMdiSubWindow;
class QSplitter;
class QTextEdit;
class QTreeWidget;
class clsVexa;
class clsVexaLib;
class colVexaFlds;

class mdcVexa : public QWidget, public DocumentWindow {
    Q_OBJECT
public:
    explicit mdcVexa(QWidget* parent = nullptr);
    ~mdcVexa() override;

    // A new editor in the main frame's documents area, loaded and placed, not yet shown.
    static mdcVexa* NewWindow();

    QTreeWidget* lvwVexa = nullptr;
    QSplitter* imgSplit = nullptr;
    QTextEdit* txtVexa = nullptr;

    std::shared_ptr<clsVexa> Vexa() const { return m_vexa; }
    void setVexa(std::shared_ptr<clsVexa> vexa);
    std::shared_ptr<clsVexaLib> VexaLib() const { return m_vexaLib; }
    void setVexaLib(std::shared_ptr<clsVexaLib> lib);

    Q_INVOKABLE bool Dirty() const override { return m_dirty; }
    Q_INVOKABLE void setDirty(bool on) { m_dirty = on; }
    Q_INVOKABLE QString WindowName() const { return m_windowName; }
    Q_INVOKABLE void setWindowName(const QString& name) { m_windowName = name; }
    Q_INVOKABLE QString LibraryName() const override;
    Q_INVOKABLE QString ItemName() const override;

    Q_INVOKABLE void DisplayCaption();
    Q_INVOKABLE eCheckDirty CheckDirty();
    Q_INVOKABLE bool SaveVexa();
    bool Save() override { return SaveVexa(); }
    Q_INVOKABLE void SaveItemAs() override;
    Q_INVOKABLE void RemoveItem() override;
    Q_INVOKABLE void DeleteItems();
    Q_INVOKABLE void PromoteItems();
    Q_INVOKABLE void DemoteItems();
    Q_INVOKABLE void ShowProperties() override;
    Q_INVOKABLE void ToolBarStatus() override;
    eFocusWindow DocumentKind() const override { return eFocusWindow::Vexa; }
    void Form_Activate() override;
    // Closing that the program starts (close all, closing a library, shut-down):
    // a cancel at the save prompt also sets CancelClose. False when it stayed open.
    Q_INVOKABLE bool Unload();

    // A fresh field collection built from the list and refreshed from the
    // open database; sets the data object's kind from the items.
    bool StoreVexa(std::shared_ptr<colVexaFlds>& CVexaFlds, bool bForProperties);

    // Fills the box and the list from the data object's stored clause and
    // fields and leaves the window unchanged (the explorer's DisplayVexa).
    void FillFromVexa();

    // The list's rows as the rules see them, and back.
    clsVexaList::Items ListItems() const;
    void setListItems(const clsVexaList::Items& items, int current);

    // A drop on the list at a point of its viewport, from the explorer's
    // database tree or from the list itself.
    void lvwVexa_DragDrop(QObject* source, const QPoint& pos);
    // Starts moving the item at a point of the list's viewport (the mouse
    // does this after a move of more than 30 twips); false without an item there.
    bool BeginItemDrag(const QPoint& pos);
    bool ItemDragging() const { return m_itemDragging; }

    // The document window that holds this editor, if any.
    QMdiSubWindow* SubWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    bool AddItems(QTreeWidgetItem* node, int hit);
    void CheckWhereClause(QTreeWidgetItem* node);
    void EditMenuStatus();
    void ShowItemMenu();
    void ShowEditMenu();
    bool Minimized() const;
    void MoveBlock(bool up);

    std::shared_ptr<clsVexa> m_vexa;
    std::shared_ptr<clsVexaLib> m_vexaLib;
    bool m_dirty = false;
    QString m_windowName;
    bool m_itemDragging = false;
    QPoint m_mouseDown;
    bool m_byProgram = false;
    bool m_unloaded = false;
};
