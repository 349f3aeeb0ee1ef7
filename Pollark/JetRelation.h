#pragma once
// One relation: Table is the referenced (primary) side, ForeignTable the
// referencing side; each field's Name is on Table, its ForeignName on
// ForeignTable.

#include "JetCollection.h"
#include "JetField.h"
#include "JetProperties.h"

struct JetRelation {
    QString Name;
    QString Table;
    QString ForeignTable;
    qint32 Attributes = 0;
    JetCollection<JetField> Fields;
    JetProperties Properties;
};
