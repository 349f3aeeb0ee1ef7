/*
 * Builds one output text from left to right, working out each "%" token as it is met, with m_w as
 * the write place in a buffer sized ahead. Literal text collects as the "gap" since the last
 * token; when the next token comes, GapOk checks that the gap could not be part of a token's name.
 * A value is held in m_pending until the text after its token is known, then Resolve formats,
 * checks and writes it. Any check that fails turns m_ok off, which stops the token work, so a
 * caller must look at ok() before using the result.
 */
#include "clsPassSink.h"

#include "clsNameFormat.h"
#include "colSFs.h"

#include <QSet>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {
const QString kMarker = QStringLiteral("%REMOVE_LAST_COMMA%");
// The strings are built in the order they stand here, so kMarker must stay defined before this
// list copies it.
const QString kDeletes[] = {kMarker, QStringLiteral("%COMPRESS_NAME%"), QStringLiteral("%BRACKET%"),
                            QStringLiteral("%CLEAN%")};
// Case compares with the first two entries by index, so upper and lower case must stay in places 0
// and 1.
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

// What the loops look for over the whole text (the items are worked on apart).
const char* const kLoopVocabulary[] = {"FOR_EACH_FLD",     "FOR_EACH_PK_FLD",  "FOR_EACH_FK_FLD",
                                       "FOR_EACH_TABLE",   "END_FOR",          "FOR_EACH_WHERE_CLAUSE",
                                       "EXCLUDE_IDENTITY", "EXCLUDE_PK_FLDS", "EXCLUDE_FK_FLDS"};
// What is looked for in a table's item after a per-table loop is written: the
// later per-table loops and their end, and the loops over the whole text that
// come after the table loops.
const char* const kTableLoopVocabulary[] = {"FOR_EACH_FLD_THIS_TABLE", "FOR_EACH_PK_FLD_THIS_TABLE",
                                            "FOR_EACH_FK_FLD_THIS_TABLE", "END_FOR_THIS_TABLE",
                                            "FOR_EACH_WHERE_CLAUSE", "END_FOR"};

bool IsBlankOrBreak(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The base set of characters a token name may have: "/" is there for WHERE_AND/OR, lower case
// because names are compared in upper case, and "%" so that it does not count as a character that
// ends names.
bool IsBaseTokenChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'/' || c == u'%';
}

// Shifts only a to z and keeps the length, so places in the result match places in the source.
QString AsciiUpper(QStringView s) {
    QString u(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        u[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
    }
    return u;
}

// The upper-cased pieces of every name in a vocabulary.
struct Substrings {
    // Looked up by a view of upper-cased characters, without a copy.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
    };
    // Every run of characters inside every name, so one look-up tells whether a text could be part
    // of a name. "DATE" alone gives ten: D, A, T, E, DA, AT, TE, DAT, ATE and DATE.
    std::unordered_set<std::u16string, Hash, std::equal_to<>> all;
    qsizetype longest = 0;
    bool inName[128] = {};   // the characters of the names
    template <size_t N>
    explicit Substrings(const char* const (&names)[N]) {
        for (const char* v : names) {
            const QString s = QString::fromLatin1(v);
            for (const char* c = v; *c; ++c)
                inName[static_cast<unsigned char>(*c)] = true;
            longest = std::max(longest, s.size());
            // Here a is where the piece starts and n its length.
            for (qsizetype a = 0; a < s.size(); ++a)
                for (qsizetype n = 1; a + n <= s.size(); ++n)
                    all.insert(std::u16string(reinterpret_cast<const char16_t*>(s.constData()) + a, size_t(n)));
        }
    }
    // The text must be upper-cased already. The length test comes first and spares hashing a long
    // text.
    bool Holds(std::u16string_view up) const { return qsizetype(up.size()) <= longest && all.contains(up); }
    // Whether a text holds a character, other than a blank or a line break, that no name has
    // (letters compared in upper case).
    bool Outside(QStringView s) const {
        for (QChar ch : s) {
            char16_t c = ch.unicode();
            // Blanks and breaks are passed over, not counted as outside, so a text of names and
            // blanks goes on to the full look-up.
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
                continue;
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - 32);
            // The range test must come first, as inName has only 128 places.
            if (c >= 128 || !inName[c])
                return true;
        }
        return false;
    }
    static const Substrings& Every() {
        // Built at the first call and kept for the process; the language runs the initialiser once
        // even when several threads arrive together.
        static const Substrings s(kVocabulary);
        return s;
    }
    static const Substrings& Loops() {
        static const Substrings s(kLoopVocabulary);
        return s;
    }
    static const Substrings& TableLoops() {
        static const Substrings s(kTableLoopVocabulary);
        return s;
    }
};

