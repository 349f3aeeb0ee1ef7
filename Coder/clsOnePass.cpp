#include "clsOnePass.h"

#include "StandInChecks.h"
#include "clsFieldLoops.h"
#include "clsGenContext.h"
#include "clsItemText.h"
#include "clsLoopBlocks.h"
#include "clsNameFormat.h"
#include "clsPassSink.h"
#include "clsTableLoops.h"
#include "clsTokenScan.h"

#include <memory>
#include <vector>

namespace {
const QString kCRLF = QStringLiteral("\r\n");
const QString kEndFor = QStringLiteral("%END_FOR%");
const QString kLoops[4] = {QStringLiteral("%FOR_EACH_FLD%"), QStringLiteral("%FOR_EACH_PK_FLD%"),
                           QStringLiteral("%FOR_EACH_FK_FLD%"), QStringLiteral("%FOR_EACH_TABLE%")};
const QString kModifiers[3] = {QStringLiteral("%EXCLUDE_IDENTITY%"), QStringLiteral("%EXCLUDE_PK_FLDS%"),
                               QStringLiteral("%EXCLUDE_FK_FLDS%")};
// Loop tokens this road does not expand: met outside a block of its own, the steps are needed.
const QString kOtherLoops[] = {QStringLiteral("%FOR_EACH_WHERE_CLAUSE%"), QStringLiteral("%FOR_EACH_SP_PARAM%"),
                               QStringLiteral("%FOR_EACH_SP_RSLT_COL%"),  QStringLiteral("%FOR_EACH_QRY_PARAM%"),
                               QStringLiteral("%FOR_EACH_QRY_RSLT_COL%"), QStringLiteral("%FOR_EACH_ORDER_BY_CLAUSE%")};
// The per-table loops inside a table block.
const QString kNested[3] = {QStringLiteral("%FOR_EACH_FLD_THIS_TABLE%"), QStringLiteral("%FOR_EACH_PK_FLD_THIS_TABLE%"),
                            QStringLiteral("%FOR_EACH_FK_FLD_THIS_TABLE%")};
const QString kEndForThisTable = QStringLiteral("%END_FOR_THIS_TABLE%");

bool IsBlankOrBreak(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

int IndexCI(QStringView tok, const QString* list, int n) {
    for (int i = 0; i < n; ++i)
        if (clsTokenScan::EqualsCI(tok, list[i]))
            return i;
    return -1;
}

// The "%" pairs of a text (start, length); none when a "%" is left over.
std::optional<std::vector<std::pair<qsizetype, qsizetype>>> TokensOf(QStringView text) {
    std::vector<std::pair<qsizetype, qsizetype>> toks;
    for (qsizetype i = 0;;) {
        const qsizetype a = text.indexOf(u'%', i);
        if (a < 0)
            break;
        const qsizetype b = text.indexOf(u'%', a + 1);
        if (b < 0)
            return std::nullopt;
        toks.push_back({a, b - a + 1});
        i = b + 1;
    }
    return toks;
}

// One loop block's items into the sink, with the rules of a block's edges:
// the line breaks at its start and end go as the body's shape says, and the
// text at either edge must not be able to form a loop's token with the text
// around the block (`names`; else any token) when later loops look.
// The blanks before the loop token are already gone. `limit`: the text the
// loop works on starts there.
// A call of something that outlives it (a lambda of the caller's), without a copy.
template <typename F>
class FnRef;
template <typename R, typename... A>
class FnRef<R(A...)> {
public:
    FnRef() = default;
    template <typename L>
    FnRef& operator=(L& l) {
        m_obj = &l;
        m_call = [](void* o, A... a) -> R { return (*static_cast<L*>(o))(a...); };
        return *this;
    }
    explicit operator bool() const { return m_call != nullptr; }
    R operator()(A... a) const { return m_call(m_obj, a...); }

private:
    void* m_obj = nullptr;
    R (*m_call)(void*, A...) = nullptr;
};

struct Items {
    size_t n = 0;
    FnRef<QString(size_t j, bool first, bool last)> text;   // an item as text
    FnRef<void(size_t from, size_t to)> middles;            // the items between the first and the last, into the sink
    // The first or the last item straight into the sink, when its edge is
    // known safe from what it is made of (canDirect).
    FnRef<bool(size_t j, bool first, bool last, clsPassSink::Names names)> canDirect;
    FnRef<void(size_t j, bool first, bool last)> direct;
};

// The checks of an expansion's edges on its whole text: the text before its
// first "%" and after its last, trimmed.
bool EdgesSafe(const clsPassSink& sink, QStringView all, clsPassSink::Names names) {
    const qsizetype first = all.indexOf(u'%');
    if (first < 0)
        return sink.SafeEdge(all, names);
    return sink.SafeEdge(all.left(first), names) && sink.SafeEdge(all.mid(all.lastIndexOf(u'%') + 1), names);
}

// The line breaks that go at the start of an expansion.
qsizetype Lead(QStringView all, bool ownLines, bool breakBefore) {
    qsizetype lead = 0;
    if (ownLines) {
        if (breakBefore && all.startsWith(kCRLF))
            lead = 2;
    } else {
        while (all.mid(lead, 2) == kCRLF)
            lead += 2;
    }
    return lead;
}

// The whole expansion as one text, looked at as a whole (what little the items alone do not settle).
void WriteWhole(clsPassSink& sink, const Items& items, bool ownLines, bool breakBefore, clsPassSink::Names names) {
    QString all;
    for (size_t j = 0; j < items.n; ++j)
        all += items.text(j, j == 0, j + 1 == items.n);
    if (!EdgesSafe(sink, all, names)) {
        sink.Decline();
        return;
    }
    const qsizetype lead = Lead(all, ownLines, breakBefore);
    qsizetype tail = all.size();
    while (tail - 2 >= lead && QStringView(all).mid(tail - 2, 2) == kCRLF)
        tail -= 2;
    sink.Feed(QStringView(all).mid(lead, tail - lead));
}

// Whether the first item (the last one) can go straight into the sink.
void EdgesDirect(const Items& items, clsPassSink::Names names, bool& first, bool& last) {
    const size_t n = items.n;
    first = items.canDirect && items.canDirect(0, true, n == 1, names);
    last = n == 1 ? first : items.canDirect && items.canDirect(n - 1, false, true, names);
}

void WriteExpansion(clsPassSink& sink, const Items& items, bool ownLines, qsizetype limit, clsPassSink::Names names) {
    const size_t n = items.n;
    if (n == 0 || !sink.ok())
        return;
    const bool breakBefore = sink.EndsWithCRLF(limit);
    bool firstDirect = false, lastDirect = false;
    EdgesDirect(items, names, firstDirect, lastDirect);
    if (n == 1) {
        if (firstDirect) {
            const qsizetype start = sink.Pos();
            items.direct(0, true, true);
            sink.TrimCRLFs(start);
        } else {
            WriteWhole(sink, items, ownLines, breakBefore, names);
        }
        return;
    }
    // Each edge item must settle its edge of the block alone: with no "%" in
    // it, only something in it that ends every token name does.
    QString first, last;
    qsizetype lead = 0;
    if (!firstDirect) {
        first = items.text(0, true, false);
        const qsizetype head = first.indexOf(u'%');
        lead = Lead(first, ownLines, breakBefore);
        if (!(head >= 0 ? sink.SafeEdge(QStringView(first).left(head), names) : sink.TrimmedBreaks(first)) ||
            (!ownLines && lead == first.size())) {
            WriteWhole(sink, items, ownLines, breakBefore, names);
            return;
        }
    }
    if (!lastDirect) {
        last = items.text(n - 1, false, true);
        const qsizetype tail = last.lastIndexOf(u'%');
        if (!(tail >= 0 ? sink.SafeEdge(QStringView(last).mid(tail + 1), names) : sink.TrimmedBreaks(last))) {
            WriteWhole(sink, items, ownLines, breakBefore, names);
            return;
        }
    }
    const qsizetype start = sink.Pos();
    if (firstDirect)
        items.direct(0, true, false);
    else
        sink.Feed(QStringView(first).mid(lead));
    if (n > 2)
        items.middles(1, n - 1);
    if (lastDirect)
        items.direct(n - 1, false, true);
    else
        sink.Feed(last);
    sink.TrimCRLFs(start);
}

// Where a block is about to go: its blanks before it go. A block of a family
// the loops expand later than this one's, right before it, is still a loop
// token when this block is expanded step by step: the text between must then
// end the blanks, and hold the line break an own-lines body looks for.
struct BlockOrder {
    int family = -1;
    qsizetype end = 0;
    qsizetype tokens = -1;

    void Before(clsPassSink& sink, int f, bool ownLines, qsizetype limit) const {
        sink.TrimBlanks(limit);
        if (family > f && sink.Tokens() == tokens) {
            const qsizetype p = sink.Pos();
            if (p <= end || (ownLines && p - end < 2))
                sink.Decline();
        }
    }
    void After(clsPassSink& sink, int f) {
        family = f;
        end = sink.Pos();
        tokens = sink.Tokens();
    }
};

// ---------------------------------------------------------------------------
// A table block's items between the first and the last: the body is filled in
// once with stand-ins for the table's name and owner and cut into literal
// text, the name and owner, and per-table loops; each table is written from
// that. A body whose result could depend on the names declines, and its
// tables go step by step.

constexpr ushort kStandIn = 0xE000;   // + value format for the name; + 4 for the owner
constexpr int kStandIns = 5;
bool IsStandIn(QChar c) { return c.unicode() >= kStandIn && c.unicode() < kStandIn + kStandIns; }

// Could a stand-in, with the text around it between two "%", be read as one of `inners`?
class StandInWatch : public clsItemText::Watcher {
public:
    explicit StandInWatch(std::vector<QString> inners) : m_inners(std::move(inners)) {
        for (const QString& n : m_inners)
            m_longest = std::max(m_longest, n.size());
    }
    bool sensitive = false;

    void Changed(const clsItemText& t, qsizetype from, qsizetype to) override {
        if (!sensitive)
            sensitive = StandInChecks::MayFormTokenNear(t, from, to, m_inners, m_longest, IsStandIn);
    }
    // A value format looked for at `at`: a stand-in there would make it depend on the name.
    void FormatRead(const clsItemText& t, qsizetype at) {
        if (StandInChecks::InFormatAt(t, at, IsStandIn))
            sensitive = true;
    }

private:
    std::vector<QString> m_inners;
    qsizetype m_longest = 0;
};

// A literal run's tokens, known against the sink's catalogue: comma markers,
// value formats and case formats are worked out here, and single values whose
// token text follows; with anything else the run goes through Feed.
struct LiteralOps {
    struct Op {
        enum Kind : unsigned char { oText, oRemove, oCase, oValue, oCatalogueValue } kind;
        bool breaks = false;   // a text's: it holds a character no token name has
        QString text;          // the text, or the token
    };
    std::vector<Op> ops;
    quint64 opsFor = 0;
    bool opsOk = false;
};

bool WriteLiteral(clsPassSink& sink, const QString& text, LiteralOps& l) {
    if (sink.Pending())
        return false;   // a name value waits for what follows it
    if (l.opsFor != sink.Id()) {
        l.opsFor = sink.Id();
        l.ops.clear();
        l.opsOk = false;
        const QStringView t(text);
        for (qsizetype i = 0; i < t.size();) {
            const qsizetype a = t.indexOf(u'%', i);
            if (a != i) {
                const QStringView piece = t.mid(i, (a < 0 ? t.size() : a) - i);
                l.ops.push_back({LiteralOps::Op::oText, sink.Breaks(piece), piece.toString()});
            }
            if (a < 0)
                break;
            const qsizetype b = t.indexOf(u'%', a + 1);
            if (b < 0)
                return false;
            const QString tok = t.mid(a, b - a + 1).toString();
            switch (sink.KindOf(tok)) {
            case clsPassSink::tkRemove: l.ops.push_back({LiteralOps::Op::oRemove, false, tok}); break;
            case clsPassSink::tkCase: l.ops.push_back({LiteralOps::Op::oCase, false, tok}); break;
            default:
                // A value is put in with the text right after it: some text of the run must follow.
                if (b + 1 >= t.size() || t[b + 1] == u'%')
                    return false;
                l.ops.push_back({sink.InCatalogue(tok) ? LiteralOps::Op::oCatalogueValue : LiteralOps::Op::oValue,
                                 false, tok});
                break;
            }
            i = b + 1;
        }
        l.opsOk = true;
    }
    if (!l.opsOk)
        return false;
    for (const LiteralOps::Op& op : l.ops) {
        if (!sink.ok())
            break;
        switch (op.kind) {
        case LiteralOps::Op::oText: sink.Plain(op.text, op.breaks); break;
        case LiteralOps::Op::oRemove: sink.Remove(); break;
        case LiteralOps::Op::oCase: sink.Case(op.text); break;
        case LiteralOps::Op::oValue: sink.ValueToken(op.text); break;
        case LiteralOps::Op::oCatalogueValue: sink.CatalogueValueToken(op.text); break;
        }
    }
    return true;
}

// The writer of a field block of loop family `kind`, made the first time the block is written
// (the block keeps the plans it found in `found`).
clsFldLoopWriter& BlockWriter(std::unique_ptr<clsFldLoopWriter>& writer, int kind, clsGenContext& ctx,
                              clsFldLoopWriter::PlanSlots& found) {
    if (!writer) {
        writer = std::make_unique<clsFldLoopWriter>(clsFieldLoops::FldTokens(kind), ctx.Customs, ctx.Translations,
                                                    ctx.UsePlans, ctx.Plans.get());
        writer->UseSlots(&found);
    }
    return *writer;
}

class TablePlan : public clsFldLoopWriter::PlanCache::Made {
public:
    TablePlan(const QString& body, clsPassSink& sink, bool first, bool last) {
        for (QChar c : body)
            if (IsStandIn(c))
                return;
        StandInWatch watch({"TABLE_NAME", "TABLE_OWNER", "FOR_EACH_FLD_THIS_TABLE", "FOR_EACH_PK_FLD_THIS_TABLE",
                            "FOR_EACH_FK_FLD_THIS_TABLE", "END_FOR_THIS_TABLE", "EXCLUDE_IDENTITY", "EXCLUDE_PK_FLDS",
                            "EXCLUDE_FK_FLDS"});
        clsItemText it(body);
        it.setWatcher(&watch);
        clsTableLoops::FillTableItem(
            it, [](clsNameFormat::ValueFormat f) { return QString(QChar(ushort(kStandIn + int(f)))); },
            QString(QChar(ushort(kStandIn + 4))), first, last, [&](const clsItemText& t, qsizetype at, bool joiner) {
                if (!joiner)
                    watch.FormatRead(t, at);
                // The joiner rule reads the words before the name: no name or owner may be among them.
                else if (StandInChecks::JoinerReadsStandIn(t, at, IsStandIn))
                    watch.sensitive = true;
                return watch.sensitive;   // what follows is of no use then
            });
        if (watch.sensitive)
            return;
        const QString t = it.Text();
        const auto toks = TokensOf(t);
        if (!toks)
            return;
        // No text between two "%" that could be part of a token's name: every loop token
        // and end found where the tokens are.
        for (size_t k = 1; k < toks->size(); ++k) {
            const qsizetype from = (*toks)[k - 1].first + (*toks)[k - 1].second;
            if (!sink.SafePiece(QStringView(t).mid(from, (*toks)[k].first - from), clsPassSink::nEvery))
                return;
        }
        auto tokAt = [&](size_t k) { return QStringView(t).mid((*toks)[k].first, (*toks)[k].second); };
        qsizetype copied = 0;
        for (size_t k = 0; k < toks->size(); ++k) {
            const int kind = IndexCI(tokAt(k), kNested, 3);
            if (kind < 0)
                continue;
            if (tokAt(k) != kNested[kind])
                return;
            Literal(QStringView(t).mid(copied, (*toks)[k].first - copied));
            Piece block;
            block.type = pBlock;
            block.kind = kind;
            size_t u = k + 1;
            qsizetype bodyStart = (*toks)[k].first + (*toks)[k].second;
            bool* on[3] = {&block.sw.identity, &block.sw.primaryKey, &block.sw.foreignKey};
            for (int m = 0; m < 3; ++m)
                if (u < toks->size() && (*toks)[u].first == bodyStart && clsTokenScan::EqualsCI(tokAt(u), kModifiers[m])) {
                    if (tokAt(u) != kModifiers[m])
                        return;
                    *on[m] = true;
                    bodyStart += (*toks)[u].second;
                    ++u;
                }
            size_t e = u;
            for (; e < toks->size(); ++e) {
                const QStringView x = tokAt(e);
                if (clsTokenScan::EqualsCI(x, kEndForThisTable))
                    break;
                if (IndexCI(x, kNested, 3) >= 0 || IndexCI(x, kLoops, 4) >= 0 || IndexCI(x, kOtherLoops, 6) >= 0)
                    return;
            }
            if (e == toks->size() || tokAt(e) != kEndForThisTable)
                return;
            const QStringView raw = QStringView(t).mid(bodyStart, (*toks)[e].first - bodyStart);
            for (QChar c : raw)
                if (IsStandIn(c))
                    return;   // the body would differ from table to table
            block.ownLines = raw.startsWith(kCRLF);
            block.text = clsLoopBlocks::CutBody(raw);
            m_pieces.push_back(std::move(block));
            copied = (*toks)[e].first + (*toks)[e].second;
            k = e;
        }
        Literal(QStringView(t).mid(copied));
        for (Piece& p : m_pieces)
            p.breaks = p.type == pLiteral && !p.kind && sink.Breaks(p.text);
        m_ok = true;
    }

    bool ok() const { return m_ok; }

    // Whether the item's text before its first "%" (after it: its last) is
    // known safe at the edge of the block from the plan alone.
    bool HeadOk(const clsPassSink& sink, clsPassSink::Names names) const {
        if (m_pieces.empty() || m_pieces.front().type != pLiteral || m_pieces.front().text.startsWith(kCRLF))
            return false;
        const QString& l = m_pieces.front().text;
        const qsizetype at = l.indexOf(u'%');
        return at >= 0 ? sink.SafeEdge(QStringView(l).left(at), names) : sink.TrimmedBreaks(l);
    }
    bool TailOk(const clsPassSink& sink, clsPassSink::Names names) const {
        if (m_pieces.empty() || m_pieces.back().type != pLiteral)
            return false;
        const QString& l = m_pieces.back().text;
        const qsizetype at = l.lastIndexOf(u'%');
        return at >= 0 ? sink.SafeEdge(QStringView(l).mid(at + 1), names) : sink.TrimmedBreaks(l);
    }

    // The item of table `j` of the generation.
    void Write(clsPassSink& sink, clsGenContext& ctx, size_t j) {
        const auto& [name, owner] = ctx.Tables[j];
        const qsizetype itemStart = sink.Pos();
        std::span<const int> fields;
        const std::span<const int>* ofTable = nullptr;
        BlockOrder order;
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            Piece& p = m_pieces[i];
            if (!sink.ok())
                return;
            switch (p.type) {
            case pLiteral:
                if (!p.kind)
                    sink.Plain(p.text, p.breaks);   // nothing in it to work out
                else if (!WriteLiteral(sink, p.text, p.ops))
                    sink.Feed(p.text);
                break;
            case pName: sink.Plain(clsNameFormat::Formatted(name, clsNameFormat::ValueFormat(p.kind))); break;
            case pOwner: sink.Plain(owner); break;
            case pBlock: {
                order.Before(sink, p.kind, p.ownLines, itemStart);
                if (!ofTable)
                    ofTable = &(fields = ctx.FieldsOfTableAt(j));
                auto& members = p.members;   // this table's
                clsFieldLoops::FldMembers(ctx, ofTable, p.kind, p.sw, members);
                // The block's writer is kept with it; it begins the block once.
                clsFldLoopWriter& writer = BlockWriter(p.writer, p.kind, ctx, p.found);
                if (members.size() >= 3 && !p.begun) {
                    writer.BeginBlock(p.text);
                    p.begun = true;
                }
                Items items;
                items.n = members.size();
                auto textFn = [&](size_t j, bool first, bool last) {
                    return first || last ? writer.ItemText(p.text, members[j], first, last)
                                         : writer.MiddleText(p.text, members[j]);
                };
                auto middlesFn = [&](size_t from, size_t to) { writer.WriteMiddles(sink, p.text, members, from, to); };
                auto canDirectFn = [&](size_t j, bool first, bool last, clsPassSink::Names names) {
                    return writer.CanWriteEdge(sink, p.text, members[j], first, last, names);
                };
                auto directFn = [&](size_t j, bool first, bool last) {
                    writer.WriteEdge(sink, p.text, members[j], first, last);
                };
                items.text = textFn;
                items.middles = middlesFn;
                items.canDirect = canDirectFn;
                items.direct = directFn;
                WriteExpansion(sink, items, p.ownLines, itemStart, clsPassSink::nTableLoops);
                order.After(sink, p.kind);
                break;
            }
            }
        }
    }

private:
    enum Type { pLiteral, pName, pOwner, pBlock };
    struct Piece {
        Type type = pLiteral;
        QString text;      // literal text, or a block's body
        int kind = 0;      // a name's value format, a block's loop kind, or whether a literal holds a "%"
        clsFldLoopWriter::Switches sw;
        bool ownLines = false;
        bool breaks = false;   // a literal with no "%": it holds a character no token name has
        clsFldLoopWriter::PlanSlots found;   // a block's plans, once found
        std::unique_ptr<clsFldLoopWriter> writer;   // a block's writer, once made
        bool begun = false;                       // it began the block
        std::vector<clsFldLoopWriter::Member> members;   // a block's members in the table written
        LiteralOps ops;                      // a literal's, once known
    };
    // Literal text with the stand-ins in it cut out.
    void Literal(QStringView s) {
        qsizetype from = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (!IsStandIn(s[i]))
                continue;
            if (i > from)
                LiteralPiece(s.mid(from, i - from));
            const int v = s[i].unicode() - kStandIn;
            Piece p;
            p.type = v == 4 ? pOwner : pName;
            p.kind = v == 4 ? 0 : v;
            m_pieces.push_back(std::move(p));
            from = i + 1;
        }
        if (s.size() > from)
            LiteralPiece(s.mid(from));
    }
    void LiteralPiece(QStringView s) {
        Piece p;
        p.text = s.toString();
        p.kind = p.text.contains(u'%') ? 1 : 0;
        m_pieces.push_back(std::move(p));
    }

