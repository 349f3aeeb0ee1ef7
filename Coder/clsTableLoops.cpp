/*
 * Turns a %FOR_EACH_TABLE% block into one item per entry of the context's table list, joined in
 * list order. GenTableLoops reads the list and hands the body to TableItems, which calls TableItem
 * for each pair of name and owner. There FillTableItem settles the comma, joiner, name and owner
 * first, and the nested per-table field loops then run over the resulting text.
 */
#include "clsTableLoops.h"

#include "clsFieldLoops.h"
#include "clsGenContext.h"
#include "clsItemSteps.h"
#include "clsItemText.h"
#include "clsLoopBlocks.h"
#include "clsNameFormat.h"
#include "clsTokenScan.h"
#include "clsVexaFld.h"


namespace {
const QString kTableName = QStringLiteral("%TABLE_NAME%");
const QString kTableOwner = QStringLiteral("%TABLE_OWNER%");
const QString kNestedLoopEnding = QStringLiteral("_FLD_THIS_TABLE%");
const QString kEndForThisTable = QStringLiteral("%END_FOR_THIS_TABLE%");
enum Tag { tName = 0, tOwner = 1 };
} // namespace

// Only copies ctx.Tables, so the order and the merging of spellings promised in the header must
// already hold there.
std::vector<std::pair<QString, QString>> clsTableLoops::TableList(const clsGenContext& ctx) { return ctx.Tables; }

QString clsTableLoops::GenTableLoops(const QString& text, clsGenContext& ctx, QString* buffer) {
    const auto tables = TableList(ctx);
    return clsLoopBlocks::Expand(
        text, {QStringLiteral("%FOR_EACH_TABLE%"), QStringLiteral("%END_FOR%"), false},
        [&](const QString& body, const clsFldLoopWriter::Switches&) { return TableItems(body, ctx, tables); },
        buffer);
}


void clsTableLoops::FillTableItem(clsItemText& it, const std::function<QString(clsNameFormat::ValueFormat)>& name,
                                  const QString& owner, bool first, bool last, const Look& look) {
    // The last item drops the comma before its first removal marker after the first table name, or
    // from the start of the text when there is no name.
    if (last) {
        const qsizetype f = it.Find(kTableName, 0);
        const qsizetype h = f < 0 ? 0 : f + kTableName.size();
        const qsizetype m = it.Find(clsItemSteps::kRemoveLastComma, h);
        if (m >= 0) {
            // A marker inside the first nested per-table block is that block's own.
            const qsizetype n1 = it.Find(kNestedLoopEnding, h);
            const qsizetype n2 = n1 >= 0 ? it.Find(kEndForThisTable, h) : -1;
            if (!(n1 >= 0 && n2 >= 0 && m > n1 && m < n2))
                clsItemSteps::RemoveCommaBefore(it, h, m);
        }
    }
    const qsizetype fmtLength = clsNameFormat::FormatToken(clsNameFormat::fmtCompress).size();
    qsizetype cursor = 0, p;
    while ((p = it.Find(kTableName, cursor, tName)) >= 0) {
        // When `look` answers true the item stays half filled, so such a caller must not use its
        // text as output.
        if (first) {
            if (look && look(it, p, true))
                return;
            clsItemSteps::RemoveJoiner(it, p, cursor);
        }
        const qsizetype end = p + kTableName.size();
        if (look && look(it, end, false))
            return;
        // Only as many characters as the compress token has are examined after the name.
        const auto fmt = clsNameFormat::FormatAt(it.Mid(end, fmtLength), 0);
        // The format token goes before the name is put in, while `end` still points just behind
        // the name token.
        if (fmt != clsNameFormat::fmtNone)
            it.Replace(end, clsNameFormat::FormatToken(fmt).size(), QString(), -1, {&cursor});
        const QString value = name(fmt);
        it.Replace(p, kTableName.size(), value, tName, {&cursor});
        // Continuing behind the value keeps a table name that itself spells the token from being
        // searched again.
        cursor = p + value.size();
        // One owner token is filled per name token, searched from the start because an owner may
        // stand before its name.
        const qsizetype q = it.FindFirst(kTableOwner, tOwner);
        if (q >= 0)
            it.Replace(q, kTableOwner.size(), owner, tOwner, {&cursor}, clsItemText::lOwner);
    }
}

QString clsTableLoops::TableItem(const QString& body, clsGenContext& ctx, const QString& name, const QString& owner,
                                 bool first, bool last) {
    clsItemText it(body);
    FillTableItem(
        it, [&](clsNameFormat::ValueFormat fmt) { return clsNameFormat::Formatted(name, fmt); }, owner, first, last);
    QString item = it.Text();
    // Each kind works on the text the previous one left, so the three passes build on each other.
    for (qint32 kind = 0; kind < 3; ++kind)
        item = clsFieldLoops::GenFldLoopsThisTable(item, ctx, kind, name);
    return item;
}

QString clsTableLoops::TableItems(const QString& body, clsGenContext& ctx,
                                  const std::vector<std::pair<QString, QString>>& tables) {
    QString out;
    for (size_t idx = 0; idx < tables.size(); ++idx) {
        const auto& [name, owner] = tables[idx];
        // A single table is both first and last, so both the joiner and the comma rule apply to
        // it.
        const QString item = TableItem(body, ctx, name, owner, idx == 0, idx + 1 == tables.size());
        if (idx == 0) {   // tables are much alike: room for all of them at once
            // A quarter is added to the estimate: a first item of 400 characters and 10 tables
            // reserve 5000.
            const qsizetype room = out.size() + item.size() * qsizetype(tables.size()) * 5 / 4;
            if (out.capacity() < room)
                out.reserve(room);
        }
        out += item;
    }
    return out;
}
