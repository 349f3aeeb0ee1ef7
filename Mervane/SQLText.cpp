/*
 * Turns type, status and version values into display text or flags, keeping no data between calls.
 * TypeText and StorageTypeText share Sized and differ in how they match a type name. Nullability
 * and FlagsOf test the same status bits in the same order, one for text and one for flags, so a
 * change to one belongs in the other.
 */
#include "SQLText.h"

#include "RuntimeText.h"

#include <QRegularExpression>
#include <QStringList>

namespace SQLText {
namespace {
const QStringList kLengthTypes = {"char", "varchar", "binary", "varbinary", "varchar2", "integer", "raw"};
const QStringList kStorageLengthTypes = {"char", "varchar", "binary", "varbinary"};
const QStringList kNTypes = {"nchar", "nvarchar"};
const QStringList kScaledTypes = {"decimal", "numeric", "decimaln", "numericn"};

// `match` is looked up and `name` is printed, so StorageTypeText can match "VarChar" in lower case
// and still show it as given.
QString Sized(const QString& name, const QString& match, const QStringList& lengthTypes, const QString& length,
              const QString& prec, const QString& scale, bool v7) {
    if (lengthTypes.contains(match))
        return name + "(" + length + ")";
    if (kNTypes.contains(match))
        return name + "(" + (v7 ? prec : length) + ")";
    if (kScaledTypes.contains(match))
        return name + "(" + prec + "," + scale + ")";
    return name;
}
} // namespace

QString TypeText(const QString& typeName, const QString& length, const QString& prec, const QString& scale, bool v7) {
    if (typeName.isEmpty())
        return {};
    return Sized(typeName, typeName, kLengthTypes, length, prec, scale, v7);
}

QString StorageTypeText(const QString& storage, const QString& length, const QString& prec, const QString& scale,
                        bool v7) {
    return Sized(storage, storage.toLower(), kStorageLengthTypes, length, prec, scale, v7);
}

QString Nullability(qint64 status) {
    if (status == 0)
        return QStringLiteral(" NOT NULL");
    if (status == 8)
        return QStringLiteral(" NULL");
    // Tested before bit 8, so identity wins: 0x88 has both bits and gives " IDENTITY".
    if (status & 0x80)
        return QStringLiteral(" IDENTITY");
    if (status & 8)
        return QStringLiteral(" NULL");
    return QStringLiteral(" NOT NULL");
}

QString IndexKind(qint64 status) {
    // The first bit found decides, so 0x802 is a primary key although bit 2 is set too.
    if (status & 0x800)
        return QStringLiteral(" - Primary Key");
    if (status & 0x1000)
        return QStringLiteral(" - Unique Contstraint");
    if (status & 2)
        return QStringLiteral(" - Unique");
    return QStringLiteral(" - Nonunique");
}

QString DefinitionText(const QString& definition) {
    const QString lower = definition.toLower();
    // The bare "as" comes last, so that a blank, tab or line break after the word is cut off with
    // it when there is one.
    for (const QString& sep : {QStringLiteral("as "), QStringLiteral("as\t"), QStringLiteral("as\r\n"), QStringLiteral("as")}) {
        const qsizetype at = lower.indexOf(sep);
        if (at >= 0)
            return definition.mid(at + sep.size());
    }
    return definition;
}

StatusFlags FlagsOf(qint64 status) {
    if (status == 0)
        return {false, false};
    if (status == 8)
        return {true, false};
    if (status & 0x80)
        return {false, true};
    if (status & 8)
        return {true, false};
    return {false, false};
}

QString VersionOf(const QString& versionText) {
    static const QRegularExpression dotted(QStringLiteral("(\\d+)\\.\\d+"));
    const QRegularExpressionMatch m = dotted.match(versionText);
    // A text without a version number is no 6.x server either.
    if (m.hasMatch() && m.captured(1).toInt() < 7)
        return QStringLiteral("6.x");
    return QStringLiteral("7.x");
}

qint64 Number(const QString& value) { return static_cast<qint64>(Val(value)); }

} // namespace SQLText
