/*
 * Counts the fields of a data object by role and writes the object to its item file. The counts
 * share one walk over the field list and are worked out afresh on each call. Saving writes the
 * head sections first, then one numbered section per field, with keys and conversions taken from
 * VexaFiles.
 */
#include "clsVexa.h"

#include "VexaFiles.h"
#include "clsStore.h"

namespace {
// A null list counts as empty, so the callers need no check of their own.
template <typename Test>
qint32 CountIf(const colVexaFlds* flds, Test test) {
    qint32 n = 0;
    if (flds)
        for (const auto& f : *flds)
            if (test(*f))
                ++n;
    return n;
}
} // namespace

qint32 clsVexa::PrimaryKeyCount() const {
    return CountIf(m_flds.get(), [](const clsVexaFld& f) { return f.PrimaryKey(); });
}

qint32 clsVexa::ForeignKeyCount() const {
    return CountIf(m_flds.get(), [](const clsVexaFld& f) { return f.ForeignKey(); });
}

qint32 clsVexa::ParamCount() const {
    return CountIf(m_flds.get(), [](const clsVexaFld& f) { return f.Direction() == kDirectionInput; });
}

qint32 clsVexa::RsltColCount() const {
    return CountIf(m_flds.get(), [](const clsVexaFld& f) { return f.Direction() == kDirectionOutput; });
}

qint32 clsVexa::FldCountThisTable(qint32 kind, const QString& sTableName) const {
    // Kinds run from 0 to 2; a value such as 3 gives 0 before any field is looked at.
    if (kind < eAllFlds || kind > eForeignKeyFlds)
        return 0;
    const QString table = sTableName.toLower();
    return CountIf(m_flds.get(), [&](const clsVexaFld& f) {
        if (f.TableName().toLower() != table)
            return false;
        return kind == eAllFlds || (kind == ePrimaryKeyFlds && f.PrimaryKey()) ||
               (kind == eForeignKeyFlds && f.ForeignKey());
    });
}

void clsVexa::WriteItemFile(const QString& path) const {
    using namespace VexaFiles;
    // Every section and key is written once, in order, straight to the file:
    // the writer puts the new file beside the old one and renames it over
    // the old one only once it is whole.
    clsStore::Writer st(path);
    st.WriteValue(kVersionSection, kTypeKey, kItemType);
    st.WriteValue(kVersionSection, kNumberKey, kVersionNumber);
    st.WriteValue(kDataObjectSection, kNameKey, m_name);
    st.WriteValue(kDataObjectSection, kTypeKey, QString::number(static_cast<qint32>(m_vexaType)));
    st.WriteValue(kWhereSection, kTextKey, m_whereClause);
    qint32 n = 0;
    const auto& keys = FieldKeys();
    const auto& names = FieldKeyNames();
    // Relative paths are based on `path`, not on m_fileName, because a library may save to a new
    // place before the object takes that name.
    FieldPaths paths(path);
    QString section;
    if (m_flds)
        for (const auto& fld : *m_flds) {
            // The increment comes first, so sections start at FIELD1 and follow the list's order
            // without gaps.
            FieldSection(++n, section);
            st.WriteValue(section, kFieldNameKey, fld->Name());
            for (size_t i = 0; i < keys.size(); ++i)
                st.WriteValue(section, names[i], paths.Stored(keys[i], keys[i].toText(*fld)));
        }
    // An exception raised above skips this call, so the old file is not replaced by a partial one.
    st.Commit();
}

// There is no false result: a failure leaves as an exception, so callers must be ready to catch
// it.
bool clsVexa::Save() {
    WriteItemFile(m_fileName);
    return true;
}
