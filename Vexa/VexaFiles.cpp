#include "VexaFiles.h"

#include "RuntimeText.h"
#include "clsVexaFld.h"

namespace VexaFiles {

QString FieldSection(qint32 n) { return QStringLiteral("FIELD") + QString::number(n); }

namespace {
using TextGet = QString (clsVexaFld::*)() const;
using TextSet = void (clsVexaFld::*)(const QString&);
using FlagGet = bool (clsVexaFld::*)() const;
using FlagSet = void (clsVexaFld::*)(bool);

// A text property is stored and read as it stands.
template <TextGet Get, TextSet Set>
constexpr FieldKey Text(const char* key) {
    return {key, [](const clsVexaFld& f) { return (f.*Get)(); }, [](clsVexaFld& f, const QString& s) { (f.*Set)(s); }};
}

// A flag is stored as "True"/"False"; a number is accepted too (non-zero is true).
template <FlagGet Get, FlagSet Set>
constexpr FieldKey Flag(const char* key) {
    return {key, [](const clsVexaFld& f) { return CStr((f.*Get)()); },
            [](clsVexaFld& f, const QString& s) { (f.*Set)(CBool(s)); }};
}
} // namespace

const std::array<FieldKey, 18>& FieldKeys() {
    static const std::array<FieldKey, 18> keys = {{
        Text<&clsVexaFld::TableName, &clsVexaFld::setTableName>("TableName"),
        Text<&clsVexaFld::QueryName, &clsVexaFld::setQueryName>("QueryName"),
        Text<&clsVexaFld::FieldName, &clsVexaFld::setFieldName>("FieldName"),
        // The number at the start of the text, rounded half to even; 0 when there is none.
        FieldKey{"Position", [](const clsVexaFld& f) { return QString::number(f.Position()); },
                 [](clsVexaFld& f, const QString& s) { f.setPosition(CLng(Val(s))); }},
        Text<&clsVexaFld::DataType, &clsVexaFld::setDataType>("DataType"),
        Text<&clsVexaFld::DataLength, &clsVexaFld::setDataLength>("DataLength"),
        Text<&clsVexaFld::Precision, &clsVexaFld::setPrecision>("Precision"),
        Text<&clsVexaFld::DBScale, &clsVexaFld::setDBScale>("DBScale"),
        Flag<&clsVexaFld::AllowNull, &clsVexaFld::setAllowNull>("AllowNull"),
        Flag<&clsVexaFld::Identity, &clsVexaFld::setIdentity>("Identity"),
        Flag<&clsVexaFld::ForeignKey, &clsVexaFld::setForeignKey>("ForeignKey"),
        Flag<&clsVexaFld::PrimaryKey, &clsVexaFld::setPrimaryKey>("PrimaryKey"),
        Text<&clsVexaFld::Owner, &clsVexaFld::setOwner>("Owner"),
        Text<&clsVexaFld::DBName, &clsVexaFld::setDBName>("DBName"),
        Text<&clsVexaFld::DataSourceName, &clsVexaFld::setDataSourceName>("DataSourceName"),
        Text<&clsVexaFld::FieldType, &clsVexaFld::setFieldType>("FieldType"),
        Text<&clsVexaFld::Direction, &clsVexaFld::setDirection>("Direction"),
        Text<&clsVexaFld::ParentType, &clsVexaFld::setParentType>("ParentType"),
    }};
    return keys;
}

} // namespace VexaFiles
