/*
 * Holds the rules of an ordered list with multiple selection, and derives tags, type texts and
 * join conditions from database fields. The list functions change the caller's items in place and
 * report an index or a count; the others only compute values from their arguments. TagOf writes
 * the form "database|parent type" that DBPart and ParentPart take apart.
 */
#include "clsVexaList.h"

#include "Err.h"
#include "clsVexaFld.h"

#include <QSet>
#include <algorithm>

// Going upward through the indexes moves each selected item at most one place and keeps a block
// together: A, B*, C* becomes B*, C*, A. A selected block already at the top stays. The result is
// the new index of the last item moved, here 1, or -1 when none moved.
int clsVexaList::Promote(Items& items) {
    int last = -1;
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i].Selected && !items[i - 1].Selected) {
            std::swap(items[i], items[i - 1]);
            last = static_cast<int>(i - 1);
        }
    }
    return last;
}

// The mirror of Promote: it runs from the end, so an item just moved down is not met again. A*,
// B*, C becomes C, A*, B*, and the result is 1, the place of the uppermost item moved.
int clsVexaList::Demote(Items& items) {
    int last = -1;
    // The decrement inside the test gives k from size - 2 down to 0, and no pass at all for an
    // empty list or a single item.
    for (size_t i = items.size(); i-- > 1;) {
        const size_t k = i - 1;
        if (items[k].Selected && !items[k + 1].Selected) {
            std::swap(items[k], items[k + 1]);
            last = static_cast<int>(k + 1);
        }
    }
    return last;
}

int clsVexaList::DeleteSelected(Items& items) {
    const auto before = items.size();
    std::erase_if(items, [](const VexaListItem& it) { return it.Selected; });
    return static_cast<int>(before - items.size());
}

int clsVexaList::Move(Items& items, int from, int to) {
    const int n = static_cast<int>(items.size());
    // Here `to` is the item to land in front of, and -1 means the end; the list's size is refused
    // as a target.
    if (from < 0 || from >= n || to == from || to >= n || to < -1)
        return -1;
    VexaListItem moved = items[static_cast<size_t>(from)];
    items.erase(items.begin() + from);
    // Erasing has shifted the later items down by one. In A, B, C, D, moving 0 to 3 inserts at 2
    // and gives B, C, A, D, with A still in front of D.
    int at = to < 0 ? static_cast<int>(items.size()) : (to > from ? to - 1 : to);
    items.insert(items.begin() + at, moved);
    return at;
}

bool clsVexaList::IsAdded(const Items& items, const QString& key) {
    return std::any_of(items.begin(), items.end(),
                       [&](const VexaListItem& it) { return it.Key.compare(key, Qt::CaseInsensitive) == 0; });
}

int clsVexaList::Insert(Items& items, const std::vector<VexaListItem>& added, int before) {
    int at = (before < 0 || before > static_cast<int>(items.size())) ? static_cast<int>(items.size()) : before;
    int count = 0;
    for (const VexaListItem& item : added) {
        // The check sees the items inserted so far, so a key repeated within `added` goes in once
        // too. Skipped items leave `at` alone, which keeps the new ones adjacent and in order.
        if (IsAdded(items, item.Key))
            continue;
        items.insert(items.begin() + at, item);
        ++at;
        ++count;
    }
    return count;
}

QString clsVexaList::DBPart(const QString& tag) {
    const qsizetype bar = tag.indexOf(u'|');
    return bar < 0 ? tag : tag.left(bar);
}

QString clsVexaList::ParentPart(const QString& tag) {
    // Splits at the first bar, as DBPart does; a tag without one is all database part and has no
    // parent.
    const qsizetype bar = tag.indexOf(u'|');
    return bar < 0 ? QString() : tag.mid(bar + 1);
}

std::pair<QString, QString> clsVexaList::SplitNodeText(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1String(" - "));
    if (at < 0)
        return {text, QString()};
    // Only the first separator splits: "a - b - c" gives "a" and "b - c".
    return {text.left(at), text.mid(at + 3)};
}

QString clsVexaList::FieldTypeFor(const QString& parentType, int icon) {
    static const QStringList fields = {"Tables", "SQL Tables", "Views", "SQL Views"};
    static const QStringList queries = {"QueryDefs", "SQL Stored Procedures"};
    if (fields.contains(parentType))
        return QStringLiteral("Field");
    // For these parents the icon decides; an icon not listed here gives an empty string, as does
    // an unknown parent.
    if (queries.contains(parentType)) {
        if (icon == 7)
            return QStringLiteral("ResultField");
        if (icon == 9)
            return QStringLiteral("Param");
    }
    return {};
}

