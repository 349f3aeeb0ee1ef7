#pragma once
// The first and the final pass of the one-pass road, done while the text is
// written. The road puts in literal text and loop items one after the other,
// as the loops would leave them in the text; each token met is worked out on
// the spot: a value put in, a comma marker or value format taken out, a case
// format applied to the word before it. Nothing is written twice.
//
// It takes on only what cannot depend on the order of the passes (see
// clsOnePass): every "%" belongs to a token of the catalogue, and no text
// between two tokens could be part of a token's name. Where that does not
// hold it declines (ok() turns false) and the caller goes step by step.

#include "GenBeat.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

class colSFs;

class clsPassSink {
public:
    // The value of a single-value token of the first pass, when the catalogue handles it.
    struct FirstValue {
        QString value;
        bool isName = false;   // a name format written right after it applies
    };
    using FirstValues = std::function<std::optional<FirstValue>(const QString& token)>;

    // What the catalogue's names make of the characters: which could be part
    // of a token's name, and the names beyond the template language's own.
    struct NameChars {
        bool ok = true;   // every name in ASCII
        bool tokenChar[128] = {};
        std::vector<QString> extraNames;   // upper-cased
        QSet<QString> names;               // every name of the catalogue
        bool removeLastComma = false;      // "%REMOVE_LAST_COMMA%" among them
        quint64 id = 0;                    // different for every catalogue looked at
        // Values of single-value tokens looked at (no "%", SafePiece against every name), and what was found:
        // most often the data object's and its first table's names again.
        mutable std::vector<std::pair<QString, bool>> safeValues;
        // Short texts looked at against every name (most often the same names in every
        // generation), and what was found, by a hash of their characters.
        struct SafeText {
            qsizetype size = -1;
            char16_t text[32];
            bool ok = false;
        };
        mutable std::array<SafeText, 64> safeTexts;
        // Whether a text holds a character that no token name has.
        bool Breaks(QStringView s) const {
            for (QChar c : s)
                if (c.unicode() >= 128 || !tokenChar[c.unicode()])
                    return true;
            return false;
        }
    };
    static NameChars CatalogueChars(const colSFs& sfs);
    // Makes the tables every writer reads (the token names and their pieces),
    // once for the process. The program's writer asks for them as it is made,
    // at start-up, so that the first Generate Code does not make them.
    static void MakeTables();

    // `chars`: CatalogueChars of the catalogue the text is written for.
    clsPassSink(const NameChars& chars, const FirstValues& first, qsizetype reserve);
    bool ok() const { return m_ok; }
    void Decline() { m_ok = false; }
    // The catalogue's: what is worked out against one catalogue's names is known by it.
    quint64 Id() const { return m_chars.id; }

    // Text as the loops leave it: the tokens in it are worked out.
    void Feed(QStringView text);
    // Text with no "%" (a name or a literal run of an item).
    void Plain(QStringView text);
    // The same, whether it holds a character no token name has known.
    void Plain(QStringView text, bool breaks) {
        if (text.isEmpty() || !m_ok)
            return;
        if (m_pending) {
            Resolve(text);
            if (!m_ok)
                return;
        }
        m_gapBroken = m_gapBroken || breaks;
        GenBeat::Work(text.size());
        Put(text);
    }
    // A single-value token met in text (as Feed meets it): its value goes in
    // before the text that comes next, which must follow at once.
    void ValueToken(const QString& token);
    // The same for a token known to be in the catalogue (InCatalogue).
    void CatalogueValueToken(const QString& token);
    // Whether the catalogue has a smart field of that name.
    bool InCatalogue(const QString& tok) const;

    // What a token found in a loop item's plan does here.
    enum TokenKind { tkOther, tkRemove, tkCase };
    TokenKind KindOf(const QString& token) const;
    // Whether a text holds a character that no token name has (text between two
    // tokens that does cannot be part of a token).
    bool Breaks(QStringView s) const { return m_chars.Breaks(s); }

    // Writing a plan's item: room for `n` characters first, then the pieces.
    bool Pending() const { return m_pending.has_value(); }
    // Room for a text of about `n` characters in all, taken at once and no more: resizing
    // alone would round it up to a power of two.
    void Reserve(qsizetype n) {
        if (n > m_out.size()) {
            m_out.reserve(n);
            m_out.resize(n);
            m_buf = m_out.data();
        }
    }
    void Room(qsizetype n) {
        if (m_w + n > m_out.size())
            Grow(m_w + n);
    }
    void PutRaw(const QChar* p, qsizetype n) {
        CopyChars(m_buf + m_w, p, n);
        m_w += n;
    }
    // Where the next character goes (after Room), and the place reached after raw writes from
    // there, with whether the text since the last token now ends token names.
    QChar* Cursor() const { return m_buf + m_w; }
    void SetCursor(QChar* at, bool gapBroken) {
        m_w = at - m_buf;
        m_gapBroken = gapBroken;
    }
    bool GapBroken() const { return m_gapBroken; }
    void Remove() {   // a marker or value format
        if (m_tokenSeen && !m_gapBroken && m_w != m_gapStart && !GapOk()) {
            m_ok = false;
            return;
        }
        m_lastRemoval = m_w;
        TokenDone();
    }
    void Case(const QString& token);      // a case format

