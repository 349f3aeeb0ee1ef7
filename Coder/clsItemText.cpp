/*
 * Holds one text in a buffer with several gaps, the lanes, so that edits near a few working
 * positions move few characters. m_c holds the characters and m_t a tag byte for each, with the
 * gaps at the same offsets in both, and m_order lists the gaps as they lie in memory. Replace
 * moves a lane's gap to the place, swallows the old text, writes the new one and then mends the
 * remembered searches and walks. Readers use logical positions, which leave the gaps out.
 */
#include "clsItemText.h"

#include "GenBeat.h"
#include "clsNameFormat.h"
#include "clsTokenScan.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {
constexpr qsizetype kFirstGap = 64;
// Tags 0 to 7 get a bit each, tag 3 giving 8; any other tag, such as -1, gives 0 and so marks and
// excludes nothing.
unsigned char TagBit(int tag) { return tag >= 0 && tag < 8 ? static_cast<unsigned char>(1u << tag) : 0; }
} // namespace

clsItemText::clsItemText(const QString& text) : m_size(text.size()) {
    // Every lane starts at the front, where the steps begin.
    const qsizetype gaps = kLanes * kFirstGap;
    m_c.resize(size_t(gaps + m_size));
    m_t.assign(size_t(gaps + m_size), 0);
    for (int k = 0; k < kLanes; ++k)
        m_gap[k] = {k * kFirstGap, (k + 1) * kFirstGap};
    if (m_size > 0)
        std::memcpy(m_c.data() + gaps, text.constData(), size_t(m_size) * sizeof(char16_t));
}

// Calls f(start, end, logical start) for each non-empty stretch between gaps, in order, until f
// returns false. With gaps at [0, 64) and [70, 80) it passes (64, 70, 0) and then (80, end, 6).
template <typename F>
void clsItemText::ForRuns(F&& f) const {
    qsizetype from = 0, logical = 0;
    for (int k = 0; k <= kLanes; ++k) {
        const qsizetype to = k < kLanes ? m_gap[m_order[k]].start : qsizetype(m_c.size());
        if (to > from) {
            if (!f(from, to, logical))
                return;
            logical += to - from;
        }
        if (k < kLanes)
            from = m_gap[m_order[k]].end;
    }
}

QString clsItemText::Mid(qsizetype pos, qsizetype n) const {
    pos = std::clamp<qsizetype>(pos, 0, m_size);
    n = std::clamp<qsizetype>(n, 0, m_size - pos);
    QString out;
    out.resize(n);
    char16_t* w = reinterpret_cast<char16_t*>(out.data());
    const qsizetype end = pos + n;
    ForRuns([&](qsizetype a, qsizetype b, qsizetype at) {
        const qsizetype lo = std::max(pos, at), hi = std::min(end, at + (b - a));
        if (hi > lo) {
            std::memcpy(w, m_c.data() + a + (lo - at), size_t(hi - lo) * sizeof(char16_t));
            w += hi - lo;
        }
        return at + (b - a) < end;
    });
    return out;
}

QString clsItemText::Text() const { return Mid(0, m_size); }

void clsItemText::AppendTo(QString& out) const {
    const qsizetype at = out.size();
    // Growing to at least twice the old capacity keeps a long series of appends from copying the
    // whole output each time.
    if (out.capacity() < at + m_size)
        out.reserve(std::max(at + m_size, 2 * out.capacity()));
    out.resize(at + m_size);
    char16_t* w = reinterpret_cast<char16_t*>(out.data()) + at;
    ForRuns([&](qsizetype a, qsizetype b, qsizetype) {
        std::memcpy(w, m_c.data() + a, size_t(b - a) * sizeof(char16_t));
        w += b - a;
        return true;
    });
}

// Reads through Phys because the occurrence may lie across a gap. A non-zero ownBit rejects an
// occurrence if even one of its characters carries that tag, so text inserted under a tag yields
// no match for that tag.
bool clsItemText::Matches(qsizetype at, QStringView token, unsigned char ownBit) const {
    if (at < 0 || at + token.size() > m_size)
        return false;
    char16_t buf[64];
    QString big;
    const char16_t* s = buf;
    if (token.size() <= 64) {
        for (qsizetype i = 0; i < token.size(); ++i)
            buf[i] = m_c[size_t(Phys(at + i))];
    } else {
        big = Mid(at, token.size());
        s = reinterpret_cast<const char16_t*>(big.constData());
    }
    if (!clsTokenScan::EqualsCI(QStringView(s, token.size()), token))
        return false;
    if (ownBit)
        for (qsizetype i = 0; i < token.size(); ++i)
            if (m_t[size_t(Phys(at + i))] & ownBit)
                return false;
    return true;
}

