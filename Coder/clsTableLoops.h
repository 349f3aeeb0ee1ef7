#pragma once
// "%FOR_EACH_TABLE%" ... "%END_FOR%": one item per table of the data object,
// with the per-table field loops expanded inside each item.

#include "clsNameFormat.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class clsGenContext;
class clsItemText;

class clsTableLoops {
public:
    // (name, owner) of each table, in the order of the fields; names that differ
    // only in letter case are one table, under the first spelling.
    static std::vector<std::pair<QString, QString>> TableList(const clsGenContext& ctx);
    // The items of one table block, from its body (already cut).
    static QString TableItems(const QString& body, clsGenContext& ctx,
                              const std::vector<std::pair<QString, QString>>& tables);
    // One table's item: every step on its own text.
    static QString TableItem(const QString& body, clsGenContext& ctx, const QString& name, const QString& owner,
                             bool first, bool last);
    // The steps of a table item before its per-table loops: the comma rule of
    // the last item, the joiner rule of the first, the name (in the value
    // format written after it) and the owner. `look` is told where a value
    // format is looked for after a name (joiner false), and where the first
    // item's joiner rule reads the words before a name (joiner true); when it
    // answers true, it has seen enough and the steps end there.
    using Look = std::function<bool(const clsItemText& text, qsizetype at, bool joiner)>;
    static void FillTableItem(clsItemText& it, const std::function<QString(clsNameFormat::ValueFormat)>& name,
                              const QString& owner, bool first, bool last, const Look& look = {});
    static QString GenTableLoops(const QString& text, clsGenContext& ctx, QString* buffer = nullptr);
};
