#pragma once
// Walks a text occurrence by occurrence of one token (letter case ignored),
// copying what it passes into a new text. It gives the results of "take the
// first occurrence, change the text, search again from the start" in one pass:
// after a deletion, or wherever the caller changed the copied text, the search
// looks back across the join for an occurrence the change has formed; a value
// put in by Replace is never searched again.

#include <QString>
#include <QStringView>

class clsTokenScan {
public:
    // `buffer`, when given, lends its storage to the new text (large texts are
    // written into storage already in hand rather than into fresh memory).
    // `start`: no occurrence begins before it.
    clsTokenScan(QStringView input, QStringView token, QString* buffer = nullptr, qsizetype start = 0);

    // Finds the next occurrence; false when none is left, and then the rest of
    // the input has been copied out.
    bool Next();

    // Where the current occurrence starts in the current text (0-based); the
    // text before it is Out().left(At()).
    qsizetype At() const { return m_out.size() - m_k; }
    // The input right after the current occurrence.
    QStringView After() const { return m_in.mid(m_i + m_token.size() - m_k); }

    QStringView Rest() const { return m_in.mid(m_i); }   // the unread input (once removed)
    void Delete();                          // removes the occurrence
    void Take();                            // removes it; the caller says what changed
    void Replace(const QString& value);     // puts the value in its place
    void Skip(qsizetype n) { m_i += n; }    // drops input right after the occurrence (once removed)
    QString& Out() { return m_out; }        // the copied text; callers may edit it...
    void Changed(qsizetype from);           // ...and say from where it changed
    QString Finish();                       // the whole new text
    // Whether a removal, or a short value put in, joined texts that could
    // together hold a token: one that `isToken` accepts, when it is given.
    bool JoinedNearPercent() const { return m_joinedNearPercent; }
    void setTokenTest(bool (*isToken)(QStringView)) { m_isToken = isToken; }
    // The input holds at most this many occurrences: once they are found only
    // the joins are looked at, and the rest is copied without a search.
    void setExpected(qsizetype n) { m_expected = n; }

    // First occurrence of `needle` at or after `from` in `hay`, letter case ignored; -1 when none.
    static qsizetype FindCI(QStringView hay, qsizetype from, QStringView needle);
    static bool EqualsCI(QStringView a, QStringView b);

private:
    QStringView m_in;
    QStringView m_token;
    qsizetype m_i = 0;         // next unread input character
    QString m_out;
    qsizetype m_k = 0;         // characters of the current occurrence already in m_out
    qsizetype m_dirty = -1;    // first copied position that may start a new occurrence
    bool m_open = false;       // an occurrence is current
    bool m_joinedNearPercent = false;
    bool (*m_isToken)(QStringView) = nullptr;
    qsizetype m_expected = -1;
    void NoteJoin(QStringView inserted = {});
};
