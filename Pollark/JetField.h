#pragma once
// One field of a table, a query, an index or a relation, as read from the
// catalogue. Type is the data-access type code (10 text, 4 long …).

#include "JetProperties.h"

#include <QString>

struct JetField {
    QString Name;
    qint16 Type = 0;
    qint32 Size = 0;
    qint32 Attributes = 0;
    qint16 OrdinalPosition = 0;
    QString SourceTable;  // the base table a query field reads, "" when computed
    QString SourceField;
    QString ForeignName;  // relation fields: the matching field of the foreign table
    bool Required = false;
    bool AllowZeroLength = false;
    JetProperties Properties;
};
