/*
 * Rebuilds a select statement from the attribute rows of a stored query. The rows stay unchanged
 * after construction and every reader filters them again through RowsOf, so the methods share no
 * other state and can be called in any order. Sql sets the clauses one after another and leaves
 * the joins to FromClause, which merges the sources into trees of FromNode that render themselves.
 * The static helpers work on names and expressions alone and need no rows.
 */
#include "JetQuerySql.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <memory>

namespace {

const QString kNewLine = QStringLiteral("\r\n");

// The query type the type row names, as the data-access type code.
struct TypeRowCode {
    qint32 row;
    qint16 dao;
};
// Looked up by row, so the order of entries does not matter: a type row with Flag 5 gives 32, a
// delete query.
constexpr std::array kTypeRows{
    TypeRowCode{1, 0},  TypeRowCode{2, 80}, TypeRowCode{3, 64},  TypeRowCode{4, 48}, TypeRowCode{5, 32},
    TypeRowCode{6, 16}, TypeRowCode{7, 96}, TypeRowCode{8, 112}, TypeRowCode{9, 128},
};

struct ParamTypeName {
    qint32 jet;
    const char* name;
};
// Codes without an entry, such as 13 and 14, come out of ParamTypeText as "Value".
constexpr std::array kParamTypes{
    ParamTypeName{0, "Value"},       ParamTypeName{1, "Bit"},         ParamTypeName{2, "Byte"},
    ParamTypeName{3, "Short"},       ParamTypeName{4, "Long"},        ParamTypeName{5, "Currency"},
    ParamTypeName{6, "IEEESingle"},  ParamTypeName{7, "IEEEDouble"},  ParamTypeName{8, "DateTime"},
    ParamTypeName{9, "Binary"},      ParamTypeName{10, "Text ( 255 )"}, ParamTypeName{11, "LongBinary"},
    ParamTypeName{12, "Memo"},       ParamTypeName{15, "Guid"},       ParamTypeName{16, "Decimal"},
};

QString ParamTypeText(qint32 jetType) {
    for (const auto& entry : kParamTypes)
        if (entry.jet == jetType)
            return QLatin1String(entry.name);
    return QStringLiteral("Value");
}

// A table or a join of two sources, as the FROM clause is built up.
struct FromNode {
    QStringList keys; // table names or aliases it holds
    QString text;     // a single table's text
    // Both are set or both are null. A node without them is a single table and renders its text; a
    // node with them renders its children, join type and conditions.
    std::shared_ptr<FromNode> left, right;
    // 1 is inner, 2 left and 3 right, the order of kJoins in Render.
    qint32 joinType = 1;
    QStringList conditions;

