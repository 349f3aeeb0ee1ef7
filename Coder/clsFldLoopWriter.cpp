#include "clsFldLoopWriter.h"

#include "GenBeat.h"
#include "StandInChecks.h"
#include "clsDataTypeText.h"
#include "clsTranslationCache.h"
#include "clsItemSteps.h"
#include "clsItemText.h"
#include "clsLoopBlocks.h"
#include "clsPassSink.h"
#include "clsSF.h"
#include "clsTokenScan.h"
#include "clsVexaFld.h"
#include "colSFs.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace {
enum Tag { tObject = 4, tOwner = 5, tCustom0 = 6 };

// The values of one member.
class FieldValues : public clsFldLoopWriter::Values {
public:
    FieldValues(const clsFldLoopWriter::Member& m, bool companionIsQuery,
                const std::vector<const clsSF*>& customs, clsTranslationCache& cache)
        : m_m(m), m_query(companionIsQuery), m_customs(customs), m_cache(cache) {}

    QString Value(int slot, clsNameFormat::ValueFormat fmt) override {
        const clsVexaFld& f = *m_m.fld;
        switch (slot) {
        case clsFldLoopWriter::sName: return clsNameFormat::Formatted(f.FieldName(), fmt);
        case clsFldLoopWriter::sType: return clsDataTypeText::TypeText(f);
        case clsFldLoopWriter::sPos0: return QString::number(m_m.position - 1);
        case clsFldLoopWriter::sPos1: return QString::number(m_m.position);
        case clsFldLoopWriter::sObject:
            return clsNameFormat::Formatted(m_query ? f.QueryName() : f.TableName(), fmt);
        case clsFldLoopWriter::sOwner: return f.Owner();
        default: return {};
        }
    }
    std::optional<QString> Custom(int k) override {
        return m_cache.ForField(*m_customs[size_t(k)], size_t(k), *m_m.fld, m_m.index);
    }
    const QString* ValueRef(int slot, clsNameFormat::ValueFormat fmt) override {
        if (fmt != clsNameFormat::fmtNone)
            return nullptr;
        const clsVexaFld& f = *m_m.fld;
        switch (slot) {
        case clsFldLoopWriter::sName: return &f.FieldNameRef();
        case clsFldLoopWriter::sObject: return m_query ? &f.QueryNameRef() : &f.TableNameRef();
        default: return nullptr;
        }
    }
    const clsTranslationCache::FieldValue* CustomValue(int k) override {
        return m_cache.KindValueFast(*m_customs[size_t(k)], size_t(k), *m_m.fld, m_m.index);
    }

private:
    const clsFldLoopWriter::Member& m_m;
    bool m_query;
    const std::vector<const clsSF*>& m_customs;
    clsTranslationCache& m_cache;
};

// The value format written right after `at` in the item.
clsNameFormat::ValueFormat FormatAt(const clsItemText& it, qsizetype at) {
    return clsNameFormat::FormatAt(it.Mid(at, clsNameFormat::FormatToken(clsNameFormat::fmtCompress).size()), 0);
}

// Fills the name companion and then the owner companion, leftmost first.
void FillCompanions(clsItemText& it, const clsFldLoopWriter::Tokens& tk, clsFldLoopWriter::Values& v,
                    qsizetype& cursor) {
    if (!tk.nameCompanion.isEmpty()) {
        const qsizetype q = it.FindFirst(tk.nameCompanion, tObject);
        if (q >= 0) {
            const qsizetype end = q + tk.nameCompanion.size();
            const auto fmt = FormatAt(it, end);
            if (fmt != clsNameFormat::fmtNone)
                it.Replace(end, clsNameFormat::FormatToken(fmt).size(), QString(), -1, {&cursor}, clsItemText::lName);
            it.Replace(q, tk.nameCompanion.size(), v.Value(clsFldLoopWriter::sObject, fmt), tObject, {&cursor},
                       clsItemText::lName);
        }
    }
    if (!tk.ownerCompanion.isEmpty()) {
        const qsizetype q = it.FindFirst(tk.ownerCompanion, tOwner);
        if (q >= 0)
            it.Replace(q, tk.ownerCompanion.size(), v.Value(clsFldLoopWriter::sOwner, clsNameFormat::fmtNone), tOwner,
                       {&cursor}, clsItemText::lOwner);
    }
}
} // namespace

