#pragma once
// The workspace file (".qmw"): a store that lists the open libraries and
// databases by reference. Library and Access entries are paths relative to
// the workspace file; an ODBC entry is its data source, " - " and database,
// with the connect string kept without its password. Reading never runs
// anything: it only hands back the entries for the openers to check.

#include "FileType.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

class clsStore;

class clsWorkspaceFile {
public:
    struct Entry {
        QString name;      // a full path, or the ODBC database's key
        qint32 fileType = 0;
        QString connect;   // ODBC only
        // An entry the program did not understand: written back as it was
        // read, its text as `name` and its TYPE as `storedType`.
        bool asRead = false;
        QString storedType = {};
    };

    // A value of the file that is none of the program's own.
    struct Value {
        QString section, key, value;
    };

    // What reading a file found: the entries to reopen, in order, and the
    // entries passed over (a blank or unknown TYPE, an ODBC entry without a
    // connect string), by their text, as read, and why. Also the file's name
    // when someone gave it one (WORKSPACE/NAME other than the file's own
    // path), and every value the program does not write itself (keys and
    // sections of other programs or people), in the file's order.
    struct Contents {
        std::vector<Entry> entries;
        QStringList skipped;
        std::vector<Entry> unread;
        QStringList unreadWhy;
        QString name;
        std::vector<Value> kept;
    };

    static inline const QString kWorkspaceType = QStringLiteral("Workspace");

    // True when the store's VERSION/TYPE is "Workspace" exactly.
    static bool IsWorkspace(const clsStore& st);
    // The entries of a loaded store; paths made full against `file`. Entries
    // run from FILE1 to the first FILE key that is missing or blank.
    static Contents Read(const clsStore& st, const QString& file);
    // Writes the whole file; every connect string loses its password first.
    // Library entries without a file name are not written. Entries as read
    // are written after the others, with their text and TYPE unchanged.
    // WORKSPACE/NAME is `name`, or the file's path when it is empty; the kept
    // values follow everything else, each unless the program wrote its
    // section and key already.
    static void Write(const QString& file, const std::vector<Entry>& entries, const QString& name = {},
                      const std::vector<Value>& kept = {});
};