    bool Holds(const QString& key) const {
        for (const auto& k : keys)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    // Nested is true for an operand of another join, which then needs parentheses: A joined to B
    // and then to C gives "(A INNER JOIN B ON x) INNER JOIN C ON y". The outermost join goes
    // without.
    QString Render(bool nested) const {
        if (!left)
            return text;
        static const char* const kJoins[] = {" INNER JOIN ", " LEFT JOIN ", " RIGHT JOIN "};
        // A join type outside 1 to 3 is written as an inner join, which also keeps the index
        // inside the array.
        const char* join = kJoins[(joinType >= 1 && joinType <= 3) ? joinType - 1 : 0];
        // With several conditions each gets its own parentheses, "(a) AND (b)", so an OR inside
        // one cannot bind across the AND.
        const QString on = conditions.size() == 1
            ? conditions.first()
            : QStringLiteral("(") + conditions.join(QStringLiteral(") AND (")) + QStringLiteral(")");
        const QString joined = left->Render(true) + QLatin1String(join) + right->Render(true)
            + QStringLiteral(" ON ") + on;
        return nested ? QStringLiteral("(") + joined + QStringLiteral(")") : joined;
    }
};

} // namespace

JetQuerySql::JetQuerySql(std::vector<JetQueryRow> rows) : m_rows(std::move(rows)) {}

// The pointers lead into m_rows and hold as long as this object does. Rows keep their stored
// order, which the column, GROUP BY and ORDER BY lists depend on.
std::vector<const JetQueryRow*> JetQuerySql::RowsOf(qint32 attribute) const {
    std::vector<const JetQueryRow*> rows;
    for (const auto& row : m_rows)
        if (row.Attribute == attribute)
            rows.push_back(&row);
    return rows;
}

qint16 JetQuerySql::QueryType(qint32 objectFlags) const {
    // The mask keeps bits 4 to 7: flags of 0x30 give 48, an update query. A select has none of
    // these bits, so 0 here means asking the type row, and an unlisted type row also ends as 0.
    const qint32 fromObject = objectFlags & 0xF0;
    if (fromObject != 0)
        return static_cast<qint16>(fromObject);
    const auto typeRows = RowsOf(TypeRow);
    if (!typeRows.empty())
        for (const auto& entry : kTypeRows)
            if (entry.row == typeRows.front()->Flag)
                return entry.dao;
    return 0;
}

qint32 JetQuerySql::SelectFlags() const {
    const auto rows = RowsOf(FlagsRow);
    return rows.empty() ? 0 : rows.front()->Flag;
}

std::vector<JetQuerySql::Param> JetQuerySql::Parameters() const {
    std::vector<Param> params;
    for (const auto* row : RowsOf(ParameterRow))
        params.push_back({row->Name1, row->Flag});
    return params;
}

std::vector<JetQuerySql::Source> JetQuerySql::Sources() const {
    std::vector<Source> sources;
    for (const auto* row : RowsOf(TableRow))
        sources.push_back({row->Name1, row->Name2});
    return sources;
}

std::vector<JetQuerySql::Column> JetQuerySql::Columns() const {
    std::vector<Column> columns;
    for (const auto* row : RowsOf(ColumnRow))
        columns.push_back({row->Name1, row->Expression});
    return columns;
}

// A name already in brackets comes back unchanged, so bracketing twice does no harm. A plain word
// starts with a letter or underscore, accented letters included: Qty stays as it is, while "Order
// Details" and "1st" get brackets.
QString JetQuerySql::Bracket(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[^\\W\\d]\\w*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name;
    return plain.match(name).hasMatch() ? name : QStringLiteral("[") + name + QStringLiteral("]");
}

// "[Order Details].Qty" gives "Order Details" and "Qty"; "Qty" alone leaves the qualifier empty.
// "A+B" and "A.B.C" do not match, and then both output strings keep what they held.
bool JetQuerySql::ParseReference(const QString& expression, QString& qualifier, QString& field) {
    static const QRegularExpression reference(
        QStringLiteral("^\\s*(?:(\\[[^\\]]+\\]|[^\\W\\d]\\w*)\\s*\\.\\s*)?(\\[[^\\]]+\\]|[^\\W\\d]\\w*)\\s*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto match = reference.match(expression);
    if (!match.hasMatch())
        return false;
    auto unbracket = [](QString part) {
        // The pattern admits an opening bracket only with its closing one, so cutting one
        // character from each end is enough.
        if (part.startsWith(QLatin1Char('[')))
            part = part.mid(1, part.size() - 2);
        return part;
    };
    qualifier = unbracket(match.captured(1));
    field = unbracket(match.captured(2));
    return true;
}

// The whole expression has to fit a pattern: "-12" gives 4 and "-.5" gives 7, but "1+2" fits none
// and gives 0.
qint16 JetQuerySql::ComputedType(const QString& expression) {
    static const QRegularExpression text(QStringLiteral("^\\s*\"[^\"]*\"\\s*$"));
    static const QRegularExpression choice(
        QStringLiteral("^\\s*IIf\\s*\\(.*,\\s*\"[^\"]*\"\\s*,\\s*\"[^\"]*\"\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression whole(QStringLiteral("^\\s*-?\\d+\\s*$"));
    static const QRegularExpression decimal(QStringLiteral("^\\s*-?\\d*\\.\\d+\\s*$"));
    if (text.match(expression).hasMatch() || choice.match(expression).hasMatch())
        return 10;
    if (whole.match(expression).hasMatch())
        return 4;
    if (decimal.match(expression).hasMatch())
        return 7;
    return 0;
}

// Starts with one node for each source and lets each join row merge two nodes into one; what is
// left at the end is separated by commas. Sources A, B, C with one join row for A and B give "A
// INNER JOIN B ON x, C".
QString JetQuerySql::FromClause() const {
    std::vector<std::shared_ptr<FromNode>> nodes;
    for (const auto& source : Sources()) {
        auto node = std::make_shared<FromNode>();
        // The key is the alias when there is one, so join rows find an aliased source by its alias
        // and two uses of one table stay apart.
        node->keys << source.Key();
        node->text = Bracket(source.Name);
        if (!source.Alias.isEmpty())
            node->text += QStringLiteral(" AS ") + Bracket(source.Alias);
        nodes.push_back(node);
    }
    // Each join row joins the sources that hold its two tables; a second row
    // for two tables already joined adds its condition to that join.
    for (const auto* row : RowsOf(JoinRow)) {
        std::shared_ptr<FromNode> from, to;
        for (const auto& node : nodes) {
            if (!from && node->Holds(row->Name1))
                from = node;
            if (!to && node->Holds(row->Name2))
                to = node;
        }
        // A join row may name a table that no table row lists. It gets a node of its own here, so
        // the join is still written.
        if (!from) {
            from = std::make_shared<FromNode>();
            from->keys << row->Name1;
            from->text = Bracket(row->Name1);
            nodes.push_back(from);
        }
        if (!to) {
            to = std::make_shared<FromNode>();
            to->keys << row->Name2;
            to->text = Bracket(row->Name2);
            nodes.push_back(to);
        }
        // Both names can also meet in one node through a third table: after A-B and B-C, a row for
        // A-C adds its condition to the outer join.
        if (from == to) {
            from->conditions << row->Expression;
            continue;
        }
        auto joined = std::make_shared<FromNode>();
        // The joined node answers to the names of both sides, so a later join row can attach
        // through either.
        joined->keys = from->keys + to->keys;
        joined->left = from;
        joined->right = to;
        joined->joinType = row->Flag;
        joined->conditions << row->Expression;
        // The join takes the place of its first part, so the FROM order holds.
        for (auto& node : nodes) {
            if (node == from) {
                node = joined;
                break;
            }
        }
        // The second part now lives on as the right child of the join, and would be written twice
        // if it stayed in the list too.
        std::erase(nodes, to);
    }
    QStringList parts;
    for (const auto& node : nodes)
        parts << node->Render(false);
    return parts.join(QStringLiteral(", "));
}

// The caller passes the type in, since QueryType needs the object's flags, which this class does
// not keep.
QString JetQuerySql::Sql(qint16 queryType) const {
    if (queryType != 0)
        return {};
    QString sql;
    const auto params = Parameters();
    if (!params.empty()) {
        QStringList list;
        for (const auto& param : params)
            list << Bracket(param.Name) + QLatin1Char(' ') + ParamTypeText(param.JetType);
        sql += QStringLiteral("PARAMETERS ") + list.join(QStringLiteral(", ")) + QLatin1Char(';') + kNewLine;
    }

    const qint32 flags = SelectFlags();
    sql += QStringLiteral("SELECT ");
    // DISTINCTROW wins when both flags are set; the two are never written together.
    if (flags & DistinctRow)
        sql += QStringLiteral("DISTINCTROW ");
    else if (flags & Distinct)
        sql += QStringLiteral("DISTINCT ");
    if (flags & Top) {
        // SelectFlags gives 0 without a flags row, so the Top bit proves that there is one and
        // front() is valid. Its Name1 holds the count.
        const auto flagRows = RowsOf(FlagsRow);
        sql += QStringLiteral("TOP ") + flagRows.front()->Name1 + QLatin1Char(' ');
        if (flags & Percent)
            sql += QStringLiteral("PERCENT ");
    }
    QStringList columns;
    // The star comes before the listed columns, as in "SELECT *, Price*2 AS Total".
    if (flags & SelectStar)
        columns << QStringLiteral("*");
    for (const auto& column : Columns()) {
        QString text = column.Expression;
        if (!column.Alias.isEmpty())
            text += QStringLiteral(" AS ") + Bracket(column.Alias);
        columns << text;
    }
    sql += columns.join(QStringLiteral(", "));

    const QString from = FromClause();
    if (!from.isEmpty())
        sql += kNewLine + QStringLiteral("FROM ") + from;
    for (const auto* row : RowsOf(WhereRow))
        sql += kNewLine + QStringLiteral("WHERE ") + row->Expression;
    QStringList groups;
    for (const auto* row : RowsOf(GroupByRow))
        groups << row->Expression;
    if (!groups.isEmpty())
        sql += kNewLine + QStringLiteral("GROUP BY ") + groups.join(QStringLiteral(", "));
    for (const auto* row : RowsOf(HavingRow))
        sql += kNewLine + QStringLiteral("HAVING ") + row->Expression;
    QStringList orders;
    for (const auto* row : RowsOf(OrderByRow)) {
        QString text = row->Expression;
        // Only a "D" in Name1, in either case, is written out; anything else sorts ascending,
        // which SQL takes as the default.
        if (row->Name1.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0)
            text += QStringLiteral(" DESC");
        orders << text;
    }
    if (!orders.isEmpty())
        sql += kNewLine + QStringLiteral("ORDER BY ") + orders.join(QStringLiteral(", "));
    if (flags & OwnerAccess)
        sql += kNewLine + QStringLiteral("WITH OWNERACCESS OPTION");
    return sql + QLatin1Char(';') + kNewLine;
}
