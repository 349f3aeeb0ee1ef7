/*
 * Pairs a tree widget's nodes with m_keys, a hash from folded key to node pointer that owns
 * nothing. Key, image numbers, tag, kind and sorted flag live on the node itself, in column 0.
 * Nodes enter through Add; Remove takes a whole subtree out of the hash before deleting it, and
 * ReKey checks the new keys before it changes the first. AddPlaceholder and Expand work as a pair
 * to fill a node on first need.
 */
#include "clsKeyedTree.h"

#include "DBKey.h"
#include "Err.h"
#include "TreeImages.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// SortedRole is also read from the invisible root item, where it governs the top level.
enum NodeRole : int {
    KeyRole = Qt::UserRole,
    ImageRole,
    SelectedImageRole,
    TagRole,
    SortedRole,
    KindRole,
};

void RaiseNotFound(const QString& key) {
    Raise(ErrNo::TreeElementNotFound, QStringLiteral("Element not found: ") + key);
}
} // namespace

clsKeyedTree::clsKeyedTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    // The selected image shows while a node is the current one.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        // Either pointer can be null: no node was current before, or none is now.
        if (before)
            ShowIcon(before, false);
        if (now)
            ShowIcon(now, true);
    });
}

clsKeyedTree* clsKeyedTree::FromObject(QObject* object) {
    // dynamic_cast: the tree has no meta-object of its own for qobject_cast to go by.
    auto* tree = dynamic_cast<clsKeyedTree*>(object);
    // A null object ends up here too, since the cast of null gives null.
    if (!tree)
        Raise(ErrNo::TypeMismatch);
    return tree;
}

QTreeWidgetItem* clsKeyedTree::Add(const QString& parentKey, const QString& key, const QString& text, int image,
                                   int selectedImage) {
    QTreeWidgetItem* parent = nullptr;
    // An unknown parent raises before a node is made, so it can't turn into a top-level add.
    if (!parentKey.isEmpty()) {
        parent = Find(parentKey);
        if (!parent)
            RaiseNotFound(parentKey);
    }
    return Add(parent, key, text, image, selectedImage);
}

QTreeWidgetItem* clsKeyedTree::Add(QTreeWidgetItem* parent, const QString& key, const QString& text, int image,
                                   int selectedImage) {
    const QString folded = Fold(key);
    // An empty key gets the same error as a taken one, so Find("") yields nullptr.
    if (key.isEmpty() || m_keys.contains(folded))
        Raise(ErrNo::TreeKeyNotUnique, QStringLiteral("Key is not unique in collection: ") + key);
    // Owned here until it goes into the tree, so an exception while its icon is fetched doesn't
    // leak it.
    auto item = std::make_unique<QTreeWidgetItem>();
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    item->setData(0, ImageRole, image);
    item->setData(0, SelectedImageRole, selectedImage);
    ShowIcon(item.get(), false);

    QTreeWidgetItem* under = parent ? parent : invisibleRootItem();
    // The index the child will have: by text under a sorted parent, else at the end.
    const int at = under->data(0, SortedRole).toBool() ? SortedPlace(under, text, nullptr) : under->childCount();
    QTreeWidgetItem* added = item.release();
    under->insertChild(at, added);
    m_keys.insert(folded, added);
    return added;
}

QTreeWidgetItem* clsKeyedTree::Find(const QString& key) const { return m_keys.value(Fold(key), nullptr); }

void clsKeyedTree::Remove(const QString& key) {
    QTreeWidgetItem* node = Find(key);
    if (!node)
        RaiseNotFound(key);
    Remove(node);
}

void clsKeyedTree::Remove(QTreeWidgetItem* node) {
    if (!node)
        return;
    // Must come before the node is detached and deleted: the walk reads the keys of the node and
    // its descendants, and entries left behind would point to freed memory.
    Unfile(node);
    QTreeWidgetItem* under = node->parent() ? node->parent() : invisibleRootItem();
    // takeChild hands over ownership, and deleting the node deletes its descendants with it.
    std::unique_ptr<QTreeWidgetItem> gone(under->takeChild(under->indexOfChild(node)));
}

