#pragma once
// One index of a table, with the fields it is built on.

#include "JetCollection.h"
#include "JetField.h"
#include "JetProperties.h"

struct JetIndex {
    QString Name;
    bool Primary = false;
    bool Unique = false;
    bool IgnoreNulls = false;
    bool Required = false;
    bool Foreign = false;
    JetCollection<JetField> Fields;
    JetProperties Properties;
};
