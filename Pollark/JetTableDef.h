#pragma once
// One table definition: local, linked or system.

#include "JetCollection.h"
#include "JetField.h"
#include "JetIndex.h"
#include "JetProperties.h"

struct JetTableDef {
    QString Name;
    QString SourceTableName; // the table's name in its source when linked, else ""
    QString Connect;
    qint32 Attributes = 0;
    JetCollection<JetField> Fields;
    JetCollection<JetIndex> Indexes;
    JetProperties Properties;
};
