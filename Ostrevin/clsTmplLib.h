#pragma once
// A template library: its templates, its smart-field catalogue and its ".qtl"
// file. Each template lives in an item file of its own (".qmt"); both are
// written through the keyed-value store. The program lends its file dialog
// (C) for the operations that ask for a file. Name, FileName, InitDir,
// FileType, Dirty and SaveLib come from clsItemLib.

#include "clsItemLib.h"
#include "colSFs.h"
#include "colTmpls.h"

#include <QString>
#include <QStringList>
#include <memory>

class clsCommonDialog;
class clsStore;
struct TmplLibPolicy;

extern template class clsItemLib<clsTmpl, colTmpls, TmplLibPolicy>;

class clsTmplLib : public clsItemLib<clsTmpl, colTmpls, TmplLibPolicy> {
public:
    // Lets the user choose template files and adds those that are templates
    // not yet in the library. sNames becomes {"", added names...}; true when
    // at least one was added.
    bool AddTmpl(clsCommonDialog& C, QStringList& sNames);

    // Rebuilds SFs from the smart-field database.
    void InitSF();

    bool RenameTmpl(const QString& sName, const QString& sNewName) { return RenameItem(sName, sNewName); }

    // Writes the template's item file, asking for its name when it has none.
    bool SaveTmpl(clsCommonDialog& C, const QString& sName) { return SaveItem(C, sName); }
    const std::shared_ptr<colTmpls>& Tmpls() const { return ItemList(); }
    bool RemoveTmpl(const QString& sName) { return RemoveItem(sName); }
    bool NewTmpl(const QString& sName) { return NewItem(sName); }

    // Loads the templates the opened library file lists (none without a
    // store), then the smart-field catalogue in every case. False without a
    // store or when the user stopped the load.
    bool InitLib(const clsStore* oLibStore = nullptr);

    const std::shared_ptr<colSFs>& SFs() const { return m_sfs; }

private:
    std::shared_ptr<colSFs> m_sfs = std::make_shared<colSFs>();
};
