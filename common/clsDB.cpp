/*
 * Raises NotSupported for whichever member a reader leaves unoverridden.
 */
#include "clsDB.h"

#include "Err.h"

// Raise must not return: no value follows.
QString clsDB::DBName() { Raise(ErrNo::NotSupported); }

QString clsDB::Version() { Raise(ErrNo::NotSupported); }
