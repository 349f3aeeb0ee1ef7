/*
 * Shortens texts at grapheme boundaries found by QTextBoundaryFinder. Head and OneLine rely on
 * Fit, which moves a bad cut back; Tail moves it forward, so both drop the split grapheme.
 */
#include "TextLimit.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace TextLimit {

// "ab" plus a two-unit emoji with room 3: position 3 is inside the pair, so the cut falls back to
// 2.
qsizetype Fit(QStringView text, qsizetype room) {
    if (room >= text.size())
        return text.size();
    if (room <= 0)
        return 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    graphemes.setPosition(room);
    if (graphemes.isAtBoundary())
        return room;
    // toPreviousBoundary() gives -1 when there is none.
    return std::max<qsizetype>(graphemes.toPreviousBoundary(), 0);
}

QString Head(const QString& text, qsizetype n) { return text.left(Fit(text, n)); }

QString Tail(const QString& text, qsizetype n) {
    const qsizetype from = text.size() - n;
    if (from <= 0)
        return text;
    // Must precede the finder: a negative `n` puts `from` past the end.
    if (n <= 0)
        return QString();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(from);
    if (graphemes.isAtBoundary())
        return text.sliced(from);
    // A two-unit emoji plus "ab" with `n` 3: the cut at 1 moves on to 2, leaving "ab".
    const qsizetype next = graphemes.toNextBoundary();
    return next < 0 ? QString() : text.sliced(next);
}

qsizetype LineEnd(QStringView text, qsizetype look) {
    for (qsizetype i = 0, n = std::min(text.size(), look); i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == QChar(0x85) || c == u'\v' || c == u'\f')
            return i;
    }
    return -1;
}

QString OneLine(const QString& text, qsizetype room) {
    static const QString more = QStringLiteral("...");
    // Only the first room's worth is looked at: the text may be megabytes.
    const qsizetype lineEnd = LineEnd(text, room + 1);
    const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
    if (end == text.size() && end <= room)
        return text;
    // Keeps room for the dots: room 10 leaves 7 units of text.
    const qsizetype within = std::max<qsizetype>(room - more.size(), 0);
    // The graphemes around the cut tell where it may fall; a few units past it are enough.
    const QStringView head = QStringView(text).first(std::min(end, within + 16));
    // `head` stops at the line end, so "ab\ncd" gives "ab..." even with room to spare.
    return text.left(Fit(head, within)) + more;
}

} // namespace TextLimit