namespace {
// Values are short: a plain walk beats a call into the library.
bool HasPercent(QStringView s) {
    for (QChar c : s)
        if (c == u'%')
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------------------
// The plan: the body filled in once with stand-in characters for the values.

class clsFldLoopWriter::Plan : public clsItemText::Watcher, public clsFldLoopWriter::Values {
public:
    // `first`, `last`: the plan of a block's first or last item, whose own rules
    // (the joiner before a value, the last comma) must then not depend on the values either.
    Plan(const clsFldLoopWriter& w, const QString& body, bool first = false, bool last = false) {
        for (QChar c : body)
            if (c.unicode() >= kFirst && c.unicode() <= kLast)
                return;   // the body already holds such characters
        for (const clsSF* sf : (*w.m_customs)) {
            const QString n = sf->Name();
            if (n.size() < 2 || !n.startsWith(u'%') || !n.endsWith(u'%') || n.mid(1, n.size() - 2).contains(u'%'))
                return;   // a custom name could then be found inside a value
            m_inners.push_back(n.mid(1, n.size() - 2));
        }
        for (const QString& t : w.m_tokens.item)
            m_inners.push_back(t.mid(1, t.size() - 2));
        for (const QString* t : {&w.m_tokens.nameCompanion, &w.m_tokens.ownerCompanion})
            if (!t->isEmpty())
                m_inners.push_back(t->mid(1, t->size() - 2));
        if (last)
            m_inners.push_back(QStringLiteral("REMOVE_LAST_COMMA"));
        for (const QString& n : m_inners)
            m_longest = std::max(m_longest, n.size());

        clsItemText it(body);
        it.setWatcher(this);
        w.FillItem(it, *this, first, last);
        if (m_sensitive)
            return;
        // Cut the result into literal text and value slots.
        const QString t = it.Text();
        QString lit;
        for (QChar c : t) {
            if (c.unicode() >= kFirst && c.unicode() < kFirst + m_slots.size()) {
                m_segs.push_back({lit, int(c.unicode() - kFirst)});
                lit.clear();
            } else {
                lit += c;
            }
        }
        m_segs.push_back({lit, -1});
        m_ok = true;
    }

    bool ok() const { return m_ok; }

    // Writes one item from the plan; false (nothing written) when its values need the steps.
    // Values that depend on the field alone are worked out once per generation, in `memo`.
    // Bind() first: it finds the rows of the generation's values the slots read.
    void Bind(clsTranslationCache& memo, bool query) {
        if (m_boundFor == memo.Id())
            return;   // bound already, by another block of the generation
        m_boundFor = memo.Id();
        m_gathered = -1;
        m_memo = &memo;
        m_rows.assign(m_slots.size(), nullptr);
        m_allRows = true;
        m_fields = memo.Fields();
        for (size_t i = 0; i < m_slots.size(); ++i) {
            const int key = MemoKey(m_slots[i].first, m_slots[i].second, query);
            if (key >= 0)
                m_rows[i] = memo.Row(size_t(key));
            m_allRows = m_allRows && m_rows[i];
        }
        m_values.resize(m_slots.size());
        m_refs.resize(m_slots.size());
    }
    bool Emit(QString& out, Values& real, qint32 index) {
        const bool known = index >= 0 && size_t(index) < m_fields;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            const auto [slot, fmt] = m_slots[i];
            clsTranslationCache::FieldValue* v = known && m_rows[i] ? m_rows[i] + index : nullptr;
            if (!v) {
                m_values[i] = real.Value(slot, clsNameFormat::ValueFormat(fmt));
                if (HasPercent(m_values[i]))
                    return false;
                m_refs[i] = m_values[i];
                continue;
            }
            using FV = clsTranslationCache::FieldValue;
            if (v->state == FV::sUnknown)
                Fill(*v, real, slot, fmt, *m_memo);
            if (v->state != FV::sPlain)
                return false;
            m_refs[i] = v->Text();
        }
        // One resize and block copies: items are many and short.
        qsizetype total = 0;
        for (const Seg& s : m_segs)
            total += s.literal.size() + (s.slot >= 0 ? m_refs[size_t(s.slot)].size() : 0);
        GenBeat::Work(total);
        const qsizetype at = out.size();
        if (out.capacity() < at + total)
            out.reserve(std::max(at + total, 2 * out.capacity()));
        out.resize(at + total);
        QChar* w = out.data() + at;
        auto put = [&w](QStringView t) {
            clsPassSink::CopyChars(w, t.data(), t.size());
            w += t.size();
        };
        for (const Seg& s : m_segs) {
            put(s.literal);
            if (s.slot >= 0)
                put(m_refs[size_t(s.slot)]);
        }
        return true;
    }

    // Writes one item from the plan into the one-pass road's sink, the tokens
    // the plan leaves (comma markers, value and case formats) worked out as
    // they come. False (nothing written) when its values need the steps, or
    // when the plan holds other tokens or the sink waits for what follows a
    // value: then the item goes as text.
    bool EmitPassed(clsPassSink& sink, Values& real, qint32 index) {
        if (sink.Pending())
            return false;
        if (m_opsFor != sink.Id())
            CompileOps(sink);
        if (!m_opsOk || !Gather(real, index))
            return false;
        Put(sink);
        return true;
    }

    // Items `from` to `to` (not included) of a block the same way, one after the
    // other; an item that cannot be written so goes to `other`.
    template <typename Other>
    void EmitRange(clsPassSink& sink, const std::vector<Member>& members, size_t from, size_t to, bool query,
                   const std::vector<const clsSF*>& customs, clsTranslationCache& cache, Other&& other) {
        if (m_opsFor != sink.Id())
            CompileOps(sink);
        if (m_opsOk && m_allRows) {
            // Every value kept for the generation: each item's are found by its place alone.
            m_gathered = -1;
            for (size_t j = from; j < to && sink.ok(); ++j) {
                const Member& m = members[j];
                const size_t index = size_t(m.index);
                qsizetype total = 0;
                const bool plain = index < m_fields && !sink.Pending() &&
                                   KeptValues(index, total, [&](clsTranslationCache::FieldValue& v, size_t i) {
                                       FieldValues values(m, query, customs, cache);
                                       return FillKept(v, values, i);
                                   });
                if (plain)
                    PutItem(sink, total);
                else
                    other(j);
            }
            return;
        }
        for (size_t j = from; j < to && sink.ok(); ++j) {
            const Member& m = members[j];
            FieldValues values(m, query, customs, cache);
            if (!m_opsOk || sink.Pending() || !Gather(values, m.index)) {
                other(j);
                continue;
            }
            Put(sink);
        }
    }

    // The values of one item; false when they need the steps.
    bool Gather(Values& real, qint32 index) {
        using FV = clsTranslationCache::FieldValue;
        m_gathered = -1;
        if (m_allRows && index >= 0 && size_t(index) < m_fields) {
            // Every value kept for the generation: most often all of them worked out already.
            qsizetype total = 0;
            if (!KeptValues(size_t(index), total, [&](FV& v, size_t i) { return FillKept(v, real, i); }))
                return false;
            m_gathered = index;
            m_gatheredIn = m_boundFor;
            return true;
        }
        if (!GatherSlowly(real, index))
            return false;
        m_gathered = index;
        m_gatheredIn = m_boundFor;
        return true;
    }
    // The values of field `index` from the rows kept for the generation, into m_vals, and the
    // item's length with them; `fill` works out a value not worked out yet (false: the item
    // needs the steps).
    template <typename Fill>
    [[gnu::always_inline]] bool KeptValues(size_t index, qsizetype& total, Fill&& fill) {
        using FV = clsTranslationCache::FieldValue;
        total = m_litTotal;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            FV* v = m_rows[i] + index;
            if (v->state != FV::sPlain && !fill(*v, i))
                return false;
            m_vals[i] = v;
            total += v->n * m_uses[i];
        }
        return true;
    }
    // Whether the values in hand are those of field `index` of this generation (Gather found them last).
    bool Gathered(qint32 index) const { return index >= 0 && m_gathered == index && m_boundFor == m_gatheredIn; }
    bool FillKept(clsTranslationCache::FieldValue& v, Values& real, size_t i) {
        using FV = clsTranslationCache::FieldValue;
        if (v.state != FV::sUnknown)
            return false;
        Fill(v, real, m_slots[i].first, m_slots[i].second, *m_memo);
        return v.state == FV::sPlain;
    }
    bool GatherSlowly(Values& real, qint32 index) {
        using FV = clsTranslationCache::FieldValue;
        const bool known = index >= 0 && size_t(index) < m_fields;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            FV* v = known && m_rows[i] ? m_rows[i] + index : nullptr;
            if (!v) {
                const auto [slot, fmt] = m_slots[i];
                m_values[i] = real.Value(slot, clsNameFormat::ValueFormat(fmt));
                if (HasPercent(m_values[i]))
                    return false;
                v = &m_own[i];
                v->p = m_values[i].constData();
                v->n = m_values[i].size();
                v->breaks = 0;
            } else if (v->state != FV::sPlain && !FillKept(*v, real, i)) {
                return false;
            }
            m_vals[i] = v;
        }
        return true;
    }

    // The item of field `index` straight from the values kept for the generation, when every one
    // of them is worked out and plain; else false, and nothing written. Compiled first.
    bool PutKept(clsPassSink& sink, qint32 index) {
        qsizetype total = 0;
        if (!m_allRows || index < 0 || size_t(index) >= m_fields ||
            !KeptValues(size_t(index), total, [](clsTranslationCache::FieldValue&, size_t) { return false; }))
            return false;
        m_gathered = index;
        m_gatheredIn = m_boundFor;
        PutItem(sink, total);
        return true;
    }

    // The item whose values Gather found, its tokens worked out as they come.
    void Put(clsPassSink& sink) {
        qsizetype total = m_litTotal;
        for (size_t i = 0; i < m_slots.size(); ++i)
            total += m_vals[i]->n * m_uses[i];
        PutItem(sink, total);
    }
    // The same, written in place where items are many (`total`: the item's length, its tokens
    // not worked out).
    [[gnu::always_inline]] void PutItem(clsPassSink& sink, qsizetype total) {
        GenBeat::Work(total);
        clsTranslationCache::FieldValue* const* vals = m_vals.data();
        sink.Room(total);
        // The place written and whether the text since the last token ends token names are kept
        // here while plain pieces go in, and handed back where the sink works out a token.
        QChar* w = sink.Cursor();
        bool broken = sink.GapBroken();
        for (const Step& st : m_steps) {
            if (st.type != Op::oText) [[unlikely]] {
                sink.SetCursor(w, broken);
                if (st.type == Op::oRemove) {
                    sink.Remove();
                } else {
                    sink.Case(*st.tok);
                    sink.Room(total);   // the word may have grown
                }
                w = sink.Cursor();
                broken = sink.GapBroken();
                continue;
            }
            clsPassSink::CopyChars(w, st.p, st.n);
            w += st.n;
            broken = broken || st.breaks;
            if (st.slot < 0)
                continue;
            clsTranslationCache::FieldValue& v = *vals[size_t(st.slot)];
            clsPassSink::CopyChars(w, v.p, v.n);
            w += v.n;
            // Whether a value ends token names matters only while the text since the last token has nothing that does.
            if (!broken) {
                if (v.breaks == 0)
                    v.breaks = sink.Breaks(v.Text()) ? 2 : 1;
                broken = v.breaks == 2;
            }
        }
        sink.SetCursor(w, broken);
    }

    // The first item's rule reads the words before a value's token at `p`: no value may stand among them.
    void CheckJoiner(const clsItemText& t, qsizetype p) {
        if (!m_sensitive && StandInChecks::JoinerReadsStandIn(t, p, [this](QChar c) { return IsStandIn(c); }))
            m_sensitive = true;
    }
    // The last item's rule takes the last comma between `from` and the comma marker after it.
    void CheckCommaRange(const clsItemText& t, qsizetype from) {
        const qsizetype m = t.Find(clsItemSteps::kRemoveLastComma, from);
        if (m >= 0 && StandInChecks::StandInIn(t, from - 3, m, [this](QChar c) { return IsStandIn(c); }))
            m_sensitive = true;
    }
    // Nothing more is learnt once the plan is known to depend on the values.
    bool GivenUp() const { return m_sensitive; }

    // Whether the item whose values Gather found is safe at the edge of a
    // block: the text it starts with, before its first token (ends with,
    // after its last), looked at as the block's edge is; with no token in it,
    // only something in it that ends every token name settles it alone. No
    // line break may begin it that the block could take.
    bool HeadOk(const clsPassSink& sink, clsPassSink::Names names) const {
        QChar lead[2];
        int leads = 0;
        for (const Op& op : m_ops) {
            if (leads == 2 || op.type == Op::oRemove || op.type == Op::oCase)
                break;
            const QStringView t = OpText(op);
            for (qsizetype i = 0; leads < 2 && i < t.size(); ++i)
                lead[leads++] = t[i];
        }
        if (leads == 2 && lead[0] == u'\r' && lead[1] == u'\n')
            return false;
        // Most often it is settled without putting the text together.
        EdgeSeen seen;
        bool token = false;
        for (const Op& op : m_ops) {
            if (op.type == Op::oRemove || op.type == Op::oCase) {
                token = true;
                break;
            }
            if (See(sink, OpText(op), names, m_hasToken, seen))
                break;
        }
        if (const auto settled = seen.Settled(token || m_hasToken))
            return *settled;
        QString head;
        for (const Op& op : m_ops) {
            if (op.type == Op::oRemove || op.type == Op::oCase)
                break;
            head += OpText(op);
        }
        return token ? sink.SafeEdge(head, names) : sink.TrimmedBreaks(head);
    }
    bool TailOk(const clsPassSink& sink, clsPassSink::Names names) const {
        EdgeSeen seen;
        bool token = false;
        for (auto it = m_ops.rbegin(); it != m_ops.rend(); ++it) {
            if (it->type == Op::oRemove || it->type == Op::oCase) {
                token = true;
                break;
            }
            if (See(sink, OpText(*it), names, m_hasToken, seen))
                break;
        }
        if (const auto settled = seen.Settled(token || m_hasToken))
            return *settled;
        QString tail;
        for (auto it = m_ops.rbegin(); it != m_ops.rend(); ++it) {
            if (it->type == Op::oRemove || it->type == Op::oCase)
                break;
            tail.prepend(OpText(*it));
        }
        return token ? sink.SafeEdge(tail, names) : sink.TrimmedBreaks(tail);
    }
    // HeadOk (TailOk with `tail`) of the item whose values Gather found.
    bool EdgeOk(const clsPassSink& sink, clsPassSink::Names names, bool tail) const {
        return tail ? TailOk(sink, names) : HeadOk(sink, names);
    }
    // What the edge checks see of the text before an item's first token (after its last):
    // something trimming keeps, something of that which ends every token name, something of
    // that beyond the characters of the names looked for.
    struct EdgeSeen {
        bool kept = false, breaks = false, outside = false;
        // Safe when something kept ends every token name; with nothing kept, only before a
        // token; with a token after it, when something kept is beyond the names. Else open.
        std::optional<bool> Settled(bool token) const {
            if (breaks || !kept)
                return breaks || token;
            if (token && outside)
                return true;
            return std::nullopt;
        }
    };
    // Looks at one piece; true when nothing after it can change the answer (`token`: a token
    // stands beyond the text, so something beyond the names settles it).
    static bool See(const clsPassSink& sink, QStringView t, clsPassSink::Names names, bool token, EdgeSeen& seen) {
        const bool* inName = clsPassSink::NameCharTable(names);
        for (QChar ch : t) {
            char16_t c = ch.unicode();
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
                continue;
            seen.kept = true;
            if (sink.BreaksChar(c)) {
                seen.breaks = true;
                return true;
            }
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - 32);
            if (inName && !seen.outside && !inName[c]) {
                seen.outside = true;
                if (token)
                    return true;
            }
        }
        return false;
    }
    bool Compiled(clsPassSink& sink) {
        if (m_opsFor != sink.Id())
            CompileOps(sink);
        return m_opsOk;
    }

    // Stand-ins.
    QString Value(int slot, clsNameFormat::ValueFormat fmt) override { return StandIn(slot, int(fmt)); }
    std::optional<QString> Custom(int k) override { return StandIn(sCustom0 + k, 0); }

    // After each change: could a value, together with the text around it, be
    // read as one of the tokens still searched for? Then the result depends on
    // the values and the plan is not used.
    void Changed(const clsItemText& t, qsizetype from, qsizetype to) override {
        if (!m_sensitive)
            m_sensitive = StandInChecks::MayFormTokenNear(t, from, to, m_inners, m_longest,
                                                          [this](QChar c) { return IsStandIn(c); });
    }

    // A format looked for right after a name: does a value stand where it is read?
    void CheckFormatAt(const clsItemText& t, qsizetype at) {
        if (StandInChecks::InFormatAt(t, at, [this](QChar c) { return IsStandIn(c); }))
            m_sensitive = true;
    }

