#pragma once
#include "clsPassSink.h"

#include <QString>
#include <array>
#include <cstring>
#include <span>
#include <memory>
#include <optional>
#include <vector>

class clsSF;
class clsVexaFld;

// Two short texts alike (data types, lengths, table names: compared for every field), without a
// call into the library.
inline bool SameText(QStringView a, QStringView b) {
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), size_t(a.size()) * sizeof(QChar)) == 0);
}

// Translations of one generation, remembered per smart field and data type:
// thousands of fields share a handful of types, and a generation a handful of
// custom smart fields, so short lists walked in order beat hashing the names.
class clsTranslationCache {
public:
    clsTranslationCache();

private:
    struct ForType {
        QString dataType;
        bool usesLength = false;
        std::optional<QString> text;                                          // when the length plays no part
        std::vector<std::pair<QString, std::optional<QString>>> byLength;     // when it does
    };
    struct ForSF {
        const clsSF* sf;
        std::vector<ForType> types;
    };

public:
    // A value of one field worked out once for the generation: `key` names
    // what it is (see clsFldLoopWriter), `index` the field's place.
    // Its text is kept in the generation's store (Keep), next to the values
    // worked out before and after it: items read them one after the other.
    struct FieldValue {
        const QChar* p = nullptr;
        qsizetype n = 0;
        enum State : unsigned char { sUnknown, sPlain, sHoldsPercent, sNone } state = sUnknown;
        unsigned char breaks = 0;   // the one-pass road's note: 0 not looked at, 1 no, 2 yes
        QStringView Text() const { return QStringView(p, n); }
    };
    std::optional<QString> Get(const clsSF& sf, const clsVexaFld& fld);
    // Room to remember translations per field as well: loop items ask for the
    // same field's translations again and again (the field loops, the
    // per-table loops).
    void SetShape(size_t fields, size_t customs);
    // Field `index` is of that data type and length (read once by the generation's walk over its fields).
    int NoteKind(size_t index, const QString& dataType, const QString& length) {
        return m_kindOf[index] = KindOf(dataType, length);
    }
    // The translation of custom smart field `k` of the generation for field
    // `index` (its place in the generation's field list).
    std::optional<QString> ForField(const clsSF& sf, size_t k, const clsVexaFld& fld, qint32 index);

    // Copies a text into the generation's store; it stays where it is for the generation.
    const QChar* Keep(QStringView s);
    // The state of a kept value: whether it holds a "%". Whether it holds a character no token
    // name has is left to its first use (most often never asked: names are read by the thousand).
    static void Look(FieldValue& v) {
        const char16_t* p = reinterpret_cast<const char16_t*>(v.p);
        unsigned percent = 0;
        for (qsizetype i = 0; i < v.n; ++i)
            percent |= unsigned(p[i] == u'%');
        v.state = percent ? FieldValue::sHoldsPercent : FieldValue::sPlain;
        v.breaks = 0;
    }
    // KindValue, from what is already known when it can be.
    const FieldValue* KindValueFast(const clsSF& sf, size_t k, const clsVexaFld& fld, qint32 index) {
        if (index >= 0 && k < m_customs && size_t(index) < m_kindOf.size()) {
            const int kind = m_kindOf[size_t(index)];
            if (kind >= 0) {
                const FieldValue& v = m_kindValue[size_t(kind) * m_customs + k];
                if (v.state != FieldValue::sUnknown)
                    return &v;
            }
        }
        return KindValue(sf, k, fld, index);
    }
    // The translation of custom smart field `k` for field `index` as a value
    // kept once per data type and length (none: the field is not one of the
    // generation's, ask ForField).
    const FieldValue* KindValue(const clsSF& sf, size_t k, const clsVexaFld& fld, qint32 index);
    // The values of every field under one key (made on first use; it stays where it is for the
    // generation), and how many fields there are.
    FieldValue* Row(size_t key);
    size_t Fields() const { return m_fields; }
    // Different for every cache made.
    quint64 Id() const { return m_id; }

private:
    quint64 m_id;
    // Fields sort into kinds, one per data type and length: each kind's translations are found
    // once, and kept as values.
    std::vector<ForSF> m_forSF;
    std::vector<std::pair<QString, QString>> m_kinds;                // data type, length
    // A kind likely to be the one, by a hash of the data type and length (its place + 1; 0: none):
    // the fields of a data object cycle over a few kinds, and a look at one beats a walk over all.
    std::array<int, 64> m_kindHint{};
    std::vector<std::optional<std::optional<QString>>> m_kindText;   // kind by kind, then custom by custom
    std::vector<FieldValue> m_kindValue;                             // the same, kept as values
    size_t m_customs = 0;
    size_t m_fields = 0;
    std::vector<std::vector<FieldValue>> m_values;   // by key, then by field; a key's row made on first use
    std::vector<std::pair<std::unique_ptr<char16_t[]>, qsizetype>> m_store;   // blocks of kept text, and their sizes
    size_t m_storeAt = 0;                               // the block in use
    qsizetype m_storeUsed = 0;
    // A field's kind is found once.
    std::vector<int> m_kindOf;   // by field; -1 not yet known
    int KindOf(const clsVexaFld& fld);
    int KindOf(const QString& dataType, const QString& length);
};
