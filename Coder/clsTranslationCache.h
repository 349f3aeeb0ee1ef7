#pragma once
#include <QHash>
#include <QString>
#include <optional>

class clsSF;
class clsVexaFld;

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
