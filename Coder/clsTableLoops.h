#pragma once
// "%FOR_EACH_TABLE%" ... "%END_FOR%": one item per table of the data object,
// with the per-table field loops expanded inside each item.

#include <QString>
#include <utility>
#include <vector>

class clsGenContext;

class clsTableLoops {
public:
    // (name, owner) of each table, in the order of the fields; names that differ
    // only in letter case are one table, under the first spelling.
    static std::vector<std::pair<QString, QString>> TableList(const clsGenContext& ctx);
    // The items of one table block, from its body (already cut).
    static QString TableItems(const QString& body, clsGenContext& ctx,
                              const std::vector<std::pair<QString, QString>>& tables);
    // The same, appended to `out`.
    static void TableItemsInto(QString& out, const QString& body, clsGenContext& ctx,
                               const std::vector<std::pair<QString, QString>>& tables);
    static QString GenTableLoops(const QString& text, clsGenContext& ctx, QString* buffer = nullptr);
};