private:
    // Works out a value of a field for the generation and keeps its text in the store.
    static void Fill(clsTranslationCache::FieldValue& v, Values& real, int slot, int fmt, clsTranslationCache& memo) {
        using FV = clsTranslationCache::FieldValue;
        auto keep = [&](QStringView t) {
            v.p = memo.Keep(t);
            v.n = t.size();
            memo.Look(v);
        };
        if (slot >= sCustom0) {
            if (const FV* kept = real.CustomValue(slot - sCustom0)) {
                v = *kept;   // one kept text for every field of the same type and length
                return;
            }
            const auto t = real.Custom(slot - sCustom0);
            if (t)
                keep(*t);
            else
                v.state = FV::sNone;
        } else if (const QString* t = real.ValueRef(slot, clsNameFormat::ValueFormat(fmt))) {
            keep(*t);
        } else {
            keep(real.Value(slot, clsNameFormat::ValueFormat(fmt)));
        }
    }

    // The plan's literal text cut at its tokens, each token's work known against this sink's catalogue.
    struct Op {
        enum Type : unsigned char { oText, oSlot, oRemove, oCase } type;
        bool breaks = false;
        int slot = -1;
        const QChar* p = nullptr;
        qsizetype n = 0;
        QString tok;
    };
    // A text op's text, or the value of the item in hand for a slot.
    QStringView OpText(const Op& op) const {
        return op.type == Op::oText ? QStringView(op.p, op.n) : m_vals[size_t(op.slot)]->Text();
    }
    void CompileOps(clsPassSink& sink) {
        m_ops.clear();
        m_uses.assign(m_slots.size(), 0);
        m_litTotal = 0;
        m_opsOk = false;
        m_opsFor = sink.Id();
        for (const Seg& seg : m_segs) {
            const QString& lit = seg.literal;
            qsizetype i = 0;
            for (;;) {
                const qsizetype a = lit.indexOf(u'%', i);
                const qsizetype end = a < 0 ? lit.size() : a;
                if (end > i) {
                    const QStringView piece = QStringView(lit).mid(i, end - i);
                    m_ops.push_back({Op::oText, sink.Breaks(piece), -1, piece.data(), piece.size(), {}});
                    m_litTotal += piece.size();
                }
                if (a < 0)
                    break;
                const qsizetype b = lit.indexOf(u'%', a + 1);
                if (b < 0)
                    return;
                const QString tok = lit.mid(a, b - a + 1);
                switch (sink.KindOf(tok)) {
                case clsPassSink::tkRemove: m_ops.push_back({Op::oRemove, false, -1, nullptr, 0, {}}); break;
                case clsPassSink::tkCase: m_ops.push_back({Op::oCase, false, -1, nullptr, 0, tok}); break;
                default: return;
                }
                i = b + 1;
            }
            if (seg.slot >= 0) {
                m_ops.push_back({Op::oSlot, false, seg.slot, nullptr, 0, {}});
                ++m_uses[size_t(seg.slot)];
            }
        }
        m_vals.assign(m_slots.size(), nullptr);
        m_own.assign(m_slots.size(), {});
        m_hasToken = false;
        for (const Op& op : m_ops)
            m_hasToken = m_hasToken || op.type == Op::oRemove || op.type == Op::oCase;
        // For writing, a value joins the literal piece before it: one step where there were two.
        m_steps.clear();
        for (const Op& op : m_ops) {
            if (op.type == Op::oSlot && !m_steps.empty() && m_steps.back().type == Op::oText && m_steps.back().slot < 0)
                m_steps.back().slot = op.slot;
            else if (op.type == Op::oSlot)
                m_steps.push_back({Op::oText, false, op.slot, nullptr, 0, nullptr});
            else
                m_steps.push_back({op.type, op.breaks, -1, op.p, op.n, &op.tok});
        }
        m_opsOk = true;
    }

    static constexpr ushort kFirst = 0xE000, kLast = 0xF8FF;   // private-use characters
    // What a slot's value is remembered under for the generation; -1 for the
    // positions, which depend on the loop and not on the field alone.
    static constexpr int kObjectKey = 5, kQueryObjectKey = 9;
    static int MemoKey(int slot, int fmt, bool query) {
        switch (slot) {
        case sName: return fmt;
        case sType: return 4;
        case sPos0:
        case sPos1: return -1;
        case sObject: return (query ? kQueryObjectKey : kObjectKey) + fmt;
        case sOwner: return 13;
        default: return 14 + (slot - sCustom0);
        }
    }
    struct Seg {
        QString literal;
        int slot;
    };
    bool IsStandIn(QChar c) const { return c.unicode() >= kFirst && c.unicode() < kFirst + m_slots.size(); }
    QString StandIn(int slot, int fmt) {
        const int key = slot * 4 + fmt;
        auto it = m_index.constFind(key);
        int i;
        if (it != m_index.constEnd()) {
            i = *it;
        } else {
            i = int(m_slots.size());
            if (kFirst + i > kLast) {
                m_sensitive = true;
                i = 0;
            } else {
                m_slots.push_back({slot, fmt});
                m_index.insert(key, i);
            }
        }
        return QString(QChar(ushort(kFirst + i)));
    }

    std::vector<QString> m_inners;
    qsizetype m_longest = 0;
    std::vector<std::pair<int, int>> m_slots;
    QHash<int, int> m_index;
    std::vector<Seg> m_segs;
    std::vector<QString> m_values;
    std::vector<QStringView> m_refs;
    clsTranslationCache* m_memo = nullptr;
    bool m_allRows = false;   // every slot's values are kept for the generation
    std::vector<clsTranslationCache::FieldValue*> m_rows;
    size_t m_fields = 0;
    std::vector<Op> m_ops;
    // The same ops as written: a literal piece and the value after it (slot -1: none), or a token.
    struct Step {
        Op::Type type;
        bool breaks;
        int slot;
        const QChar* p;
        qsizetype n;
        const QString* tok;   // into m_ops
    };
    std::vector<Step> m_steps;
    std::vector<qsizetype> m_uses;   // how often each slot's value is written
    std::vector<clsTranslationCache::FieldValue*> m_vals;   // per slot: the value of the item in hand
    std::vector<clsTranslationCache::FieldValue> m_own;     // values not kept for the generation
    qsizetype m_litTotal = 0;
    quint64 m_opsFor = 0;
    quint64 m_boundFor = 0;   // the generation's (clsTranslationCache::Id)
    qint32 m_gathered = -1;   // the field whose values Gather found last
    quint64 m_gatheredIn = 0;
    bool m_opsOk = false;
    bool m_hasToken = false;   // the plan's text leaves a token the sink works out
    bool m_sensitive = false;
    bool m_ok = false;

    friend class clsFldLoopWriter;
};

