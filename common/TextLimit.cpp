#include "TextLimit.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace TextLimit {

qsizetype Fit(QStringView text, qsizetype room) {
    if (room >= text.size())
        return text.size();
    if (room <= 0)
        return 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    graphemes.setPosition(room);
    if (graphemes.isAtBoundary())
        return room;
    return std::max<qsizetype>(graphemes.toPreviousBoundary(), 0);
}

QString Head(const QString& text, qsizetype n) { return text.left(Fit(text, n)); }

QString Tail(const QString& text, qsizetype n) {
    const qsizetype from = text.size() - n;
    if (from <= 0)
        return text;
    if (n <= 0)
        return QString();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(from);
    if (graphemes.isAtBoundary())
        return text.sliced(from);
    const qsizetype next = graphemes.toNextBoundary();
    return next < 0 ? QString() : text.sliced(next);
}

} // namespace TextLimit
