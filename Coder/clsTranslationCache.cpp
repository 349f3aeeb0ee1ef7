#include "clsTranslationCache.h"

#include "clsDataTypeText.h"
#include "clsVexaFld.h"

std::optional<QString> clsTranslationCache::Get(const clsSF& sf, const clsVexaFld& fld) {
    ForSF* forSF = nullptr;
    for (ForSF& s : m_cache)
        if (s.sf == &sf)
            forSF = &s;
    if (!forSF)
        forSF = &m_cache.emplace_back(ForSF{&sf, {}});
    const QString dt = fld.DataType();
    ForType* forType = nullptr;
    for (ForType& t : forSF->types)
        if (t.dataType == dt)
            forType = &t;
    if (!forType) {
        ForType t;
        t.dataType = dt;
        t.usesLength = clsDataTypeText::UsesLength(dt);
        if (!t.usesLength)
            t.text = clsDataTypeText::Translation(sf, dt, QString());
        forType = &forSF->types.emplace_back(std::move(t));
    }
    if (!forType->usesLength)
        return forType->text;
    const QString len = fld.DataLength();
    for (const auto& [l, text] : forType->byLength)
        if (l == len)
            return text;
    auto t = clsDataTypeText::Translation(sf, dt, len);
    forType->byLength.emplace_back(len, t);
    return t;
}
