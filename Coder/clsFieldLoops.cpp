/*
 * Expands the template blocks that repeat once per field: it picks the fields a block covers,
 * gives each its number, and hands body and members to a clsFldLoopWriter, while clsLoopBlocks
 * takes the loop's tokens and a callback that writes a block's items. Field loops choose members
 * by the marks in the context and number them by their place in the full list; parameter loops
 * choose by direction and number within it. Both take their tokens from fixed tables, and a block
 * without members yields no items.
 */
#include "clsFieldLoops.h"

#include "clsGenContext.h"
#include "clsLoopBlocks.h"
#include "clsTokenScan.h"
#include "clsVexaFld.h"

namespace {
const QString kEndFor = QStringLiteral("%END_FOR%");
const QString kEndForThisTable = QStringLiteral("%END_FOR_THIS_TABLE%");

// Per kind: loop token, loop token of one table, and the item's tokens.
struct FldKind {
    QString loop, loopThisTable;
    clsFldLoopWriter::Tokens tokens;
};
// The kind indexes the table unchecked, so it must be 0, 1 or 2. The rows are built on the first
// call and live until the program ends, so references handed out here and by FldTokens stay valid.
const FldKind& Kind(qint32 kind) {
    static const FldKind kinds[3] = {
        {"%FOR_EACH_FLD%", "%FOR_EACH_FLD_THIS_TABLE%",
         {{"%FLD_NAME%", "%FLD_TYPE%", "%FLD_POS_BASE_0%", "%FLD_POS_BASE_1%"}, "%TABLE_NAME%", "%TABLE_OWNER%", false}},
        {"%FOR_EACH_PK_FLD%", "%FOR_EACH_PK_FLD_THIS_TABLE%",
         {{"%PK_FLD_NAME%", "%PK_FLD_TYPE%", "%PK_FLD_POS_BASE_0%", "%PK_FLD_POS_BASE_1%"},
          "%TABLE_NAME%", "%TABLE_OWNER%", false}},
        {"%FOR_EACH_FK_FLD%", "%FOR_EACH_FK_FLD_THIS_TABLE%",
         {{"%FK_FLD_NAME%", "%FK_FLD_TYPE%", "%FK_FLD_POS_BASE_0%", "%FK_FLD_POS_BASE_1%"},
          "%TABLE_NAME%", "%TABLE_OWNER%", false}},
    };
    return kinds[kind];
}

// Kind 0 takes every field; 1 and 2 need the matching key bit in the field's marks. A field that
// is both a primary and a foreign key belongs to both loops.
bool IsMember(unsigned char marks, qint32 kind) {
    return kind == 0 || (kind == 1 && (marks & clsFldLoopWriter::mPrimaryKey)) ||
           (kind == 2 && (marks & clsFldLoopWriter::mForeignKey));
}

struct ParamFamily {
    QString loop;
    const QString* direction;
    clsFldLoopWriter::Tokens tokens;
};
// The rows stand in the order of the ParamLoop enum, whose value is the index: reordering one
// without the other would pair a loop with another's tokens.
const ParamFamily& Param(clsFieldLoops::ParamLoop which) {
    static const ParamFamily families[4] = {
        {"%FOR_EACH_SP_PARAM%", &kDirectionInput,
         {{"%SP_PARAM_NAME%", "%SP_PARAM_TYPE%", "%SP_PARAM_POS_BASE_0%", "%SP_PARAM_POS_BASE_1%"},
          "%SP_NAME%", "%SP_OWNER%", true}},
        {"%FOR_EACH_SP_RSLT_COL%", &kDirectionOutput,
         {{"%SP_RSLT_COL_NAME%", "%SP_RSLT_COL_TYPE%", "%SP_RSLT_COL_POS_BASE_0%", "%SP_RSLT_COL_POS_BASE_1%"},
          "%SP_NAME%", "%SP_OWNER%", true}},
        {"%FOR_EACH_QRY_PARAM%", &kDirectionInput,
         {{"%QRY_PARAM_NAME%", "%QRY_PARAM_TYPE%", "%QRY_PARAM_POS_BASE_0%", "%QRY_PARAM_POS_BASE_1%"},
          "%QUERY_NAME%", "%QRY_OWNER%", true}},
        {"%FOR_EACH_QRY_RSLT_COL%", &kDirectionOutput,
         {{"%QRY_RSLT_COL_NAME%", "%QRY_RSLT_COL_TYPE%", "%QRY_RSLT_COL_POS_BASE_0%", "%QRY_RSLT_COL_POS_BASE_1%"},
          "%QUERY_NAME%", "%QRY_OWNER%", true}},
    };
    return families[which];
}

// Field loops number by the place in the whole field list.
template <typename Indexes>
void IncludedInto(const clsGenContext& ctx, const Indexes& indexes, qint32 kind, const clsFldLoopWriter::Switches& sw,
                  std::vector<clsFldLoopWriter::Member>& out) {
    // Clearing keeps the vector's room for a caller that reuses it.
    out.clear();
    out.reserve(indexes.size());
    for (int i : indexes) {
        // FldMarks runs parallel to Flds, so one index serves both.
        const unsigned char marks = ctx.FldMarks[size_t(i)];
        // With primary keys at indexes 0 and 3, the second one gets position 4: its base-0 token
        // gives 3 and its base-1 token 4, although it is only the second item written.
        if (IsMember(marks, kind) && !clsFldLoopWriter::Excluded(marks, sw))
            out.push_back({ctx.Flds[size_t(i)], i + 1, i});
    }
}
template <typename Indexes>
std::vector<clsFldLoopWriter::Member> Included(const clsGenContext& ctx, const Indexes& indexes, qint32 kind,
                                               const clsFldLoopWriter::Switches& sw) {
    std::vector<clsFldLoopWriter::Member> out;
    IncludedInto(ctx, indexes, kind, sw, out);
    return out;
}

// Acts as a list of 0 to n - 1, so that the whole field list goes through the same template as a
// table's span without an index vector being built.
struct AllIndexes {
    size_t n;
    struct It {
        int i;
        int operator*() const { return i; }
        It& operator++() { ++i; return *this; }
        bool operator!=(const It& o) const { return i != o.i; }
    };
    size_t size() const { return n; }
    It begin() const { return {0}; }
    It end() const { return {int(n)}; }
};
} // namespace

