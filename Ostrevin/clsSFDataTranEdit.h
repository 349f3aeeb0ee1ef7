#pragma once
// The editor behind the data type translations dialog: it loads the custom
// smart fields with their translations, keeps the smart-field database open
// while it lives, and creates, saves and deletes custom smart fields there.

#include "colSFs.h"

#include <QString>
#include <memory>

class clsSFDatabase;

class clsSFDataTranEdit {
public:
    clsSFDataTranEdit();
    ~clsSFDataTranEdit();
    clsSFDataTranEdit(const clsSFDataTranEdit&) = delete;
    clsSFDataTranEdit& operator=(const clsSFDataTranEdit&) = delete;

    // Deletes the smart field and its translations, both or neither; false
    // when the database refused.
    bool DeleteDataTrans(const QString& sName);
    // Adds a custom smart field with an empty translation for every data
    // type, both in one transaction. A name the database already holds, in
    // any letter case, is refused with a message and gives false.
    bool NewDataTrans(const QString& sName);
    // Writes the translations held for sName back, all or none; false when
    // the database refused or a stored data type has no translation here.
    bool SaveDataTrans(const QString& sName);
    // The custom smart fields, each with its translations sorted by data type.
    const std::shared_ptr<colSFs>& SFs() const { return m_sfs; }
    // Opens the database, keeps it, and fills SFs. Called once, first.
    void LoadDataTrans();

private:
    std::unique_ptr<clsSFDatabase> m_db;
    std::shared_ptr<colSFs> m_sfs = std::make_shared<colSFs>();
};
