#pragma once
// The texts the SQL Server reader makes from catalogue values: type texts,
// nullability, index kinds, the definitions of defaults and rules, the flags
// a column's status gives, and the server version.

#include <QString>

namespace SQLText {
// Names of a type with its size: "char(10)", "decimal(10,2)", "nvarchar(20)".
// On 7.x and later the n-types count characters (precision), before in bytes.
// An absent (empty) value adds nothing.
QString TypeText(const QString& typeName, const QString& length, const QString& prec, const QString& scale, bool v7);
// The same for a user type's storage type, whose name is matched in lower case.
QString StorageTypeText(const QString& storage, const QString& length, const QString& prec, const QString& scale,
                        bool v7);
// " NOT NULL", " NULL" or " IDENTITY" from a column's status.
QString Nullability(qint64 status);
// " - Primary Key", " - Unique Contstraint", " - Unique" or " - Nonunique".
QString IndexKind(qint64 status);
// The part of a default's or rule's definition after its first "as".
QString DefinitionText(const QString& definition);

struct StatusFlags {
    bool allowNull = false;
    bool identity = false;
};
StatusFlags FlagsOf(qint64 status);

// "7.x" for version 7.00 and every later one, "6.x" for earlier ones, read
// from the first dotted number of @@version's text.
QString VersionOf(const QString& versionText);

// Whole-number reading of a catalogue value ("" reads as 0).
qint64 Number(const QString& value);
} // namespace SQLText
