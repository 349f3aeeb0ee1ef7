/*
 * Fills a tree with libraries and their items and keeps its node keys in step with later changes.
 * Both Init functions pass their library's collection to AddLibrary, which builds the branch.
 * ReKeyLibrary, ReKeyItem and AddItem then work on the nodes it made, so all of them must form
 * keys the same way. AddLibrary and AddItem look up their parent node by key, so the "Root" node
 * has to exist before a library is added.
 */
#include "Trees.h"

#include "LogError.h"
#include "TreeImages.h"
#include "clsKeyedTree.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"

#include <QApplication>

namespace {

template <class Items>
void AddLibrary(const QString& libName, const Items& items, clsKeyedTree* tree, int libImage, int itemImage) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    QTreeWidgetItem* libNode = nullptr;
    {
        QWidget* top = tree->window();
        // The inner block ends the lock before SelectNode runs below, so the selection happens
        // with the window released.
        clsLockWindow lock(top);
        QTreeWidgetItem* root = tree->Find(QStringLiteral("Root"));
        libNode = tree->Add(root, libName, libName, libImage);
        tree->setSorted(root, true);
        int added = 0;
        for (const auto& item : items) {
            // Item "Foo" of library "Main" gets the key "Main|Foo", so items of the same name in
            // two libraries stay distinct.
            tree->Add(libNode, libName + u'|' + item->Name(), item->Name(), itemImage);
            ++added;
        }
        if (added > 0)
            tree->setSorted(libNode, true);
    }
    tree->SelectNode(libNode);
}

} // namespace

namespace Trees {

void InitVexaTrees(const clsVexaLib& lib, clsKeyedTree* tree) {
    try {
        AddLibrary(lib.Name(), *lib.Vexas(), tree, IMG_PROJ, IMG_BOBJ);
    } catch (...) {
        LogError(QStringLiteral("InitVexaTrees"));
    }
}

void InitTmplTrees(const clsTmplLib& lib, clsKeyedTree* tree) {
    try {
        AddLibrary(lib.Name(), *lib.Tmpls(), tree, IMG_TMPL_LIB, IMG_TMPL_EDIT);
    } catch (...) {
        LogError(QStringLiteral("InitTmplTrees"));
    }
}

void ReKeyLibrary(clsKeyedTree* tree, QTreeWidgetItem* libNode, const QString& newName) {
    tree->ReKey(libNode, newName, newName);
}

void ReKeyItem(clsKeyedTree* tree, QTreeWidgetItem* itemNode, const QString& libName, const QString& newName) {
    tree->ReKey(itemNode, libName + u'|' + newName, newName);
}

QTreeWidgetItem* AddItem(clsKeyedTree* tree, const QString& libName, const QString& name, int image) {
    QTreeWidgetItem* libNode = tree->Find(libName);
    // Find searches by key alone, so the parent check makes sure the match is a library node
    // directly under "Root".
    if (!libNode || !libNode->parent() || clsKeyedTree::Key(libNode->parent()) != QLatin1String("Root"))
        return nullptr;
    QTreeWidgetItem* node = tree->Add(libNode, libName + u'|' + name, name, image);
    tree->setSorted(libNode, true);
    libNode->setExpanded(true);
    tree->SelectNode(node);
    node->setSelected(true);
    return node;
}

} // namespace Trees
