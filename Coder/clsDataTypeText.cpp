/*
 * Turns a field's data type into text for generated code, either the type with its length or a
 * smart field's translation. UsesLength and Translation both go through LookupKey, so "nvarchar"
 * shares the entries of "varchar", while TypeText keeps the type as the field spells it.
 */
#include "clsDataTypeText.h"

#include "clsSF.h"
#include "clsVexaFld.h"

#include <QStringList>

namespace {
// Types whose type text carries the length.
const QStringList kSizedTypes = {"char",    "nchar",   "varchar", "nvarchar", "binary",   "varbinary", "varchar2",
                                 "integer", "raw",     "decimal", "numeric",  "decimaln", "numericn"};
// Keys whose translation takes the length in place of "#".
const QStringList kLengthKeys = {"char",     "varchar",   "binary",   "varbinary", "varchar2",     "raw",
                                 "decimal",  "numeric",   "decimaln", "numericn",  "dbBinary",     "dbChar",
                                 "dbDecimal", "dbLongBinary", "dbMemo", "dbNumeric", "dbText", "dbVarBinary"};
} // namespace

QString clsDataTypeText::TypeText(const clsVexaFld& fld) {
    const QString dt = fld.DataType();
    if (kSizedTypes.contains(dt.toLower()))
        return dt + u'(' + fld.DataLength() + u')';
    return dt;
}

// The comparisons are case-sensitive: "nvarchar" becomes "varchar", but "NVarChar" comes back
// unchanged.
QString clsDataTypeText::LookupKey(const QString& dataType) {
    if (dataType == u"uniqueidentifier")
        return QStringLiteral("int");
    if (dataType == u"nchar" || dataType == u"nvarchar" || dataType == u"ntext")
        return dataType.mid(1);
    return dataType;
}

bool clsDataTypeText::UsesLength(const QString& dataType) {
    return kLengthKeys.contains(LookupKey(dataType), Qt::CaseInsensitive);
}

std::optional<QString> clsDataTypeText::Translation(const clsSF& sf, const QString& dataType,
                                                    const QString& dataLength) {
    const QString key = LookupKey(dataType);
    // A field without a data type has no translation: every stored type would "begin with" it.
    if (key.isEmpty() || !sf.DataTrans())
        return std::nullopt;
    for (const auto& tran : *sf.DataTrans()) {
        QStringView dt = tran->DataType();
        if (dt.endsWith(u':'))
            dt.chop(1);
        // The stored type need only begin with the key, and the first match in list order wins:
        // "int" also takes an entry "integer:", so the order of the entries matters.
        if (dt.size() >= key.size() && dt.left(key.size()).compare(key, Qt::CaseInsensitive) == 0) {
            QString t = tran->Translation();
            // The key is tested, not the type as given: "nvarchar" with length 50 turns
            // "String(#)" into "String(50)". For other keys a "#" stays.
            if (kLengthKeys.contains(key, Qt::CaseInsensitive))
                t.replace(u'#', dataLength);
            return t;
        }
    }
    return std::nullopt;
}
