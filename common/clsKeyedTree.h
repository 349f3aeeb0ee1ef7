#pragma once
// A tree whose nodes are filed under unique text keys, with the image indexes
// of the shared image list (TreeImages) and the placeholder child that marks
// a node not yet expanded. The explorer's trees and the schema readers use it.
//
// Keys compare without regard to letter case. Nodes are added, re-keyed and
// removed only through Add, ReKey, Remove and Clear, so that the key index and
// the nodes shown never differ: no other code writes a node's key or deletes
// a node.

#include "NodeKind.h"

#include <QHash>
#include <QString>
#include <QTreeWidget>
#include <QVariant>
#include <functional>

namespace ErrNo {
constexpr qint32 TreeElementNotFound = 35601; // element not found
constexpr qint32 TreeKeyNotUnique = 35602;    // key is not unique in collection
} // namespace ErrNo

class clsKeyedTree : public QTreeWidget {
public:
    explicit clsKeyedTree(QWidget* parent = nullptr);

    // The tree behind an object the program lends; raises 13 for anything else.
    static clsKeyedTree* FromObject(QObject* object);

    // Adds a child of the node filed under parentKey (top level when empty).
    // Raises 35602 when `key` is taken, 35601 when the parent is unknown.
    QTreeWidgetItem* Add(const QString& parentKey, const QString& key, const QString& text, int image = 0,
                         int selectedImage = 0);
    QTreeWidgetItem* Add(QTreeWidgetItem* parent, const QString& key, const QString& text, int image = 0,
                         int selectedImage = 0);

    QTreeWidgetItem* Find(const QString& key) const; // nullptr when absent
    // Removes the node and everything below it; 35601 when the key is unknown.
    void Remove(const QString& key);
    void Remove(QTreeWidgetItem* node);
    void Clear();
    // Gives the node a new key and text and files it under the key; every
    // node below it whose key starts with the old key and "|" gets the new
    // key in place of that start. Under a sorted parent the node moves to
    // its place for the new text. 35602 when another node holds one of the
    // new keys; nothing changes then.
    void ReKey(QTreeWidgetItem* node, const QString& key, const QString& text);
    qint32 Count() const { return static_cast<qint32>(m_keys.size()); }

    // Node properties.
    static QString Key(const QTreeWidgetItem* node);
    static QString Text(const QTreeWidgetItem* node);
    static int Image(const QTreeWidgetItem* node);
    static int SelectedImage(const QTreeWidgetItem* node);
    static QVariant Tag(const QTreeWidgetItem* node);
    static void setTag(QTreeWidgetItem* node, const QVariant& tag);
    // What the node stands for, as the reader that made it recorded it;
    // nkNone when nothing was recorded.
    static eNodeKind Kind(const QTreeWidgetItem* node);
    static void setKind(QTreeWidgetItem* node, eNodeKind kind);
    static QTreeWidgetItem* FirstChild(const QTreeWidgetItem* node);
    void setImage(QTreeWidgetItem* node, int image);

    // A sorted node keeps its children in alphabetical order of their texts,
    // letter case ignored; others keep the order of addition.
    void setSorted(QTreeWidgetItem* node, bool sorted);
    static bool Sorted(const QTreeWidgetItem* node);

    // A label is being edited.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

    // Makes the node the selected one and scrolls it into view.
    void SelectNode(QTreeWidgetItem* node);

    // The placeholder child: text "", no image; key = the node's key and "|"
    // under a category, "|Fields|" under any other node.
    QTreeWidgetItem* AddPlaceholder(QTreeWidgetItem* node, bool underCategory);
    // True while the node's first child is the placeholder (text "").
    static bool HasPlaceholder(const QTreeWidgetItem* node);
    // Expands a node once: when it still holds its placeholder, removes it and
    // runs `fill`, which adds the real children. Should `fill` fail, the
    // children it added go and the placeholder comes back, so the node can be
    // expanded again; the failure travels on. False when there was nothing to do.
    bool Expand(QTreeWidgetItem* node, const std::function<void()>& fill);

private:
    static QString Fold(const QString& key) { return key.toCaseFolded(); }
    void Unfile(QTreeWidgetItem* node);
    static int SortedPlace(const QTreeWidgetItem* under, const QString& text, const QTreeWidgetItem* skip);
    void ShowIcon(QTreeWidgetItem* node, bool selected);

    QHash<QString, QTreeWidgetItem*> m_keys;
};