// Finds the lowest start in [from, lastStart]. Each run is searched in place first, then the
// starts whose token would cross the run's end; those lie further on, so the first hit is the
// lowest. An empty token finds nothing.
qsizetype clsItemText::FindBefore(QStringView token, qsizetype from, qsizetype lastStart, unsigned char ownBit) const {
    const qsizetype n = token.size();
    if (n == 0)
        return -1;
    from = std::max<qsizetype>(from, 0);
    lastStart = std::min(lastStart, m_size - n);
    if (from > lastStart)
        return -1;
    qsizetype found = -1;
    ForRuns([&](qsizetype a, qsizetype b, qsizetype at) {
        const qsizetype runEnd = at + (b - a);
        if (runEnd <= from)
            return true;
        // Within the run, as far as a start may go.
        const qsizetype reach = std::min(b - a, lastStart - at + n);
        // The view ends where a token starting at lastStart would end: with lastStart 10, a run at
        // 4 and a token of 3, it is at most 9 long, and its last start 6 is logical 10.
        const QStringView run(reinterpret_cast<const QChar*>(m_c.data() + a), std::max<qsizetype>(reach, 0));
        qsizetype s = std::max(from, at) - at;
        for (;;) {
            const qsizetype hit = clsTokenScan::FindCI(run, s, token);
            if (hit < 0 || at + hit > lastStart)
                break;
            bool own = false;
            if (ownBit)
                for (qsizetype i = 0; i < n && !own; ++i)
                    own = (m_t[size_t(a + hit + i)] & ownBit) != 0;
            if (!own) {
                found = at + hit;
                return false;
            }
            s = hit + 1;
        }
        // Across the end of the run.
        const char16_t lead = token[0].unicode();
        // For a token of 6 and a run ending at 20, these are the starts 15 to 19. The quick look
        // at the first character serves only "%", which has no letter case.
        for (qsizetype st = std::max({from, at, runEnd - n + 1}); st < runEnd && st <= lastStart; ++st)
            if ((lead != u'%' || m_c[size_t(a + (st - at))] == u'%') && Matches(st, token, ownBit)) {
                found = st;
                return false;
            }
        return runEnd <= lastStart;
    });
    return found;
}

qsizetype clsItemText::Find(QStringView token, qsizetype from, int ownTag) const {
    return FindBefore(token, from, m_size, TagBit(ownTag));
}

// Remembers for each token and tag a position `clear` before which no occurrence starts, and
// searches on from there. KeepFirsts must mend it after an edit, or an occurrence formed before it
// would be missed.
qsizetype clsItemText::FindFirst(const QString& token, int ownTag) {
    First* f = nullptr;
    for (First& e : m_firsts)
        if (e.tag == ownTag && e.token == token)
            f = &e;
    if (!f) {
        m_firsts.push_back({token, ownTag, 0});
        f = &m_firsts.back();
    }
    const qsizetype at = FindBefore(token, f->clear, m_size, TagBit(ownTag));
    f->clear = at < 0 ? m_size : at;
    return at;
}

void clsItemText::KeepFirsts(qsizetype pos, qsizetype len, qsizetype withSize) {
    const qsizetype delta = withSize - len;
    for (First& f : m_firsts) {
        const qsizetype n = f.token.size();
        // Nothing before `clear` changed, up to the last start that ends before the change.
        if (f.clear <= pos - n + 1)
            continue;
        // The earliest start whose token could reach the change. For a token of 6, `clear` at 30
        // and an edit at 20 replacing 6 characters by 4, starts 15 to 23 are searched; if none
        // fits, `clear` becomes 28.
        const qsizetype lo = std::max<qsizetype>(0, pos - n + 1);
        // Starts from the end of the new text on were starts before the change: none before `clear`.
        const qsizetype hi = f.clear >= pos + len ? f.clear + delta : pos + withSize;
        const qsizetype at = FindBefore(f.token, lo, std::min(hi, pos + withSize) - 1, TagBit(f.tag));
        f.clear = at >= 0 ? at : std::max(hi, lo);
    }
}

