#pragma once
// A data object's WHERE text cut into clauses, and the WHERE loops that write
// one item per clause.

#include <QString>
#include <vector>

struct WhereClausePart {
    QString AndOr;        // the AND or OR before the clause, as written; empty for the first
    QString LeftColumn;
    QString Operator;     // "=", "<", ">=", "<>" ...; empty when the clause has none
    QString RightColumn;
};

class clsWhereClause {
public:
    // The token at or after Start (1-based); NextStart gets where the next search starts.
    // The empty text when no token is left.
    static QString GetWhereToken(const QString& text, qsizetype start, qsizetype& nextStart);
    // At least one clause, the first with an empty AndOr.
    static std::vector<WhereClausePart> ParseWhereClause(const QString& text);
    // Expands every "%FOR_EACH_WHERE_CLAUSE%" ... "%END_FOR%" block.
    static QString GenWhereClauseLoops(const QString& text, const std::vector<WhereClausePart>& clauses,
                                       QString* buffer = nullptr);
};