    std::vector<Piece> m_pieces;
    bool m_ok = false;
};

bool HasPercent(const QString& s) { return s.contains(u'%'); }

// ---------------------------------------------------------------------------

// What the template is made of, read once and kept with the plans: the loop
// blocks in it and the text between them. Not ok when the template needs the steps.
class TemplateScan : public clsFldLoopWriter::PlanCache::Made {
public:
    struct Block {
        qsizetype before = 0, start = 0;   // the template text written before the block: [before, start)
        bool tokenBefore = false;          // another token stands in that text
        int family = 0;
        clsFldLoopWriter::Switches sw;
        bool ownLines = false;
        QString body;
        clsFldLoopWriter::PlanSlots found;   // a field block's plans, once found
        std::unique_ptr<clsFldLoopWriter> writer;        // a field block's writer, once made
        std::vector<clsFldLoopWriter::Member> members;   // a field block's members
        TablePlan* tablePlans[2][2] = {};    // a table block's plans, once found
        QString beforeText;                  // that text
        LiteralOps ops;
    };
    std::vector<Block> blocks;
    qsizetype rest = 0;   // the text after the last block
    QString restText;
    LiteralOps restOps;
    bool ok = false;

    TemplateScan(const QString& text, const clsPassSink& sink) {
        const auto found = TokensOf(text);
        if (!found)
            return;   // every "%" opens or closes a token
        const auto& toks = *found;
        // Between tokens, no text that could become part of a loop's token. Line breaks and
        // blanks count only where no loop can cut them: not at the start of a
        // body, nor before a loop or its end.
        auto tokAt = [&](size_t t) { return QStringView(text).mid(toks[t].first, toks[t].second); };
        auto opensBody = [&](size_t t) { return IndexCI(tokAt(t), kLoops, 4) >= 0 || IndexCI(tokAt(t), kModifiers, 3) >= 0; };
        auto cutBefore = [&](size_t t) {
            return IndexCI(tokAt(t), kLoops, 4) >= 0 || clsTokenScan::EqualsCI(tokAt(t), kEndFor);
        };
        // The text before the first token and after the last one have no "%" beyond them.
        for (size_t t = 1; t < toks.size(); ++t) {
            qsizetype from = toks[t - 1].first + toks[t - 1].second;
            qsizetype to = toks[t].first;
            if (opensBody(t - 1))
                while (from < to && IsBlankOrBreak(text[from]))
                    ++from;
            if (cutBefore(t))
                while (to > from && IsBlankOrBreak(text[to - 1]))
                    --to;
            if (!sink.SafePiece(QStringView(text).mid(from, to - from), clsPassSink::nLoops))
                return;
        }
        qsizetype copied = 0;   // template text before this is taken
        bool tokenBefore = false;
        for (size_t t = 0; t < toks.size(); ++t) {
            const QStringView tok = tokAt(t);
            const int family = IndexCI(tok, kLoops, 4);
            if (family < 0) {
                if (clsTokenScan::EqualsCI(tok, kEndFor) || IndexCI(tok, kOtherLoops, 6) >= 0 ||
                    IndexCI(tok, kModifiers, 3) >= 0)
                    return;   // a stray end, another loop family or a modifier out of place
                tokenBefore = true;
                continue;
            }
            if (tok != kLoops[family])
                return;
            Block b;
            b.family = family;
            b.tokenBefore = tokenBefore;
            tokenBefore = false;
            // Modifiers, each right after the one before, in their order.
            size_t u = t + 1;
            qsizetype bodyStart = toks[t].first + toks[t].second;
            if (family < 3) {
                bool* on[3] = {&b.sw.identity, &b.sw.primaryKey, &b.sw.foreignKey};
                for (int m = 0; m < 3; ++m) {
                    if (u < toks.size() && toks[u].first == bodyStart && clsTokenScan::EqualsCI(tokAt(u), kModifiers[m])) {
                        if (tokAt(u) != kModifiers[m])
                            return;
                        *on[m] = true;
                        bodyStart += toks[u].second;
                        ++u;
                    }
                }
            }
            // The end: the first "%END_FOR%"; no other loop of the four families before it.
            size_t e = u;
            for (; e < toks.size(); ++e) {
                const QStringView x = tokAt(e);
                if (clsTokenScan::EqualsCI(x, kEndFor)) {
                    if (x != kEndFor)
                        return;
                    break;
                }
                if (IndexCI(x, kLoops, 4) >= 0 || IndexCI(x, kOtherLoops, 6) >= 0)
                    return;
            }
            if (e == toks.size())
                return;
            b.before = copied;
            b.start = toks[t].first;
            b.beforeText = text.mid(b.before, b.start - b.before);
            const QStringView raw = QStringView(text).mid(bodyStart, toks[e].first - bodyStart);
            b.ownLines = raw.startsWith(kCRLF);
            b.body = clsLoopBlocks::CutBody(raw);
            blocks.push_back(std::move(b));
            copied = toks[e].first + toks[e].second;
            t = e;
        }
        rest = copied;
        restText = text.mid(rest);
        ok = true;
    }
};

