#include "clsGenContext.h"

#include "KeptText.h"
#include "clsVexa.h"
#include "clsVexaFld.h"

#include "colSFs.h"

#include <algorithm>
#include <cstring>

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

// The storage of every generation, kept by the plans from one generation to the next, and what
// the walk over the fields read of them.
struct clsGenContextRoom : clsFldLoopWriter::PlanCache::Kept {
    std::vector<const clsVexaFld*> flds;
    std::vector<unsigned char> marks;
    std::vector<const clsSF*> customs;
    std::vector<std::pair<QString, QString>> tables;
    std::vector<std::pair<QString, size_t>> tableKeys;
    QHash<QString, size_t> byTable;
    std::vector<int> fields;
    std::vector<size_t> listStart, tableList, at;
    std::vector<unsigned> listOf;
    clsTranslationCache::Room translations;

    // The texts of each field as the walk over the fields read them. A kept copy holds on to the
    // field's characters, which therefore cannot change in place: while every field still has
    // the same characters (the same storage, the same size), what was found from them holds,
    // and the next generation need not read the texts again.
    struct FieldSeen {
        const clsVexaFld* fld = nullptr;
        QString table, name, type, length, owner;
        unsigned char flags = 0;   // identity, primary key, foreign key
        int kind = -1;             // clsTranslationCache's, when `kinds`
    };
    std::vector<FieldSeen> seen;
    std::vector<clsTranslationCache::FieldValue> names;   // into nameChars, in field order
    std::unique_ptr<char16_t[]> nameChars;
    size_t nameRoom = 0;
    quint64 epoch = 0, chars = 0;   // the translations found (KnownEpoch) and the catalogue's characters (NameChars::id)
    bool kinds = false;
    bool valid = false;

    static unsigned char Flags(const clsVexaFld& f) {
        return static_cast<unsigned char>((f.Identity() ? 1 : 0) | (f.PrimaryKey() ? 2 : 0) | (f.ForeignKey() ? 4 : 0));
    }
    bool SameFields(const std::vector<const clsVexaFld*>& flds, quint64 knownEpoch, quint64 nameChars,
                    bool needKinds) const {
        if (!valid || flds.size() != seen.size() || knownEpoch != epoch || nameChars != chars || (needKinds && !kinds))
            return false;
        auto same = [&](size_t i) {
            const FieldSeen& s = seen[i];
            const clsVexaFld& f = *flds[i];
            return s.fld == &f && SameStorage(s.table, f.TableNameRef()) && SameStorage(s.name, f.FieldNameRef()) &&
                   SameStorage(s.type, f.DataTypeRef()) && SameStorage(s.length, f.DataLengthRef()) &&
                   SameStorage(s.owner, f.OwnerRef()) && s.flags == Flags(f);
        };
        // The fields lie apart in memory: where they are many, those a few places ahead are asked
        // for while one is read.
        constexpr size_t kAhead = 12;
        if (flds.size() <= 4 * kAhead) {
            for (size_t i = 0; i < flds.size(); ++i)
                if (!same(i))
                    return false;
            return true;
        }
        auto ask = [&](size_t i) {
            const clsVexaFld* f = flds[i];
            for (const void* at : {static_cast<const void*>(&f->TableNameRef()), static_cast<const void*>(&f->FieldNameRef()),
                                   static_cast<const void*>(&f->DataLengthRef()), static_cast<const void*>(&f->OwnerRef())})
                __builtin_prefetch(at);
        };
        for (size_t i = 0; i < std::min(kAhead, flds.size()); ++i)
            ask(i);
        for (size_t i = 0; i < flds.size(); ++i) {
            if (i + kAhead < flds.size())
                ask(i + kAhead);
            if (!same(i))
                return false;
        }
        return true;
    }
};

namespace {
std::unique_ptr<clsFldLoopWriter::PlanCache> PlansOrNew(std::unique_ptr<clsFldLoopWriter::PlanCache> plans) {
    return plans ? std::move(plans) : std::make_unique<clsFldLoopWriter::PlanCache>();
}
clsGenContextRoom* RoomIn(clsFldLoopWriter::PlanCache& plans) {
    auto& kept = plans.Room();
    if (!kept)
        kept = std::make_unique<clsGenContextRoom>();
    return static_cast<clsGenContextRoom*>(kept.get());
}
} // namespace