// `p` counts from 1, as does the start returned, and the character at `p` is not looked at. For
// "AND " and p = 5 the result is start 1, size 3.
clsItemText::Word clsItemText::WordBefore(qsizetype p) const {
    Word w;
    const qsizetype end = std::min(p - 1, m_size);   // characters before `end` are looked at
    if (end <= 0)
        return w;
    // Back over what is no word's to the word's last character; then back to
    // the character that ends the word, a "%" belonging to it. With no word at
    // all, everything before `end` is taken.
    qsizetype start = 0;
    const qsizetype last = WalkBack(end - 1, wNoWord);
    if (last >= 0) {
        const qsizetype stop = WalkBack(last, wWord);
        if (stop >= 0)
            start = At(stop) == u'%' ? stop : stop + 1;
    }
    // Without the blanks at either end.
    const qsizetype a = SkipBlanks(start, end, true);
    const qsizetype b = SkipBlanks(end, a, false);
    if (a >= b)
        return w;
    w.start = a + 1;
    w.size = b - a;
    // The size is set even when the text is not copied, so a caller can still step back over a
    // long word.
    if (w.size <= kShortWord)
        w.text = Mid(a, w.size);
    return w;
}

// Returns the index of the remembered stretch of this kind that holds `i`, or -1. On a miss `next`
// is the edge of the nearest stretch ahead, so the caller need not search again until it gets
// there.
int clsItemText::WalkedAt(qsizetype i, WalkKind kind, qsizetype& next, bool forward) const {
    next = forward ? std::numeric_limits<qsizetype>::max() : -1;
    for (size_t k = 0; k < m_walked.size(); ++k) {
        Walked& s = m_walked[k];
        if (s.kind != kind)
            continue;
        if (s.lo <= i && i < s.hi) {
            s.used = ++m_walkClock;
            return int(k);
        }
        if (forward && s.lo > i)
            next = std::min(next, s.lo);
        else if (!forward && s.hi <= i)
            next = std::max(next, s.hi);
    }
    return -1;
}

void clsItemText::KeepWalked(qsizetype lo, qsizetype hi, WalkKind kind, int* merged, int n) const {
    // Erased from the highest index down, so that the lower indexes still hold.
    std::sort(merged, merged + n, std::greater<int>());
    for (int k = 0; k < n; ++k)
        m_walked.erase(m_walked.begin() + merged[k]);
    if (lo >= hi)
        return;
    if (m_walked.size() >= size_t(kWalked))
        m_walked.erase(std::min_element(m_walked.begin(), m_walked.end(),
                                        [](const Walked& x, const Walked& y) { return x.used < y.used; }));
    m_walked.push_back({lo, hi, kind, ++m_walkClock});
}

// Returns the last position at or before `from` that does not fit the kind, or -1 when everything
// back to the front fits.
qsizetype clsItemText::WalkBack(qsizetype from, WalkKind kind) const {
    int merged[kWalked];
    int n = 0;
    qsizetype top = from + 1;   // the walk covers [its stop + 1, top)
    qsizetype i = from, next = from + 1;
    while (i >= 0) {
        if (i < next) {
            const int k = WalkedAt(i, kind, next, false);
            if (k >= 0) {
                // The walk goes on below the stretch and cannot meet it again, so kWalked places
                // are enough.
                merged[n++] = k;
                top = std::max(top, m_walked[size_t(k)].hi);
                i = m_walked[size_t(k)].lo - 1;
                next = i + 1;
                continue;
            }
        }
        const QChar c = At(i);
        char32_t u = c.unicode();
        qsizetype after = i - 1;
        if (c.isLowSurrogate() && i > 0 && At(i - 1).isHighSurrogate()) {
            u = QChar::surrogateToUcs4(At(i - 1), c);
            after = i - 2;
        }
        if (clsNameFormat::IsWordChar(u) != (kind == wWord))
            break;
        i = after;
    }
    if (n > 0 || top - (i + 1) >= kWorthKeeping)
        KeepWalked(i + 1, top, kind, merged, n);
    return i;
}