// Whether a token leaves no text of its own: a loop's token, its end or a modifier, a comma
// marker, a value format or a case format.
bool LeavesNothing(QStringView tok, const clsPassSink& sink) {
    if (IndexCI(tok, kLoops, 4) >= 0 || IndexCI(tok, kModifiers, 3) >= 0 || IndexCI(tok, kNested, 3) >= 0 ||
        clsTokenScan::EqualsCI(tok, kEndFor) || clsTokenScan::EqualsCI(tok, kEndForThisTable))
        return true;
    return sink.KindOf(tok.toString()) != clsPassSink::tkOther;
}

// About how long a piece of template text is once written: each token taken for a value as
// long as `token`, those that leave nothing as nothing.
qsizetype Written(QStringView text, qsizetype token, const clsPassSink& sink) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype close = text[i] == u'%' ? text.indexOf(u'%', i + 1) : -1;
        if (close < 0) {
            ++n;
            continue;
        }
        if (!LeavesNothing(text.mid(i, close - i + 1), sink))
            n += token;
        i = close;
    }
    return n;
}

// The same for the per-table loops' bodies in a table block's body.
qsizetype PerTableBodies(const QString& body, qsizetype token, const clsPassSink& sink) {
    qsizetype total = 0, at = 0;
    for (;;) {
        const qsizetype open = clsTokenScan::FindCI(body, at, u"_FLD_THIS_TABLE%");
        if (open < 0)
            return total;
        const qsizetype close = clsTokenScan::FindCI(body, open, u"%END_FOR_THIS_TABLE%");
        if (close < 0)
            return total;
        total += Written(QStringView(body).mid(open + 16, close - open - 16), token, sink);
        at = close + 1;
    }
}

