#pragma once
#include <QString>
#include <optional>
#include <vector>

class clsSF;
class clsVexaFld;

// Translations of one generation, remembered per smart field and data type:
// thousands of fields share a handful of types, and a generation a handful of
// custom smart fields, so short lists walked in order beat hashing the names.
class clsTranslationCache {
public:
    std::optional<QString> Get(const clsSF& sf, const clsVexaFld& fld);
    // Room to remember translations per field as well: loop items ask for the
    // same field's translations again and again (the field loops, the
    // per-table loops).
    void SetShape(size_t fields, size_t customs);
    // The translation of custom smart field `k` of the generation for field
    // `index` (its place in the generation's field list).
    std::optional<QString> ForField(const clsSF& sf, size_t k, const clsVexaFld& fld, qint32 index);

    // A value of one field worked out once for the generation: `key` names
    // what it is (see clsFldLoopWriter), `index` the field's place.
    struct FieldValue {
        QString text;
        enum State : unsigned char { sUnknown, sPlain, sHoldsPercent, sNone } state = sUnknown;
        unsigned char breaks = 0;   // the one-pass road's note: 0 not looked at, 1 no, 2 yes
    };
    FieldValue* Value(size_t key, qint32 index);
    // The values of every field under one key (made on first use; it stays where it is for the
    // generation), and how many fields there are.
    FieldValue* Row(size_t key);
    size_t Fields() const { return m_fields; }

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
    std::vector<ForSF> m_cache;
    size_t m_customs = 0;
    size_t m_fields = 0;
    std::vector<std::vector<FieldValue>> m_values;   // by key, then by field; a key's row made on first use
    // Fields sort into kinds, one per data type and length: a field's kind is
    // found once, and each kind's translations once.
    std::vector<int> m_kindOf;                                       // by field; -1 not yet known
    std::vector<std::pair<QString, QString>> m_kinds;                // data type, length
    std::vector<std::optional<std::optional<QString>>> m_kindText;   // kind by kind, then custom by custom
    int KindOf(const clsVexaFld& fld);
};
