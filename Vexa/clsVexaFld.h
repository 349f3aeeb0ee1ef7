/*
 * Keeps one field's values independent of each other: a setter stores what it is given, unchecked,
 * and touches no other property. The plain getters return copies, while a second group returns
 * references to the same members for heavy reading. A fresh object has empty texts, position 0 and
 * four false flags, so an unset value looks the same as one set to that. The direction texts at
 * the end give writers and readers one spelling to compare.
 */
#pragma once
// One field of a data object: nineteen plain properties, no behaviour.

#include <QString>
#include <QtGlobal>

class clsVexaFld {
public:
    // colVexaFlds passes this getter and setName to NamedCollection as template arguments, so
    // their signatures must keep fitting that template.
    QString Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString TableName() const { return m_tableName; }
    void setTableName(const QString& v) { m_tableName = v; }
    QString QueryName() const { return m_queryName; }
    void setQueryName(const QString& v) { m_queryName = v; }
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString& v) { m_fieldName = v; }
    qint32 Position() const { return m_position; }
    void setPosition(qint32 v) { m_position = v; }
    QString DataType() const { return m_dataType; }
    void setDataType(const QString& v) { m_dataType = v; }
    // Length, precision and scale stay text, so a blank or non-numeric value is kept as given and
    // a reader must convert it.
    QString DataLength() const { return m_dataLength; }
    void setDataLength(const QString& v) { m_dataLength = v; }
    QString Precision() const { return m_precision; }
    void setPrecision(const QString& v) { m_precision = v; }
    QString DBScale() const { return m_dbScale; }
    void setDBScale(const QString& v) { m_dbScale = v; }
    bool AllowNull() const { return m_allowNull; }
    void setAllowNull(bool v) { m_allowNull = v; }
    bool Identity() const { return m_identity; }
    void setIdentity(bool v) { m_identity = v; }
    bool ForeignKey() const { return m_foreignKey; }
    void setForeignKey(bool v) { m_foreignKey = v; }
    bool PrimaryKey() const { return m_primaryKey; }
    void setPrimaryKey(bool v) { m_primaryKey = v; }
    QString Owner() const { return m_owner; }
    void setOwner(const QString& v) { m_owner = v; }
    QString DBName() const { return m_dbName; }
    void setDBName(const QString& v) { m_dbName = v; }
    QString DataSourceName() const { return m_dataSourceName; }
    void setDataSourceName(const QString& v) { m_dataSourceName = v; }
    QString FieldType() const { return m_fieldType; }
    void setFieldType(const QString& v) { m_fieldType = v; }
    QString Direction() const { return m_direction; }
    void setDirection(const QString& v) { m_direction = v; }
    QString ParentType() const { return m_parentType; }
    void setParentType(const QString& v) { m_parentType = v; }

    // The texts the code writer reads for every field of a generation, without a
    // copy: it reads thousands, and each copy is a locked write to shared memory.
    const QString& TableNameRef() const { return m_tableName; }
    // The reference lasts only as long as the field and shows later setFieldName calls; use
    // FieldName() to keep the old text.
    const QString& FieldNameRef() const { return m_fieldName; }
    const QString& DataTypeRef() const { return m_dataType; }
    const QString& DataLengthRef() const { return m_dataLength; }
    const QString& QueryNameRef() const { return m_queryName; }
    const QString& OwnerRef() const { return m_owner; }

private:
    QString m_name, m_tableName, m_queryName, m_fieldName;
    // Unlike the QStrings, plain numbers and flags would start indeterminate without these
    // initialisers.
    qint32 m_position = 0;
    QString m_dataType, m_dataLength, m_precision, m_dbScale;
    bool m_allowNull = false, m_identity = false, m_foreignKey = false, m_primaryKey = false;
    QString m_owner, m_dbName, m_dataSourceName, m_fieldType, m_direction, m_parentType;
};

// Direction values shared by every writer and reader of fields.
inline const QString kDirectionInput = QStringLiteral("Input");
// A new field's Direction is empty and so equals neither constant.
inline const QString kDirectionOutput = QStringLiteral("Output");
