#include "clsTranslationCache.h"

#include "clsDataTypeText.h"
#include "clsVexaFld.h"

std::optional<QString> clsTranslationCache::Get(const clsSF& sf, const clsVexaFld& fld) {
    const QString dt = fld.DataType();
    auto& forSF = m_cache[&sf];
    auto it = forSF.find(dt);
    if (it == forSF.end()) {
        ForType t;
        t.usesLength = clsDataTypeText::UsesLength(dt);
        if (!t.usesLength)
            t.text = clsDataTypeText::Translation(sf, dt, QString());
        it = forSF.insert(dt, t);
    }
    if (!it->usesLength)
        return it->text;
    const QString len = fld.DataLength();
    auto jt = it->byLength.constFind(len);
    if (jt != it->byLength.constEnd())
        return *jt;
    auto t = clsDataTypeText::Translation(sf, dt, len);
    it->byLength.insert(len, t);
    return t;
}
