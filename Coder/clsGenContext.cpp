#include "clsGenContext.h"

#include "KeptText.h"
#include "clsVexa.h"
#include "clsVexaFld.h"

#include <algorithm>
#include <cstring>
#include "colSFs.h"

namespace {
// A table's name lower-cased, as QString::toLower does; names in ASCII without a call into the library.
QString LowerKey(const QString& s) {
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    bool upper = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (p[i] >= 128)
            return s.toLower();
        upper = upper || (p[i] >= u'A' && p[i] <= u'Z');
    }
    if (!upper)
        return s;
    QString out(s.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < s.size(); ++i)
        o[i] = p[i] >= u'A' && p[i] <= u'Z' ? char16_t(p[i] + 32) : p[i];
    return out;
}
} // namespace

// The storage of a generation, left for the next one.
struct clsGenContextRoom : clsFldLoopWriter::PlanCache::Kept {
    std::vector<const clsVexaFld*> flds;
    std::vector<unsigned char> marks;
    std::vector<const clsSF*> customs;
    std::vector<std::pair<QString, QString>> tables;
    std::vector<std::pair<QString, size_t>> tableKeys;
    std::vector<clsFldLoopWriter::Member> members;
    std::vector<int> fields;
    std::vector<size_t> listStart, tableList, at;
    std::vector<unsigned> listOf;
    clsTranslationCache::Room translations;
};

clsGenContext::clsGenContext(const colSFs& sfs, const clsVexa& vexa, bool usePlans,
                             std::unique_ptr<clsFldLoopWriter::PlanCache> plans)
    : SFs(sfs), Vexa(vexa), UsePlans(usePlans), Plans(std::move(plans)) {
    if (!Plans)
        Plans = std::make_unique<clsFldLoopWriter::PlanCache>();
    if (auto& kept = Plans->Room()) {
        auto& room = static_cast<clsGenContextRoom&>(*kept);
        Flds = std::move(room.flds);
        FldMarks = std::move(room.marks);
        Customs = std::move(room.customs);
        Tables = std::move(room.tables);
        m_tableKeys = std::move(room.tableKeys);
        Members = std::move(room.members);
        m_fields = std::move(room.fields);
        m_listStart = std::move(room.listStart);
        m_tableList = std::move(room.tableList);
        m_at = std::move(room.at);
        m_listOf = std::move(room.listOf);
        Translations.TakeRoom(room.translations);
    }
    // The plans kept from the generation before are for this catalogue, or go.
    Plans->Prepare(sfs, Customs);
    Translations.SetKnown(&Plans->KnownTranslations());
    if (usePlans)
        Translations.SetNameChars(&Plans->Chars());
    const auto& flds = vexa.VexaFlds();
    const size_t count = flds ? size_t(flds->Count()) : 0;
    Translations.SetShape(count, Customs.size());
    if (flds) {
        Flds.reserve(count);
        FldMarks.reserve(count);
        for (const auto& f : *flds)
            Flds.push_back(f.get());
        // The names are kept in the generation's store, in field order: items read them one after the other.
        clsTranslationCache::FieldValue* names = count ? Translations.Row(clsFldLoopWriter::NameKey()) : nullptr;
        // Each field and its texts lie apart in memory. Before a stretch of fields is read, a walk
        // only touches them, one after the other with nothing waiting on what it reads, so that
        // many are fetched at once; the walk that reads them then finds them near.
        constexpr size_t kStretch = 256;
        auto touch = [&](size_t from) {
            char16_t touched = 0;
            for (size_t i = from; i < std::min(count, from + kStretch); ++i) {
                const clsVexaFld* f = Flds[i];
                const QChar* texts[] = {f->TableNameRef().constData(), f->FieldNameRef().constData(),
                                        f->DataTypeRef().constData(), f->DataLengthRef().constData()};
                for (const QChar* t : texts)
                    touched ^= t ? t->unicode() : 0;
                // The marks lie further into the field, apart from its texts.
                touched ^= char16_t(f->Identity());
            }
            asm volatile("" : : "r"(touched));
        };
        // Fields come table by table: a name like the one before needs no new look-up.
        const QString* name = nullptr;
        size_t list = 0, lists = 0;
        std::vector<unsigned>& listOf = m_listOf;
        listOf.resize(count);
        std::vector<signed char> identityOfKind;
        identityOfKind.reserve(16);
        for (size_t i = 0; i < count; ++i) {
            if (i % kStretch == 0)
                touch(i);
            const clsVexaFld* f = Flds[i];
            const QString& table = f->TableNameRef();
            if (!name || !SameChars(table, *name)) {
                name = &table;
                const QString key = LowerKey(table);
                if (const size_t* known = ListOfKey(key)) {
                    list = *known;
                } else {
                    list = lists++;
                    AddKey(key, list);
                    if (!table.isEmpty()) {
                        Tables.emplace_back(table, f->Owner());
                        m_tableList.push_back(list);
                    }
                }
            }
            listOf[i] = unsigned(list);
            const QString& dataType = f->DataTypeRef();
            if (!Customs.empty()) {
                // Fields of one kind share their data type: whether it reads "IDENTITY" is found once.
                const size_t kind = size_t(Translations.NoteKind(i, dataType, f->DataLengthRef()));
                if (kind >= identityOfKind.size())
                    identityOfKind.resize(kind + 1, -1);
                if (identityOfKind[kind] < 0)
                    identityOfKind[kind] = clsFldLoopWriter::IdentityType(dataType) ? 1 : 0;
                FldMarks.push_back(clsFldLoopWriter::MarksKnowing(*f, identityOfKind[kind] == 1));
            } else {
                FldMarks.push_back(clsFldLoopWriter::Marks(*f, dataType));
            }
            const QString& fieldName = f->FieldNameRef();
            names[i].p = Translations.Keep(fieldName);
            names[i].n = fieldName.size();
            Translations.Look(names[i]);
        }
        // Each table's fields, in field order, one table after the other.
        m_listStart.assign(lists + 1, 0);
        for (unsigned k : listOf)
            ++m_listStart[k + 1];
        for (size_t k = 1; k <= lists; ++k)
            m_listStart[k] += m_listStart[k - 1];
        std::vector<size_t>& at = m_at;
        at.assign(m_listStart.begin(), m_listStart.end() - 1);
        m_fields.resize(count);
        for (size_t i = 0; i < count; ++i)
            m_fields[at[listOf[i]]++] = int(i);
    }
}

