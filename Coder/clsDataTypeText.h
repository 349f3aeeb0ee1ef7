#pragma once
// What a field's data type becomes in generated code: the type text of
// "%FLD_TYPE%" and its sisters, and the translation a custom smart field takes
// for the field's data type.

#include <QHash>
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
    // The custom smart field's text for this data type and length; none when no
    // translation matches (the smart field's name then stays as written).
    static std::optional<QString> Translation(const clsSF& sf, const QString& dataType, const QString& dataLength);
};

// Translations of one generation, remembered per smart field and data type:
// thousands of fields share a handful of types.
class clsTranslationCache {
public:
    std::optional<QString> Get(const clsSF& sf, const clsVexaFld& fld);

private:
    struct ForType {
        bool usesLength = false;
        std::optional<QString> text;                          // when the length plays no part
        QHash<QString, std::optional<QString>> byLength;      // when it does
    };
    QHash<const clsSF*, QHash<QString, ForType>> m_cache;
};