std::optional<eVexaType> clsVexaList::VexaTypeFor(const QString& parentType) {
    static const QStringList tables = {"Tables", "SQL Tables", "Views", "SQL Views"};
    if (tables.contains(parentType))
        return eTable;
    if (parentType == u"QueryDefs")
        return eQuery;
    if (parentType == u"SQL Stored Procedures")
        return eStoredProc;
    return std::nullopt;
}

QString clsVexaList::TypeText(const clsVexaFld& fld) {
    const QString parent = fld.ParentType();
    // Only parents whose name starts with "SQL" get lengths and nullability; the rest show the
    // bare data type.
    if (!parent.startsWith(QLatin1String("SQL")))
        return fld.DataType();
    static const QStringList lengthTypes = {"char",      "nchar",    "varchar", "nvarchar", "binary",
                                            "varbinary", "varchar2", "integer", "raw"};
    static const QStringList scaleTypes = {"decimal", "numeric", "decimaln", "numericn"};
    QString text = fld.DataType();
    // The lists are matched by exact letter case. A varchar of length 50 that refuses nulls reads
    // "varchar(50) NOT NULL" under "SQL Tables".
    if (lengthTypes.contains(fld.DataType()))
        text += u'(' + fld.DataLength() + u')';
    else if (scaleTypes.contains(fld.DataType()))
        text += u'(' + fld.Precision() + u',' + fld.DBScale() + u')';
    // IDENTITY takes the place of the NULL wording, and a stored procedure's fields get no NULL
    // wording.
    if (fld.Identity())
        text += QLatin1String(" IDENTITY");
    else if (parent != u"SQL Stored Procedures")
        text += fld.AllowNull() ? QLatin1String(" NULL") : QLatin1String(" NOT NULL");
    return text;
}

QString clsVexaList::TagOf(const clsVexaFld& fld) {
    const QString source = fld.DataSourceName();
    // The source goes in front only when it adds something: "Src - Db|Views", but "Db|Views" when
    // it is blank or equals the database name.
    if (source != fld.DBName() && !source.trimmed().isEmpty())
        return source + QLatin1String(" - ") + fld.DBName() + u'|' + fld.ParentType();
    return fld.DBName() + u'|' + fld.ParentType();
}

std::vector<std::pair<QString, QString>> clsVexaList::PropertyRows(const clsVexaFld& f) {
    auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    return {{"Allow Null", flag(f.AllowNull())},   {"Name", f.Name()},
            {"Table Name", f.TableName()},         {"Query Name", f.QueryName()},
            {"Field Name", f.FieldName()},         {"Position", QString::number(f.Position())},
            {"Data Type", f.DataType()},           {"Data Length", f.DataLength()},
            {"Precision", f.Precision()},          {"Scale", f.DBScale()},
            {"Identity", flag(f.Identity())},      {"Foreign Key", flag(f.ForeignKey())},
            {"Primary Key", flag(f.PrimaryKey())}, {"Database Name", f.DBName()},
            {"Field Type", f.FieldType()},         {"Direction", f.Direction()},
            {"Parent Type", f.ParentType()},       {"Owner", f.Owner()}};
}

QStringList clsVexaList::TablePrefixes(const QStringList& keys) {
    QStringList prefixes;
    for (const QString& key : keys) {
        const qsizetype dot = key.indexOf(u'.');
        if (dot < 0)
            Raise(ErrNo::InvalidArgument, QStringLiteral("The field '%1' names no table.").arg(key));
        const QString prefix = key.left(dot);
        // Keeps the order of first appearance; names differing in letter case count as two.
        if (!prefixes.contains(prefix))
            prefixes << prefix;
    }
    return prefixes;
}

QString clsVexaList::JoinProposal(const QStringList& prefixes,
                                  const std::function<QString(const QString&, const QString&)>& where) {
    QString proposal;
    // Each pair is asked for in both directions, as `where` may answer differently for (a, b) and
    // (b, a). If both answer, both conditions are joined with AND.
    for (const QString& a : prefixes) {
        for (const QString& b : prefixes) {
            if (a == b)
                continue;
            const QString condition = where(a, b);
            if (condition.isEmpty())
                continue;
            if (!proposal.isEmpty())
                proposal += QLatin1String("\r\nAND ");
            proposal += condition;
        }
    }
    return proposal;
}

eJoinAction clsVexaList::JoinAction(const QString& current, const QString& proposal) {
    if (proposal.isEmpty())
        return eJoinAction::Keep;
    // Replacing without asking loses no text here, because the current condition is empty or
    // appears whole in the proposal.
    if (current.isEmpty() || proposal.contains(current))
        return eJoinAction::Replace;
    return eJoinAction::Ask;
}