// ASCII delimiters as the word-before rule reads them ("@" joins a word, so it is left out).
bool IsPlainDelimiter(char16_t c) {
    if (c == 0 || c == 9 || c == 10 || c == 13)
        return true;
    // Code 37 ("%"), 96 (the back quote) and 123 ("{") are left out as well, so Case declines when
    // one of them stands right before the word.
    return (c >= 32 && c <= 36) || (c >= 38 && c <= 47) || (c >= 58 && c <= 63) || (c >= 91 && c <= 94) ||
           (c > 123 && c < 128);
}
bool IsNameChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

template <size_t N>
bool IsOneOf(const QString& tok, const QString (&list)[N]) {
    for (const QString& s : list)
        if (tok == s)
            return true;
    return false;
}

// Counting starts at 1, so no catalogue shares the 0 of a NameChars that CatalogueChars did not
// fill. The atomic keeps ids different across threads.
quint64 NextId() {
    static std::atomic<quint64> next{0};
    return ++next;
}

// Every token's name, with its "%".
const QSet<QString>& KnownNames() {
    static const QSet<QString> known = [] {
        QSet<QString> k;
        for (const char* v : kVocabulary)
            k.insert(u'%' + QString::fromLatin1(v) + u'%');
        return k;
    }();
    return known;
}

// Gives a view into the same characters, empty when the piece is all blanks and breaks.
QStringView Trimmed(QStringView piece) {
    qsizetype a = 0, b = piece.size();
    while (a < b && IsBlankOrBreak(piece[a]))
        ++a;
    while (b > a && IsBlankOrBreak(piece[b - 1]))
        --b;
    return piece.mid(a, b - a);
}
} // namespace

void clsPassSink::MakeTables() {
    // The results are dropped: the call itself is what fills each function's static table.
    KnownNames();
    Substrings::Every();
    Substrings::Loops();
    Substrings::TableLoops();
}

clsPassSink::NameChars clsPassSink::CatalogueChars(const colSFs& sfs) {
    NameChars c;
    c.id = NextId();
    for (const auto& sf : sfs)
        c.names.insert(sf->Name());
    // Feed's shortcut for the comma marker rests on this flag; without the name in the catalogue,
    // the marker goes the ordinary way and is declined.
    c.removeLastComma = c.names.contains(kMarker);
    for (char16_t u = 0; u < 128; ++u)
        c.tokenChar[u] = IsBaseTokenChar(u);
    // The template language's own names need nothing here: their characters are in the base set
    // and their pieces in Substrings. Any other name adds its characters, so a name with "-" in it
    // would stop "-" from ending names.
    const QSet<QString>& known = KnownNames();
    for (const auto& sf : sfs) {
        const QString n = sf->Name();
        if (known.contains(n))
            continue;
        for (QChar ch : n) {
            if (ch.unicode() >= 128) {
                // The tables are left half filled, which does no harm because a sink made from
                // them starts with m_ok off.
                c.ok = false;   // names beyond ASCII: left to the steps
                return c;
            }
            c.tokenChar[ch.unicode()] = true;
        }
        c.extraNames.push_back(AsciiUpper(n));
    }
    return c;
}

// Both chars and first are kept by reference and must outlive the sink. The length of m_out is the
// room, not the text: only the first m_w characters are written. The floor of 64 gives Grow
// something to double.
clsPassSink::clsPassSink(const NameChars& chars, const FirstValues& first, qsizetype reserve)
    : m_first(first), m_out(std::max<qsizetype>(reserve, 64), Qt::Uninitialized),
      m_chars(chars) {
    m_buf = m_out.data();
    m_ok = chars.ok;
    m_removeLastComma = chars.removeLastComma;
}

// At least doubles the room: from 64, a need of 100 gives 128 and a need of 300 gives 300. The
// buffer may move, so m_buf is fetched again and a Cursor() taken earlier no longer holds.
void clsPassSink::Grow(qsizetype need) {
    m_out.resize(std::max(2 * m_out.size(), need));
    m_buf = m_out.data();
}