// Gives the index just after the last child whose text is not greater, so equal texts keep their
// order of arrival: "b" among "a", "B", "c" gives 2. The node `skip` is not compared but still
// counts as a position.
int clsKeyedTree::SortedPlace(const QTreeWidgetItem* under, const QString& text, const QTreeWidgetItem* skip) {
    int at = 0;
    for (int i = 0; i < under->childCount(); ++i) {
        const QTreeWidgetItem* child = under->child(i);
        if (child != skip && child->text(0).compare(text, Qt::CaseInsensitive) <= 0)
            at = i + 1;
    }
    return at;
}

void clsKeyedTree::ReKey(QTreeWidgetItem* node, const QString& key, const QString& text) {
    const QString oldKey = Key(node);
    const QString oldStart = oldKey + u'|';
    // Every node to re-file and its new key, checked in full before anything changes.
    std::vector<std::pair<QTreeWidgetItem*, QString>> moves{{node, key}};
    // Walks the whole subtree, also below children whose keys don't match. With "A|B" becoming
    // "A|C", a child "A|B|x" becomes "A|C|x", while one keyed "Z" keeps its key.
    std::function<void(QTreeWidgetItem*)> below = [&](QTreeWidgetItem* at) {
        for (int i = 0; i < at->childCount(); ++i) {
            QTreeWidgetItem* child = at->child(i);
            const QString k = Key(child);
            if (k.startsWith(oldStart, Qt::CaseInsensitive))
                moves.emplace_back(child, key + u'|' + k.mid(oldStart.size()));
            below(child);
        }
    };
    below(node);
    QSet<QTreeWidgetItem*> moving;
    for (const auto& m : moves)
        moving.insert(m.first);
    QSet<QString> taken;
    for (const auto& [n, k] : moves) {
        const QString folded = Fold(k);
        QTreeWidgetItem* holder = m_keys.value(folded, nullptr);
        // A key held by a node that is itself moving is free, which permits a change of letter
        // case alone. `taken` catches two moving nodes that would end up with the same key.
        if (k.isEmpty() || (holder && !moving.contains(holder)) || taken.contains(folded))
            Raise(ErrNo::TreeKeyNotUnique, QStringLiteral("Key is not unique in collection: ") + k);
        taken.insert(folded);
    }
    // All old keys go before any new one is filed: a new key may equal another moving node's old
    // key, and removing that one later would drop the fresh entry.
    for (const auto& m : moves)
        m_keys.remove(Fold(Key(m.first)));
    for (const auto& [n, k] : moves) {
        n->setData(0, KeyRole, k);
        m_keys.insert(Fold(k), n);
    }
    node->setText(0, text);
    QTreeWidgetItem* under = node->parent() ? node->parent() : invisibleRootItem();
    if (!under->data(0, SortedRole).toBool())
        return;
    const int from = under->indexOfChild(node);
    int to = SortedPlace(under, text, node);
    // Renaming "a" to "d" among "a", "c", "e" gives from 0 and to 2; once the node is taken out
    // the others shift left, so it goes in at 1, between "c" and "e".
    if (to > from)
        --to;   // counted with the node still in its old place
    if (to == from)
        return;
    // Taking a node out of the tree loses its expanded state and its place as current node, so
    // both are noted first and restored after.
    const bool wasCurrent = currentItem() == node;
    const bool wasExpanded = node->isExpanded();
    under->insertChild(to, under->takeChild(from));
    node->setExpanded(wasExpanded);
    if (wasCurrent)
        setCurrentItem(node);
}

void clsKeyedTree::Clear() {
    m_keys.clear();
    clear();
}

