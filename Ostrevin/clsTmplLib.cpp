#include "clsTmplLib.h"

#include "TmplFiles.h"
#include "clsItemLibFlow.h"
#include "clsMousePointer.h"
#include "clsSFDatabase.h"
#include "clsStore.h"

// What the template library does its own way within the library flow.
struct TmplLibPolicy {
    static inline const QString& kItemType = TmplFiles::kItemType;
    static inline const QString& kLibType = TmplFiles::kLibType;
    static inline const QString& kItemSection = TmplFiles::kTemplateSection;

    static constexpr const char* kItemFilter = "Template (*.qmt)|*.qmt|All Files (*.*)|*.*";
    static constexpr qint32 kSaveFlags = cdlOFNPathMustExist | cdlOFNHideReadOnly | cdlOFNOverwritePrompt; // 0x806
    // Several templates may be added at once.
    static constexpr LibraryDialog kAddDialog{"qmt", "Add Template", kItemFilter,
                                              cdlOFNExplorer | cdlOFNFileMustExist | cdlOFNPathMustExist |
                                                  cdlOFNAllowMultiselect | cdlOFNHideReadOnly}; // 0x81A04
    static constexpr LibraryDialog kSaveItemDialog{"qmt", "Save Template - ", kItemFilter, kSaveFlags};
    static constexpr LibraryDialog kSaveLibDialog{"qtl", "Save Template Library - ",
                                                  "Template Library (*.qtl)|*.qtl|All Files (*.*)|*.*", kSaveFlags};

    // Unlike the data-object library's, the load questions quote the library's name.
    static constexpr LibraryMessages kMessages{
        .notValid = "'%1' is not a valid Template file.",
        .alreadyInLibrary = "Template '%1' is already in this library.",
        .notValidContinue = "'%1' is not a valid Template file. Do you want to continue loading library '%2'?",
        .notFoundContinue = "File '%1' is not found. Do you want to continue loading library '%2'?",
        .alreadyExists = "Template '%1' already exists. Please select another name.",
    };
    static constexpr const char* kNoSuchItem = "There is no template '%1' in this library.";
    static constexpr const char* kSaveItemProc = "SaveTmpl";

    // A blank entry of a template library file is passed over; the list goes on.
    static constexpr bool kBlankEntryEndsList = false;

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