const bool* clsPassSink::NameCharTable(Names names) {
    if (names == nLoops)
        return Substrings::Loops().inName;
    if (names == nTableLoops)
        return Substrings::TableLoops().inName;
    // The names outside the template language differ by catalogue, so there is no fixed table for
    // nEvery.
    return nullptr;
}

// True when the text cannot be part of a name. One character that no name has settles it at once.
// The answers are kept in chars itself, through a const reference and with no lock, so one
// NameChars must not serve two threads at a time.
bool clsPassSink::SafePiece(QStringView piece, Names names) const {
    if (piece.isEmpty() || Breaks(piece))
        return true;
    // Against every name: a short text is most often one looked at before.
    using Known = NameChars::SafeText;
    if (names != nEvery || piece.size() > qsizetype(std::size(Known{}.text)))
        return SafePieceNow(piece, names);
    // The hash only picks one of the 64 slots, with its high bits folded into the low ones.
    quint32 h = 2166136261u;
    for (QChar c : piece)
        h = (h ^ c.unicode()) * 16777619u;
    Known& k = m_chars.safeTexts[(h ^ (h >> 16)) % m_chars.safeTexts.size()];
    const size_t bytes = size_t(piece.size()) * sizeof(char16_t);
    // Length and characters are both compared, so two texts sharing a slot replace each other but
    // never get each other's answer. An unused slot has size -1 and matches nothing.
    if (k.size == piece.size() && std::memcmp(k.text, piece.data(), bytes) == 0)
        return k.ok;
    k.ok = SafePieceNow(piece, names);
    k.size = piece.size();
    std::memcpy(k.text, piece.data(), bytes);
    return k.ok;
}

// Call it only through SafePiece, which has ruled out characters beyond ASCII. Against every name,
// "name" is refused as a piece of FLD_NAME, while "customer" passes unless an extra name holds it.
bool clsPassSink::SafePieceNow(QStringView piece, Names names) const {
    // Too long, or a character beyond those of the names: no part of one.
    const Substrings* looked = names == nLoops        ? &Substrings::Loops()
                               : names == nTableLoops ? &Substrings::TableLoops()
                                                      : nullptr;
    if (looked && (piece.size() > looked->longest || looked->Outside(piece)))
        return true;
    // Every character is in ASCII here (any other ends token names): upper-cased
    // into a buffer of its own when short, which any piece of a name is.
    constexpr qsizetype kShort = 64;
    char16_t buf[kShort];
    QString longUp;
    std::u16string_view up;
    if (piece.size() <= kShort) {
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const char16_t c = piece[i].unicode();
            buf[i] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        }
        up = std::u16string_view(buf, size_t(piece.size()));
    } else {
        // A long text still needs the checks below: it may hold the partial name, or be part of a
        // long extra name.
        longUp = AsciiUpper(piece);
        up = std::u16string_view(reinterpret_cast<const char16_t*>(longUp.constData()), size_t(longUp.size()));
    }
    if (names == nLoops)
        return !Substrings::Loops().Holds(up);
    if (names == nTableLoops)
        return !Substrings::TableLoops().Holds(up);
    if (Substrings::Every().Holds(up))
        return false;
    // The reverse question: a longer text such as "MY_FLD_THIS_TABLE" is no piece of a name, yet a
    // "%" after it would complete the partial name a loop looks for.
    if (up.find(u"_FLD_THIS_TABLE") != std::u16string_view::npos)
        return false;
    // Extra names are few enough to be searched one by one, and no table of their pieces is made.
    for (const QString& n : m_chars.extraNames)
        if (std::u16string_view(reinterpret_cast<const char16_t*>(n.constData()), size_t(n.size())).find(up) !=
            std::u16string_view::npos)
            return false;
    return true;
}

bool clsPassSink::SafeEdge(QStringView piece, Names names) const { return SafePiece(Trimmed(piece), names); }

bool clsPassSink::TrimmedBreaks(QStringView piece) const { return Breaks(Trimmed(piece)); }

// To be asked before a new token is worked out, as TokenDone starts a new gap. Text before the
// first token passes, having no "%" ahead of it.
bool clsPassSink::GapOk() const {
    return !m_tokenSeen || m_gapBroken || m_w == m_gapStart ||
           SafePiece(QStringView(m_buf + m_gapStart, m_w - m_gapStart), nEvery);
}

bool clsPassSink::InCatalogue(const QString& tok) const { return m_chars.names.contains(tok); }

