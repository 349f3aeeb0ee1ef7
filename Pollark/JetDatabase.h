#pragma once
// An Access database file (Jet 3, Jet 4, and the .accdb formats as far as
// libmdb reads them), opened read-only: its tables, queries and relations
// with their fields, indexes, parameters and properties. The catalogue is
// read whole when the file opens, in a child process (JetCatalogProcess);
// the file is not held open afterwards.

#include "JetCollection.h"
#include "clsDBConn.h"
#include "JetProperties.h"
#include "JetQueryDef.h"
#include "JetRelation.h"
#include "JetTableDef.h"

#include <QString>
#include <memory>

class JetDatabase : public clsDBConn {
public:
    // Opens the file read-only. Raises 3024 for a missing file, 3044 for a
    // path that is not a file, 3051 for a file it may not read, 3343 for a
    // file that is not an Access database and 3031 when the file carries a
    // database password that `password` does not match.
    static std::shared_ptr<JetDatabase> Open(const QString& path, const QString& password = {});

    // What the catalogue reader fills in.
    struct Catalogue {
        QString version;
        JetCollection<JetTableDef> tableDefs;
        JetCollection<JetQueryDef> queryDefs;
        JetCollection<JetRelation> relations;
        JetProperties properties;
    };
    // An open database over a catalogue made in memory, for the cases that
    // no fixture file holds.
    static std::shared_ptr<JetDatabase> FromCatalogue(const QString& name, Catalogue catalogue);

    // The path the database was opened with.
    QString Name() const;
    // The engine version of the file's format: "3.0", "4.0", "12.0" …
    QString Version() const;
    const JetCollection<JetTableDef>& TableDefs() const;
    const JetCollection<JetQueryDef>& QueryDefs() const;
    const JetCollection<JetRelation>& Relations() const;
    const JetProperties& Properties() const;

    // After Close every member but IsOpen and Connect raises 3420.
    void Close() override;
    bool IsOpen() const override { return m_open; }
    // The file path, for the workspace file.
    QString Connect() const override { return m_name; }

private:
    JetDatabase() = default;
    void CheckOpen() const;

    bool m_open = false;
    QString m_name;
    Catalogue m_catalogue;
};