clsGenContext::clsGenContext(const colSFs& sfs, const clsVexa& vexa, bool usePlans,
                             std::unique_ptr<clsFldLoopWriter::PlanCache> plans)
    : SFs(sfs), Vexa(vexa), UsePlans(usePlans), Plans(PlansOrNew(std::move(plans))), m_room(RoomIn(*Plans)),
      Flds(m_room->flds), FldMarks(m_room->marks), Customs(m_room->customs), Tables(m_room->tables),
      m_tableKeys(m_room->tableKeys), m_byTable(m_room->byTable), m_fields(m_room->fields),
      m_listStart(m_room->listStart), m_tableList(m_room->tableList), m_listOf(m_room->listOf), m_at(m_room->at) {
    Translations.TakeRoom(m_room->translations);
    // The plans kept from the generation before are for this catalogue, or go.
    Plans->Prepare(sfs, Customs);
    Translations.SetKnown(&Plans->KnownTranslations());
    if (usePlans)
        Translations.SetNameChars(&Plans->Chars());
    const auto& flds = vexa.VexaFlds();
    const size_t count = flds ? size_t(flds->Count()) : 0;
    Translations.SetShape(count, Customs.size());
    if (flds) {
        Flds.clear();
        Flds.reserve(count);
        for (const auto& f : *flds)
            Flds.push_back(f.get());
        auto& room = *m_room;
        const bool kinds = !Customs.empty();
        const quint64 epoch = Translations.KnownEpoch();
        const quint64 chars = usePlans ? Plans->Chars().id : 0;
        // Fields that read as they did keep the values worked out from them.
        bool kept = false;
        if (!room.SameFields(Flds, epoch, chars, kinds))
            ReadFields(epoch, chars, kinds);
        else
            kept = Translations.KeepValues(clsFldLoopWriter::QueryNameKeys());
        // This generation's values of what was read.
        if (count) {
            m_nameRow = Translations.Row(clsFldLoopWriter::NameKey());
            if (!kept)
                std::copy(room.names.begin(), room.names.end(), m_nameRow);
        }
        if (kinds)
            for (size_t i = 0; i < count; ++i)
                Translations.SetKind(i, room.seen[i].kind);
    } else {
        Flds.clear();
        ForgetFields();
        m_room->seen.clear();
    }
}

void clsGenContext::ForgetFields() {
    m_room->valid = false;
    m_room->names.clear();
    FldMarks.clear();
    Tables.clear();
    m_tableKeys.clear();
    m_byTable.clear();
    m_tableList.clear();
    m_listOf.clear();
    m_fields.clear();
    m_listStart.assign(1, 0);
}

void clsGenContext::ReadFields(quint64 epoch, quint64 chars, bool kinds) {
    auto& room = *m_room;
    ForgetFields();
    const size_t count = Flds.size();
    // What was seen of a field is copied anew only where it changed: a copy is not free.
    room.seen.resize(count);
    room.names.resize(count);
    // The names lie side by side, in field order: items read them one after the other.
    size_t total = 0;
    for (const clsVexaFld* f : Flds)
        total += size_t(f->FieldNameRef().size());
    if (total > room.nameRoom || !room.nameChars) {
        room.nameRoom = std::max<size_t>(total, 1);
        room.nameChars = std::make_unique_for_overwrite<char16_t[]>(room.nameRoom);
    }
    char16_t* nameAt = room.nameChars.get();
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
        int kind = -1;
        if (kinds) {
            // Fields of one kind share their data type: whether it reads "IDENTITY" is found once.
            kind = Translations.NoteKind(i, dataType, f->DataLengthRef());
            if (size_t(kind) >= identityOfKind.size())
                identityOfKind.resize(size_t(kind) + 1, -1);
            if (identityOfKind[size_t(kind)] < 0)
                identityOfKind[size_t(kind)] = clsFldLoopWriter::IdentityType(dataType) ? 1 : 0;
            FldMarks.push_back(clsFldLoopWriter::MarksKnowing(*f, identityOfKind[size_t(kind)] == 1));
        } else {
            FldMarks.push_back(clsFldLoopWriter::Marks(*f, dataType));
        }
        const QString& fieldName = f->FieldNameRef();
        clsTranslationCache::FieldValue& v = room.names[i];
        if (!fieldName.isEmpty())
            std::memcpy(nameAt, fieldName.constData(), size_t(fieldName.size()) * sizeof(QChar));
        v = {};
        v.p = fieldName.isEmpty() ? nullptr : reinterpret_cast<const QChar*>(nameAt);
        v.n = fieldName.size();
        nameAt += fieldName.size();
        clsTranslationCache::Look(v);
        clsGenContextRoom::FieldSeen& seen = room.seen[i];
        seen.fld = f;
        seen.flags = clsGenContextRoom::Flags(*f);
        seen.kind = kind;
        for (auto [kept, now] : {std::pair{&seen.table, &table}, std::pair{&seen.name, &fieldName},
                                 std::pair{&seen.type, &dataType}, std::pair{&seen.length, &f->DataLengthRef()},
                                 std::pair{&seen.owner, &f->OwnerRef()}})
            if (!SameStorage(*kept, *now))
                *kept = *now;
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
    room.epoch = epoch;
    room.chars = chars;
    room.kinds = kinds;
    room.valid = true;
}

void clsGenContext::GiveBackRoom() {
    // What was worked out from the fields stays with what was read of them (whether a name ends
    // token names, once asked, too).
    if (m_nameRow && m_room->valid)
        for (size_t i = 0; i < m_room->names.size(); ++i)
            m_room->names[i].breaks = m_nameRow[i].breaks;
    Translations.GiveRoom(m_room->translations);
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
