/*
 * Finds names from a catalogue in a text, ignoring letter case. The constructor folds the names
 * once and files them by their first one or two characters, or sets them apart when they hold a
 * surrogate. Scan folds the text through the same function as it goes, so a lookup meets like with
 * like, and leaves the names set apart to QString's own search.
 */
#include "clsSFNames.h"

#include "colSFs.h"

namespace {
// Folds a UTF-16 unit as a case-insensitive search compares it.
inline char16_t Fold(char16_t c) {
    if (c < 128)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}
} // namespace

clsSFNames::clsSFNames(const colSFs* sfs) {
    if (!sfs)
        return;
    for (const auto& sf : *sfs) {
        const QString name = sf->Name();
        // The number is taken before the empty-name check, so m_names stays in step with the
        // catalogue and reported indexes fit it.
        const auto index = static_cast<qint32>(m_names.size());
        m_names.push_back(name);
        if (name.isEmpty())
            continue;
        bool surrogates = false;
        QString folded(name.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < name.size(); ++i) {
            surrogates = surrogates || name[i].isSurrogate();
            folded[i] = QChar(Fold(name[i].unicode()));
            // Marked for names set apart as well, since this runs before they branch off.
            m_held[folded[i].unicode()] = true;
        }
        if (surrogates) {
            m_apart.push_back(index);
            continue;
        }
        m_first[folded[0].unicode()] = true;
        if (folded.size() == 1)
            m_single[folded[0].unicode()].push_back({index, folded});
        else
            m_byPair[(quint32(folded[0].unicode()) << 16) | folded[1].unicode()].push_back({index, folded});
    }
}

bool clsSFNames::InAName(QChar c) const {
    // The search of a name holding a surrogate pair compares whole code points.
    return m_held[Fold(c.unicode())] || (c.isSurrogate() && !m_apart.empty());
}

void clsSFNames::Scan(const QString& text, qint32 start, qint32 end,
                      const std::function<void(qint32 index, qint32 at, qint32 length)>& found) const {
    // For each name, the first place it may be found again: a hit at 4 of length 3 sets 7.
    // Different names may still overlap.
    std::vector<qint32> next(m_names.size(), start);
    const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
    const qint32 size = static_cast<qint32>(text.size());
    const qint32 last = qMin(end - 1, size);   // first characters lie before end - 1
    auto take = [&](const Entry& e, qint32 at) {
        const auto length = static_cast<qint32>(e.Folded.size());
        if (at < next[e.Index] || at + length > size)
            return;
        const char16_t* f = reinterpret_cast<const char16_t*>(e.Folded.constData());
        // The pair lookup has already matched characters 0 and 1, and the length check above keeps
        // at + k inside the text.
        for (qint32 k = 2; k < length; ++k)
            if (Fold(t[at + k]) != f[k])
                return;
        next[e.Index] = at + length;
        found(e.Index, at, length);
    };
    for (qint32 at = qMax(start, 0); at < last; ++at) {
        const char16_t c0 = Fold(t[at]);
        if (!m_first[c0])
            continue;
        if (const auto s = m_single.constFind(c0); s != m_single.cend())
            for (const auto& e : *s)
                if (at >= next[e.Index]) {
                    next[e.Index] = at + 1;
                    found(e.Index, at, 1);
                }
        if (at + 1 < size)
            if (const auto p = m_byPair.constFind((quint32(c0) << 16) | Fold(t[at + 1])); p != m_byPair.cend())
                for (const auto& e : *p)
                    take(e, at);
    }
    // These hits come after all the others, so found is not called in text order overall.
    for (const qint32 index : m_apart) {
        const QString& name = m_names[index];
        const auto length = static_cast<qint32>(name.size());
        for (qsizetype at = text.indexOf(name, start, Qt::CaseInsensitive); at >= 0 && at < end - 1;
             at = text.indexOf(name, at + length, Qt::CaseInsensitive))
            found(index, static_cast<qint32>(at), length);
    }
}
