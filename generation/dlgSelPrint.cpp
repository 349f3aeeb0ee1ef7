/*
 * Shows libraries and their items as a tree of check boxes and keeps OK in step with the marks.
 * The root must be added before the libraries, which are hung below it by its key. A changed mark
 * goes from itemChanged to tvwSelect_NodeCheck, which copies it downwards and then updates OK. The
 * copying changes further nodes, so m_checking and the mark stored under MarkRole keep those
 * changes from starting the work again.
 */
#include "dlgSelPrint.h"

#include "FixedDialog.h"
#include "LogError.h"
#include "Twips.h"
#include "clsKeyedTree.h"
#include "clsPrinter.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

namespace {
// The mark a node had when last seen, so that only a change of the mark
// counts as a check (a new icon changes the item too).
constexpr int MarkRole = Qt::UserRole + 64;

QRect TwipsRect(int left, int top, int width, int height) {
    return {Twips::ToPixels(left), Twips::ToPixels(top), Twips::ToPixels(width), Twips::ToPixels(height)};
}

const QString kRoot = QStringLiteral("Root");
} // namespace

dlgSelPrint::dlgSelPrint(clsPrinter& printer, QWidget* parent) : QDialog(parent), m_printer(printer) {
    setObjectName(QStringLiteral("dlgSelPrint"));
    FixedDialog::Make(this, true);
    setFixedSize(Twips::ToPixels(5610), Twips::ToPixels(4680));

    lblPrint = new QLabel(QStringLiteral("Select Items to &Print:"), this);
    lblPrint->move(Twips::ToPixels(210), Twips::ToPixels(180));
    lblPrint->adjustSize();

    tvwSelect = new clsKeyedTree(this);
    tvwSelect->setObjectName(QStringLiteral("tvwSelect"));
    tvwSelect->setGeometry(TwipsRect(180, 420, 5220, 3555));
    lblPrint->setBuddy(tvwSelect);

    const char* captions[] = {"OK", "Cancel", "&Setup..."};
    const int lefts[] = {3090, 4290, 180};
    for (int i = 0; i < 3; ++i) {
        cmdAct[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAct[i]->setObjectName(QStringLiteral("cmdAct%1").arg(i));
        cmdAct[i]->setGeometry(TwipsRect(lefts[i], 4170, 1110, 345));
        cmdAct[i]->setAutoDefault(false);
        connect(cmdAct[i], &QPushButton::clicked, this, [this, i] { cmdAct_Click(i); });
    }
    cmdAct[0]->setDefault(true);
    cmdAct[0]->setEnabled(false);

    // itemChanged is raised for any change of an item's data, so the stored mark is compared with
    // the present one. When CheckChildren writes MarkRole the two are already equal, and that
    // write is ignored here.
    connect(tvwSelect, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        if (!m_checking && node->data(0, MarkRole).toInt() != node->checkState(0))
            tvwSelect_NodeCheck(node);
    });
    connect(tvwSelect, &QTreeWidget::itemDoubleClicked, this, [this] { tvwSelect_DblClick(); });
}

// A new node starts unchecked, whatever mark its parent has. The tree's signals are blocked so
// that setting the box up does not count as a check by the user.
QTreeWidgetItem* dlgSelPrint::AddCheckable(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                           int image) {
    QTreeWidgetItem* node = tvwSelect->Add(parent, key, text, image);
    const QSignalBlocker quiet(tvwSelect);
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    node->setData(0, MarkRole, Qt::Unchecked);
    return node;
}

QTreeWidgetItem* dlgSelPrint::AddRoot(const QString& text, int image) {
    QTreeWidgetItem* root = AddCheckable(nullptr, kRoot, text, image);
    root->setExpanded(true);
    return root;
}

// An item's key is "library|item", so items of the same name in different libraries stay apart.
// After several calls the library added last is the selected one.
void dlgSelPrint::AddLibrary(const QString& libName, const QStringList& itemNames, int libImage,
                             int itemImage) {
    QTreeWidgetItem* root = tvwSelect->Find(kRoot);
    QTreeWidgetItem* lib = AddCheckable(root, libName, libName, libImage);
    tvwSelect->setSorted(root, true);
    for (const QString& item : itemNames)
        AddCheckable(lib, libName + u'|' + item, item, itemImage);
    if (!itemNames.isEmpty())
        tvwSelect->setSorted(lib, true);
    tvwSelect->SelectNode(lib);
}

// The tree has three levels, root, library and item, so a node is an item when its parent exists
// and is not the root.
bool dlgSelPrint::IsItemNode(const QTreeWidgetItem* node) {
    return node && node->parent() && clsKeyedTree::Key(node->parent()) != kRoot;
}

void dlgSelPrint::CheckChildren(QTreeWidgetItem* node) {
    const Qt::CheckState mark = node->checkState(0);
    node->setData(0, MarkRole, mark);
    // The method calls itself for each child, and only the outermost call may clear the flag; an
    // inner one would let the marks of the remaining children through as checks.
    const bool outer = !m_checking;
    m_checking = true;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        child->setCheckState(0, mark);
        CheckChildren(child);
    }
    if (outer)
        m_checking = false;
}

// Only items count: a checked library without items does not enable OK. Marks travel down but not
// up, so a library can stay checked after its items have been unchecked.
bool dlgSelPrint::HasCheckedItems(const QTreeWidget* tree) {
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && IsItemNode(*it))
            return true;
    return false;
}

void dlgSelPrint::UpdateOK() {
    cmdAct[0]->setEnabled(HasCheckedItems(tvwSelect));
}

void dlgSelPrint::tvwSelect_NodeCheck(QTreeWidgetItem* node) {
    CheckChildren(node);
    UpdateOK();
}

void dlgSelPrint::tvwSelect_DblClick() {
    // The tree opens and closes the root and the libraries itself.
    QTreeWidgetItem* node = tvwSelect->currentItem();
    if (!IsItemNode(node))
        return;
    // This raises itemChanged, which updates OK through the same path as a click on the box.
    node->setCheckState(0, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void dlgSelPrint::cmdAct_Click(int index) {
    try {
        switch (index) {
        case 0:
            // Cleared before accept, so that it is right as soon as the dialog closes; Cancel
            // leaves it true.
            m_dlgCancel = false;
            accept();
            break;
        case 1:
            reject();
            break;
        case 2:
            // The selection stays open whatever the setup ends with.
            m_printer.PrintSetup();
            break;
        default:
            break;
        }
    } catch (...) {
        LogError(QStringLiteral("dlgSelPrint_cmdAct_Click"));
    }
}