// ---------------------------------------------------------------------------

clsFldLoopWriter::clsFldLoopWriter(const Tokens& tokens, const std::vector<const clsSF*>& customs,
                                   clsTranslationCache& cache, bool usePlans, PlanCache* plans)
    : m_tokens(tokens), m_customs(&customs), m_cache(&cache), m_usePlans(usePlans), m_plans(plans) {}

clsFldLoopWriter::~clsFldLoopWriter() = default;
clsFldLoopWriter::PlanCache::PlanCache() = default;
clsFldLoopWriter::PlanCache::~PlanCache() = default;

void clsFldLoopWriter::PlanCache::Prepare(const colSFs& sfs, std::vector<const clsSF*>& customs) {
    customs.clear();
    for (const auto& sf : sfs)
        if (sf->Custom() && !sf->NameRef().isEmpty())
            customs.push_back(sf.get());
    m_chars = clsPassSink::CatalogueChars(sfs);
}

std::unique_ptr<clsFldLoopWriter::PlanCache::Made>& clsFldLoopWriter::PlanCache::MadeFor(const QString& body,
                                                                                      int kind) {
    return m_made[{body, kind}];
}

clsFldLoopWriter::Plan& clsFldLoopWriter::PlanFor(const QString& body, std::unique_ptr<Plan>& own, bool first,
                                                  bool last) {
    if (!m_plans) {
        own = std::make_unique<Plan>(*this, body, first, last);
        return *own;
    }
    auto& p = m_plans->m_plans[PlanCache::Key{&m_tokens, body, (first ? 1 : 0) | (last ? 2 : 0)}];
    if (!p)
        p = std::make_unique<Plan>(*this, body, first, last);
    return *p;
}

