/*
 * Picks the FROM tables and result columns out of a procedure's source text by token order alone,
 * without parsing SQL. Read cleans the text, cuts it into one token list and runs two independent
 * passes over it, FromPass for tables and SelectPass for columns. The methods of SelectPass share
 * one position and one in-list flag, so a method that reads ahead also moves the main loop on.
 * Read does not call NormalizeLineEnds itself, though its trimming counts on CR LF pairs.
 */
#include "ProcText.h"

#include "RuntimeText.h"

namespace ProcText {
namespace {
constexpr QChar CR(13);
constexpr QChar LF(10);

// These lists are compared with a whole lowered token, so entries must be lower case, and a word
// with punctuation attached does not match.
const QStringList kStatementStops = {"from", "@*", "end", "begin", "delete", "update", "insert",
                                     "return", "select", "commit", "rollback", "into"};
const QStringList kExpressionStops = {"from", "@*", "end", "begin", "delete", "update", "insert",
                                      "return", "select", "goto", "commit", "rollback"};
const QStringList kContinuationStops = {"from", "@*", "end", "begin", "delete", "update",
                                        "insert", "return", "select", "commit", "rollback"};
const QStringList kLookBack = {"into", "(select"};
const QStringList kPrefixWords = {"count", "all", "distinct", "sum", "avg", "max", "min"};
const QStringList kFunctions = {"convert", "right",   "left",       "ascii",    "char",      "charindex",
                                "difference", "lower", "ltrim",     "patindex", "replicate", "reverse",
                                "rtrim",   "soundex", "space",      "str",      "stuff",     "substring",
                                "upper",   "dateadd", "datediff",   "datename", "datepart"};

bool Blankish(QChar c) {
    const ushort u = c.unicode();
    return u == 0 || u == 9 || u == 10 || u == 13 || u == 32;
}

// Quotes, "*", ".", "@", "_" and the blank are among what is kept, so "[t].[name]," becomes
// "t.name" and Tail can still see the quotes of a literal.
bool Punctuation(ushort u) {
    return u == 0 || u == 9 || u == 10 || u == 13 || (u >= 33 && u <= 38) || u == 40 || u == 41 || u == 43 ||
           u == 44 || u == 47 || (u >= 58 && u <= 63) || (u >= 91 && u <= 94) || u == 96;
}

// The SELECT pass, over 1-based token positions; outside 1..n reads "".
class SelectPass {
public:
    explicit SelectPass(const QStringList& tokens) : m_t(tokens), m_n(tokens.size()) {}

    QVector<ResultCol> Run() {
        // The methods Step calls move m_k as well, so a token they have used is not read a second
        // time.
        for (m_k = 1; m_k <= m_n; ++m_k)
            Step();
        return m_cols;
    }

private:
    QString T(qsizetype k) const { return (k < 1 || k > m_n) ? QString() : m_t[k - 1]; }
    QString L(qsizetype k) const { return T(k).toLower(); }

    // Before the first column there is nothing to extend, and the text is dropped.
    void Append(const QString& text) {
        if (!m_cols.isEmpty())
            m_cols.last().Column += text;
    }
    void NewCol(const QString& column) {
        ResultCol c;
        c.Column = column;
        m_cols.push_back(c);
    }

    void Step() {
        const QString t = T(m_k);
        const QString l = t.toLower();
        if (l == QLatin1String("select")) {
            // "select @x = 1" sets a variable and a select after a lone "(" is a subquery; neither
            // opens a column list.
            const bool assignment = T(m_k + 1).startsWith('@') && T(m_k + 2).startsWith('=');
            m_inSelect = !(assignment || T(m_k - 1) == QLatin1String("("));
            return;
        }
        if (!m_inSelect)
            return;
        if (kStatementStops.contains(l) || T(m_k - 1) == QLatin1String("=")) {
            m_inSelect = false;
            return;
        }
        // "insert into t select a" returns no rows: at "a", "into" is three tokens back, so the
        // list is closed before a column is made.
        for (int j = 1; j <= 4; ++j)
            if (kLookBack.contains(L(m_k - j))) {
                m_inSelect = false;
                return;
            }
        const qsizetype prefix = kPrefixWords.indexOf(l);
        if (prefix >= 0) {
            // "count(*)" arrives as "count" and "(*)" and becomes the one column "COUNT(*)"; the
            // extra step below passes over the second token.
            NewCol(kPrefixWords[prefix].toUpper() + T(m_k + 1));
            ++m_k;
        } else if (t == QLatin1String("=")) {
            Append(QStringLiteral(" = "));
            Expression();
        } else if (t == QLatin1String("(*)")) {
            Append(t);
        } else if (t == QLatin1String("+")) {
            // A plus joins its neighbours into one column: the tokens "a", "+", "b" give "a + b".
            Append(QStringLiteral(" + "));
        } else if (T(m_k - 1) == QLatin1String("+")) {
            Append(t);
        } else {
            const QString s = StripPunctuation(t);
            if (!s.isEmpty())
                NewCol(s);
        }
        Tail();
    }

