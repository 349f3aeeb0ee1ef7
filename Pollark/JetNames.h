#pragma once
// The names of the numeric codes the Jet catalogue reports (data types,
// parameter directions, query types, attribute flags), as the data-access
// library's own constants spell them. Pure functions: no state, no failure.

#include <QString>
#include <QtGlobal>

namespace JetNames {

// Constant name of a data-type code, or "" for a code not in the table.
QString DataTypeName(qint16 type);
// Constant name of a parameter direction, or "".
QString DirectionName(qint16 direction);
// Constant name of a query type, or the code as decimal text.
QString QueryTypeNames(qint16 type);
// Names of the set flags, joined by ", "; "None" when none is set.
QString RelationAttributes(qint32 attributes);
QString TableAttributes(qint32 attributes);
// Names of the set flags, joined by ", "; "" when none is set.
QString FieldAttributes(qint32 attributes);

} // namespace JetNames