namespace {
// DataType in upper case is "IDENTITY" (ASCII compared directly, anything else upper-cased).
bool IsIdentityType(const QString& dt) {
    for (QChar c : dt)
        if (c.unicode() >= 128)
            return dt.toUpper() == u"IDENTITY";
    // All ASCII here: only an "i" can begin it.
    return dt.size() == 8 && (dt[0] == u'i' || dt[0] == u'I') && dt.compare(u"IDENTITY", Qt::CaseInsensitive) == 0;
}
} // namespace

unsigned char clsFldLoopWriter::Marks(const clsVexaFld& f) { return Marks(f, f.DataType()); }

bool clsFldLoopWriter::IdentityType(const QString& dataType) { return IsIdentityType(dataType); }

unsigned char clsFldLoopWriter::Marks(const clsVexaFld& f, const QString& dataType) {
    return static_cast<unsigned char>(((f.Identity() || IsIdentityType(dataType)) ? mIdentity : 0) |
                                      (f.PrimaryKey() ? mPrimaryKey : 0) | (f.ForeignKey() ? mForeignKey : 0));
}

bool clsFldLoopWriter::Excluded(const clsVexaFld& f, const Switches& sw) {
    return (sw.identity && (f.Identity() || IsIdentityType(f.DataType()))) || (sw.primaryKey && f.PrimaryKey()) ||
           (sw.foreignKey && f.ForeignKey());
}