// About how long the text will be: each block's body once per item, a per-table loop's once per
// field, a token that is put in as long as a name, so that the text is written into room taken
// once. It is no larger than that needs: room of more than 32 MiB the allocator maps afresh for
// each generation and gives back at its end, and the system then hands it over page by page.
qsizetype Estimate(const TemplateScan& scan, const clsGenContext& ctx, const clsPassSink& sink) {
    qsizetype keys = 0, foreign = 0;
    for (unsigned char m : ctx.FldMarks) {
        keys += (m & clsFldLoopWriter::mPrimaryKey) != 0;
        foreign += (m & clsFldLoopWriter::mForeignKey) != 0;
    }
    const qsizetype fields = qsizetype(ctx.Flds.size()), tables = qsizetype(ctx.Tables.size());
    const qsizetype token = fields ? ctx.NamesLength / fields + 1 : 8;
    qsizetype room = scan.restText.size();
    for (const TemplateScan::Block& b : scan.blocks) {
        const qsizetype items[4] = {fields, keys, foreign, tables};
        room += b.beforeText.size() + Written(b.body, token, sink) * items[b.family];
        if (b.family == 3)
            room += PerTableBodies(b.body, token, sink) * fields;
    }
    return room + room / 16;
}

bool WriteTemplate(const QString& text, clsGenContext& ctx, clsPassSink& sink) {
    auto& kept = ctx.Plans->MadeFor(text, 4);
    if (!kept)
        kept = std::make_unique<TemplateScan>(text, sink);
    auto& scan = static_cast<TemplateScan&>(*kept);
    if (!scan.ok)
        return false;
    sink.Reserve(Estimate(scan, ctx, sink));
    const auto* tables = &ctx.Tables;
    BlockOrder order;
    for (TemplateScan::Block& b : scan.blocks) {
        if (!sink.ok())
            break;
        if (b.tokenBefore)
            order.family = -1;
        const int family = b.family;
        const bool ownLines = b.ownLines;
        const QString& body = b.body;
        if (!WriteLiteral(sink, b.beforeText, b.ops))
            sink.Feed(b.beforeText);
        order.Before(sink, family, ownLines, 0);
        Items items;
        if (family < 3) {
            auto& members = b.members;
            clsFieldLoops::FldMembers(ctx, nullptr, family, b.sw, members);
            clsFldLoopWriter& writer = BlockWriter(b.writer, family, ctx, b.found);
            if (members.size() >= 3)
                writer.BeginBlock(body);
            items.n = members.size();
            auto textFn = [&](size_t j, bool first, bool last) {
                return first || last ? writer.ItemText(body, members[j], first, last)
                                     : writer.MiddleText(body, members[j]);
            };
            auto middlesFn = [&](size_t from, size_t to) { writer.WriteMiddles(sink, body, members, from, to); };
            auto canDirectFn = [&](size_t j, bool first, bool last, clsPassSink::Names names) {
                return writer.CanWriteEdge(sink, body, members[j], first, last, names);
            };
            auto directFn = [&](size_t j, bool first, bool last) { writer.WriteEdge(sink, body, members[j], first, last); };
            items.text = textFn;
            items.middles = middlesFn;
            items.canDirect = canDirectFn;
            items.direct = directFn;
            WriteExpansion(sink, items, ownLines, 0, clsPassSink::nLoops);
        } else {
            // Plans for the first, the middle and the last table (by their first and last rules), made
            // once with the writers of their per-table loops.
            auto planFor = [&](bool first, bool last) -> TablePlan& {
                TablePlan*& p = b.tablePlans[first][last];
                if (!p) {
                    auto& keptPlan = ctx.Plans->MadeFor(body, (first ? 1 : 0) | (last ? 2 : 0));
                    if (!keptPlan)
                        keptPlan = std::make_unique<TablePlan>(body, sink, first, last);
                    p = static_cast<TablePlan*>(keptPlan.get());
                }
                return *p;
            };
            items.n = tables->size();
            auto textFn = [&](size_t j, bool first, bool last) {
                return clsTableLoops::TableItem(body, ctx, (*tables)[j].first, (*tables)[j].second, first, last);
            };
            auto canDirectFn = [&](size_t j, bool first, bool last, clsPassSink::Names names) {
                const auto& [name, owner] = (*tables)[j];
                if (HasPercent(name) || HasPercent(owner))
                    return false;
                TablePlan& plan = planFor(first, last);
                return plan.ok() && (!first || plan.HeadOk(sink, names)) && (!last || plan.TailOk(sink, names));
            };
            auto directFn = [&](size_t j, bool first, bool last) {
                planFor(first, last).Write(sink, ctx, j);
            };
            auto middlesFn = [&](size_t from, size_t to) {
                for (size_t j = from; j < to && sink.ok(); ++j) {
                    const auto& [name, owner] = (*tables)[j];
                    TablePlan& plan = planFor(false, false);
                    if (plan.ok() && !HasPercent(name) && !HasPercent(owner))
                        plan.Write(sink, ctx, j);
                    else
                        sink.Feed(clsTableLoops::TableItem(body, ctx, name, owner, false, false));
                }
            };
            items.text = textFn;
            items.middles = middlesFn;
            items.canDirect = canDirectFn;
            items.direct = directFn;
            WriteExpansion(sink, items, ownLines, 0, clsPassSink::nLoops);
        }
        order.After(sink, family);
    }
    if (sink.ok() && !WriteLiteral(sink, scan.restText, scan.restOps))
        sink.Feed(scan.restText);
    return sink.ok();
}
} // namespace

std::optional<QString> clsOnePass::Write(const QString& text, clsGenContext& ctx, const FirstValues& first) {
    clsPassSink sink(ctx.Plans->Chars(), first, text.size());
    if (!sink.ok() || !WriteTemplate(text, ctx, sink))
        return std::nullopt;
    QString out = sink.Finish();
    if (!sink.ok())
        return std::nullopt;
    return out;
}
