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
// Files a renamed library's node and every item node under it by the new name.
void ReKeyLibrary(clsKeyedTree* tree, QTreeWidgetItem* libNode, const QString& newName);
} // namespace Trees
