/*
 * Remembers smart field translations at two levels. Get keeps them by smart field, data type and,
 * where it matters, length; ForField and KindValue sit on top and go from a field's index to its
 * kind, one distinct pair of type and length, and from there to a slot shared by all fields of
 * that kind. SetShape has to come first, since the slots are laid out by its counts. Row and Keep
 * hold per-field values and their characters.
 */
#include "clsTranslationCache.h"

#include "clsDataTypeText.h"
#include "clsSF.h"
#include "clsVexaFld.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
quint64 NextId() {
    // Counting up before returning makes the first id 1, and the atomic keeps ids distinct across
    // threads.
    static std::atomic<quint64> next{0};
    return ++next;
}
} // namespace

clsTranslationCache::clsTranslationCache() : m_id(NextId()) {}

// Smart fields are told apart by address, so they must outlive the cache and keep their settings
// while it is in use.
std::optional<QString> clsTranslationCache::Get(const clsSF& sf, const clsVexaFld& fld) {
    const QString& dt = fld.DataTypeRef();
    ForSF* forSF = nullptr;
    for (ForSF& s : m_forSF)
        if (s.sf == &sf)
            forSF = &s;
    if (!forSF)
        forSF = &m_forSF.emplace_back(ForSF{&sf, {}});
    ForType* forType = nullptr;
    for (ForType& t : forSF->types)
        if (t.dataType == dt)
            forType = &t;
    if (!forType) {
        ForType t;
        t.dataType = dt;
        t.usesLength = clsDataTypeText::UsesLength(dt);
        if (!t.usesLength)
            t.text = clsDataTypeText::Translation(sf, dt, QString());
        forType = &forSF->types.emplace_back(std::move(t));
    }
    if (!forType->usesLength)
        return forType->text;
    const QString& len = fld.DataLengthRef();
    for (const auto& [l, text] : forType->byLength)
        if (l == len)
            return text;
    auto t = clsDataTypeText::Translation(sf, dt, len);
    // A missing translation is stored too, so it is not worked out again.
    forType->byLength.emplace_back(len, t);
    return t;
}

void clsTranslationCache::SetShape(size_t fields, size_t customs) {
    m_fields = fields;
    m_customs = customs;
    m_kindOf.assign(fields, -1);
}

std::optional<QString> clsTranslationCache::ForField(const clsSF& sf, size_t k, const clsVexaFld& fld,
                                                     qint32 index) {
    // Fields outside the shape still get an answer, through the slower lists of Get.
    if (index < 0 || k >= m_customs || size_t(index) >= m_kindOf.size())
        return Get(sf, fld);
    int& kind = m_kindOf[size_t(index)];
    if (kind < 0)
        kind = KindOf(fld);
    // Taken only after KindOf, which may grow m_kindText and move its elements. With 3 customs,
    // kind 2 and custom 1 use slot 2 * 3 + 1 = 7. An empty outer optional means not asked yet, an
    // empty inner one means no translation.
    auto& text = m_kindText[size_t(kind) * m_customs + k];
    if (!text)
        text = Get(sf, fld);
    return *text;
}

int clsTranslationCache::KindOf(const clsVexaFld& fld) { return KindOf(fld.DataType(), fld.DataLength()); }

int clsTranslationCache::KindOf(const QString& dt, const QString& len) {
    auto& kinds = m_kinds;
    auto end = [](const QString& s, qsizetype from) { return s.size() > from ? size_t(s[s.size() - 1 - from].unicode()) : 0; };
    // The hash only picks a guess: "int" without a length gives 21 + 348 + 110 = 479, and 479 & 63
    // is slot 31. Both texts are compared before the guess is used, so a collision costs no more
    // than the walk below.
    int& hint = m_kindHint[(size_t(dt.size()) * 7 + end(dt, 0) * 3 + end(dt, 1) + size_t(len.size()) * 11 +
                                     end(len, 0) * 5) & 63];
    if (hint > 0 && SameText(kinds[size_t(hint - 1)].first, dt) && SameText(kinds[size_t(hint - 1)].second, len))
        return hint - 1;
    for (size_t i = 0; i < kinds.size(); ++i)
        if (SameText(kinds[i].first, dt) && SameText(kinds[i].second, len)) {
            hint = int(i) + 1;
            return int(i);
        }
    hint = int(kinds.size()) + 1;
    kinds.emplace_back(dt, len);
    // Both tables gain a row of unasked slots for the new kind. Growing m_kindValue can move it,
    // so a pointer from KindValue holds only until another kind is added.
    m_kindText.resize(kinds.size() * m_customs);
    m_kindValue.resize(kinds.size() * m_customs);
    return int(kinds.size() - 1);
}

clsTranslationCache::FieldValue* clsTranslationCache::Row(size_t key) {
    if (m_fields == 0)
        return nullptr;
    // Growing the outer vector moves the rows but not their elements, so pointers handed out
    // earlier stay good.
    if (m_values.size() <= key)
        m_values.resize(key + 1);
    auto& row = m_values[key];
    if (row.empty())
        row.assign(m_fields, FieldValue{});
    return row.data();
}

// The copy has no terminating zero, so the caller must keep the length.
const QChar* clsTranslationCache::Keep(QStringView s) {
    if (s.isEmpty())
        return nullptr;
    // The next block with room, or a new one.
    while (m_storeAt < m_store.size() && m_store[m_storeAt].second - m_storeUsed < s.size()) {
        ++m_storeAt;
        m_storeUsed = 0;
    }
    if (m_storeAt == m_store.size()) {
        // Blocks grow with the generation: a small data object asks for little.
        const qsizetype last = m_store.empty() ? 0 : m_store.back().second;
        // Blocks hold 1024 characters at first, then double up to 65536; a longer text gets a
        // block of its own size.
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
    FieldValue& v = m_kindValue[at];
    if (v.state == FieldValue::sUnknown) {
        auto& text = m_kindText[at];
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
