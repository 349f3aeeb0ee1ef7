#pragma once
// The rules of a data-object editor's field list, apart from the widget that
// shows it: moving, deleting and adding items, the field and data-object
// kinds a parent type gives, the type text of a stored field, and the
// proposed join of the list's tables. Items are kept in list order.

#include "clsVexa.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class clsVexaFld;

// One row of the list: Key (also its text) is the owning object's name, "."
// and the field's; Tag is the database key, "|" and the parent type.
struct VexaListItem {
    QString Key;
    QString TypeText;
    QString Tag;
    int Icon = 0;
    bool Selected = false;

    bool operator==(const VexaListItem&) const = default;
};

// What the join proposal does with the WHERE box's text.
enum class eJoinAction { Keep, Replace, Ask };

class clsVexaList {
public:
    using Items = std::vector<VexaListItem>;

    // Each selected item moves one place up, unless the item above it is
    // selected too and stays: a selected block at the top stays where it is.
    // The index of the last item moved, or -1 when none moved.
    static int Promote(Items& items);
    // The same downwards.
    static int Demote(Items& items);
    // Removes the selected items; how many went.
    static int DeleteSelected(Items& items);
    // Moves item `from` to stand just before item `to` (as numbered before the
    // move), or to the end when `to` is -1. Its new index, or -1 when nothing
    // moved (dropped on itself or out of range).
    static int Move(Items& items, int from, int to);

    // Whether an item has that key; letter case is ignored, as the field
    // collection ignores it.
    static bool IsAdded(const Items& items, const QString& key);
    // Inserts the new items that are not in the list yet, in their order,
    // before item `before`, or at the end when it is -1. How many went in.
    static int Insert(Items& items, const std::vector<VexaListItem>& added, int before);

    // The database part of a Tag: the text before its first "|", or all of it.
    static QString DBPart(const QString& tag);
    // The parent type of a Tag: the text after its first "|".
    static QString ParentPart(const QString& tag);
    // A tree node's text split at its first " - " into name and type text.
    static std::pair<QString, QString> SplitNodeText(const QString& text);

    // "Field", "ResultField", "Param" or "" for a parent type and icon.
    static QString FieldTypeFor(const QString& parentType, int icon);
    // The data object's kind for a parent type; none for an unknown one.
    static std::optional<eVexaType> VexaTypeFor(const QString& parentType);

    // The list's type text of a stored field, as the window shows it.
    static QString TypeText(const clsVexaFld& fld);
    // The Tag of a stored field.
    static QString TagOf(const clsVexaFld& fld);
    // The properties dialog's 18 rows of a field: caption and value, in order.
    static std::vector<std::pair<QString, QString>> PropertyRows(const clsVexaFld& fld);

    // The owning objects of the keys, in order, each once (exact comparison).
    // Raises 5 for a key without ".".
    static QStringList TablePrefixes(const QStringList& keys);
    // The join conditions of every ordered pair of different prefixes, each
    // asked of `where` (table, foreign table); lines after the first begin
    // with CR LF and "AND ".
    static QString JoinProposal(const QStringList& prefixes,
                                const std::function<QString(const QString&, const QString&)>& where);
    // Keep an empty proposal; take it into an empty box or over a text it
    // contains; ask otherwise.
    static eJoinAction JoinAction(const QString& current, const QString& proposal);
};
