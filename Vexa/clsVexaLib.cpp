#include "clsVexaLib.h"

#include "RuntimeText.h"
#include "VexaFiles.h"
#include "clsItemLibFlow.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsStore.h"

// What the data-object library does its own way within the library flow.
struct VexaLibPolicy {
    static inline const LibraryFormat& kFormat = VexaFiles::kFormat;
    // One data object is added at a time; a blank entry ends the list of a
    // library file; the load questions name the library as it stands.
    static constexpr ItemLibRules kRules{"SaveVexa", eAddFiles::One, eBlankEntry::EndsList, "%2"};

    // The WHERE clause, the kind and, for a data object that has no fields
    // yet, the fields.
    static void ReadItem(clsVexa& v, const clsStore& oStore) {
        using namespace VexaFiles;
        if (!v.VexaFlds())
            v.setVexaFlds(std::make_shared<colVexaFlds>());
        const auto& flds = v.VexaFlds();
        if (flds->Count() > 0)
            return;
        v.setWhereClause(oStore.ReadValue(kWhereSection, kTextKey));
        v.setVexaType(static_cast<eVexaType>(CLng(oStore.ReadValue(kDataObjectSection, kTypeKey))));
        const auto& keys = FieldKeys();
        const auto& names = FieldKeyNames();
        FieldPaths paths(oStore.File());
        QString section;
        for (qint32 n = 1;; ++n) {
            clsPulse::Beat();
            FieldSection(n, section);
            const QString name = oStore.ReadValue(section, kFieldNameKey);
            if (IsBlank(name))
                break;
            const auto fld = flds->Add(name);
            for (size_t i = 0; i < keys.size(); ++i)
                keys[i].fromText(*fld, paths.Read(keys[i], oStore.ReadValue(section, names[i])));
        }
    }
};

template class clsItemLib<clsVexa, colVexas, VexaLibPolicy>;

QString clsVexaLib::AddVexa(clsCommonDialog& C) {
    QStringList added;
    AddItems(C, added);
    return added.value(0);
}

void clsVexaLib::InitFlds(const QString& sName, const clsStore& oStore) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    VexaLibPolicy::ReadItem(*ItemNamed(sName), oStore);
}
