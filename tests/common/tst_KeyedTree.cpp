/*
 * Checks a tree widget whose nodes are filed under unique keys that ignore case, together with the
 * helpers that build and split those keys. A node is added below a parent given by key or by
 * pointer, and it can hold a placeholder child until its first expansion runs a fill callback. The
 * tests read the result back through the key lookup, the widget's own child order and the icons
 * shown. Failures are compared by error number, where 0 means that no Err was raised.
 */
#include "DBKey.h"
#include "Err.h"
#include "TreeImages.h"
#include "clsKeyedTree.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {
int ErrOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Err& e) {
        return e.Number();
    }
    return 0;
}

// Takes the texts of the direct children only, in the order the widget holds them, so it shows
// sorting as well as content.
QStringList ChildTexts(const QTreeWidgetItem* node) {
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}
} // namespace

TEST(KeyedTree, FilesNodesUnderUniqueKeysIgnoringCase) {
    clsKeyedTree tree;
    QTreeWidgetItem* root = tree.Add(QString(), "Root", "Databases", IMG_SERVER);
    // The parent is found by "root" although it was filed as "Root": the parent's key ignores case
    // too.
    QTreeWidgetItem* db = tree.Add("root", "dsn - pubs", "dsn - pubs", IMG_DATABASE);
    EXPECT_EQ(db->parent(), root);
    EXPECT_EQ(tree.Find("DSN - PUBS"), db);
    EXPECT_EQ(clsKeyedTree::Key(db), "dsn - pubs");
    EXPECT_EQ(clsKeyedTree::Image(db), IMG_DATABASE);
    EXPECT_EQ(tree.Find("nowhere"), nullptr);

    EXPECT_EQ(ErrOf([&] { tree.Add("Root", "DSN - pubs", "again"); }), ErrNo::TreeKeyNotUnique);
    EXPECT_EQ(ErrOf([&] { tree.Add("Missing", "x", "x"); }), ErrNo::TreeElementNotFound);
    EXPECT_EQ(ErrOf([&] { tree.Remove("Missing"); }), ErrNo::TreeElementNotFound);
    // The refused calls must leave nothing behind, so only the root and the database are counted.
    EXPECT_EQ(tree.Count(), 2);
}

TEST(KeyedTree, RemovingANodeUnfilesItsWholeSubtree) {
    clsKeyedTree tree;
    tree.Add(QString(), "Root", "Databases");
    tree.Add("Root", "a", "a");
    tree.Add("a", "a|Tables", "Tables");
    tree.Add("a|Tables", "a|Tables|t", "t");
    tree.Add("Root", "b", "b");

    // Five nodes are filed; "a" takes "a|Tables" and "a|Tables|t" with it, which leaves "Root" and
    // "b".
    tree.Remove("a");
    EXPECT_EQ(tree.Find("a|Tables|t"), nullptr);
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_NE(tree.Find("b"), nullptr);
    // The keys are free again.
    EXPECT_NO_THROW(tree.Add("Root", "a|Tables|t", "t"));
}

TEST(KeyedTree, SortedNodeKeepsChildrenInAlphabeticalOrder) {
    clsKeyedTree tree;
    QTreeWidgetItem* root = tree.Add(QString(), "Root", "Databases");
    tree.Add(root, "k2", "zeta");
    tree.Add(root, "k1", "Alpha");
    // Turning sorting on reorders the children already there, and later additions are placed in
    // order as well. Case is ignored: by character code "Omega" would come before "beta".
    tree.setSorted(root, true);
    EXPECT_EQ(ChildTexts(root), (QStringList{"Alpha", "zeta"}));
    tree.Add(root, "k3", "beta");
    tree.Add(root, "k4", "Omega");
    EXPECT_EQ(ChildTexts(root), (QStringList{"Alpha", "beta", "Omega", "zeta"}));

    // Unsorted nodes keep the order of addition.
    QTreeWidgetItem* cat = tree.Add(root, "c", "cat");
    tree.Add(cat, "c1", "Tables");
    tree.Add(cat, "c2", "Stored Procedures");
    EXPECT_EQ(ChildTexts(cat), (QStringList{"Tables", "Stored Procedures"}));
}

