#include "JetTypes.h"

#include <array>

namespace {

struct TypeRow {
    int jet;
    qint16 dao;
    qint32 size; // -1: the declared size counts
};

// Jet numeric (0x10) is the data-access decimal (20); the BigInt of later
// formats (0x13) is dbBigInt (16); both GUID kinds read as dbGUID.
constexpr std::array kTypes{
    TypeRow{0x01, 1, 1},   TypeRow{0x02, 2, 1},   TypeRow{0x03, 3, 2},   TypeRow{0x04, 4, 4},
    TypeRow{0x05, 5, 8},   TypeRow{0x06, 6, 4},   TypeRow{0x07, 7, 8},   TypeRow{0x08, 8, 8},
    TypeRow{0x09, 9, -1},  TypeRow{0x0a, 10, -1}, TypeRow{0x0b, 11, 0},  TypeRow{0x0c, 12, 0},
    TypeRow{0x0f, 15, 16}, TypeRow{0x10, 20, 16}, TypeRow{0x13, 16, 8},
};

} // namespace

namespace JetTypes {

qint16 DaoType(int jetType) {
    for (const auto& row : kTypes)
        if (row.jet == jetType)
            return row.dao;
    return 0;
}

qint32 DaoSize(qint16 daoType, qint32 declaredSize) {
    for (const auto& row : kTypes)
        if (row.dao == daoType)
            return row.size < 0 ? declaredSize : row.size;
    return declaredSize;
}

} // namespace JetTypes
