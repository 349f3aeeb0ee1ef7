#pragma once
// Adds one open library and its items to a tree that shows libraries: the
// library node under "Root", one node per item under it (key: library name,
// "|" and item name), both levels sorted by name; the library node ends up
// selected and in view. Failures are logged under "InitVexaTrees" or
// "InitTmplTrees"; nodes added before one stay.

class QString;
class QTreeWidgetItem;
class clsKeyedTree;
class clsTmplLib;
class clsVexaLib;

namespace Trees {
void InitVexaTrees(const clsVexaLib& lib, clsKeyedTree* tree);
void InitTmplTrees(const clsTmplLib& lib, clsKeyedTree* tree);
// A renamed library's node: key and text the new name, every item node under
// it keyed by the new name, and its place among the libraries kept sorted.
void ReKeyLibrary(clsKeyedTree* tree, QTreeWidgetItem* libNode, const QString& newName);
// A renamed item's node: key the library name, "|" and the new name, text the
// new name, at its sorted place among the library's items.
void ReKeyItem(clsKeyedTree* tree, QTreeWidgetItem* itemNode, const QString& libName, const QString& newName);
// Adds an item node under its library node (none when the library has no
// node), keeps the items sorted and selects the new node.
QTreeWidgetItem* AddItem(clsKeyedTree* tree, const QString& libName, const QString& name, int image);
} // namespace Trees
