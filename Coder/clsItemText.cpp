#include "clsItemText.h"

#include "GenBeat.h"
#include "clsNameFormat.h"
#include "clsTokenScan.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr qsizetype kFirstGap = 64;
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
        const qsizetype lo = std::max<qsizetype>(0, pos - n + 1);
        // Starts from the end of the new text on were starts before the change: none before `clear`.
        const qsizetype hi = f.clear >= pos + len ? f.clear + delta : pos + withSize;
        const qsizetype at = FindBefore(f.token, lo, std::min(hi, pos + withSize) - 1, TagBit(f.tag));
        f.clear = at >= 0 ? at : std::max(hi, lo);
    }
}

QString clsItemText::WordBefore(qsizetype& wordStart, qsizetype p) const {
    const qsizetype end = std::min(p - 1, m_size);
    if (end <= 0)
        return clsNameFormat::GetWordBefore(QStringView(), wordStart, 1);
    // A stretch before `end`, wider each time the word may begin before it.
    for (qsizetype span = 64;; span *= 4) {
        qsizetype from = std::max<qsizetype>(0, end - span);
        if (from > 0 && At(from).isLowSurrogate())
            --from;   // a pair stays whole
        const QString window = Mid(from, end - from);
        bool reachedStart = false;
        QString w = clsNameFormat::GetWordBefore(window, wordStart, window.size() + 1, &reachedStart);
        if (!reachedStart || from == 0) {
            if (wordStart > 0)
                wordStart += from;
            return w;
        }
    }
}

qsizetype clsItemText::LanePos(int lane) const {
    qsizetype before = 0;
    for (int k = 0; k < kLanes && m_order[k] != lane; ++k)
        before += m_gap[m_order[k]].Size();
    return m_gap[lane].start - before;
}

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
    MoveLane(lane, pos);
    DeleteAfter(lane, len);
    // What is left of a value cut into stays its own: the tags go with the characters.
    InsertAt(lane, with, TagBit(tag));
    m_size += delta;
    KeepFirsts(pos, len, with.size());

    for (qsizetype* m : marks) {
        if (*m <= pos)
            continue;
        if (*m >= pos + len)
            *m += delta;
        else
            *m = pos + with.size();
    }
    if (m_watcher)
        m_watcher->Changed(*this, pos, pos + with.size());
}
