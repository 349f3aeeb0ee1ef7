/*
 * Turns the fields of a data object into the sections, keys and texts of an item file, and back.
 * One table pairs each key with a getter and a setter, so writer and reader walk the same list in
 * the same order. Texts of database keys also pass through a path conversion relative to the item
 * file, and FieldPaths remembers each result so that a repeated path is converted once.
 */
#include "VexaFiles.h"

#include "RuntimeText.h"
#include "clsStore.h"
#include "clsVexaFld.h"

#include <QDir>

#include <charconv>

namespace VexaFiles {

QString FieldSection(qint32 n) { return QStringLiteral("FIELD") + QString::number(n); }

// Reuses the caller's buffer: with "FIELD9" in it and n = 10, the text is cut back to "FIELD" and
// "10" is appended. The buffer may start empty or hold other text, since a missing prefix is put
// back first.
void FieldSection(qint32 n, QString& into) {
    const QLatin1StringView prefix("FIELD");
    // The longest qint32, "-2147483648", takes 11 characters, so to_chars cannot run out of room
    // and its error code needs no check.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    if (!into.startsWith(prefix))
        into = prefix;
    into.truncate(prefix.size());
    into.append(QLatin1StringView(digits, end - digits));
}

namespace {
using TextGet = QString (clsVexaFld::*)() const;
using TextSet = void (clsVexaFld::*)(const QString&);
using FlagGet = bool (clsVexaFld::*)() const;
using FlagSet = void (clsVexaFld::*)(bool);

// A text property is stored and read as it stands.
template <TextGet Get, TextSet Set>
constexpr FieldKey Text(const char* key, bool databasePath = false) {
    // The member pointers are template arguments, not captures, so these lambdas convert to the
    // plain function pointers FieldKey holds.
    return {key, [](const clsVexaFld& f) { return (f.*Get)(); }, [](clsVexaFld& f, const QString& s) { (f.*Set)(s); },
            databasePath};
}

// This prefix alone marks a stored text as a converted path; StoredText must produce it and
// ReadText looks for nothing else.
bool IsRelative(const QString& stored) { return stored.startsWith(u"./") || stored.startsWith(u"../"); }

// A flag is stored as "True"/"False"; a number is accepted too (non-zero is true).
template <FlagGet Get, FlagSet Set>
constexpr FieldKey Flag(const char* key) {
    return {key, [](const clsVexaFld& f) { return CStr((f.*Get)()); },
            [](clsVexaFld& f, const QString& s) { (f.*Set)(CBool(s)); }};
}
} // namespace

const std::array<FieldKey, 18>& FieldKeys() {
    static const std::array<FieldKey, 18> keys = {{
        Text<&clsVexaFld::TableName, &clsVexaFld::setTableName>("TableName"),
        Text<&clsVexaFld::QueryName, &clsVexaFld::setQueryName>("QueryName"),
        Text<&clsVexaFld::FieldName, &clsVexaFld::setFieldName>("FieldName"),
        // The number at the start of the text, rounded half to even; 0 when there is none.
        FieldKey{"Position", [](const clsVexaFld& f) { return QString::number(f.Position()); },
                 [](clsVexaFld& f, const QString& s) { f.setPosition(CLng(Val(s))); }},
        Text<&clsVexaFld::DataType, &clsVexaFld::setDataType>("DataType"),
        Text<&clsVexaFld::DataLength, &clsVexaFld::setDataLength>("DataLength"),
        Text<&clsVexaFld::Precision, &clsVexaFld::setPrecision>("Precision"),
        Text<&clsVexaFld::DBScale, &clsVexaFld::setDBScale>("DBScale"),
        Flag<&clsVexaFld::AllowNull, &clsVexaFld::setAllowNull>("AllowNull"),
        Flag<&clsVexaFld::Identity, &clsVexaFld::setIdentity>("Identity"),
        Flag<&clsVexaFld::ForeignKey, &clsVexaFld::setForeignKey>("ForeignKey"),
        Flag<&clsVexaFld::PrimaryKey, &clsVexaFld::setPrimaryKey>("PrimaryKey"),
        Text<&clsVexaFld::Owner, &clsVexaFld::setOwner>("Owner"),
        Text<&clsVexaFld::DBName, &clsVexaFld::setDBName>("DBName", true),
        Text<&clsVexaFld::DataSourceName, &clsVexaFld::setDataSourceName>("DataSourceName", true),
        Text<&clsVexaFld::FieldType, &clsVexaFld::setFieldType>("FieldType"),
        Text<&clsVexaFld::Direction, &clsVexaFld::setDirection>("Direction"),
        Text<&clsVexaFld::ParentType, &clsVexaFld::setParentType>("ParentType"),
    }};
    return keys;
}

const std::array<QString, 18>& FieldKeyNames() {
    // Built once, so that writing many fields does not make a new QString per key. Entry i must
    // stay the name of FieldKeys()[i], because callers use one index for both.
    static const std::array<QString, 18> names = [] {
        std::array<QString, 18> n;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = QLatin1String(FieldKeys()[i].key);
        return n;
    }();
    return names;
}

QString StoredText(const FieldKey& key, const QString& itemFile, const QString& text) {
    if (!key.databasePath || !QDir::isAbsolutePath(text) || itemFile.isEmpty())
        return text;
    const QString rel = clsStore::RelativePath(itemFile, text);
    // A result that is still absolute means no relative form was found, so the original text is
    // kept.
    if (QDir::isAbsolutePath(rel))
        return text;
    // A bare "x.mdb" becomes "./x.mdb"; without the prefix ReadText would take it for a plain name
    // and leave it unresolved.
    return IsRelative(rel) ? rel : QStringLiteral("./") + rel;
}

QString ReadText(const FieldKey& key, const QString& itemFile, const QString& stored) {
    if (!key.databasePath || !IsRelative(stored) || itemFile.isEmpty())
        return stored;
    return clsStore::FullPath(itemFile, stored);
}

// Returns either the caller's own text or an entry of `done`, so a temporary passed as `text` must
// outlive the use of the result. The text alone serves as the cache key, since the item file is
// fixed for the object.
const QString& FieldPaths::Convert(const FieldKey& key, const QString& text, QHash<QString, QString>& done,
                                  Conversion convert) {
    // Only a database key's text is converted at all.
    if (!key.databasePath)
        return text;
    const auto it = done.constFind(text);
    if (it != done.cend())
        return *it;
    // Inserting may move the hash's entries, which is why an earlier returned reference must not
    // be kept across calls.
    return *done.insert(text, convert(key, m_itemFile, text));
}

} // namespace VexaFiles
