#pragma once
// One parameter of a query.

#include "JetProperties.h"

#include <QString>

struct JetParameter {
    QString Name;
    qint16 Type = 0;
    qint16 Direction = 1; // stored queries only take input parameters
    JetProperties Properties;
};
