/*
 * Reads and edits a text through a vector of pieces, keeping two things true between calls: no
 * piece is empty, and the piece lengths add up to m_size. Mid and Replace clamp their arguments,
 * then use Find to turn a position into a piece. Replace swaps the pieces it touches for at most
 * three new ones and hands the place of the change to JoinAround, which merges small neighbours.
 */
#include "TextPieces.h"

#include <iterator>

namespace {
// Pieces this short are joined with a short neighbour, as long as the two
// stay within kJoined: what is typed at one place becomes one piece.
constexpr qsizetype kShort = 4096;
// A piece grown past kShort is joined no further, so one join copies at most this many characters.
constexpr qsizetype kJoined = 8192;
} // namespace

void TextPieces::Assign(const QString& text) {
    m_pieces.clear();
    m_size = text.size();
    if (!text.isEmpty())
        m_pieces.push_back({text, 0, text.size()});
}

size_t TextPieces::Find(qsizetype at, qsizetype& start) const {
    qsizetype s = 0;
    size_t i = 0;
    // A position on a border belongs to the piece that begins there: with lengths 3 and 4,
    // position 3 gives index 1, and position 7 gives index 2, one past the last piece.
    for (; i < m_pieces.size() && at >= s + m_pieces[i].length; ++i)
        s += m_pieces[i].length;
    start = s;
    return i;
}

QString TextPieces::Mid(qsizetype from, qsizetype length) const {
    from = qBound<qsizetype>(0, from, m_size);
    length = qBound<qsizetype>(0, length, m_size - from);
    QString out;
    if (length == 0)
        return out;
    out.reserve(length);
    qsizetype start = 0;
    for (size_t i = Find(from, start); i < m_pieces.size() && out.size() < length; ++i) {
        const QStringView piece = m_pieces[i].View();
        // Only the first piece is entered part way; for later ones start lies beyond from and the
        // skip is 0.
        const qsizetype skip = qMax<qsizetype>(0, from - start);
        out += piece.mid(skip, length - out.size());
        start += piece.size();
    }
    return out;
}

// Replacing 1 character at 2 in the single piece "abcdef" by "XY" makes the pieces "ab", "XY" and
// "def", which JoinAround then merges into one.
void TextPieces::Replace(qsizetype from, qsizetype length, const QString& with) {
    from = qBound<qsizetype>(0, from, m_size);
    length = qBound<qsizetype>(0, length, m_size - from);
    if (length == 0 && with.isEmpty())
        return;
    qsizetype start = 0;
    const size_t first = Find(from, start);
    std::vector<Piece> made;
    // What the piece the change begins in holds before it.
    if (first < m_pieces.size() && from > start) {
        const Piece& p = m_pieces[first];
        made.push_back({p.text, p.from, from - start});
    }
    // For a plain deletion this is the place of what follows the gap, so the join is tried across
    // it.
    const size_t inserted = made.size();
    if (!with.isEmpty())
        made.push_back({with, 0, with.size()});
    // The pieces the change covers, and what the last of them holds behind it.
    const qsizetype end = from + length;
    size_t last = first;
    qsizetype at = start;
    while (last < m_pieces.size() && at + m_pieces[last].length <= end)
        at += m_pieces[last++].length;
    // When the change ends on a border, nothing of a piece is left to keep. Otherwise the loop
    // stopped inside this piece, so its remainder is not empty.
    if (last < m_pieces.size() && end > at) {
        const Piece& p = m_pieces[last++];
        made.push_back({p.text, p.from + (end - at), p.length - (end - at)});
    }
    // The kept stretches were copied into made first, because erasing ends the references into
    // m_pieces.
    m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(first),
                   m_pieces.begin() + static_cast<std::ptrdiff_t>(last));
    m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(made.begin()),
                    std::make_move_iterator(made.end()));
    m_size += with.size() - length;
    JoinAround(first + inserted);
}

void TextPieces::JoinAround(size_t index) {
    const auto joinable = [this](size_t i) {
        return i + 1 < m_pieces.size() && m_pieces[i].length <= kShort && m_pieces[i + 1].length <= kShort &&
               m_pieces[i].length + m_pieces[i + 1].length <= kJoined;
    };
    const auto join = [this](size_t i) {
        QString both = m_pieces[i].View().toString();
        both += m_pieces[i + 1].View();
        const qsizetype length = both.size();
        m_pieces[i] = {std::move(both), 0, length};
        m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    };
    // The left neighbour goes first; the merged piece then sits one place lower, and index follows
    // it so that the right neighbour can join too.
    if (index > 0 && index <= m_pieces.size() && joinable(index - 1)) {
        join(index - 1);
        --index;
    }
    if (index < m_pieces.size() && joinable(index))
        join(index);
}

QString TextPieces::ToString() const {
    QString out;
    out.reserve(m_size);
    for (const Piece& p : m_pieces)
        out += p.View();
    return out;
}