void clsGenContext::GiveBackRoom() {
    if (!Plans)
        return;
    auto& kept = Plans->Room();
    if (!kept)
        kept = std::make_unique<clsGenContextRoom>();
    auto& room = static_cast<clsGenContextRoom&>(*kept);
    // Nothing of this generation stays in it but room.
    Flds.clear();
    FldMarks.clear();
    Customs.clear();
    Tables.clear();
    m_tableKeys.clear();
    Members.clear();
    m_tableList.clear();
    room.flds = std::move(Flds);
    room.marks = std::move(FldMarks);
    room.customs = std::move(Customs);
    room.tables = std::move(Tables);
    room.tableKeys = std::move(m_tableKeys);
    room.members = std::move(Members);
    room.fields = std::move(m_fields);
    room.listStart = std::move(m_listStart);
    room.tableList = std::move(m_tableList);
    room.at = std::move(m_at);
    room.listOf = std::move(m_listOf);
    Translations.GiveRoom(room.translations);
}

std::span<const int> clsGenContext::FieldsOfTable(const QString& table) const {
    const size_t* list = ListOfKey(LowerKey(table));
    return list ? FieldList(*list) : std::span<const int>();
}

const size_t* clsGenContext::ListOfKey(const QString& key) const {
    if (!m_byTable.isEmpty()) {
        auto it = m_byTable.constFind(key);
        return it == m_byTable.constEnd() ? nullptr : &*it;
    }
    for (const auto& [k, list] : m_tableKeys)
        if (k == key)
            return &list;
    return nullptr;
}

void clsGenContext::AddKey(const QString& key, size_t list) {
    constexpr size_t kFewTables = 16;
    m_tableKeys.emplace_back(key, list);
    if (!m_byTable.isEmpty()) {
        m_byTable.insert(key, list);
    } else if (m_tableKeys.size() > kFewTables) {
        m_byTable.reserve(qsizetype(m_tableKeys.size()) * 2);
        for (const auto& [k, l] : m_tableKeys)
            m_byTable.insert(k, l);
    }
}
