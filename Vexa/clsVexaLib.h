#pragma once
// A data-object library: its data objects, its ".qol" file and the item
// files (".qmd") of its data objects. The program lends its common dialog for
// the operations that ask for a file. The save operations report their own
// failures and give false; NewVexa and RemoveVexa give false without a word;
// the others raise their failures to the caller. Name, FileName, InitDir,
// FileType, Dirty and SaveLib come from clsItemLib.

#include "clsItemLib.h"
#include "colVexas.h"

#include <QString>
#include <memory>

class clsCommonDialog;
class clsStore;
struct VexaLibPolicy;

extern template class clsItemLib<clsVexa, colVexas, VexaLibPolicy>;

class clsVexaLib : public clsItemLib<clsVexa, colVexas, VexaLibPolicy> {
public:
    // Asks for an item file and adds its data object; its name, or "" when
    // nothing was added.
    QString AddVexa(clsCommonDialog& C);

    const std::shared_ptr<colVexas>& Vexas() const { return ItemList(); }

    // Renames a data object and rewrites its item file when it has one.
    bool RenameVexa(const QString& sName, const QString& sNewName) { return RenameItem(sName, sNewName); }
    // Writes a data object's item file, asking for a path the first time.
    bool SaveVexa(clsCommonDialog& C, const QString& sName) { return SaveItem(C, sName); }
    // Adds an empty data object under a free name.
    bool NewVexa(const QString& sName) { return NewItem(sName); }
    // Takes a data object out of the library; its item file stays on disk.
    bool RemoveVexa(const QString& sName) { return RemoveItem(sName); }
    // Fills a data object that has no fields yet from its opened item file.
    void InitFlds(const QString& sName, const clsStore& oStore);
    // Loads the data objects listed in the opened library file; false when
    // there is no store or the user stopped the load.
    bool InitLib(const clsStore* oLibStore) { return LoadItems(oLibStore); }
};
