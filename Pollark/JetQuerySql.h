#pragma once
// A stored query's definition as the rows of the system query table hold it
// (one row per attribute: type, parameter, flags, table, column, join,
// WHERE, GROUP BY, HAVING, ORDER BY), read back into its parts and its SQL
// text. Knows nothing of the file: the catalogue hands it the rows.

#include <QString>
#include <QtGlobal>
#include <vector>

struct JetQueryRow {
    qint32 Attribute = 0;
    QString Name1;
    QString Name2;
    QString Expression;
    qint32 Flag = 0;
};

class JetQuerySql {
public:
    enum Attribute : qint32 {
        TypeRow = 1, ParameterRow = 2, FlagsRow = 3, TableRow = 5, ColumnRow = 6, JoinRow = 7,
        WhereRow = 8, GroupByRow = 9, HavingRow = 10, OrderByRow = 11,
    };
    enum SelectFlag : qint32 {
        SelectStar = 0x01, Distinct = 0x02, OwnerAccess = 0x04, DistinctRow = 0x08,
        Top = 0x10, Percent = 0x20,
    };

    struct Param {
        QString Name;
        qint32 JetType = 0;
    };
    struct Source {
        QString Name;
        QString Alias;
        QString Key() const { return Alias.isEmpty() ? Name : Alias; }
    };
    struct Column {
        QString Alias;
        QString Expression;
    };

    explicit JetQuerySql(std::vector<JetQueryRow> rows);

    // The data-access query type (0 select, 16 crosstab, 32 delete …): the
    // object's own flags when they carry one, else the type row's.
    qint16 QueryType(qint32 objectFlags) const;
    qint32 SelectFlags() const;
    std::vector<Param> Parameters() const;
    std::vector<Source> Sources() const;
    std::vector<Column> Columns() const;

    // The SQL text of a select query; "" for other kinds.
    QString Sql(qint16 queryType) const;

    // An identifier as SQL needs it: bracketed when it is not a plain word.
    static QString Bracket(const QString& name);
    // Splits "[T].[F]", "T.F", "F" into qualifier and field; false for any
    // other expression (a computed column).
    static bool ParseReference(const QString& expression, QString& qualifier, QString& field);
    // The data-access type of a computed column, as far as its text tells:
    // a text literal or an IIf choosing between two texts is text, a whole
    // number long, a decimal number double; 0 when the text does not tell.
    static qint16 ComputedType(const QString& expression);

private:
    std::vector<const JetQueryRow*> RowsOf(qint32 attribute) const;
    QString FromClause() const;

    std::vector<JetQueryRow> m_rows;
};
