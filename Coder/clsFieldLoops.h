#pragma once
// The loops with one item per field: all fields, key fields, the fields of one
// table, and the parameters and result columns of a query or procedure.

#include "clsFldLoopWriter.h"

#include <QString>
#include <span>

class clsGenContext;

class clsFieldLoops {
public:
    // "%FOR_EACH_FLD%", "%FOR_EACH_PK_FLD%", "%FOR_EACH_FK_FLD%" (kind 0, 1, 2).
    static QString GenFldLoops(const QString& text, clsGenContext& ctx, qint32 kind, QString* buffer = nullptr);
    // The items of one such block, from its body (already cut).
    static QString FldBlockItems(const QString& body, clsGenContext& ctx, qint32 kind,
                                 const clsFldLoopWriter::Switches& sw);
    // The same three limited to one table ("..._THIS_TABLE%" ... "%END_FOR_THIS_TABLE%").
    static QString GenFldLoopsThisTable(const QString& text, clsGenContext& ctx, qint32 kind, const QString& table);

    // The item tokens of kind 0, 1, 2, and the fields a block of that kind writes
    // (`ofTable`: the fields of one table; none: all).
    static const clsFldLoopWriter::Tokens& FldTokens(qint32 kind);
    static std::vector<clsFldLoopWriter::Member> FldMembers(const clsGenContext& ctx, const std::span<const int>* ofTable,
                                                            qint32 kind, const clsFldLoopWriter::Switches& sw);
    // The same into `out` (its room kept).
    static void FldMembers(const clsGenContext& ctx, const std::span<const int>* ofTable, qint32 kind,
                           const clsFldLoopWriter::Switches& sw, std::vector<clsFldLoopWriter::Member>& out);

    enum ParamLoop { eSPParam, eSPRsltCol, eQryParam, eQryRsltCol };
    static QString GenParamLoops(const QString& text, clsGenContext& ctx, ParamLoop which, QString* buffer = nullptr);
};
