#include "clsTmplLib.h"

#include "TmplFiles.h"
#include "clsItemLibFlow.h"
#include "clsMousePointer.h"
#include "clsSFDatabase.h"
#include "clsStore.h"

// What the template library does its own way within the library flow.
struct TmplLibPolicy {
    static inline const LibraryFormat& kFormat = TmplFiles::kFormat;
    // Several templates may be added at once; a blank entry of a library
    // file is passed over; the load questions quote the library's name.
    static constexpr ItemLibRules kRules{"SaveTmpl", eAddFiles::Several, eBlankEntry::Skipped, "'%2'"};

    // A template's text.
    static void ReadItem(clsTmpl& t, const clsStore& oStore) {
        t.setText(oStore.ReadValue(TmplFiles::kTemplateSection, TmplFiles::kTextKey));
    }
};

template class clsItemLib<clsTmpl, colTmpls, TmplLibPolicy>;

bool clsTmplLib::AddTmpl(clsCommonDialog& C, QStringList& sNames) {
    sNames = QStringList{QString()};
    AddItems(C, sNames);
    return sNames.size() > 1;
}

void clsTmplLib::InitSF() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    m_sfs = std::make_shared<colSFs>();
    clsSFDatabase db;
    QSqlQuery rows =
        db.Run(QStringLiteral("SELECT sf_name, sf_help, sf_custom FROM tb_smart_flds ORDER BY rowid"));
    while (rows.next()) {
        auto sf = m_sfs->Add(clsSFDatabase::ToName(rows.value(0), QStringLiteral("sf_name")));
        sf->setHelp(clsSFDatabase::NullToEmpty(rows.value(1)));
        sf->setCustom(clsSFDatabase::ToBool(rows.value(2), QStringLiteral("sf_custom")));
        if (sf->Custom())
            db.FillDataTrans(*sf, false);
    }
}

bool clsTmplLib::InitLib(const clsStore* oLibStore) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    const bool loaded = LoadItems(oLibStore);
    // The catalogue is loaded in every case, also for a new library without a file.
    InitSF();
    return loaded;
}