    // Adds what follows "=" to the last column, up to a comma or a stop word. "total = price * 2,"
    // gives "total = price*2", as blanks between tokens are gone by now. m_k is left on the token
    // that ended it.
    void Expression() {
        for (;;) {
            ++m_k;
            const QString t = T(m_k);
            const QString l = t.toLower();
            if (kExpressionStops.contains(l)) {
                m_inSelect = false;
                return;
            }
            if (kFunctions.contains(l)) {
                Append(t);
                Arguments();
                if (m_k >= m_n)
                    return;
                continue;
            }
            if (t == QLatin1String(","))
                return;
            if (t.endsWith(',')) {
                Append(t.left(t.size() - 1));
                return;
            }
            Append(t);
            // Past the end T gives "", which matches no stop word, so this test is what ends the
            // loop there.
            if (m_k >= m_n)
                return;
        }
    }

    // Completes the token at m_k: a literal cut at a blank is gathered up to its closing quote,
    // and a function name gets its arguments. For the tokens "+'a" and "b'", `opened` starts at 1
    // and the second token brings `closed` to 1, which ends the loop.
    void Tail() {
        const QString s = StripPunctuation(T(m_k));
        if ((s.startsWith('\'') && !s.endsWith('\'')) || s == QLatin1String("'")) {
            int opened = 1, closed = 0;
            for (;;) {
                ++m_k;
                const QString t = T(m_k);
                if (kContinuationStops.contains(t.toLower())) {
                    m_inSelect = false;
                    break;
                }
                if (t.startsWith('\''))
                    ++opened;
                if (t.endsWith('\''))
                    ++closed;
                // A lone quote ends the literal whatever was counted, since equal counts stop the
                // loop below.
                if (t == QLatin1String("'"))
                    opened = closed = 0;
                Append(t);
                if (m_k >= m_n || opened == closed)
                    break;
            }
        }
        if (kFunctions.contains(L(m_k)))
            Arguments();
    }

    // Appends tokens until as many held ")" as held "(". "left(ltrim(a),3)" comes as "left",
    // "(ltrim", "(a)", ",3)", and the counts meet at 2 on the last. When the first token after the
    // name has no parenthesis, both counts are 0 and only that token is taken.
    void Arguments() {
        int opened = 0, closed = 0;
        for (;;) {
            ++m_k;
            const QString t = T(m_k);
            if (kContinuationStops.contains(t.toLower())) {
                m_inSelect = false;
                return;
            }
            if (t.contains('('))
                ++opened;
            if (t.contains(')'))
                ++closed;
            Append(t);
            if (m_k >= m_n || opened == closed)
                return;
        }
    }