// Asks m_first once per token and remembers the answer, "none" included. The reference points into
// m_values, and a later call that adds a token may move it.
const std::optional<clsPassSink::FirstValue>& clsPassSink::Value(const QString& tok) {
    for (const auto& [t, v] : m_values)
        if (t == tok)
            return v;
    m_values.emplace_back(tok, m_first(tok));
    return m_values.back().second;
}

clsPassSink::TokenKind clsPassSink::KindOf(const QString& token) const {
    // A format or marker the catalogue lacks is treated as a value token, which TakeValue then
    // declines.
    if (!InCatalogue(token))
        return tkOther;
    if (IsOneOf(token, kDeletes))
        return tkRemove;
    if (IsOneOf(token, kCaseFormats))
        return tkCase;
    return tkOther;
}

// Needs a pending value. A format at the start of next is only looked at, not used up: Feed meets
// it again and Case applies it to the written word.
void clsPassSink::Resolve(QStringView next) {
    FirstValue v = *std::move(m_pending);
    m_pending.reset();
    QString value = std::move(v.value);
    if (v.isName) {
        const auto fmt = clsNameFormat::FormatAt(next, 0);
        if (fmt != clsNameFormat::fmtNone)
            value = clsNameFormat::Formatted(value, fmt);
    }
    // A value holding a "%", or one that could be part of a token's name, declines.
    auto safe = [&] {
        for (const auto& [v, ok] : m_chars.safeValues)
            if (v == value)
                return ok;
        // The "%" test cannot be left to SafePiece, which passes any text with a name-ending
        // character in it, such as "50 %".
        const bool ok = !value.contains(u'%') && SafePiece(value, nEvery);
        // The first 32 values are kept; later ones are worked out each time.
        if (m_chars.safeValues.size() < 32)
            m_chars.safeValues.emplace_back(value, ok);
        return ok;
    };
    if (!safe()) {
        m_ok = false;
        return;
    }
    Put(value);
    // The value was checked alone, so the gap starts after it. A name running across the join
    // would need the text on each side to be a piece of it, and each side is checked.
    m_gapStart = m_w;
}

// Works on the word that ends at m_w: after "Get Orders", an upper-case format goes back six
// characters to the blank and leaves "Get ORDERS". The word may reach back past m_gapStart into a
// value.
void clsPassSink::Case(const QString& token) {
    if (!GapOk()) {
        m_ok = false;
        return;
    }
    qsizetype ws = m_w;
    while (ws > 0 && IsNameChar(m_buf[ws - 1].unicode()))
        --ws;
    // The word must be a name alone: something before it that ends words, and no token
    // taken out within it or right after it.
    if (ws == m_w || m_lastRemoval >= ws || (ws > 0 && !IsPlainDelimiter(m_buf[ws - 1].unicode()))) {
        m_ok = false;
        return;
    }
    const bool upper = token == kCaseFormats[0];
    if (upper || token == kCaseFormats[1]) {
        // A name alone, all ASCII: upper or lower case in place.
        for (qsizetype i = ws; i < m_w; ++i) {
            const char16_t c = m_buf[i].unicode();
            if (upper && c >= u'a' && c <= u'z')
                m_buf[i] = QChar(char16_t(c - 32));
            else if (!upper && c >= u'A' && c <= u'Z')
                m_buf[i] = QChar(char16_t(c + 32));
        }
        // Marks the end of the word as a removal, so a second format right after this one
        // declines.
        m_lastRemoval = m_w;
        TokenDone();
        return;
    }
    // The formatter gets a copy of the word with its token behind it. The result may differ in
    // length, so writing goes back to ws and Put makes room again.
    QString word = QStringView(m_buf + ws, m_w - ws).toString() + token;
    clsNameFormat::ApplyNameFormat(word, token);
    m_w = ws;
    Put(word);
    m_lastRemoval = m_w;
    TokenDone();
}

void clsPassSink::ValueToken(const QString& tok) {
    if (m_ok && !InCatalogue(tok))
        m_ok = false;
    CatalogueValueToken(tok);
}

bool clsPassSink::TakeValue(const QString& tok) {
    if (!InCatalogue(tok)) {
        m_ok = false;
        return false;
    }
    return TakeCatalogueValue(tok);
}

// Having a name in the catalogue is not enough: a token for which m_first gives no value,
// declines.
bool clsPassSink::TakeCatalogueValue(const QString& tok) {
    const std::optional<FirstValue>& v = Value(tok);
    if (!v) {
        m_ok = false;
        return false;
    }
    TokenDone();
    // Copied, so the remembered answer serves the next use of the token. There is room for one
    // pending value, so an earlier one must have been written by now.
    m_pending = *v;
    return true;
}

