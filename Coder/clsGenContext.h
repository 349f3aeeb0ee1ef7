#pragma once
// What one generation reads, gathered once: the fields in order, the fields
// of each table, the custom smart fields in catalogue order, and the
// translations already looked up.

#include "clsFldLoopWriter.h"
#include "clsPassSink.h"
#include "clsTranslationCache.h"

#include <QHash>
#include <QString>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class clsSF;
struct clsGenContextRoom;
class clsVexa;
class clsVexaFld;
class colSFs;

class clsGenContext {
public:
    // `plans`: plans kept from earlier generations (none: a fresh store).
    clsGenContext(const colSFs& sfs, const clsVexa& vexa, bool usePlans,
                  std::unique_ptr<clsFldLoopWriter::PlanCache> plans = nullptr);

    const colSFs& SFs;
    const clsVexa& Vexa;
    bool UsePlans;
    std::unique_ptr<clsFldLoopWriter::PlanCache> Plans;   // never null

private:
    // Kept by Plans from one generation to the next: the storage below lives there, with what
    // was read of the fields.
    clsGenContextRoom* m_room;

public:
    std::vector<const clsVexaFld*>& Flds;             // collection order
    std::vector<unsigned char>& FldMarks;             // clsFldLoopWriter::Marks of each field
    std::vector<const clsSF*>& Customs;               // custom smart fields, catalogue order
    clsTranslationCache Translations;
    // (name, owner) of each table, in the order of the fields; names that differ
    // only in letter case are one table, under the first spelling.
    std::vector<std::pair<QString, QString>>& Tables;

    // Hands what the generation worked out on to the next one, through Plans (before Plans goes).
    void GiveBackRoom();

    // Indexes into Flds of the fields of one table (names compared lower-cased).
    std::span<const int> FieldsOfTable(const QString& table) const;
    // The same for Tables[j].
    std::span<const int> FieldsOfTableAt(size_t j) const { return FieldList(m_tableList[j]); }

private:
    // Reads the fields (what a generation before read of them no longer holds).
    void ReadFields(quint64 epoch, quint64 chars, bool kinds);
    void ForgetFields();
    clsTranslationCache::FieldValue* m_nameRow = nullptr;
    // The fields of every table one after the other, table by table: list k is
    // m_fields[m_listStart[k]] up to m_fields[m_listStart[k + 1]].
    std::span<const int> FieldList(size_t k) const {
        return std::span<const int>(m_fields.data() + m_listStart[k], m_listStart[k + 1] - m_listStart[k]);
    }
    // Lower-cased name: its list. Searched in turn while the tables are few (kept from one
    // generation to the next, with no allocation); by a hash once they are many.
    std::vector<std::pair<QString, size_t>>& m_tableKeys;
    QHash<QString, size_t>& m_byTable;
    const size_t* ListOfKey(const QString& key) const;
    void AddKey(const QString& key, size_t list);
    std::vector<int>& m_fields;
    std::vector<size_t>& m_listStart;
    std::vector<size_t>& m_tableList;   // by place in Tables
    std::vector<unsigned>& m_listOf;    // each field's list
    std::vector<size_t>& m_at;
};
