#include "clsGenContext.h"

#include "clsVexa.h"
#include "colSFs.h"

clsGenContext::clsGenContext(const colSFs& sfs, const clsVexa& vexa, bool usePlans,
                             std::unique_ptr<clsFldLoopWriter::PlanCache> plans)
    : SFs(sfs), Vexa(vexa), UsePlans(usePlans), Plans(std::move(plans)) {
    if (!Plans)
        Plans = std::make_unique<clsFldLoopWriter::PlanCache>();
    const auto& flds = vexa.VexaFlds();
    if (flds) {
        Flds.reserve(size_t(flds->Count()));
        FldMarks.reserve(size_t(flds->Count()));
        // Fields come table by table: a name like the one before needs no new look-up.
        QString name;
        std::vector<int>* fieldsOfTable = nullptr;
        for (const auto& f : *flds) {
            if (!fieldsOfTable || f->TableName() != name) {
                name = f->TableName();
                fieldsOfTable = &m_byTable[name.toLower()];
            }
            fieldsOfTable->push_back(int(Flds.size()));
            Flds.push_back(f.get());
            FldMarks.push_back(clsFldLoopWriter::Marks(*f));
        }
    }
    for (const auto& sf : sfs)
        if (sf->Custom() && !sf->Name().isEmpty())
            Customs.push_back(sf.get());
    Translations.SetShape(Flds.size(), Customs.size());
    Plans->Prepare(Customs);
}

const std::vector<int>& clsGenContext::FieldsOfTable(const QString& table) const {
    static const std::vector<int> none;
    auto it = m_byTable.constFind(table.toLower());
    return it == m_byTable.constEnd() ? none : *it;
}
