#include "clsOnePass.h"

#include "clsFieldLoops.h"
#include "clsGenContext.h"
#include "clsLoopBlocks.h"
#include "clsNameFormat.h"
#include "clsTableLoops.h"
#include "clsTokenScan.h"
#include "colSFs.h"

#include <QHash>
#include <QSet>
#include <cstring>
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
const QString kDeletes[] = {QStringLiteral("%REMOVE_LAST_COMMA%"), QStringLiteral("%COMPRESS_NAME%"),
                            QStringLiteral("%BRACKET%"), QStringLiteral("%CLEAN%")};
const QString kCaseFormats[] = {QStringLiteral("%UCASE%"), QStringLiteral("%LCASE%"), QStringLiteral("%CAPITALIZE%"),
                                QStringLiteral("%CAPTION%")};

// Every token of the template language (and the one partial name a loop looks for), without "%".
const char* const kVocabulary[] = {
    "DATA_OBJ_NAME", "DATE", "USER_NAME", "DB_NAME", "QUERY_NAME", "SP_NAME", "TABLE_NAME", "TABLE_OWNER",
    "SP_OWNER", "QRY_OWNER", "FLD_COUNT", "PK_FLD_COUNT", "FK_FLD_COUNT", "QRY_PARAM_COUNT", "SP_PARAM_COUNT",
    "QRY_RSLT_COL_COUNT", "SP_RSLT_COL_COUNT", "ORDER_BY_PROMPT", "WHERE_PROMPT", "FOR_EACH_FLD", "FOR_EACH_PK_FLD",
    "FOR_EACH_FK_FLD", "FOR_EACH_FLD_THIS_TABLE", "FOR_EACH_PK_FLD_THIS_TABLE", "FOR_EACH_FK_FLD_THIS_TABLE",
    "FOR_EACH_TABLE", "FOR_EACH_SP_PARAM", "FOR_EACH_SP_RSLT_COL", "FOR_EACH_QRY_PARAM", "FOR_EACH_QRY_RSLT_COL",
    "FOR_EACH_WHERE_CLAUSE", "FOR_EACH_ORDER_BY_CLAUSE", "END_FOR", "END_FOR_THIS_TABLE", "EXCLUDE_IDENTITY",
    "EXCLUDE_PK_FLDS", "EXCLUDE_FK_FLDS", "REMOVE_LAST_COMMA", "FLD_NAME", "FLD_TYPE", "FLD_POS_BASE_0",
    "FLD_POS_BASE_1", "PK_FLD_NAME", "PK_FLD_TYPE", "PK_FLD_POS_BASE_0", "PK_FLD_POS_BASE_1", "FK_FLD_NAME",
    "FK_FLD_TYPE", "FK_FLD_POS_BASE_0", "FK_FLD_POS_BASE_1", "SP_PARAM_NAME", "SP_PARAM_TYPE", "SP_PARAM_POS_BASE_0",
    "SP_PARAM_POS_BASE_1", "SP_RSLT_COL_NAME", "SP_RSLT_COL_TYPE", "SP_RSLT_COL_POS_BASE_0", "SP_RSLT_COL_POS_BASE_1",
    "QRY_PARAM_NAME", "QRY_PARAM_TYPE", "QRY_PARAM_POS_BASE_0", "QRY_PARAM_POS_BASE_1", "QRY_RSLT_COL_NAME",
    "QRY_RSLT_COL_TYPE", "QRY_RSLT_COL_POS_BASE_0", "QRY_RSLT_COL_POS_BASE_1", "WHERE_AND/OR", "WHERE_LEFT_COLUMN",
    "WHERE_OPERATOR", "WHERE_RIGHT_COLUMN", "UCASE", "LCASE", "CAPITALIZE", "CAPTION", "BRACKET", "CLEAN",
    "COMPRESS_NAME", "_FLD_THIS_TABLE%"};

bool IsBlankOrBreak(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsBaseTokenChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'/' || c == u'%';
}

