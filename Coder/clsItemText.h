#pragma once
// The text of one loop item while its tokens are filled in. It remembers where
// each value was put, so that a token copied into the text by a value is not
// taken for a token by that token's own search (every step ends whatever the
// names hold), and it keeps the caller's positions right across each change.
//
// An item's body may be millions of characters long, and its steps change it
// at every token. A change therefore costs what it changes, not the length of
// the text: the text keeps a few gaps, one for each lane of changes (the
// token in hand, the leftmost name companion, the leftmost owner companion,
// the rest), and each change moves only its lane's gap from its last place.
// The steps go from left to right, so every lane walks the text a few times
// at most. The first occurrence of a token in the whole text, which the
// companions ask for after every value, is kept up to date as the text
// changes rather than looked for from the start.

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

class clsItemText {
public:
    explicit clsItemText(const QString& text);

    // Where a change goes on: each lane keeps its own place in the text.
    enum Lane { lToken = 0, lName = 1, lOwner = 2, lOther = 3 };

    qsizetype Size() const { return m_size; }
    QChar At(qsizetype i) const { return QChar(m_c[size_t(Phys(i))]); }
    // A copy of `n` characters from `pos` (as many as there are).
    QString Mid(qsizetype pos, qsizetype n) const;
    // The whole text.
    QString Text() const;
    void AppendTo(QString& out) const;

    // First occurrence at or after `from` (letter case ignored) that overlaps
    // no value put in under `ownTag`; -1 when none.
    qsizetype Find(QStringView token, qsizetype from, int ownTag = -1) const;
    // The same from the start of the text.
    qsizetype FindFirst(const QString& token, int ownTag);
    // The word before position p (1-based), as clsNameFormat::GetWordBefore gives it on the text: where
    // it starts (1-based; 0 when it is empty), its length, and its text when it has at most kShortWord
    // characters (null beyond: so long a word is no joiner, and copying it would cost its length).
    struct Word {
        qsizetype start = 0;
        qsizetype size = 0;
        QString text;
    };
    static constexpr qsizetype kShortWord = 16;
    Word WordBefore(qsizetype p) const;

    // Replaces `len` characters at `pos` by `with`, filed under `tag` (none when
    // negative; tags from 0 to 7 are kept). Each position in `marks` moves with
    // the text around it.
    void Replace(qsizetype pos, qsizetype len, QStringView with, int tag,
                 std::initializer_list<qsizetype*> marks = {}, Lane lane = lToken);

    // Told after every change, with the stretch the new text takes (the plan builders watch the text).
    struct Watcher {
        virtual ~Watcher() = default;
        virtual void Changed(const clsItemText& text, qsizetype from, qsizetype to) = 0;
    };
    void setWatcher(Watcher* w) { m_watcher = w; }

private:
    static constexpr int kLanes = 4;
    struct Gap {
        qsizetype start = 0, end = 0;   // in m_c
        qsizetype Size() const { return end - start; }
    };
    // "No occurrence of `token` outside `tag`'s values starts before `clear`".
    struct First {
        QString token;
        int tag;
        qsizetype clear;
    };

    qsizetype Phys(qsizetype i) const {
        for (int k = 0; k < kLanes; ++k) {
            const Gap& g = m_gap[m_order[k]];
            if (i < g.start)
                break;
            i += g.Size();
        }
        return i;
    }
    qsizetype LanePos(int lane) const;
    void MoveLane(int lane, qsizetype to);
    void SwapWithNext(int k);   // the gaps at order k and k + 1, side by side, change places
    void DeleteAfter(int lane, qsizetype n);
    void InsertAt(int lane, QStringView with, unsigned char tagBit);
    void Grow(int lane, qsizetype need);
    // The stretches of text between the gaps: [start, end) in m_c.
    template <typename F>
    void ForRuns(F&& f) const;
    bool Matches(qsizetype at, QStringView token, unsigned char ownBit) const;
    qsizetype FindBefore(QStringView token, qsizetype from, qsizetype lastStart, unsigned char ownBit) const;
    void KeepFirsts(qsizetype pos, qsizetype len, qsizetype withSize);

    // Stretches a search for a word walked over, so that the next walk that
    // comes into one goes on from its start: the first item's rule looks for a
    // word before every value, and with no word for a long way each look
    // would walk back to the item's start.
    enum WalkKind {
        wNoWord,   // going back through no word's characters from anywhere in it, the walk meets no
                   // word's character and next stands at lo - 1 (depends on the characters [lo - 1, hi))
        wWord,     // the same through a word's characters (the walk within a word)
        wBlanks    // blanks alone (depends on [lo, hi))
    };
    struct Walked {
        qsizetype lo, hi;
        WalkKind kind;
        unsigned used;   // when last walked through, to give way to newer ones
    };
    static constexpr int kWalked = 8;
    static constexpr qsizetype kWorthKeeping = 24;   // shorter walks cost less than keeping them
    // The index of a stretch of `kind` holding i; -1 when none, with `next` the highest end of one below i.
    // Looking forward, `next` is the lowest start of one above i instead.
    int WalkedAt(qsizetype i, WalkKind kind, qsizetype& next, bool forward) const;
    // Keeps [lo, hi), which takes in the `n` stretches `merged` (indices; they go).
    void KeepWalked(qsizetype lo, qsizetype hi, WalkKind kind, int* merged, int n) const;
    // After a change: stretches whose characters it touched go, those after it move with the text.
    void FollowWalked(qsizetype pos, qsizetype len, qsizetype withSize);
    // Back from landing `from` while `kind` holds (a word's character or not); where the walk stops.
    qsizetype WalkBack(qsizetype from, WalkKind kind) const;
    // Blanks from `from` going forward (up to `limit`) or back (down to `limit`): where they end.
    qsizetype SkipBlanks(qsizetype from, qsizetype limit, bool forward) const;

    std::vector<char16_t> m_c;
    std::vector<unsigned char> m_t;   // per character: the tags of the values it belongs to, one bit each
    Gap m_gap[kLanes];
    int m_order[kLanes] = {0, 1, 2, 3};   // the lanes' gaps in the order they lie in m_c
    qsizetype m_size = 0;
    std::vector<First> m_firsts;
    mutable std::vector<Walked> m_walked;
    mutable unsigned m_walkClock = 0;
    Watcher* m_watcher = nullptr;
};