// Goes over blanks, U+0020 only, from `from` towards `limit` and returns where it stops. Going
// back, the character tested is x - 1, as `x` is then an end position.
qsizetype clsItemText::SkipBlanks(qsizetype from, qsizetype limit, bool forward) const {
    int merged[kWalked];
    int n = 0;
    qsizetype lo = from, hi = from;   // the blanks gone over
    qsizetype x = from, next = from;
    // A stretch of blanks known holds the character looked at next: over it at once.
    const auto known = [&] {
        const qsizetype at = forward ? x : x - 1;
        if (forward ? at < next : at >= next)
            return false;
        const int k = WalkedAt(at, wBlanks, next, forward);
        if (k < 0)
            return false;
        const Walked& s = m_walked[size_t(k)];
        merged[n++] = k;
        lo = std::min(lo, s.lo);
        hi = std::max(hi, s.hi);
        x = forward ? std::min(s.hi, limit) : std::max(s.lo, limit);
        next = x;   // looked at again where it lands
        return true;
    };
    while (forward ? x < limit : x > limit) {
        if (known())
            continue;
        if (At(forward ? x : x - 1) != u' ')
            break;
        x += forward ? 1 : -1;
    }
    if (forward)
        hi = std::max(hi, x);
    else
        lo = std::min(lo, x);
    if (n > 0 || hi - lo >= kWorthKeeping)
        KeepWalked(lo, hi, wBlanks, merged, n);
    return x;
}

void clsItemText::FollowWalked(qsizetype pos, qsizetype len, qsizetype withSize) {
    const qsizetype delta = withSize - len;
    for (size_t k = m_walked.size(); k-- > 0;) {
        Walked& s = m_walked[k];
        // A word walk also depends on the character before its start, since a low surrogate at
        // `lo` is judged together with a high one in front of it.
        const qsizetype from = s.kind == wBlanks ? s.lo : s.lo - 1;   // the first character it depends on
        if (s.hi <= pos)
            continue;
        // Behind the edit a stretch only shifts: replacing 2 characters at 4 by 5 turns [10, 20)
        // into [13, 23). One that the edit touches is forgotten.
        if (from >= pos + len) {
            s.lo += delta;
            s.hi += delta;
        } else {
            m_walked.erase(m_walked.begin() + qsizetype(k));
        }
    }
}

// The logical position of a gap is its place in memory less the gaps before it: one starting at 80
// behind a gap of 64 stands at 16.
qsizetype clsItemText::LanePos(int lane) const {
    qsizetype before = 0;
    for (int k = 0; k < kLanes && m_order[k] != lane; ++k)
        before += m_gap[m_order[k]].Size();
    return m_gap[lane].start - before;
}

// Valid only for gaps that touch: with no text between them, nothing is copied. [0, 64) followed
// by [64, 74) becomes [10, 74) preceded by [0, 10).
void clsItemText::SwapWithNext(int k) {
    Gap& g = m_gap[m_order[k]];
    Gap& n = m_gap[m_order[k + 1]];
    const qsizetype gs = g.Size(), ns = n.Size();
    n.start = g.start;
    n.end = g.start + ns;
    g.start = n.end;
    g.end = g.start + gs;
    std::swap(m_order[k], m_order[k + 1]);
}

// Shifts the gap by carrying text from one side to the other; the logical text stays as it was.
void clsItemText::MoveLane(int lane, qsizetype to) {
    int k = 0;
    while (m_order[k] != lane)
        ++k;
    qsizetype cur = LanePos(lane);
    Gap& g = m_gap[lane];
    while (cur < to) {
        const qsizetype limit = k + 1 < kLanes ? m_gap[m_order[k + 1]].start : qsizetype(m_c.size());
        if (limit == g.end) {
            SwapWithNext(k++);
            continue;
        }
        const qsizetype step = std::min(limit - g.end, to - cur);
        // The ranges overlap when the step is longer than the gap, hence memmove. The tags make
        // the same move, or they would end up on other characters.
        std::memmove(m_c.data() + g.start, m_c.data() + g.end, size_t(step) * sizeof(char16_t));
        std::memmove(m_t.data() + g.start, m_t.data() + g.end, size_t(step));
        g.start += step;
        g.end += step;
        cur += step;
    }
    while (cur > to) {
        const qsizetype limit = k > 0 ? m_gap[m_order[k - 1]].end : 0;
        if (limit == g.start) {
            SwapWithNext(--k);
            continue;
        }
        const qsizetype step = std::min(g.start - limit, cur - to);
        std::memmove(m_c.data() + g.end - step, m_c.data() + g.start - step, size_t(step) * sizeof(char16_t));
        std::memmove(m_t.data() + g.end - step, m_t.data() + g.start - step, size_t(step));
        g.start -= step;
        g.end -= step;
        cur -= step;
    }
}

