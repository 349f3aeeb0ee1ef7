#pragma once
// Jet's on-disk column types and what the data-access layer calls them.

#include <QtGlobal>

namespace JetTypes {

// The data-access type code of a Jet column type; 0 for a type it has no
// code for (the complex and attachment columns of later formats).
qint16 DaoType(int jetType);
// The data-access Size of a field: characters for text, bytes for binary,
// the storage size of fixed types, 0 for memo and long binary.
qint32 DaoSize(qint16 daoType, qint32 declaredSize);

} // namespace JetTypes
