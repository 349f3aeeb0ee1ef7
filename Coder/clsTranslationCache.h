#pragma once
#include <QString>
#include <optional>
#include <vector>

class clsSF;
class clsVexaFld;

// Translations of one generation, remembered per smart field and data type:
// thousands of fields share a handful of types, and a generation a handful of
// custom smart fields, so short lists walked in order beat hashing the names.
class clsTranslationCache {
public:
    std::optional<QString> Get(const clsSF& sf, const clsVexaFld& fld);

private:
    struct ForType {
        QString dataType;
        bool usesLength = false;
        std::optional<QString> text;                                          // when the length plays no part
        std::vector<std::pair<QString, std::optional<QString>>> byLength;     // when it does
    };
    struct ForSF {
        const clsSF* sf;
        std::vector<ForType> types;
    };
    std::vector<ForSF> m_cache;
};
