#pragma once
// The sections, keys and fixed values of the data-object files: the item file
// (".qmd", one data object) and the library file (".qol", the list of items).
// The writer (clsVexa::Save, clsVexaLib::SaveLib) and the readers
// (clsVexaLib::InitFlds, InitLib, AddVexa) share this one description; the
// keys both kinds of library share come from LibraryFileKeys.

#include "LibraryFileKeys.h"

#include <QHash>
#include <QString>
#include <array>

class clsVexaFld;

namespace VexaFiles {

using namespace LibraryFileKeys;

// Item file.
inline const QString kItemType = QStringLiteral("Data Object");
inline const QString kDataObjectSection = QStringLiteral("DATAOBJECT");
inline const QString kWhereSection = QStringLiteral("WHERE");
inline const QString kTextKey = QStringLiteral("TEXT");
inline const QString kFieldNameKey = QStringLiteral("Name");

// Library file.
inline const QString kLibType = QStringLiteral("Data Object Library");

// Item files ".qmd", library files ".qol".
inline const LibraryFormat kFormat{kItemType, kLibType, kDataObjectSection, "qmd", "qol"};

// "FIELD1", "FIELD2", ...
QString FieldSection(qint32 n);
// The same into `into`, in the storage it has: a reader of many fields asks
// for each field's section without a new text each time.
void FieldSection(qint32 n, QString& into);

// One key of a field section after "Name": how the property becomes the
// stored text and how a stored text becomes the property again (the latter
// raises 13 where the text cannot be converted). A database key that is a
// file's path (an Access database) is stored relative to the item file.
struct FieldKey {
    const char* key;
    QString (*toText)(const clsVexaFld&);
    void (*fromText)(clsVexaFld&, const QString&);
    bool databasePath = false;
};
// The eighteen keys in the order they are written and read.
const std::array<FieldKey, 18>& FieldKeys();
// Their names as texts, in the same order.
const std::array<QString, 18>& FieldKeyNames();

// A key's text as the item file at itemFile stores it, and back: an absolute
// path becomes "./" or "../" and the path from the item file's folder, so that
// a folder of data objects and the database beside them can move together;
// any other text (an ODBC data source or database name) stays as it is.
QString StoredText(const FieldKey& key, const QString& itemFile, const QString& text);
QString ReadText(const FieldKey& key, const QString& itemFile, const QString& stored);

// StoredText and ReadText for the fields of one item file: a path that many
// fields name (every field of a table names the same database) is converted
// once.
class FieldPaths {
public:
    explicit FieldPaths(QString itemFile) : m_itemFile(std::move(itemFile)) {}
    // The text itself, or its conversion kept here: good until the next call.
    const QString& Stored(const FieldKey& key, const QString& text) { return Convert(key, text, m_stored, StoredText); }
    const QString& Read(const FieldKey& key, const QString& stored) { return Convert(key, stored, m_read, ReadText); }

private:
    using Conversion = QString (*)(const FieldKey&, const QString&, const QString&);
    const QString& Convert(const FieldKey& key, const QString& text, QHash<QString, QString>& done,
                           Conversion convert);

    QString m_itemFile;
    QHash<QString, QString> m_stored, m_read;
};

} // namespace VexaFiles
