#pragma once
// What a field's data type becomes in generated code: the type text of
// "%FLD_TYPE%" and its sisters, and the translation a custom smart field takes
// for the field's data type.

#include <QString>
#include <optional>

class clsSF;
class clsVexaFld;

class clsDataTypeText {
public:
    // DataType, with "(DataLength)" for the sized types.
    static QString TypeText(const clsVexaFld& fld);
    // The key a data type is looked up under ("nvarchar" -> "varchar" ...).
    static QString LookupKey(const QString& dataType);
    // Whether a translation for this data type takes the length in place of "#".
    static bool UsesLength(const QString& dataType);
    // The custom smart field's text for this data type and length; none when no
    // translation matches (the smart field's name then stays as written).
    static std::optional<QString> Translation(const clsSF& sf, const QString& dataType, const QString& dataLength);
};