    // Held by reference, so the token list must outlive the pass; Read keeps it in a local.
    const QStringList& m_t;
    const qsizetype m_n;
    qsizetype m_k = 1;
    bool m_inSelect = false;
    QVector<ResultCol> m_cols;
};

// "from titles t, authors a where" gives titles with alias t and authors with alias a. A comma
// keeps the list open; a name followed by a token without one closes it until the next "from".
QVector<FromTable> FromPass(const QStringList& t) {
    QVector<FromTable> tables;
    const qsizetype n = t.size();
    bool inFrom = false;
    for (qsizetype k = 1; k <= n; ++k) {
        const QString tk = t[k - 1];
        if (tk.toLower() == QLatin1String("from")) {
            inFrom = true;
            continue;
        }
        if (!inFrom)
            continue;
        const QString r = StripPunctuation(tk);
        if (!r.isEmpty()) {
            bool known = false;
            for (const FromTable& f : tables)
                known = known || f.Name == r;
            if (!known)
                tables.push_back({r, QString()});
        }
        // t[k] below is the token after this one, so the last token must not get that far.
        if (tk.endsWith(',') || k >= n)
            continue;
        const QString next = t[k];
        if (next.endsWith(',')) {
            if (!tables.isEmpty())
                tables.last().Alias = StripPunctuation(next);
            ++k;
        } else {
            // Only a token of up to four characters counts as an alias, which keeps "where" out.
            if (next.size() <= 4 && !tables.isEmpty())
                tables.last().Alias = StripPunctuation(next);
            inFrom = false;
        }
    }
    return tables;
}
} // namespace

QString NormalizeLineEnds(const QString& row, const QString& textSoFar) {
    if (row.size() == 1 && row[0] == LF)
        return QString(CR) + LF;
    if (row.size() < 2)
        return row;
    QString out;
    out.reserve(row.size() + 8);
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (row[i] == LF) {
            // A CR that ended the previous row already pairs with an LF that starts this one, so
            // `textSoFar` is consulted while `out` is empty.
            const bool haveBefore = !out.isEmpty() || !textSoFar.isEmpty();
            const QChar before = !out.isEmpty() ? out.back() : (textSoFar.isEmpty() ? QChar() : textSoFar.back());
            if (!haveBefore || before != CR)
                out += CR;
        }
        out += row[i];
    }
    out.remove(QChar(0));
    return out;
}

QString TrimTextLines(const QString& text) {
    QString t = Trim(text);
    if (t.isEmpty())
        return t;
    // Two characters go at a time, the CR with its LF, so the line ends must be pairs by now.
    while (!t.isEmpty() && t.back() == LF)
        t.chop(2);
    while (!t.isEmpty() && t.front() == CR)
        t.remove(0, 2);
    // Removing line ends can bare blanks that lay behind them.
    return Trim(t);
}

void StripComments(QString& text) {
    for (;;) {
        const qsizetype open = text.indexOf(QStringLiteral("/*"));
        if (open < 0)
            return;
        const qsizetype close = text.indexOf(QStringLiteral("*/"), open + 2);
        if (close < 0)
            return;
        text.remove(open, close + 2 - open);
    }
}

QString NextToken(const QString& text, qsizetype start, qsizetype& nextStart) {
    const qsizetype len = text.size();
    qsizetype i = qMax<qsizetype>(start, 1) - 1;
    while (i < len && Blankish(text[i]))
        ++i;
    if (i >= len)
        return {};
    qsizetype end = len; // one past the token's last character
    if (text[i] == '\'') {
        const qsizetype close = text.indexOf('\'', i + 1);
        end = close < 0 ? len : close + 1;
    } else {
        // A "(" starts a new token, while ")" and "," stay on the end of theirs: "convert(int, a)"
        // gives "convert", "(int,", "a)". The first character is not tested, so a token may begin
        // with any of them.
        for (qsizetype j = i + 1; j < len; ++j) {
            const ushort u = text[j].unicode();
            if (u == 0 || u == 9 || u == 10 || u == 13 || u == 32 || u == 40) {
                end = j;
                break;
            }
            if (u == 41 || u == 44) {
                end = j + 1;
                break;
            }
        }
    }
    // `end` is a 0-based index and `nextStart` 1-based, so this is the character right after the
    // token.
    nextStart = end + 1;
    return Trim(text.mid(i, end - i));
}

QString StripPunctuation(const QString& token) {
    QString out;
    out.reserve(token.size());
    for (QChar c : token)
        if (!Punctuation(c.unicode()))
            out += c;
    return out;
}

QStringList Tokens(const QString& text) {
    QStringList tokens;
    qsizetype start = 1;
    for (;;) {
        qsizetype next = start;
        const QString token = NextToken(text, start, next);
        if (token.isEmpty())
            return tokens;
        tokens << token;
        start = next;
    }
}

Reading Read(const QString& procText) {
    QString text = TrimTextLines(procText);
    // Comments go before the search for "select", so one that is commented out does not count.
    StripComments(text);
    Reading reading;
    if (!text.toLower().contains(QLatin1String("select")))
        return reading;
    const QStringList tokens = Tokens(text);
    reading.Tables = FromPass(tokens);
    // Only Column is filled in here; Table and the type fields stay empty for the caller to
    // resolve.
    reading.Cols = SelectPass(tokens).Run();
    return reading;
}

} // namespace ProcText
