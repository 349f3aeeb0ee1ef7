/*
 * Translates numeric codes into constant names by searching fixed tables. Find serves the codes
 * that stand for one thing and wants an exact match; FlagNames serves the attribute values and
 * collects a name for each entry that shares a bit with the value. The public functions choose the
 * table and decide what a miss becomes: an empty text, the number itself or "None".
 */
#include "JetNames.h"

#include <array>

namespace {

// The code is an exact value in the first three tables and a bit mask in the flag tables, so each
// table must go to the helper that reads it that way.
struct CodeName {
    qint32 code;
    const char* name;
};

// The codes have gaps (12 is followed by 15), so the table is searched, not indexed.
constexpr std::array kDataTypes{
    CodeName{1, "dbBoolean"},   CodeName{2, "dbByte"},      CodeName{3, "dbInteger"},
    CodeName{4, "dbLong"},      CodeName{5, "dbCurrency"},  CodeName{6, "dbSingle"},
    CodeName{7, "dbDouble"},    CodeName{8, "dbDate"},      CodeName{9, "dbBinary"},
    CodeName{10, "dbText"},     CodeName{11, "dbLongBinary"}, CodeName{12, "dbMemo"},
    CodeName{15, "dbGUID"},     CodeName{16, "dbBigInt"},   CodeName{17, "dbVarBinary"},
    CodeName{18, "dbChar"},     CodeName{19, "dbNumeric"},  CodeName{20, "dbDecimal"},
    CodeName{21, "dbFloat"},    CodeName{22, "dbTime"},     CodeName{23, "dbTimeStamp"},
};

constexpr std::array kDirections{
    CodeName{1, "dbParamInput"},
    CodeName{2, "dbParamOutput"},
    CodeName{3, "dbParamInputOutput"},
    CodeName{4, "dbParamReturnValue"},
};

// Here 0 is a real entry, which only an exact match can find; a bit test would never hit it.
constexpr std::array kQueryTypes{
    CodeName{0, "dbQSelect"},    CodeName{16, "dbQCrosstab"},       CodeName{32, "dbQDelete"},
    CodeName{48, "dbQUpdate"},   CodeName{64, "dbQAppend"},         CodeName{80, "dbQMakeTable"},
    CodeName{96, "dbQDDL"},      CodeName{112, "dbQSQLPassThrough"}, CodeName{128, "dbQSetOperation"},
    CodeName{144, "dbQSPTBulk"}, CodeName{160, "dbQCompound"},      CodeName{224, "dbQProcedure"},
    CodeName{240, "dbQAction"},
};

// Flag tables in the order their names are listed, which is not value order.
constexpr std::array kRelationFlags{
    CodeName{0x1, "dbRelationUnique"},
    CodeName{0x2, "dbRelationDontEnforce"},
    CodeName{0x4, "dbRelationInherited"},
    CodeName{0x100, "dbRelationUpdateCascade"},
    CodeName{0x1000, "dbRelationDeleteCascade"},
    CodeName{0x1000000, "dbRelationLeft"},
    CodeName{0x2000000, "dbRelationRight"},
};

// Entry order is output order: 0x30000 gives "dbAttachSavePWD, dbAttachExclusive", the higher bit
// first. The cast in the last entry is needed because braces refuse to narrow an unsigned value
// that does not fit qint32.
constexpr std::array kTableFlags{
    CodeName{0x1, "dbHiddenObject"},
    CodeName{0x20000, "dbAttachSavePWD"},
    CodeName{0x20000000, "dbAttachedODBC"},
    CodeName{0x40000000, "dbAttachedTable"},
    CodeName{0x10000, "dbAttachExclusive"},
    CodeName{static_cast<qint32>(0x80000002u), "dbSystemObject"}, // either of its two bits names it
};

constexpr std::array kFieldFlags{
    CodeName{0x1, "dbFixedField"},
    CodeName{0x2, "dbVariableField"},
    CodeName{0x10, "dbAutoIncrField"},
    CodeName{0x8000, "dbHyperlinkField"},
    CodeName{0x2000, "dbSystemField"},
    CodeName{0x20, "dbUpdatableField"},
};

// Returns a pointer to a string literal, which stays valid for the whole run, or nullptr when no
// entry matches.
template <typename Table>
const char* Find(const Table& table, qint32 code) {
    for (const auto& entry : table)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

// Bits without an entry are dropped silently: with the field table 0x111 gives "dbFixedField,
// dbAutoIncrField", and 0x100 leaves no trace.
template <typename Table>
QString FlagNames(const Table& table, qint32 value) {
    QString names;
    for (const auto& entry : table) {
        // One shared bit is enough, so a mask of two bits is named once, whether one or both are
        // set.
        if ((value & entry.code) != 0) {
            if (!names.isEmpty())
                names += QStringLiteral(", ");
            names += QLatin1String(entry.name);
        }
    }
    return names;
}

} // namespace

namespace JetNames {

QString DataTypeName(qint16 type) {
    const char* name = Find(kDataTypes, type);
    return name ? QLatin1String(name) : QString();
}

QString DirectionName(qint16 direction) {
    const char* name = Find(kDirections, direction);
    return name ? QLatin1String(name) : QString();
}

QString QueryTypeNames(qint16 type) {
    const char* name = Find(kQueryTypes, type);
    // An unknown type stays visible as its number: 33 gives "33", not the name for 32.
    return name ? QString(QLatin1String(name)) : QString::number(type);
}

QString RelationAttributes(qint32 attributes) {
    const QString names = FlagNames(kRelationFlags, attributes);
    // "None" also covers a value whose set bits are all unlisted, such as 0x8.
    return names.isEmpty() ? QStringLiteral("None") : names;
}

QString TableAttributes(qint32 attributes) {
    const QString names = FlagNames(kTableFlags, attributes);
    return names.isEmpty() ? QStringLiteral("None") : names;
}

QString FieldAttributes(qint32 attributes) {
    return FlagNames(kFieldFlags, attributes);
}

} // namespace JetNames
