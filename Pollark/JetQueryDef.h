#pragma once
// One stored query, with the SQL text rebuilt from its stored definition,
// its output fields and its parameters.

#include "JetCollection.h"
#include "JetField.h"
#include "JetParameter.h"
#include "JetProperties.h"

struct JetQueryDef {
    QString Name;
    qint16 Type = 0; // data-access query type: 0 select, 48 update …
    QString SQL;
    JetCollection<JetField> Fields;
    JetCollection<JetParameter> Parameters;
    JetProperties Properties;
};