void clsFldLoopWriter::FillItem(clsItemText& it, Values& v, bool first, bool last) const {
    Plan* plan = dynamic_cast<Plan*>(&v);
    bool commaRemoved = false;
    for (int t = 0; t < 4; ++t) {
        const QString& tok = m_tokens.item[t];
        if (last && !commaRemoved) {
            const qsizetype f = it.Find(tok, 0);
            if (plan)
                plan->CheckCommaRange(it, f < 0 ? 0 : f + tok.size());
            commaRemoved = clsItemSteps::RemoveLastComma(it, f < 0 ? 0 : f + tok.size());
        }
        qsizetype cursor = 0;
        for (;;) {
            if (plan && plan->GivenUp())
                return;
            qsizetype p = it.Find(tok, cursor, t);
            if (p < 0)
                break;
            if (first) {
                if (plan) {
                    plan->CheckJoiner(it, p);
                    if (plan->GivenUp())
                        return;
                }
                clsItemSteps::RemoveJoiner(it, p, cursor);
            }
            auto fmt = clsNameFormat::fmtNone;
            if (t == sName) {
                if (plan)
                    plan->CheckFormatAt(it, p + tok.size());
                fmt = FormatAt(it, p + tok.size());
                if (fmt != clsNameFormat::fmtNone)
                    it.Replace(p + tok.size(), clsNameFormat::FormatToken(fmt).size(), QString(), -1, {&cursor});
            }
            const QString value = v.Value(t, fmt);
            it.Replace(p, tok.size(), value, t, {&cursor});
            cursor = p + value.size();
            if (plan && !m_tokens.nameCompanion.isEmpty()) {
                const qsizetype q = it.FindFirst(m_tokens.nameCompanion, tObject);
                if (q >= 0)
                    plan->CheckFormatAt(it, q + m_tokens.nameCompanion.size());
            }
            FillCompanions(it, m_tokens, v, cursor);
        }
    }
    if (plan && plan->GivenUp())
        return;
    // Custom smart fields, in catalogue order, each where it occurs.
    for (size_t k = 0; k < m_customs->size(); ++k) {
        const QString name = (*m_customs)[k]->Name();
        qsizetype p = it.Find(name, 0);
        if (p < 0)
            continue;
        const auto t = v.Custom(int(k));
        if (!t)
            continue;
        while (p >= 0) {
            it.Replace(p, name.size(), *t, tCustom0 + int(k));
            p = it.Find(name, p + t->size());
        }
    }
}

