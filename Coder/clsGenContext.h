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
class clsVexa;
class clsVexaFld;
class colSFs;

class clsGenContext {
public:
    clsGenContext(const colSFs& sfs, const clsVexa& vexa, bool usePlans);

    const colSFs& SFs;
    const clsVexa& Vexa;
    bool UsePlans;
    std::unique_ptr<clsFldLoopWriter::PlanCache> Plans;   // never null

    std::vector<const clsVexaFld*> Flds;             // collection order
    std::vector<unsigned char> FldMarks;             // clsFldLoopWriter::Marks of each field
    std::vector<const clsSF*> Customs;               // custom smart fields, catalogue order
    clsTranslationCache Translations;
    // (name, owner) of each table, in the order of the fields; names that differ
    // only in letter case are one table, under the first spelling.
    std::vector<std::pair<QString, QString>> Tables;
    // The length of the fields' names, all of them together.
    qsizetype NamesLength = 0;

    // Indexes into Flds of the fields of one table (names compared lower-cased).
    std::span<const int> FieldsOfTable(const QString& table) const;
    // The same for Tables[j].
    std::span<const int> FieldsOfTableAt(size_t j) const { return FieldList(m_tableList[j]); }

private:
    void ReadFields();
    // The fields of every table one after the other, table by table: list k is
    // m_fields[m_listStart[k]] up to m_fields[m_listStart[k + 1]].
    std::span<const int> FieldList(size_t k) const {
        return std::span<const int>(m_fields.data() + m_listStart[k], m_listStart[k + 1] - m_listStart[k]);
    }
    // Lower-cased name: its list.
    QHash<QString, size_t> m_byTable;
    std::vector<int> m_fields;
    std::vector<size_t> m_listStart{0};
    std::vector<size_t> m_tableList;   // by place in Tables
    // The members' names side by side, in field order: items read them one after the other.
    std::unique_ptr<char16_t[]> m_nameChars;
};
