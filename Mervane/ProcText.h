#pragma once
// Reading the result columns out of a stored procedure's source text: the
// text is cleaned, cut into tokens, the FROM tables and the column lists of
// row-returning SELECTs are picked out. A heuristic, as the catalogue records
// no result columns; the reader resolves what it can against the catalogue.

#include <QString>
#include <QStringList>
#include <QVector>

namespace ProcText {

struct ResultCol {
    QString Table;  // the FROM table it resolved to; empty while unresolved
    QString Column; // the column's name, or the expression as read
    QString DataType, Length, Status, Prec, Scale;
};

struct FromTable {
    QString Name;
    QString Alias;
};

struct Reading {
    QVector<FromTable> Tables;
    QVector<ResultCol> Cols;
};

// One row of sp_helptext output with its line ends made CR LF.
QString NormalizeLineEnds(const QString& row, const QString& textSoFar);
// The text without surrounding blanks and line breaks.
QString TrimTextLines(const QString& text);
// Removes /* */ comments.
void StripComments(QString& text);
// The token at or after 1-based `start`; `nextStart` gets where the next
// search starts (left alone when no token is left).
QString NextToken(const QString& text, qsizetype start, qsizetype& nextStart);
QString StripPunctuation(const QString& token);
QStringList Tokens(const QString& text);

// The FROM tables and result columns of a procedure's text (as sp_helptext
// gave it); no columns when the text holds no "select".
Reading Read(const QString& procText);

} // namespace ProcText
