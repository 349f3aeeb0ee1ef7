// A stored query's attribute rows as a file could hold them, arbitrary:
// rebuilding its SQL and reading its columns never fails, and a rebuilt
// select always ends its statement.
#include "JetQuerySql.h"

#include <QList>
#include <cstdint>
#include <cstdlib>

// One row a line: attribute, name 1, name 2, expression and flag, by tabs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<JetQueryRow> rows;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        JetQueryRow row;
        row.Attribute = cells.value(0).toInt();
        row.Name1 = cells.value(1);
        row.Name2 = cells.value(2);
        row.Expression = cells.value(3);
        row.Flag = cells.value(4).toInt();
        rows.push_back(row);
    }
    const JetQuerySql query(rows);
    const QString sql = query.Sql(query.QueryType(0));
    if (query.QueryType(0) == 0 && !sql.endsWith(QStringLiteral(";\r\n")))
        std::abort();
    for (const auto& column : query.Columns()) {
        QString qualifier, field;
        if (JetQuerySql::ParseReference(column.Expression, qualifier, field) && field.isEmpty())
            std::abort();
        JetQuerySql::ComputedType(column.Expression);
        JetQuerySql::Bracket(column.Alias);
    }
    query.Parameters();
    return 0;
}