QString clsFieldLoops::GenFldLoops(const QString& text, clsGenContext& ctx, qint32 kind, QString* buffer) {
    return clsLoopBlocks::Expand(text, {Kind(kind).loop, kEndFor, true},
                                 [&](const QString& body, const clsFldLoopWriter::Switches& sw) {
                                     return FldBlockItems(body, ctx, kind, sw);
                                 },
                                 buffer);
}

QString clsFieldLoops::FldBlockItems(const QString& body, clsGenContext& ctx, qint32 kind,
                                     const clsFldLoopWriter::Switches& sw) {
    clsFldLoopWriter writer(Kind(kind).tokens, ctx.Customs, ctx.Translations, ctx.UsePlans, ctx.Plans.get());
    return writer.Expand(body, Included(ctx, AllIndexes{ctx.Flds.size()}, kind, sw));
}

void clsFieldLoops::FldMembers(const clsGenContext& ctx, const std::span<const int>* ofTable, qint32 kind,
                               const clsFldLoopWriter::Switches& sw, std::vector<clsFldLoopWriter::Member>& out) {
    // A null pointer means all fields; a pointer to an empty span means a table without fields,
    // and leaves `out` empty.
    if (ofTable)
        IncludedInto(ctx, *ofTable, kind, sw, out);
    else
        IncludedInto(ctx, AllIndexes{ctx.Flds.size()}, kind, sw, out);
}

const clsFldLoopWriter::Tokens& clsFieldLoops::FldTokens(qint32 kind) { return Kind(kind).tokens; }

std::vector<clsFldLoopWriter::Member> clsFieldLoops::FldMembers(const clsGenContext& ctx, const std::span<const int>* ofTable,
                                                                qint32 kind, const clsFldLoopWriter::Switches& sw) {
    return ofTable ? Included(ctx, *ofTable, kind, sw) : Included(ctx, AllIndexes{ctx.Flds.size()}, kind, sw);
}

QString clsFieldLoops::GenFldLoopsThisTable(const QString& text, clsGenContext& ctx, qint32 kind,
                                            const QString& table) {
    const FldKind& k = Kind(kind);
    clsFldLoopWriter writer(k.tokens, ctx.Customs, ctx.Translations, ctx.UsePlans, ctx.Plans.get());
    // Looked up once, since all blocks in the text share the table and the writer.
    const std::span<const int> ofTable = ctx.FieldsOfTable(table);
    return clsLoopBlocks::Expand(text, {k.loopThisTable, kEndForThisTable, true},
                                 [&](const QString& body, const clsFldLoopWriter::Switches& sw) {
                                     return writer.Expand(body, Included(ctx, ofTable, kind, sw));
                                 });
}

QString clsFieldLoops::GenParamLoops(const QString& text, clsGenContext& ctx, ParamLoop which, QString* buffer) {
    const ParamFamily& pf = Param(which);
    clsFldLoopWriter writer(pf.tokens, ctx.Customs, ctx.Translations, ctx.UsePlans, ctx.Plans.get());
    return clsLoopBlocks::Expand(text, {pf.loop, kEndFor, true},
                                 [&](const QString& body, const clsFldLoopWriter::Switches& sw) {
                                     // Parameters number among the members, excluded ones counted.
                                     std::vector<clsFldLoopWriter::Member> included;
                                     // Local to the callback, so each block numbers from 1.
                                     qint32 n = 0;
                                     for (size_t i = 0; i < ctx.Flds.size(); ++i) {
                                         const clsVexaFld* f = ctx.Flds[i];
                                         if (f->Direction() != *pf.direction)
                                             continue;
                                         // Counted before the exclusion test, so an excluded
                                         // parameter leaves a gap: for fields running input,
                                         // output, input with the first one excluded, the third
                                         // gets position 2 and index 2.
                                         ++n;
                                         // Asks the field itself about its keys and identity,
                                         // where IncludedInto goes by the stored marks.
                                         if (!clsFldLoopWriter::Excluded(*f, sw))
                                             included.push_back({f, n, qint32(i)});
                                     }
                                     return writer.Expand(body, included);
                                 },
                                 buffer);
}
