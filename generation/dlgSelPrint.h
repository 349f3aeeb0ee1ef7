#pragma once
// The print selection: the open libraries of one kind and their items in a
// tree with check boxes. Checking a node gives its mark to everything below
// it; OK is enabled while an item is checked. Setup opens the printer setup
// of the shared printer. The batch routines of Print fill, show and read it.

#include <QDialog>
#include <QStringList>
#include <array>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class clsKeyedTree;
class clsPrinter;

class dlgSelPrint : public QDialog {
    Q_OBJECT
public:
    dlgSelPrint(clsPrinter& printer, QWidget* parent = nullptr);

    QLabel* lblPrint = nullptr;
    clsKeyedTree* tvwSelect = nullptr;
    // 0 OK, 1 Cancel, 2 Setup.
    std::array<QPushButton*, 3> cmdAct{};

    // True unless the dialog was closed with OK.
    bool DlgCancel() const { return m_dlgCancel; }

    // Adds the root node ("Root") and expands it.
    QTreeWidgetItem* AddRoot(const QString& text, int image);
    // Adds one library and its items under the root, libraries and items
    // shown in alphabetical order, and selects the library's node.
    void AddLibrary(const QString& libName, const QStringList& itemNames, int libImage, int itemImage);

    // Gives every node below `node` the node's own mark.
    void CheckChildren(QTreeWidgetItem* node);
    // True when the tree holds a checked item node.
    static bool HasCheckedItems(const QTreeWidget* tree);
    // OK follows HasCheckedItems.
    void UpdateOK();

    // An item node: neither the root nor a library (a child of the root).
    static bool IsItemNode(const QTreeWidgetItem* node);

private:
    void cmdAct_Click(int index);
    void tvwSelect_NodeCheck(QTreeWidgetItem* node);
    void tvwSelect_DblClick();
    QTreeWidgetItem* AddCheckable(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                  int image);

    clsPrinter& m_printer;
    bool m_dlgCancel = true;
    bool m_checking = false; // marks being given below a node
};
