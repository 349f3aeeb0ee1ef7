#pragma once
// The smart-field database "sf.qms" in the data folder: an SQLite file with
// the tables tb_smart_flds, tb_sf_data_trans and tb_data_types. When the
// folder has none, the delivered one is built from its creation script
// (sf.qms.sql); an existing file is never replaced.
//
// Every value goes into a statement as a bound parameter.

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace ErrNo {
constexpr qint32 SFObjectNotSet = 91;      // no database open yet
constexpr qint32 SFInvalidUseOfNull = 94;  // Null where a name or flag is needed
constexpr qint32 SFStatementFailed = 3000; // the database refused a statement
constexpr qint32 SFDuplicateValue = 3022;  // a name or data type that is already stored
constexpr qint32 SFFileNotFound = 3024;    // sf.qms is missing and cannot be created
constexpr qint32 SFNotADatabase = 3049;    // sf.qms is unreadable or lacks a table
} // namespace ErrNo

class clsSF;

class clsSFDatabase {
public:
    // Opens the data folder's sf.qms, creating the delivered one first when
    // there is none. Raises 3024 or 3049 with a message naming the file.
    clsSFDatabase();
    ~clsSFDatabase();
    clsSFDatabase(const clsSFDatabase&) = delete;
    clsSFDatabase& operator=(const clsSFDatabase&) = delete;

    static QString FilePath();
    // Builds the delivered database at `path` unless a file is there already.
    static void CreateDelivered(const QString& path);

    // Prepares, binds `values` in order and runs `sql`; raises 3000 (3022 for a
    // value that a key refuses). The result reads forward only.
    QSqlQuery Run(const QString& sql, const QVariantList& values = {}) const;

    const QString& Path() const { return m_path; }

    // Adds the stored translations of the custom smart field `sf` to its
    // DataTrans: sorted by data type, or in stored order.
    void FillDataTrans(clsSF& sf, bool sorted) const;

    // Begins a transaction; rolls it back when it ends uncommitted.
    class Transaction {
    public:
        explicit Transaction(const clsSFDatabase& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        const clsSFDatabase& m_db;
        bool m_open = false;
    };

    // Null reads as the empty text.
    static QString NullToEmpty(const QVariant& v);
    // A stored flag; Null raises 94 naming `column`.
    static bool ToBool(const QVariant& v, const QString& column);
    // A stored name; Null raises 94 naming `column`.
    static QString ToName(const QVariant& v, const QString& column);

private:
    QString m_path;
    QString m_connection;
};
