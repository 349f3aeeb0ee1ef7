#include "clsSFDataTranEdit.h"

#include "Err.h"
#include "MsgBox.h"
#include "clsMousePointer.h"
#include "clsSFDatabase.h"

#include <QSqlQuery>

clsSFDataTranEdit::clsSFDataTranEdit() = default;
clsSFDataTranEdit::~clsSFDataTranEdit() = default;

void clsSFDataTranEdit::LoadDataTrans() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    m_db = std::make_unique<clsSFDatabase>();
    QSqlQuery rows =
        m_db->Run(QStringLiteral("SELECT sf_name, sf_help, sf_custom FROM tb_smart_flds ORDER BY rowid"));
    while (rows.next()) {
        // Only custom smart fields have translations to edit; Null is not True.
        const QVariant custom = rows.value(2);
        if (custom.isNull() || !clsSFDatabase::ToBool(custom, QStringLiteral("sf_custom")))
            continue;
        auto sf = m_sfs->Add(clsSFDatabase::ToName(rows.value(0), QStringLiteral("sf_name")));
        sf->setHelp(clsSFDatabase::NullToEmpty(rows.value(1)));
        sf->setCustom(true);
        m_db->FillDataTrans(*sf, true);
    }
}

bool clsSFDataTranEdit::NewDataTrans(const QString& sName) {
    if (!m_db)
        Raise(ErrNo::SFObjectNotSet, QStringLiteral("The smart-field database is not open."));

    // Every later catalogue load would stop at a second smart field of the
    // same name, so a taken name, built-in or custom, is refused here.
    {
        QSqlQuery names = m_db->Run(QStringLiteral("SELECT sf_name FROM tb_smart_flds"));
        const QString wanted = sName.toCaseFolded();
        while (names.next()) {
            if (names.value(0).toString().toCaseFolded() == wanted) {
                MsgBox(
                    QStringLiteral("Smart Field '%1' already exists. Please select another name.").arg(sName),
                    vbOKOnly | vbInformation);
                return false;
            }
        }
    }

    // Both statements or neither: a smart field without its translation rows
    // would be half made. An empty text binds as '', a null QString as Null.
    const QString empty = QStringLiteral("");
    {
        clsSFDatabase::Transaction trans(*m_db);
        m_db->Run(
            QStringLiteral("INSERT INTO tb_smart_flds ( sf_name, sf_help, sf_custom ) VALUES ( ?, ?, ? )"),
            {sName, empty, true});
        m_db->Run(QStringLiteral("INSERT INTO tb_sf_data_trans ( sf_name, sf_data_type, sf_trans ) "
                                 "SELECT ? AS Expr1, tb_data_types.data_type, ? AS Expr2 FROM tb_data_types "
                                 "ORDER BY rowid"),
                  {sName, empty});
        trans.Commit();
    }

    auto sf = m_sfs->Add(sName);
    sf->setHelp(QString());
    sf->setCustom(true);
    m_db->FillDataTrans(*sf, true);
    return true;
}

bool clsSFDataTranEdit::SaveDataTrans(const QString& sName) {
    try {
        if (!m_db)
            return false;
        auto sf = m_sfs->Item(sName);
        if (!sf || !sf->DataTrans())
            Raise(ErrNo::InvalidArgument);
        clsSFDatabase::Transaction trans(*m_db);
        {
            QSqlQuery rows = m_db->Run(QStringLiteral("SELECT rowid, sf_data_type FROM tb_sf_data_trans "
                                                      "WHERE sf_name = ? ORDER BY sf_data_type"),
                                       {sName});
            while (rows.next()) {
                // A stored data type without a translation here fails the whole save.
                auto tran = sf->DataTrans()->Item(rows.value(1).toString());
                if (!tran)
                    Raise(ErrNo::InvalidArgument);
                m_db->Run(QStringLiteral("UPDATE tb_sf_data_trans SET sf_trans = ? WHERE rowid = ?"),
                          {tran->Translation(), rows.value(0)});
            }
        }
        trans.Commit();
        return true;
    } catch (...) {
        return false; // rolled back; the dialog tells the user
    }
}

bool clsSFDataTranEdit::DeleteDataTrans(const QString& sName) {
    try {
        if (!m_db)
            return false;
        clsSFDatabase::Transaction trans(*m_db);
        m_db->Run(QStringLiteral("DELETE FROM tb_smart_flds WHERE sf_name = ?"), {sName});
        m_db->Run(QStringLiteral("DELETE FROM tb_sf_data_trans WHERE sf_name = ?"), {sName});
        trans.Commit();
        if (m_sfs->Item(sName))
            m_sfs->Remove(sName);
        return true;
    } catch (...) {
        return false; // rolled back; the dialog tells the user
    }
}