    // Where a loop block goes: the text before it is looked at and trimmed as
    // the loops do. `limit`: nothing before it belongs to the text the loop sees.
    qsizetype Pos() const { return m_w; }
    qsizetype Tokens() const { return m_tokens; }
    void TrimBlanks(qsizetype limit);
    bool EndsWithCRLF(qsizetype limit) const;
    void TrimCRLFs(qsizetype limit);
    // The names a text is checked against: what the loops look for over the
    // whole text, what is looked for in a table's item once a per-table loop
    // is written, or every token's name.
    enum Names { nLoops, nTableLoops, nEvery };
    // Whether a text between two "%" cannot be part of one of those names.
    bool SafePiece(QStringView piece, Names names) const;
    // The same for the edge of a loop's expansion, trimmed.
    bool SafeEdge(QStringView piece, Names names) const;
    // Whether that text, trimmed, holds a character no token name has.
    bool TrimmedBreaks(QStringView piece) const;
    // The characters of those names by upper-cased ASCII code (none for every token's name).
    static const bool* NameCharTable(Names names);
    // Whether a character is one that no token name has.
    bool BreaksChar(char16_t c) const { return c >= 128 || !m_chars.tokenChar[c]; }

    QString Finish();

    // Copies `n` characters. Pieces of items are short: fixed-size moves beat a
    // call into the library, which starts up slowly for a few bytes.
    [[gnu::always_inline]] static void CopyChars(QChar* to, const QChar* from, qsizetype n) {
        if (n > 16) {
            std::memcpy(static_cast<void*>(to), from, size_t(n) * sizeof(QChar));
            return;
        }
        // Two moves of a fixed size that overlap cover any length between one and two of them.
        if (n >= 8) {
            std::memcpy(static_cast<void*>(to), from, 16);
            std::memcpy(static_cast<void*>(to + n - 8), from + n - 8, 16);
        } else if (n >= 4) {
            std::memcpy(static_cast<void*>(to), from, 8);
            std::memcpy(static_cast<void*>(to + n - 4), from + n - 4, 8);
        } else if (n >= 2) {
            std::memcpy(static_cast<void*>(to), from, 4);
            std::memcpy(static_cast<void*>(to + n - 2), from + n - 2, 4);
        } else if (n == 1) {
            *to = *from;
        }
    }

private:
    void Grow(qsizetype need);
    void Put(QStringView s) {
        if (s.isEmpty())
            return;
        Room(s.size());
        PutRaw(s.data(), s.size());
    }
    void PutGap(QStringView gap) {
        if (!m_gapBroken && !gap.isEmpty())
            m_gapBroken = Breaks(gap);
        Put(gap);
    }
    bool GapOk() const;
    bool SafePieceNow(QStringView piece, Names names) const;   // SafePiece, worked out
    void TokenDone() {
        m_tokenSeen = true;
        m_gapStart = m_w;
        m_gapBroken = false;
        ++m_tokens;
    }
    void Resolve(QStringView next);   // puts in a name value held back for what follows it
    bool TakeValue(const QString& tok);   // a single-value token's value waits for what follows it
    bool TakeCatalogueValue(const QString& tok);   // the same, the token known to be in the catalogue
    void RegapAfterTrim();
    const std::optional<FirstValue>& Value(const QString& tok);

    const FirstValues& m_first;
    bool m_ok = true;
    QString m_out;
    QChar* m_buf = nullptr;
    qsizetype m_w = 0;
    bool m_tokenSeen = false;   // a token has been met
    qsizetype m_gapStart = 0;   // where the text after the last token starts
    bool m_gapBroken = false;   // that text holds a character no token name has
    qsizetype m_lastRemoval = -1;
    qsizetype m_tokens = 0;
    std::optional<FirstValue> m_pending;   // a name value waiting for what follows its token

    bool m_removeLastComma = false;
    const NameChars& m_chars;
    QVarLengthArray<std::pair<QString, std::optional<FirstValue>>, 4> m_values;   // a few tokens in a template
};
