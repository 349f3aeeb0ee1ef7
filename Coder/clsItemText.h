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
    QString TakeText() { return Text(); }
    void AppendTo(QString& out) const;

    // First occurrence at or after `from` (letter case ignored) that overlaps
    // no value put in under `ownTag`; -1 when none.
    qsizetype Find(QStringView token, qsizetype from, int ownTag = -1) const;
    // The same from the start of the text.
    qsizetype FindFirst(const QString& token, int ownTag);
    // The word before position p (1-based), as clsNameFormat::GetWordBefore gives it on the text.
    QString WordBefore(qsizetype& wordStart, qsizetype p) const;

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

    std::vector<char16_t> m_c;
    std::vector<unsigned char> m_t;   // per character: the tags of the values it belongs to, one bit each
    Gap m_gap[kLanes];
    int m_order[kLanes] = {0, 1, 2, 3};   // the lanes' gaps in the order they lie in m_c
    qsizetype m_size = 0;
    std::vector<First> m_firsts;
    Watcher* m_watcher = nullptr;
};