QString clsFldLoopWriter::Expand(const QString& body, const std::vector<Member>& included) {
    QString out;
    ExpandInto(out, body, included);
    return out;
}

void clsFldLoopWriter::ExpandInto(QString& out, const QString& body, const std::vector<Member>& included) {
    if (included.empty())
        return;
    const qsizetype room = out.size() + body.size() * qsizetype(included.size()) * 3 / 2;
    if (out.capacity() < room)
        out.reserve(std::max(room, 2 * out.capacity()));
    std::unique_ptr<Plan> own;
    Plan* plan = nullptr;
    const size_t n = included.size();
    for (size_t j = 0; j < n; ++j) {
        const bool first = j == 0, last = j + 1 == n;
        FieldValues values(included[j], m_tokens.companionIsQuery, *m_customs, *m_cache);
        if (!first && !last && m_usePlans) {
            if (!plan) {
                plan = &PlanFor(body, own);
                if (plan->ok())
                    plan->Bind(*m_cache, m_tokens.companionIsQuery);
            }
            if (plan->ok() && plan->Emit(out, values, included[j].index))
                continue;
        }
        clsItemText it(body);
        FillItem(it, values, first, last);
        it.AppendTo(out);
    }
}

void clsFldLoopWriter::BeginBlock(const QString& body) {
    m_block = nullptr;
    if (!m_usePlans)
        return;
    if (m_found && m_found->block) {
        m_block = m_found->block;
    } else {
        m_block = &PlanFor(body, m_ownBlock);
        if (m_found)
            m_found->block = m_block;
    }
    if (m_block->ok())
        m_block->Bind(*m_cache, m_tokens.companionIsQuery);
}