void clsPassSink::CatalogueValueToken(const QString& tok) {
    if (!m_ok)
        return;
    if (!GapOk()) {
        m_ok = false;
        return;
    }
    TakeCatalogueValue(tok);
}

// A gap once broken stays so until the next token, so the text is then not scanned again.
void clsPassSink::Plain(QStringView text) { Plain(text, !m_gapBroken && Breaks(text)); }

// Given "x = %TABLE_NAME%%UCASE%;" and a name value "Customer", it writes "x = ", then the value,
// then has Case work on that word, then ";", leaving "x = CUSTOMER;". An empty text returns before
// the pending value is touched, so that value goes on waiting.
void clsPassSink::Feed(QStringView in) {
    if (in.isEmpty() || !m_ok)
        return;
    GenBeat::Work(in.size());
    if (m_pending) {
        Resolve(in);
        if (!m_ok)
            return;
    }
    const QChar* const text = in.data();
    qsizetype i = 0;
    for (;;) {
        const qsizetype a = in.indexOf(u'%', i);
        PutGap(in.mid(i, (a < 0 ? in.size() : a) - i));
        if (a < 0)
            return;
        if (!GapOk()) {
            m_ok = false;
            return;
        }
        // The markers left by the loops come often: they are known without a look-up.
        if (m_removeLastComma && a + kMarker.size() <= in.size() && text[a + kMarker.size() - 1] == u'%' &&
            std::memcmp(text + a, kMarker.constData(), size_t(kMarker.size()) * sizeof(QChar)) == 0) {
            i = a + kMarker.size();
            m_lastRemoval = m_w;
            TokenDone();
            continue;
        }
        const qsizetype b = in.indexOf(u'%', a + 1);
        // A "%" without a partner in the same text belongs to no token.
        if (b < 0) {
            m_ok = false;
            return;
        }
        const QString tok = in.mid(a, b - a + 1).toString();
        i = b + 1;
        switch (KindOf(tok)) {
        case tkRemove:
            m_lastRemoval = m_w;
            TokenDone();
            break;
        case tkCase:
            Case(tok);
            if (!m_ok)
                return;
            break;
        case tkOther: {
            if (!TakeValue(tok))
                return;
            if (m_pending->isName && i == in.size())
                return;   // its format, if any, comes with the next text
            // A value that is no name takes no format, so it is written at once even at the end of
            // the text.
            Resolve(in.mid(i));
            if (!m_ok)
                return;
            break;
        }
        }
    }
}

// Trimming may take away the only character that ended names: the gap "FLD " is broken by its
// blank, but "FLD" is not and must be checked.
void clsPassSink::RegapAfterTrim() {
    m_gapBroken = Breaks(QStringView(m_buf + m_gapStart, m_w - m_gapStart));
}

void clsPassSink::TrimBlanks(qsizetype limit) {
    // Never goes back past the last token, so the end of a put-in value keeps its blanks.
    limit = std::max(limit, m_gapStart);
    const qsizetype was = m_w;
    while (m_w > limit && (m_buf[m_w - 1] == u' ' || m_buf[m_w - 1] == u'\t'))
        --m_w;
    if (m_w != was)
        RegapAfterTrim();
}

bool clsPassSink::EndsWithCRLF(qsizetype limit) const {
    limit = std::max(limit, m_gapStart);
    return m_w - limit >= 2 && m_buf[m_w - 2] == u'\r' && m_buf[m_w - 1] == u'\n';
}

void clsPassSink::TrimCRLFs(qsizetype limit) {
    limit = std::max(limit, m_gapStart);
    const qsizetype was = m_w;
    // Takes whole pairs only, so a lone line feed or carriage return ends the trimming.
    while (m_w - 2 >= limit && m_buf[m_w - 2] == u'\r' && m_buf[m_w - 1] == u'\n')
        m_w -= 2;
    if (m_w != was)
        RegapAfterTrim();
}

// A name still waiting has nothing after it and is written without a format. That can still
// decline, so ok() counts only after this call. The text is moved out and m_buf no longer belongs
// to the sink, so nothing may be written afterwards.
QString clsPassSink::Finish() {
    if (m_pending && m_ok)
        Resolve(QStringView());
    m_out.truncate(m_w);
    return std::move(m_out);
}