// Deletes by widening the gap over the next `n` characters, without copying. At least `n` must
// follow, which Replace ensures by clamping; otherwise the loop would run past the last gap.
void clsItemText::DeleteAfter(int lane, qsizetype n) {
    int k = 0;
    while (m_order[k] != lane)
        ++k;
    Gap& g = m_gap[lane];
    while (n > 0) {
        const qsizetype limit = k + 1 < kLanes ? m_gap[m_order[k + 1]].start : qsizetype(m_c.size());
        if (limit == g.end) {
            SwapWithNext(k++);
            continue;
        }
        const qsizetype step = std::min(limit - g.end, n);
        g.end += step;
        n -= step;
    }
}

// Gives one lane more room and copies each run once. The slack grows with the text: for 10
// characters wanted in a text of 1000, the gap gains 260.
void clsItemText::Grow(int lane, qsizetype need) {
    const qsizetype extra = need + std::max<qsizetype>(kFirstGap, m_size / 4);
    std::vector<char16_t> c(m_c.size() + size_t(extra));
    std::vector<unsigned char> t(c.size(), 0);
    qsizetype w = 0;
    qsizetype from = 0;
    for (int k = 0; k <= kLanes; ++k) {
        const qsizetype to = k < kLanes ? m_gap[m_order[k]].start : qsizetype(m_c.size());
        std::memcpy(c.data() + w, m_c.data() + from, size_t(to - from) * sizeof(char16_t));
        std::memcpy(t.data() + w, m_t.data() + from, size_t(to - from));
        w += to - from;
        if (k == kLanes)
            break;
        Gap& g = m_gap[m_order[k]];
        const qsizetype size = g.Size() + (m_order[k] == lane ? extra : 0);
        from = g.end;
        g.start = w;
        g.end = w + size;
        w += size;
    }
    m_c.swap(c);
    m_t.swap(t);
}

// Writes at the front of the gap, which leaves the gap right behind the new text for the next
// insertion. `with` must not view this object's own buffer, because Grow replaces it.
void clsItemText::InsertAt(int lane, QStringView with, unsigned char tagBit) {
    const qsizetype n = with.size();
    if (n == 0)
        return;
    if (m_gap[lane].Size() < n)
        Grow(lane, n);
    Gap& g = m_gap[lane];
    std::memcpy(m_c.data() + g.start, with.data(), size_t(n) * sizeof(char16_t));
    std::memset(m_t.data() + g.start, tagBit, size_t(n));
    g.start += n;
}

void clsItemText::Replace(qsizetype pos, qsizetype len, QStringView with, int tag,
                          std::initializer_list<qsizetype*> marks, Lane lane) {
    pos = std::clamp<qsizetype>(pos, 0, m_size);
    len = std::clamp<qsizetype>(len, 0, m_size - pos);
    const qsizetype delta = with.size() - len;
    GenBeat::Work(32 + len + with.size() + std::abs(LanePos(lane) - pos));
    // Deleting before inserting lets the new text use the room of the old, so a replacement that
    // is no longer than the old text never grows the buffer.
    MoveLane(lane, pos);
    DeleteAfter(lane, len);
    // What is left of a value cut into stays its own: the tags go with the characters.
    InsertAt(lane, with, TagBit(tag));
    // Must come before KeepFirsts, whose searches are bounded by m_size.
    m_size += delta;
    KeepFirsts(pos, len, with.size());
    if (!m_walked.empty())
        FollowWalked(pos, len, with.size());

    for (qsizetype* m : marks) {
        // With 4 characters at 10 replaced by 6, a mark at 10 stays, one at 12 goes to 16 and one
        // at 20 to 22.
        if (*m <= pos)
            continue;
        if (*m >= pos + len)
            *m += delta;
        else
            *m = pos + with.size();
    }
    // Told last, when the text, the marks and the remembered positions already agree.
    if (m_watcher)
        m_watcher->Changed(*this, pos, pos + with.size());
}