// Clears only the index, for the node and its descendants; the nodes stay in the tree for the
// caller to delete.
void clsKeyedTree::Unfile(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i)
        Unfile(node->child(i));
    m_keys.remove(Fold(Key(node)));
}

QString clsKeyedTree::Key(const QTreeWidgetItem* node) { return node->data(0, KeyRole).toString(); }
QString clsKeyedTree::Text(const QTreeWidgetItem* node) { return node->text(0); }
int clsKeyedTree::Image(const QTreeWidgetItem* node) { return node->data(0, ImageRole).toInt(); }
int clsKeyedTree::SelectedImage(const QTreeWidgetItem* node) { return node->data(0, SelectedImageRole).toInt(); }
QVariant clsKeyedTree::Tag(const QTreeWidgetItem* node) { return node->data(0, TagRole); }
void clsKeyedTree::setTag(QTreeWidgetItem* node, const QVariant& tag) { node->setData(0, TagRole, tag); }
eNodeKind clsKeyedTree::Kind(const QTreeWidgetItem* node) {
    return static_cast<eNodeKind>(node->data(0, KindRole).toInt());
}
void clsKeyedTree::setKind(QTreeWidgetItem* node, eNodeKind kind) { node->setData(0, KindRole, static_cast<int>(kind)); }

QTreeWidgetItem* clsKeyedTree::FirstChild(const QTreeWidgetItem* node) {
    return node->childCount() > 0 ? node->child(0) : nullptr;
}

void clsKeyedTree::setImage(QTreeWidgetItem* node, int image) {
    node->setData(0, ImageRole, image);
    ShowIcon(node, node == currentItem());
}

void clsKeyedTree::ShowIcon(QTreeWidgetItem* node, bool selected) {
    const int selectedImage = SelectedImage(node);
    // A selected image of 0 or less means none. With images 3 and 5 the current node shows 5 and
    // otherwise 3; with 3 and 0 it shows 3 in both states.
    node->setIcon(0, TreeImages::Icon(selected && selectedImage > 0 ? selectedImage : Image(node)));
}

void clsKeyedTree::setSorted(QTreeWidgetItem* node, bool sorted) {
    node->setData(0, SortedRole, sorted);
    // Switching the flag off leaves the children in their present order; later ones are appended.
    if (!sorted || node->childCount() < 2)
        return;
    QList<QTreeWidgetItem*> children = node->takeChildren();
    // Stable, so equal texts keep their order, in line with SortedPlace. The same node objects go
    // back, so m_keys stays valid.
    std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    node->addChildren(children);
}

bool clsKeyedTree::Sorted(const QTreeWidgetItem* node) { return node->data(0, SortedRole).toBool(); }

void clsKeyedTree::SelectNode(QTreeWidgetItem* node) {
    // Making the node current also swaps the icons, through the connection made in the
    // constructor.
    setCurrentItem(node);
    scrollToItem(node);
}

QTreeWidgetItem* clsKeyedTree::AddPlaceholder(QTreeWidgetItem* node, bool underCategory) {
    return Add(node, DBKey::Placeholder(Key(node), underCategory), QString());
}

bool clsKeyedTree::HasPlaceholder(const QTreeWidgetItem* node) {
    // Looks at the first child only, and knows the placeholder by its empty text, not its key.
    return node->childCount() > 0 && node->child(0)->text(0).isEmpty();
}

bool clsKeyedTree::Expand(QTreeWidgetItem* node, const std::function<void()>& fill) {
    if (!HasPlaceholder(node))
        return false;
    // Copied now, because the next line deletes the node that holds it.
    const QString placeholderKey = Key(node->child(0));
    Remove(node->child(0));
    try {
        // A fill that adds no children still counts as done: with the placeholder gone, the next
        // Expand returns false.
        fill();
    } catch (...) {
        // Half a list would pass for the whole one; put the node back as it was.
        while (node->childCount() > 0)
            Remove(node->child(0));
        Add(node, placeholderKey, QString());
        throw;
    }
    return true;
}
