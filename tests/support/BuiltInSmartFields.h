#pragma once
// The built-in smart fields in the delivered catalogue's order, as tests
// expect them: written out here, apart from the creation script they check.

#include <QStringList>

const QStringList& BuiltInSmartFieldNames();
