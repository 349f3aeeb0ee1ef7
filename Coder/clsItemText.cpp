#include "clsItemText.h"

#include "clsTokenScan.h"

qsizetype clsItemText::Find(QStringView token, qsizetype from, int ownTag) const {
    for (;;) {
        const qsizetype at = clsTokenScan::FindCI(m_text, from, token);
        if (at < 0 || ownTag < 0)
            return at;
        bool overlaps = false;
        for (const Region& r : m_regions)
            if (r.tag == ownTag && at < r.start + r.len && r.start < at + token.size()) {
                overlaps = true;
                break;
            }
        if (!overlaps)
            return at;
        from = at + 1;
    }
}

void clsItemText::Replace(qsizetype pos, qsizetype len, const QString& with, int tag,
                          std::initializer_list<qsizetype*> marks) {
    pos = std::clamp<qsizetype>(pos, 0, m_text.size());
    len = std::clamp<qsizetype>(len, 0, m_text.size() - pos);
    const qsizetype delta = with.size() - len;
    m_text.replace(pos, len, with);

    std::vector<Region> kept;
    kept.reserve(m_regions.size() + 2);
    for (const Region& r : m_regions) {
        const qsizetype end = r.start + r.len;
        if (end <= pos) {
            kept.push_back(r);
        } else if (r.start >= pos + len) {
            kept.push_back({r.start + delta, r.len, r.tag});
        } else {
            // The change cut into a value: what is left of it on either side stays its own.
            if (r.start < pos)
                kept.push_back({r.start, pos - r.start, r.tag});
            if (end > pos + len)
                kept.push_back({pos + with.size(), end - (pos + len), r.tag});
        }
    }
    if (tag >= 0 && !with.isEmpty())
        kept.push_back({pos, with.size(), tag});
    m_regions.swap(kept);

    for (qsizetype* m : marks) {
        if (*m <= pos)
            continue;
        if (*m >= pos + len)
            *m += delta;
        else
            *m = pos + with.size();
    }
    if (m_watcher)
        m_watcher->Changed(m_text);
}
