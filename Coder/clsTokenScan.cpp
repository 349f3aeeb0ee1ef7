#include "clsTokenScan.h"

#include "GenBeat.h"

#include <algorithm>
#include <cstring>

clsTokenScan::clsTokenScan(QStringView input, QStringView token, QString* buffer, qsizetype start)
    : m_in(input), m_token(token) {
    const qsizetype want = input.size() + input.size() / 8;
    // Storage too small would be copied on growing: then fresh storage is cheaper.
    if (buffer && buffer->capacity() >= want) {
        m_out = std::move(*buffer);
        m_out.resize(0);
    }
    m_out.reserve(want);
    if (start > 0) {
        m_i = std::min(start, input.size());
        m_out += input.left(m_i);
    }
}

bool clsTokenScan::EqualsCI(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    // ASCII pairs compare directly; anything else by its case folding, as Qt compares.
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        if (x < 128 && y < 128) {
            if ((x | 0x20) != (y | 0x20) || (x | 0x20) < u'a' || (x | 0x20) > u'z')
                return false;
            continue;
        }
        return a.mid(i).compare(b.mid(i), Qt::CaseInsensitive) == 0;
    }
    return true;
}

qsizetype clsTokenScan::FindCI(QStringView hay, qsizetype from, QStringView needle) {
    const qsizetype n = needle.size();
    if (n == 0 || from < 0 || from + n > hay.size())
        return -1;
    const QChar first = needle[0];
    // Tokens begin with "%", which has no other case: look for it directly,
    // with a quick look at the letter after each "%" (texts hold many).
    if (first == u'%') {
        const QChar* p = hay.data();
        const char16_t second = n > 1 ? needle[1].unicode() : 0;
        const char16_t secondFolded = second < 128 ? char16_t(second | 0x20) : 0;
        const bool secondIsLetter = secondFolded >= u'a' && secondFolded <= u'z';
        // memchr finds the byte of "%" fast; a hit that is not a whole "%" is passed over.
        const char* base = reinterpret_cast<const char*>(p);
        const char* end = base + 2 * (hay.size() - n + 1);
        for (const char* cur = base + 2 * from; cur < end;) {
            const char* hit = static_cast<const char*>(std::memchr(cur, '%', size_t(end - cur)));
            if (!hit)
                return -1;
            const qsizetype off = hit - base;
            cur = hit + 1;
            if (off % 2 != 0 || p[off / 2] != u'%')
                continue;
            const qsizetype at = off / 2;
            if (n > 1 && second < 128) {
                const char16_t c = p[at + 1].unicode();
                // Beyond ASCII, case folding may still match: EqualsCI decides.
                if (c != second && c < 128 && (!secondIsLetter || char16_t(c | 0x20) != secondFolded))
                    continue;
            }
            if (EqualsCI(hay.mid(at, n), needle))
                return at;
        }
        return -1;
    }
    return hay.indexOf(needle, from, Qt::CaseInsensitive);
}

bool clsTokenScan::Next() {
    const qsizetype n = m_token.size();
    // An occurrence the caller kept (it changed the text before it) is found again.
    m_open = false;
    if (n == 0) {
        m_out += m_in.mid(m_i);
        m_i = m_in.size();
        return false;
    }
    if (m_dirty >= 0) {
        const qsizetype from = std::max<qsizetype>(0, m_dirty);
        m_dirty = -1;
        if (from < m_out.size()) {
            QString probe = m_out.mid(from);
            const qsizetype copied = probe.size();
            probe += m_in.mid(m_i, n - 1);
            const qsizetype at = FindCI(probe, 0, m_token);
            if (at >= 0 && at < copied) {
                m_k = copied - at;
                m_open = true;
                return true;
            }
        }
    }
    const qsizetype at = m_expected == 0 ? -1 : FindCI(m_in, m_i, m_token);
    if (m_expected > 0 && at >= 0)
        --m_expected;
    if (at < 0) {
        GenBeat::Work(m_in.size() - m_i);
        m_out += m_in.mid(m_i);
        m_i = m_in.size();
        return false;
    }
    GenBeat::Work(at - m_i + n);
    m_out += m_in.mid(m_i, at - m_i);
    m_i = at;
    m_k = 0;
    m_open = true;
    return true;
}

void clsTokenScan::NoteJoin(QStringView inserted) {
    // A token formed across a join runs from the nearest "%" before it to the nearest after it.
    constexpr qsizetype kReach = 40;
    if (m_joinedNearPercent)
        return;
    const QStringView left = QStringView(m_out).right(kReach);
    const QStringView right = m_in.mid(m_i, kReach);
    const qsizetype l = left.lastIndexOf(u'%');
    const qsizetype r = right.indexOf(u'%');
    if (l < 0 || r < 0)
        return;
    if (!m_isToken || inserted.contains(u'%')) {
        m_joinedNearPercent = true;
        return;
    }
    QString candidate = left.mid(l).toString();
    candidate += inserted;
    candidate += right.left(r + 1);
    m_joinedNearPercent = m_isToken(candidate);
}

void clsTokenScan::Delete() {
    m_out.chop(m_k);
    m_i += m_token.size() - m_k;
    m_k = 0;
    m_open = false;
    NoteJoin();
    m_dirty = std::max<qsizetype>(0, m_out.size() - (m_token.size() - 1));
}

void clsTokenScan::Take() {
    m_out.chop(m_k);
    m_i += m_token.size() - m_k;
    m_k = 0;
    m_open = false;
    NoteJoin();
}

void clsTokenScan::Replace(const QString& value) {
    m_out.chop(m_k);
    m_i += m_token.size() - m_k;
    m_k = 0;
    m_open = false;
    // A short value between two "%" may, with them, spell another token.
    if (value.size() < 40)
        NoteJoin(value);
    m_out += value;
    // An occurrence that overlaps the value is not taken; only an empty value joins texts.
    if (value.isEmpty())
        m_dirty = std::max<qsizetype>(0, m_out.size() - (m_token.size() - 1));
}

void clsTokenScan::Changed(qsizetype from) {
    from -= m_token.size() - 1;
    if (m_dirty < 0 || from < m_dirty)
        m_dirty = std::max<qsizetype>(0, from);
}

QString clsTokenScan::Finish() {
    // An occurrence the caller left alone stays as it stands.
    m_out += m_in.mid(m_i);
    m_i = m_in.size();
    m_k = 0;
    m_open = false;
    return std::move(m_out);
}
