#include "clsDB.h"

#include "Err.h"

QString clsDB::DBName() { Raise(ErrNo::NotSupported, QStringLiteral("Object doesn't support this property or method")); }

QString clsDB::Version() { Raise(ErrNo::NotSupported, QStringLiteral("Object doesn't support this property or method")); }