QString AsciiUpper(QStringView s) {
    QString u(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        u[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
    }
    return u;
}

// What the loops look for over the whole text (the items are worked on apart).
const char* const kLoopVocabulary[] = {"FOR_EACH_FLD",     "FOR_EACH_PK_FLD",  "FOR_EACH_FK_FLD",
                                       "FOR_EACH_TABLE",   "END_FOR",          "FOR_EACH_WHERE_CLAUSE",
                                       "EXCLUDE_IDENTITY", "EXCLUDE_PK_FLDS", "EXCLUDE_FK_FLDS"};

// The upper-cased pieces of every name in a vocabulary.
struct Substrings {
    QSet<QString> all;
    qsizetype longest = 0;
    template <size_t N>
    explicit Substrings(const char* const (&names)[N]) {
        for (const char* v : names) {
            const QString s = QString::fromLatin1(v);
            longest = std::max(longest, s.size());
            for (qsizetype a = 0; a < s.size(); ++a)
                for (qsizetype n = 1; a + n <= s.size(); ++n)
                    all.insert(s.mid(a, n));
        }
    }
    bool Holds(const QString& up) const { return up.size() <= longest && all.contains(up); }
    static const Substrings& Every() {
        static const Substrings s(kVocabulary);
        return s;
    }
    static const Substrings& Loops() {
        static const Substrings s(kLoopVocabulary);
        return s;
    }
};

// Whether a text can be part of a token that forms where texts meet. A text
// with a character that no token name holds cannot; nor can one that is part
// of no token name.
class PieceTest {
public:
    explicit PieceTest(const colSFs& sfs) {
        for (char16_t c = 0; c < 128; ++c)
            m_tokenChar[c] = IsBaseTokenChar(c);
        static const QSet<QString> known = [] {
            QSet<QString> k;
            for (const char* v : kVocabulary)
                k.insert(u'%' + QString::fromLatin1(v) + u'%');
            return k;
        }();
        for (const auto& sf : sfs) {
            const QString n = sf->Name();
            if (known.contains(n))
                continue;
            for (QChar c : n) {
                if (c.unicode() >= 128) {
                    m_ok = false;   // names beyond ASCII: left to the steps
                    return;
                }
                m_tokenChar[c.unicode()] = true;
            }
            m_extraNames.push_back(AsciiUpper(n));
        }
    }
    bool ok() const { return m_ok; }

    // `loops`: only against what the loops look for over the whole text.
    bool Safe(QStringView piece, bool loops = false) const {
        // One look-up per character: this runs over most of the written text.
        const QChar* p = piece.data();
        const QChar* const end = p + piece.size();
        for (; p != end; ++p) {
            const char16_t u = p->unicode();
            if (u >= 128 || !m_tokenChar[u])
                return true;
        }
        if (piece.isEmpty())
            return true;
        const QString up = AsciiUpper(piece);
        if (loops)
            return !Substrings::Loops().Holds(up);
        if (Substrings::Every().Holds(up))
            return false;
        if (up.contains(u"_FLD_THIS_TABLE"))
            return false;
        for (const QString& n : m_extraNames)
            if (n.contains(up))
                return false;
        return true;
    }
    bool SafeTrimmed(QStringView piece) const {
        qsizetype a = 0, b = piece.size();
        while (a < b && IsBlankOrBreak(piece[a]))
            ++a;
        while (b > a && IsBlankOrBreak(piece[b - 1]))
            --b;
        return Safe(piece.mid(a, b - a), true);
    }

private:
    bool m_ok = true;
    bool m_tokenChar[128] = {};   // a character some token name, or a custom smart field's name, holds
    std::vector<QString> m_extraNames;
};

int IndexCI(QStringView tok, const QString* list, int n) {
    for (int i = 0; i < n; ++i)
        if (clsTokenScan::EqualsCI(tok, list[i]))
            return i;
    return -1;
}

// ASCII delimiters as the word-before rule reads them ("@" joins a word, so it is left out).
bool IsPlainDelimiter(char16_t c) {
    if (c == 0 || c == 9 || c == 10 || c == 13)
        return true;
    return (c >= 32 && c <= 36) || (c >= 38 && c <= 47) || (c >= 58 && c <= 63) || (c >= 91 && c <= 94) ||
           (c > 123 && c < 128);
}
bool IsNameChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Step one: the loop blocks written out; everything else copied.
std::optional<QString> ExpandLoops(const QString& text, clsGenContext& ctx, const PieceTest& pieces) {
    // Every "%" opens or closes a token.
    std::vector<std::pair<qsizetype, qsizetype>> toks;   // start, length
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
    // Between tokens, no text that could become part of a loop's token. Line breaks and
    // blanks count only where no loop can cut them: not at the start of a
    // body, nor before a loop or its end.
    auto opensBody = [&](size_t t) {
        const QStringView x = QStringView(text).mid(toks[t].first, toks[t].second);
        return IndexCI(x, kLoops, 4) >= 0 || IndexCI(x, kModifiers, 3) >= 0;
    };
    auto cutBefore = [&](size_t t) {
        const QStringView x = QStringView(text).mid(toks[t].first, toks[t].second);
        return IndexCI(x, kLoops, 4) >= 0 || clsTokenScan::EqualsCI(x, kEndFor);
    };
    // The text before the first token and after the last one have no "%" beyond them.
    for (size_t t = 1; t < toks.size(); ++t) {
        qsizetype from = t == 0 ? 0 : toks[t - 1].first + toks[t - 1].second;
        qsizetype to = t == toks.size() ? text.size() : toks[t].first;
        if (t > 0 && opensBody(t - 1))
            while (from < to && IsBlankOrBreak(text[from]))
                ++from;
        if (t < toks.size() && cutBefore(t))
            while (to > from && IsBlankOrBreak(text[to - 1]))
                --to;
        if (!pieces.Safe(QStringView(text).mid(from, to - from), true))
            return std::nullopt;
    }

    std::optional<std::vector<std::pair<QString, QString>>> tables;
    QString out;
    out.reserve(text.size() + qsizetype(ctx.Flds.size()) * 256);
    qsizetype copied = 0;   // template text before this is in `out`
    int prevFamily = -1;    // family of the block right before the current literal run
    auto tokAt = [&](size_t t) { return QStringView(text).mid(toks[t].first, toks[t].second); };
    for (size_t t = 0; t < toks.size(); ++t) {
        const QStringView tok = tokAt(t);
        const int family = IndexCI(tok, kLoops, 4);
        if (family < 0) {
            if (clsTokenScan::EqualsCI(tok, kEndFor) || IndexCI(tok, kOtherLoops, 6) >= 0 ||
                IndexCI(tok, kModifiers, 3) >= 0)
                return std::nullopt;   // a stray end, another loop family or a modifier out of place
            prevFamily = -1;
            continue;
        }
        if (tok != kLoops[family])
            return std::nullopt;
        const qsizetype literalStart = out.size();
        out += QStringView(text).mid(copied, toks[t].first - copied);
        // Modifiers, each right after the one before, in their order.
        clsFldLoopWriter::Switches sw;
        size_t u = t + 1;
        qsizetype bodyStart = toks[t].first + toks[t].second;
        if (family < 3) {
            bool* on[3] = {&sw.identity, &sw.primaryKey, &sw.foreignKey};
            for (int m = 0; m < 3; ++m) {
                if (u < toks.size() && toks[u].first == bodyStart && clsTokenScan::EqualsCI(tokAt(u), kModifiers[m])) {
                    if (tokAt(u) != kModifiers[m])
                        return std::nullopt;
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
                    return std::nullopt;
                break;
            }
            if (IndexCI(x, kLoops, 4) >= 0 || IndexCI(x, kOtherLoops, 6) >= 0)
                return std::nullopt;
        }
        if (e == toks.size())
            return std::nullopt;
        const QStringView raw = QStringView(text).mid(bodyStart, toks[e].first - bodyStart);
        const bool ownLines = raw.startsWith(kCRLF);
        // The blanks before the loop token, and the line break before them, are looked at as the
        // steps would see them: a block of a family expanded later is still unexpanded then.
        if (prevFamily > family) {
            qsizetype b = out.size();
            while (b > literalStart && (out[b - 1] == u'\t' || out[b - 1] == u' '))
                --b;
            if (b == literalStart || (ownLines && b - literalStart < 2))
                return std::nullopt;
        }
        const QString body = clsLoopBlocks::CutBody(raw);
        if (family == 3 && !tables)
            tables = clsTableLoops::TableList(ctx);
        // The items go straight after the text before the block.
        const qsizetype at = out.size();
        if (family < 3)
            clsFieldLoops::FldBlockItemsInto(out, body, ctx, family, sw);
        else
            clsTableLoops::TableItemsInto(out, body, ctx, *tables);
        // Its edges meet the text around the block.
        const QStringView expansion = QStringView(out).mid(at);
        const qsizetype first = expansion.indexOf(u'%');
        if (first < 0) {
            if (!pieces.SafeTrimmed(expansion))
                return std::nullopt;
        } else if (!pieces.SafeTrimmed(expansion.left(first)) ||
                   !pieces.SafeTrimmed(expansion.mid(expansion.lastIndexOf(u'%') + 1))) {
            return std::nullopt;
        }
        clsLoopBlocks::SettleExpansion(out, at, ownLines);
        copied = toks[e].first + toks[e].second;
        prevFamily = family;
        t = e;
    }
    out += QStringView(text).mid(copied);
    return out;
}

// Step two: the first and the final pass in one walk.
class Passes {
public:
    Passes(const colSFs& sfs, const clsOnePass::FirstValues& first, const PieceTest& pieces)
        : m_first(first), m_pieces(pieces), m_sfs(sfs) {
        m_removeLastComma = InCatalogue(kDeletes[0]);
    }

    std::optional<QString> Run(const QString& in) {
        // Written through a pointer into storage sized ahead; `w` is the length written.
        QString out(in.size() + 64, Qt::Uninitialized);
        qsizetype w = 0;
        auto put = [&](QStringView s) {
            if (s.isEmpty())
                return;
            if (w + s.size() > out.size())
                out.resize(std::max(2 * out.size(), w + s.size()));
            clsLoopBlocks::CopyChars(out.data() + w, s.data(), s.size());
            w += s.size();
        };
        const QStringView marker = kDeletes[0];
        const QChar* const text = in.constData();
        qsizetype lastRemoval = -1;   // where a token was last taken out of `out`
        qsizetype i = 0;
        for (;;) {
            const qsizetype a = in.indexOf(u'%', i);
            const QStringView gap = QStringView(in).mid(i, (a < 0 ? in.size() : a) - i);
            if (i > 0 && a >= 0 && !m_pieces.Safe(gap))   // the first and the last text meet one "%" only
                return std::nullopt;
            put(gap);
            if (a < 0)
                break;
            // The markers left by the loops come often: they are known without a look-up.
            if (m_removeLastComma && a + marker.size() <= in.size() && text[a + marker.size() - 1] == u'%' &&
                std::memcmp(text + a, marker.data(), size_t(marker.size()) * sizeof(QChar)) == 0) {
                i = a + marker.size();
                lastRemoval = w;
                continue;
            }
            const qsizetype b = in.indexOf(u'%', a + 1);
            if (b < 0)
                return std::nullopt;
            const QStringView tokView = QStringView(in).mid(a, b - a + 1);
            i = b + 1;
            const QString tok = tokView.toString();
            if (!InCatalogue(tok))
                return std::nullopt;
            if (IsOneOf(tok, kDeletes)) {
                lastRemoval = w;
            } else if (IsOneOf(tok, kCaseFormats)) {
                qsizetype ws = w;
                while (ws > 0 && IsNameChar(out[ws - 1].unicode()))
                    --ws;
                // The word must be a name alone: something before it that ends words, and no token
                // taken out within it or right after it.
                if (ws == w || lastRemoval >= ws || (ws > 0 && !IsPlainDelimiter(out[ws - 1].unicode())))
                    return std::nullopt;
                QString word = QStringView(out).mid(ws, w - ws).toString() + tok;
                clsNameFormat::ApplyNameFormat(word, tok);
                w = ws;
                put(word);
                lastRemoval = w;
            } else {
                const auto v = Value(tok);
                if (!v)
                    return std::nullopt;
                QString value = v->value;
                if (v->isName)
                    value = clsNameFormat::Formatted(value, clsNameFormat::FormatAt(in, i));
                if (value.contains(u'%') || !m_pieces.Safe(value))
                    return std::nullopt;
                put(value);
            }
        }
        out.truncate(w);
        return out;
    }

private:
    template <size_t N>
    static bool IsOneOf(const QString& tok, const QString (&list)[N]) {
        for (const QString& s : list)
            if (tok == s)
                return true;
        return false;
    }
    const std::optional<clsOnePass::FirstValue>& Value(const QString& tok) {
        auto it = m_values.find(tok);
        if (it == m_values.end())
            it = m_values.insert(tok, m_first(tok));
        return *it;
    }

    const clsOnePass::FirstValues& m_first;
    const PieceTest& m_pieces;
    // Few tokens are met outside the loops: each is looked for in the catalogue once.
    bool InCatalogue(const QString& tok) {
        for (const auto& [t, known] : m_looked)
            if (t == tok)
                return known;
        bool known = false;
        for (const auto& sf : m_sfs)
            if (sf->Name() == tok) {
                known = true;
                break;
            }
        m_looked.emplace_back(tok, known);
        return known;
    }

    const colSFs& m_sfs;
    std::vector<std::pair<QString, bool>> m_looked;
    bool m_removeLastComma = false;
    QHash<QString, std::optional<clsOnePass::FirstValue>> m_values;
};
} // namespace

std::optional<QString> clsOnePass::Write(const QString& text, clsGenContext& ctx, const FirstValues& first) {
    const PieceTest pieces(ctx.SFs);
    if (!pieces.ok())
        return std::nullopt;
    const auto expanded = ExpandLoops(text, ctx, pieces);
    if (!expanded)
        return std::nullopt;
    return Passes(ctx.SFs, first, pieces).Run(*expanded);
}