TEST(KeyedTree, PlaceholderExpandsOnceAndComesBackWhenFillingFails) {
    clsKeyedTree tree;
    QTreeWidgetItem* cat = tree.Add(QString(), "db|Tables", "Tables", IMG_FOLDER, IMG_FOLDER_OPEN);
    // The flag decides the placeholder's key: true adds a bare "|" to the parent's key, false adds
    // "|Fields|", as the fill further down shows. An empty text and image 0 go with it.
    QTreeWidgetItem* ph = tree.AddPlaceholder(cat, true);
    EXPECT_EQ(clsKeyedTree::Key(ph), "db|Tables|");
    EXPECT_EQ(ph->text(0), "");
    EXPECT_EQ(clsKeyedTree::Image(ph), 0);
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(cat));

    // A failing fill leaves the node as it was, ready for another try.
    EXPECT_THROW(tree.Expand(cat,
                             [&] {
                                 // A child is added before the error is raised, so that there is a
                                 // half-made filling to undo.
                                 tree.Add(cat, "db|Tables|a", "a");
                                 Raise(ErrNo::InvalidArgument);
                             }),
                 Err);
    // The child from the failed fill is gone, its key included, and the placeholder is back as the
    // only child.
    ASSERT_EQ(cat->childCount(), 1);
    EXPECT_EQ(clsKeyedTree::Key(cat->child(0)), "db|Tables|");
    EXPECT_EQ(tree.Find("db|Tables|a"), nullptr);

    // Counts the runs of the callback, since the return value alone would not show that a refused
    // expansion left it uncalled.
    int fills = 0;
    auto fill = [&] {
        ++fills;
        QTreeWidgetItem* t = tree.Add(cat, "db|Tables|a", "a", IMG_TABLE);
        EXPECT_EQ(clsKeyedTree::Key(tree.AddPlaceholder(t, false)), "db|Tables|a|Fields|");
    };
    EXPECT_TRUE(tree.Expand(cat, fill));
    // The first child is now "a", which has text, so the node counts as filled and the callback is
    // not run again.
    EXPECT_FALSE(tree.Expand(cat, fill));
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(ChildTexts(cat), QStringList{"a"});

    // A node without children, or whose first child has text, is left alone.
    QTreeWidgetItem* leaf = tree.Add(QString(), "leaf", "leaf");
    EXPECT_FALSE(tree.Expand(leaf, fill));
    EXPECT_EQ(fills, 1);
}

TEST(KeyedTree, SelectedImageShowsWhileNodeIsCurrent) {
    clsKeyedTree tree;
    QTreeWidgetItem* cat = tree.Add(QString(), "c", "Tables", IMG_FOLDER, IMG_FOLDER_OPEN);
    QTreeWidgetItem* other = tree.Add(QString(), "o", "other", IMG_TABLE);
    // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and their images
    // compared.
    auto same = [](const QIcon& a, const QIcon& b) { return a.pixmap(16).toImage() == b.pixmap(16).toImage(); };
    EXPECT_TRUE(same(cat->icon(0), TreeImages::Icon(IMG_FOLDER)));
    tree.SelectNode(cat);
    EXPECT_TRUE(same(cat->icon(0), TreeImages::Icon(IMG_FOLDER_OPEN)));
    tree.SelectNode(other);
    EXPECT_TRUE(same(cat->icon(0), TreeImages::Icon(IMG_FOLDER)));
    // This node was given no image for the selected state, so it keeps its normal one while it is
    // current.
    EXPECT_TRUE(same(other->icon(0), TreeImages::Icon(IMG_TABLE)));
}

TEST(KeyedTree, OnlyAKeyedTreeIsAcceptedAsTheDatabaseTree) {
    clsKeyedTree tree;
    QLabel label;
    EXPECT_EQ(clsKeyedTree::FromObject(&tree), &tree);
    // A widget of another class and a null pointer are refused with the same error, so a caller
    // has one case to handle.
    EXPECT_EQ(ErrOf([&] { clsKeyedTree::FromObject(&label); }), ErrNo::TypeMismatch);
    EXPECT_EQ(ErrOf([&] { clsKeyedTree::FromObject(nullptr); }), ErrNo::TypeMismatch);
}

TEST(DBKey, OwnerIsTheKeyBeforeTheFirstBar) {
    // Only the first bar ends the owner; slashes, colons and " - " belong to it. A key without a
    // bar is its own owner, and a leading bar gives an empty one.
    const struct {
        const char* key;
        const char* owner;
    } cases[] = {
        {"dsn - pubs|Tables|authors|Field|au_id", "dsn - pubs"},
        {"c:/data/nwind.mdb|Tables|", "c:/data/nwind.mdb"},
        {"dsn - pubs", "dsn - pubs"},
        {"|x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBKey::Owner(c.key), c.owner) << c.key;
    EXPECT_EQ(DBKey::OdbcKey("dsn", "pubs"), "dsn - pubs");
    EXPECT_EQ(DBKey::Child("k", "|Index|", "ix"), "k|Index|ix");
}
