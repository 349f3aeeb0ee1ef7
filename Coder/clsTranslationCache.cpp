#include "clsTranslationCache.h"

#include "KeptText.h"
#include "clsDataTypeText.h"
#include "clsSF.h"
#include "clsVexaFld.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
quint64 NextId() {
    static std::atomic<quint64> next{0};
    return ++next;
}
} // namespace

clsTranslationCache::clsTranslationCache() : m_id(NextId()), m_layout(NextId()) {}

void clsTranslationCache::Known::Check(const std::vector<const clsSF*>& customs, bool unchanged) {
    if (unchanged && customs == m_sfs && m_entries <= 4096)
        return;
    bool same = customs == m_sfs;
    size_t t = 0;
    for (size_t k = 0; same && k < customs.size(); ++k) {
        const auto& trans = customs[k]->DataTrans();
        const size_t count = trans ? size_t(trans->Count()) : 0;
        same = count == m_counts[k];
        if (!same || !trans)
            continue;
        for (auto it = trans->begin(); same && it != trans->end(); ++it, t += 2)
            same = SameKeptText(m_texts[t], (*it)->DataTypeRef()) && SameKeptText(m_texts[t + 1], (*it)->TranslationRef());
    }
    // Many data types and lengths over many generations: start again now and then.
    if (same && m_entries <= 4096)
        return;
    static std::atomic<quint64> epochs{0};
    m_epoch = ++epochs;
    m_entries = 0;
    m_forSF.clear();
    m_kinds.clear();
    m_kindHint.fill(0);
    m_kindText.clear();
    m_kindValue.clear();
    m_sfs = customs;
    m_texts.clear();
    m_counts.clear();
    for (const clsSF* sf : customs) {
        const auto& trans = sf->DataTrans();
        m_counts.push_back(trans ? size_t(trans->Count()) : 0);
        if (!trans)
            continue;
        for (const auto& tran : *trans) {
            m_texts.push_back(tran->DataTypeRef());
            m_texts.push_back(tran->TranslationRef());
        }
    }
}

std::optional<QString> clsTranslationCache::Get(const clsSF& sf, const clsVexaFld& fld) {
    const QString& dt = fld.DataTypeRef();
    ForSF* forSF = nullptr;
    for (ForSF& s : m_known->m_forSF)
        if (s.sf == &sf)
            forSF = &s;
    if (!forSF) {
        // Only what Check watches is kept.
        if (std::find(m_known->m_sfs.begin(), m_known->m_sfs.end(), &sf) == m_known->m_sfs.end() &&
            m_known != &m_ownKnown)
            return clsDataTypeText::Translation(sf, dt, fld.DataLength());
        forSF = &m_known->m_forSF.emplace_back(ForSF{&sf, {}});
    }
    ForType* forType = nullptr;
    for (ForType& t : forSF->types)
        if (SameKeptText(t.dataType, dt))
            forType = &t;
    if (!forType) {
        ForType t;
        t.dataType = dt;
        t.usesLength = clsDataTypeText::UsesLength(dt);
        if (!t.usesLength)
            t.text = clsDataTypeText::Translation(sf, dt, QString());
        forType = &forSF->types.emplace_back(std::move(t));
        ++m_known->m_entries;
    }
    if (!forType->usesLength)
        return forType->text;
    const QString& len = fld.DataLengthRef();
    for (const auto& [l, text] : forType->byLength)
        if (SameKeptText(l, len))
            return text;
    auto t = clsDataTypeText::Translation(sf, dt, len);
    forType->byLength.emplace_back(len, t);
    ++m_known->m_entries;
    return t;
}

void clsTranslationCache::SetShape(size_t fields, size_t customs) {
    m_fields = fields;
    m_customs = customs;
    m_kindOf.assign(fields, -1);
    // The kinds' values look at the catalogue's characters.
    const quint64 chars = m_chars ? m_chars->id : 0;
    if (m_known->m_charsId != chars) {
        m_known->m_charsId = chars;
        for (FieldValue& v : m_known->m_kindValue)
            v = {};
    }
}

std::optional<QString> clsTranslationCache::ForField(const clsSF& sf, size_t k, const clsVexaFld& fld,
                                                     qint32 index) {
    if (index < 0 || k >= m_customs || size_t(index) >= m_kindOf.size())
        return Get(sf, fld);
    int& kind = m_kindOf[size_t(index)];
    if (kind < 0)
        kind = KindOf(fld);
    auto& text = m_known->m_kindText[size_t(kind) * m_customs + k];
    if (!text)
        text = Get(sf, fld);
    return *text;
}

int clsTranslationCache::KindOf(const clsVexaFld& fld) { return KindOf(fld.DataType(), fld.DataLength()); }

