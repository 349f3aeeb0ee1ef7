#include "clsVexa.h"

namespace {
template <typename Test>
qint32 CountIf(const colVexaFlds* flds, Test test) {
    qint32 n = 0;
    if (flds)
        for (const auto& f : *flds)
            if (test(*f))
                ++n;
    return n;
}
} // namespace

qint32 clsVexa::PrimaryKeyCount() const {
    return CountIf(m_flds.get(), [](const clsVexaFld& f) { return f.PrimaryKey(); });
}

qint32 clsVexa::ForeignKeyCount() const {
    return CountIf(m_flds.get(), [](const clsVexaFld& f) { return f.ForeignKey(); });
}

qint32 clsVexa::ParamCount() const {
    return CountIf(m_flds.get(), [](const clsVexaFld& f) { return f.Direction() == kDirectionInput; });
}

qint32 clsVexa::RsltColCount() const {
    return CountIf(m_flds.get(), [](const clsVexaFld& f) { return f.Direction() == kDirectionOutput; });
}

qint32 clsVexa::FldCountThisTable(qint32 kind, const QString& sTableName) const {
    if (kind < eAllFlds || kind > eForeignKeyFlds)
        return 0;
    const QString table = sTableName.toLower();
    return CountIf(m_flds.get(), [&](const clsVexaFld& f) {
        if (f.TableName().toLower() != table)
            return false;
        return kind == eAllFlds || (kind == ePrimaryKeyFlds && f.PrimaryKey()) ||
               (kind == eForeignKeyFlds && f.ForeignKey());
    });
}
