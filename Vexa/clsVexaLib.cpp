#include "clsVexaLib.h"

#include "RuntimeText.h"
#include "VexaFiles.h"
#include "clsItemLibFlow.h"
#include "clsMousePointer.h"
#include "clsStore.h"

// What the data-object library does its own way within the library flow.
struct VexaLibPolicy {
    static inline const QString& kItemType = VexaFiles::kItemType;
    static inline const QString& kLibType = VexaFiles::kLibType;
    static inline const QString& kItemSection = VexaFiles::kDataObjectSection;

    static constexpr const char* kItemFilter = "Data Object (*.qmd)|*.qmd|All Files (*.*)|*.*";
    static constexpr LibraryDialog kAddDialog{"qmd", "Add Data Object", kItemFilter,
                                              cdlOFNFileMustExist | cdlOFNPathMustExist | cdlOFNHideReadOnly};
    static constexpr LibraryDialog kSaveItemDialog{"qmd", "Save Data Object - ", kItemFilter,
                                                   cdlOFNPathMustExist | cdlOFNHideReadOnly | cdlOFNOverwritePrompt};
    static constexpr LibraryDialog kSaveLibDialog{"qol", "Save Data Object Library - ",
                                                  "Data Object Library (*.qol)|*.qol|All Files (*.*)|*.*",
                                                  cdlOFNPathMustExist | cdlOFNHideReadOnly | cdlOFNOverwritePrompt};

    static constexpr LibraryMessages kMessages{
        .notValid = "'%1' is not a valid Data Object file.",
        .alreadyInLibrary = "Data Object '%1' is already in this library.",
        .notValidContinue = "'%1' is not a valid Data Object file. Do you want to continue loading library %2?",
        .notFoundContinue = "File '%1' is not found. Do you want to continue loading library %2?",
        .alreadyExists = "Data Object '%1' already exists. Please select another name.",
    };
    static constexpr const char* kNoSuchItem = "There is no data object '%1' in this library.";
    static constexpr const char* kSaveItemProc = "SaveVexa";

    // A blank entry ends the list of a data-object library file.
    static constexpr bool kBlankEntryEndsList = true;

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
        for (qint32 n = 1;; ++n) {
            const QString section = FieldSection(n);
            const QString name = oStore.ReadValue(section, kFieldNameKey);
            if (IsBlank(name))
                break;
            const auto fld = flds->Add(name);
            for (const auto& k : FieldKeys())
                k.fromText(*fld, oStore.ReadValue(section, QLatin1String(k.key)));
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