QString clsFldLoopWriter::ItemText(const QString& body, const Member& m, bool first, bool last) {
    FieldValues values(m, m_tokens.companionIsQuery, *m_customs, *m_cache);
    clsItemText it(body);
    FillItem(it, values, first, last);
    return it.Text();
}

void clsFldLoopWriter::WriteMiddle(clsPassSink& sink, const QString& body, const Member& m) {
    FieldValues values(m, m_tokens.companionIsQuery, *m_customs, *m_cache);
    if (m_block && m_block->ok()) {
        if (m_block->EmitPassed(sink, values, m.index))
            return;
        QString t;
        if (m_block->Emit(t, values, m.index)) {
            sink.Feed(t);
            return;
        }
    }
    clsItemText it(body);
    FillItem(it, values, false, false);
    sink.Feed(it.Text());
}

QString clsFldLoopWriter::MiddleText(const QString& body, const Member& m) {
    FieldValues values(m, m_tokens.companionIsQuery, *m_customs, *m_cache);
    QString t;
    if (m_block && m_block->ok() && m_block->Emit(t, values, m.index))
        return t;
    clsItemText it(body);
    FillItem(it, values, false, false);
    return it.Text();
}

void clsFldLoopWriter::WriteMiddles(clsPassSink& sink, const QString& body, const std::vector<Member>& members,
                                    size_t from, size_t to) {
    if (!m_block || !m_block->ok()) {
        for (size_t j = from; j < to && sink.ok(); ++j)
            WriteMiddle(sink, body, members[j]);
        return;
    }
    m_block->EmitRange(sink, members, from, to, m_tokens.companionIsQuery, *m_customs, *m_cache,
                       [&](size_t j) { sink.Feed(MiddleText(body, members[j])); });
}

clsFldLoopWriter::Plan* clsFldLoopWriter::EdgePlan(const QString& body, bool first, bool last) {
    if (!m_usePlans)
        return nullptr;
    Plan*& p = m_edge[first][last];
    if (!p) {
        if (m_found && m_found->edge[first][last]) {
            p = m_found->edge[first][last];
        } else {
            p = &PlanFor(body, m_ownEdge[first][last], first, last);
            if (m_found)
                m_found->edge[first][last] = p;
        }
    }
    if (!p->ok())
        return nullptr;
    p->Bind(*m_cache, m_tokens.companionIsQuery);   // once a generation
    return p;
}

bool clsFldLoopWriter::CanWriteEdge(clsPassSink& sink, const QString& body, const Member& m, bool first, bool last,
                                    clsPassSink::Names names) {
    Plan* plan = EdgePlan(body, first, last);
    if (!plan || sink.Pending() || !plan->Compiled(sink))
        return false;
    FieldValues values(m, m_tokens.companionIsQuery, *m_customs, *m_cache);
    return plan->Gather(values, m.index) && (!first || plan->EdgeOk(sink, names, false)) &&
           (!last || plan->EdgeOk(sink, names, true));
}

void clsFldLoopWriter::WriteEdge(clsPassSink& sink, const QString& body, const Member& m, bool first, bool last) {
    Plan* plan = EdgePlan(body, first, last);
    // The values were found fit (most often just now, by CanWriteEdge); what was written since may
    // wait for what follows it.
    if (plan && !sink.Pending() && plan->Compiled(sink)) {
        if (plan->Gathered(m.index)) {
            plan->Put(sink);
            return;
        }
        if (plan->PutKept(sink, m.index))
            return;
        FieldValues values(m, m_tokens.companionIsQuery, *m_customs, *m_cache);
        if (plan->Gather(values, m.index)) {
            plan->Put(sink);
            return;
        }
    }
    sink.Feed(ItemText(body, m, first, last));
}
