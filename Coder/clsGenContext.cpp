#include "clsGenContext.h"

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

clsGenContext::clsGenContext(const colSFs& sfs, const clsVexa& vexa, bool usePlans)
    : SFs(sfs), Vexa(vexa), UsePlans(usePlans), Plans(std::make_unique<clsFldLoopWriter::PlanCache>()) {
    Plans->Prepare(sfs, Customs);
    const auto& flds = vexa.VexaFlds();
    const size_t count = flds ? size_t(flds->Count()) : 0;
    Translations.SetShape(count, Customs.size());
    if (!flds)
        return;
    Flds.reserve(count);
    for (const auto& f : *flds)
        Flds.push_back(f.get());
    ReadFields();
}

void clsGenContext::ReadFields() {
    const size_t count = Flds.size();
    FldMarks.reserve(count);
    const bool kinds = !Customs.empty();
    // The names lie side by side, in field order: items read them one after the other.
    clsTranslationCache::FieldValue* names = count ? Translations.Row(clsFldLoopWriter::NameKey()) : nullptr;
    size_t total = 0;
    for (const clsVexaFld* f : Flds)
        total += size_t(f->FieldNameRef().size());
    NamesLength = qsizetype(total);
    m_nameChars = std::make_unique_for_overwrite<char16_t[]>(std::max<size_t>(total, 1));
    char16_t* nameAt = m_nameChars.get();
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
    std::vector<unsigned> listOf(count);
    std::vector<signed char> identityOfKind;
    for (size_t i = 0; i < count; ++i) {
        if (i % kStretch == 0)
            touch(i);
        const clsVexaFld* f = Flds[i];
        const QString& table = f->TableNameRef();
        if (!name || !SameText(table, *name)) {
            name = &table;
            const QString key = LowerKey(table);
            const auto known = m_byTable.constFind(key);
            if (known != m_byTable.constEnd()) {
                list = *known;
            } else {
                list = lists++;
                m_byTable.insert(key, list);
                if (!table.isEmpty()) {
                    Tables.emplace_back(table, f->Owner());
                    m_tableList.push_back(list);
                }
            }
        }
        listOf[i] = unsigned(list);
        const QString& dataType = f->DataTypeRef();
        if (kinds) {
            // Fields of one kind share their data type: whether it reads "IDENTITY" is found once.
            const int kind = Translations.NoteKind(i, dataType, f->DataLengthRef());
            if (size_t(kind) >= identityOfKind.size())
                identityOfKind.resize(size_t(kind) + 1, -1);
            if (identityOfKind[size_t(kind)] < 0)
                identityOfKind[size_t(kind)] = clsFldLoopWriter::IdentityType(dataType) ? 1 : 0;
            FldMarks.push_back(clsFldLoopWriter::MarksKnowing(*f, identityOfKind[size_t(kind)] == 1));
        } else {
            FldMarks.push_back(clsFldLoopWriter::Marks(*f, dataType));
        }
        const QString& fieldName = f->FieldNameRef();
        clsTranslationCache::FieldValue& v = names[i];
        if (!fieldName.isEmpty())
            std::memcpy(nameAt, fieldName.constData(), size_t(fieldName.size()) * sizeof(QChar));
        v = {};
        v.p = fieldName.isEmpty() ? nullptr : reinterpret_cast<const QChar*>(nameAt);
        v.n = fieldName.size();
        nameAt += fieldName.size();
        clsTranslationCache::Look(v);
    }
    // Each table's fields, in field order, one table after the other.
    m_listStart.assign(lists + 1, 0);
    for (unsigned k : listOf)
        ++m_listStart[k + 1];
    for (size_t k = 1; k <= lists; ++k)
        m_listStart[k] += m_listStart[k - 1];
    std::vector<size_t> at(m_listStart.begin(), m_listStart.end() - 1);
    m_fields.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_fields[at[listOf[i]]++] = int(i);
}

std::span<const int> clsGenContext::FieldsOfTable(const QString& table) const {
    const auto list = m_byTable.constFind(LowerKey(table));
    return list == m_byTable.constEnd() ? std::span<const int>() : FieldList(*list);
}
