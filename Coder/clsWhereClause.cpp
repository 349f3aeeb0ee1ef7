/*
 * Splits a WHERE text into clauses and writes one item per clause for %FOR_EACH_WHERE_CLAUSE%
 * blocks. ParseWhereClause draws tokens from GetWhereToken until an empty one comes back, then
 * groups them into AND/OR, left column, operator and right column. GenWhereClauseLoops takes such
 * clauses from its caller and puts their four values into a fresh copy of the block's body each
 * time.
 */
#include "clsWhereClause.h"

#include "clsItemText.h"
#include "clsLoopBlocks.h"
#include "RuntimeText.h"

namespace {
bool IsSpace(QChar c) {
    const ushort u = c.unicode();
    return u == 0 || u == 9 || u == 10 || u == 13 || u == 32;
}
bool IsOperatorChar(QChar c) { return c == u'!' || c == u'*' || c == u'<' || c == u'=' || c == u'>'; }
// Comparison operators of two characters are one operator.
bool IsTwoCharOperator(QStringView s) {
    return s == u">=" || s == u"<=" || s == u"<>" || s == u"!=" || s == u"!<" || s == u"!>";
}
// A closing bracket is missing here because GetWhereToken keeps it as the last character of the
// word.
bool EndsWord(QChar c) {
    const ushort u = c.unicode();
    return IsSpace(c) || u == 33 || u == 40 || u == 42 || u == 60 || u == 61 || u == 62;
}

const QString kAndOr = QStringLiteral("%WHERE_AND/OR%");
const QString kLeft = QStringLiteral("%WHERE_LEFT_COLUMN%");
const QString kOperator = QStringLiteral("%WHERE_OPERATOR%");
const QString kRight = QStringLiteral("%WHERE_RIGHT_COLUMN%");
} // namespace

// Positions are 1-based, and a start below 1 counts as 1. In "a >= 5" the calls return "a" with
// nextStart 2, ">=" with 5, and "5" with 7. When only white space is left the result is empty and
// nextStart keeps its value.
QString clsWhereClause::GetWhereToken(const QString& text, qsizetype start, qsizetype& nextStart) {
    qsizetype i = std::max<qsizetype>(start, 1) - 1;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i >= text.size())
        return {};
    const QChar c = text[i];
    if (IsOperatorChar(c)) {
        const qsizetype n = IsTwoCharOperator(QStringView(text).mid(i, 2)) ? 2 : 1;
        nextStart = i + n + 1;
        return text.mid(i, n);
    }
    qsizetype j = i + 1;   // one past the token's last character
    // A quoted text runs to the next quote, spaces and operators included, or to the end of the
    // text when none follows.
    if (c == u'\'') {
        while (j < text.size() && text[j] != u'\'')
            ++j;
        if (j < text.size())
            ++j;
    } else {
        while (j < text.size()) {
            if (text[j] == u')') {
                ++j;
                break;
            }
            if (EndsWord(text[j]))
                break;
            ++j;
        }
    }
    nextStart = j + 1;
    return Trim(text.mid(i, j - i));
}

// For "a = 1 AND b <> c" there are seven tokens and two clauses: a, =, 1 with an empty AndOr, then
// AND, b, <>, c. Column tokens are joined by single spaces, whatever white space stood between
// them.
std::vector<WhereClausePart> clsWhereClause::ParseWhereClause(const QString& text) {
    std::vector<QString> t{QString()};   // t[1] ... t[n]; beyond n reads as empty
    qsizetype start = 1;
    for (;;) {
        qsizetype next = start;
        QString tok = GetWhereToken(text, start, next);
        if (tok.isEmpty())
            break;
        t.push_back(tok);
        start = next;
    }
    const size_t n = t.size() - 1;
    auto at = [&](size_t k) { return k <= n ? t[k] : QString(); };
    auto opStart = [](const QString& s) { return !s.isEmpty() && (s[0] == u'<' || s[0] == u'>' || s[0] == u'=' || s[0] == u'*' || s[0] == u'!'); };

    std::vector<WhereClausePart> clauses(1);
    size_t k = 1;
    for (;;) {
        // Fetched anew each round, because the push_back below can move the clauses and leave an
        // older reference dangling.
        WhereClausePart& cur = clauses.back();
        // Left column, up to the operator.
        for (;;) {
            // The first token goes to the left column before any operator test; Trim removes the
            // space put before it.
            cur.LeftColumn = Trim(cur.LeftColumn + u' ' + at(k));
            if (k >= n)
                return clauses;
            ++k;
            if (opStart(at(k)))
                break;
        }
        cur.Operator = at(k);
        ++k;
        // Right column, up to the next AND or OR.
        if (k <= n) {
            for (;;) {
                cur.RightColumn = Trim(cur.RightColumn + u' ' + at(k));
                if (k >= n)
                    break;
                ++k;
                // Upper case serves the comparison only; AndOr keeps the spelling of the text.
                const QString u = at(k).toUpper();
                if (u == u"AND" || u == u"OR")
                    break;
            }
        }
        if (k >= n)
            return clauses;
        WhereClausePart next;
        next.AndOr = at(k);
        ++k;
        clauses.push_back(next);
        if (k >= n)
            return clauses;
    }
}

QString clsWhereClause::GenWhereClauseLoops(const QString& text, const std::vector<WhereClausePart>& clauses,
                                            QString* buffer) {
    return clsLoopBlocks::Expand(
        text, {QStringLiteral("%FOR_EACH_WHERE_CLAUSE%"), QStringLiteral("%END_FOR%"), false},
        [&](const QString& body, const clsFldLoopWriter::Switches&) {
            QString out;
            for (const WhereClausePart& c : clauses) {
                clsItemText it(body);
                // Values and tokens pair up by position, and the test for t == 0 below relies on
                // AND/OR coming first.
                const QString* values[4] = {&c.AndOr, &c.LeftColumn, &c.Operator, &c.RightColumn};
                const QString* tokens[4] = {&kAndOr, &kLeft, &kOperator, &kRight};
                for (int t = 0; t < 4; ++t) {
                    const QString& tok = *tokens[t];
                    qsizetype cursor = 0, p;
                    while ((p = it.Find(tok, cursor, t)) >= 0) {
                        const qsizetype after = p + tok.size();
                        // The first clause has no AND/OR, so the token goes together with one of
                        // the spaces around it: "x %WHERE_AND/OR% y" becomes "x y" instead of
                        // keeping two spaces. This needs a space on both sides and at least one
                        // character after the second.
                        if (t == 0 && c.AndOr.isEmpty() && p > 0 && it.At(p - 1) == u' ' &&
                            after < it.Size() - 1 && it.At(after) == u' ') {
                            it.Replace(p, tok.size() + 1, QString(), -1);
                            cursor = p;
                        } else {
                            it.Replace(p, tok.size(), *values[t], t);
                            // Moving past the value keeps a column text that spells this same
                            // token from being replaced again.
                            cursor = p + values[t]->size();
                        }
                    }
                }
                it.AppendTo(out);
            }
            // Without clauses this is empty, so the body leaves no text behind.
            return out;
        },
        buffer);
}