int clsTranslationCache::KindOf(const QString& dt, const QString& len) {
    auto& kinds = m_known->m_kinds;
    auto end = [](const QString& s, qsizetype from) { return s.size() > from ? size_t(s[s.size() - 1 - from].unicode()) : 0; };
    int& hint = m_known->m_kindHint[(size_t(dt.size()) * 7 + end(dt, 0) * 3 + end(dt, 1) + size_t(len.size()) * 11 +
                                     end(len, 0) * 5) & 63];
    if (hint > 0 && SameChars(kinds[size_t(hint - 1)].first, dt) && SameChars(kinds[size_t(hint - 1)].second, len))
        return hint - 1;
    for (size_t i = 0; i < kinds.size(); ++i)
        if (SameChars(kinds[i].first, dt) && SameChars(kinds[i].second, len)) {
            hint = int(i) + 1;
            return int(i);
        }
    hint = int(kinds.size()) + 1;
    kinds.emplace_back(dt, len);
    m_known->m_kindText.resize(kinds.size() * m_customs);
    m_known->m_kindValue.resize(kinds.size() * m_customs);
    ++m_known->m_entries;
    return int(kinds.size() - 1);
}

clsTranslationCache::FieldValue* clsTranslationCache::Row(size_t key) {
    if (m_fields == 0)
        return nullptr;
    if (m_values.size() <= key) {
        m_values.resize(key + 1);
        m_madeIn.resize(key + 1, 0);
    }
    auto& row = m_values[key];
    if (m_madeIn[key] != m_layout) {
        row.assign(m_fields, FieldValue{});   // a row a generation before left keeps its room
        m_madeIn[key] = m_layout;
    }
    return row.data();
}

void clsTranslationCache::TakeRoom(Room& room) {
    m_values = std::move(room.values);
    m_madeIn = std::move(room.madeIn);
    m_store = std::move(room.store);
    m_kindOf = std::move(room.kindOf);
    m_left = {room.storeAt, room.storeUsed, room.fields, room.layout};
    m_storeAt = 0;
    m_storeUsed = 0;
    m_layout = NextId();   // no row made yet
}

bool clsTranslationCache::KeepValues(std::span<const size_t> redo) {
    if (m_left.layout == 0 || m_left.fields != m_fields)
        return false;
    m_storeAt = m_left.storeAt;
    m_storeUsed = m_left.storeUsed;
    m_layout = m_left.layout;   // the rows made for it are made
    m_left.layout = 0;
    // Rows keep their places: a plan that found them before still reads them.
    for (size_t key : redo)
        if (key < m_values.size() && m_madeIn[key] == m_layout)
            std::fill(m_values[key].begin(), m_values[key].end(), FieldValue{});
    return true;
}

void clsTranslationCache::GiveRoom(Room& room) {
    room.values = std::move(m_values);
    room.madeIn = std::move(m_madeIn);
    room.store = std::move(m_store);
    room.kindOf = std::move(m_kindOf);
    room.storeAt = m_storeAt;
    room.storeUsed = m_storeUsed;
    room.fields = m_fields;
    room.layout = m_layout;
}

const QChar* clsTranslationCache::Keep(QStringView s) {
    if (s.isEmpty())
        return nullptr;
    // The next block with room, one a generation before left or a new one.
    while (m_storeAt < m_store.size() && m_store[m_storeAt].second - m_storeUsed < s.size()) {
        ++m_storeAt;
        m_storeUsed = 0;
    }
    if (m_storeAt == m_store.size()) {
        // Blocks grow with the generation: a small data object asks for little.
        const qsizetype last = m_store.empty() ? 0 : m_store.back().second;
        const qsizetype size =
            std::max<qsizetype>({s.size(), std::min<qsizetype>(2 * last, 64 * 1024), qsizetype(1024)});
        m_store.emplace_back(std::make_unique_for_overwrite<char16_t[]>(size_t(size)), size);
        m_storeUsed = 0;
    }
    QChar* at = reinterpret_cast<QChar*>(m_store[m_storeAt].first.get()) + m_storeUsed;
    std::memcpy(static_cast<void*>(at), s.data(), size_t(s.size()) * sizeof(QChar));
    m_storeUsed += s.size();
    return at;
}

const clsTranslationCache::FieldValue* clsTranslationCache::KindValue(const clsSF& sf, size_t k,
                                                                     const clsVexaFld& fld, qint32 index) {
    if (index < 0 || k >= m_customs || size_t(index) >= m_kindOf.size())
        return nullptr;
    int& kind = m_kindOf[size_t(index)];
    if (kind < 0)
        kind = KindOf(fld);
    const size_t at = size_t(kind) * m_customs + k;
    FieldValue& v = m_known->m_kindValue[at];
    if (v.state == FieldValue::sUnknown) {
        auto& text = m_known->m_kindText[at];
        if (!text)
            text = Get(sf, fld);
        if (!*text) {
            v.state = FieldValue::sNone;
        } else {
            // The text stays where it is while it is known (moving a QString keeps its characters).
            v.p = (*text)->constData();
            v.n = (*text)->size();
            Look(v);
        }
    }
    return &v;
}
