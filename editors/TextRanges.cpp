#include "TextRanges.h"

#include <QTextBoundaryFinder>

namespace TextRanges {

namespace {
bool IsCrLf(const QString& text, qint32 at) {
    return at >= 0 && at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
}
} // namespace

Range DeleteRange(const QString& text, qint32 caret) {
    const qint32 size = static_cast<qint32>(text.size());
    if (caret < 0 || caret >= size)
        return {qMax(caret, 0), 0};
    // A caret between CR and LF takes the pair; a lone LF goes alone.
    if (IsCrLf(text, caret - 1))
        return {caret - 1, 2};
    // The grapheme that starts at the caret (CR LF is one too), found in a
    // stretch that grows until the grapheme ends inside it, so that a Delete
    // on a long line does not look at the whole text.
    for (qint32 reach = 16;; reach *= 2) {
        const qint32 end = qMin(size, caret + reach);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, QStringView(text).sliced(caret, end - caret));
        const qsizetype next = graphemes.toNextBoundary();
        if (next > 0 && (next < end - caret || end == size))
            return {caret, static_cast<qint32>(next)};
    }
}

std::vector<qint32> LineStarts(const QString& text) {
    std::vector<qint32> starts{0};
    const qint32 n = static_cast<qint32>(text.size());
    for (qint32 i = 0; i < n; ++i) {
        if (IsCrLf(text, i)) {
            starts.push_back(i + 2);
            ++i;
        } else if (text[i] == u'\r' || text[i] == u'\n') {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

QString NormaliseBreaks(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qint32 n = static_cast<qint32>(text.size());
    for (qint32 i = 0; i < n; ++i) {
        if (IsCrLf(text, i)) {
            out += QStringLiteral("\r\n");
            ++i;
        } else if (text[i] == u'\r' || text[i] == u'\n' || text[i] == QChar::ParagraphSeparator) {
            out += QStringLiteral("\r\n");
        } else {
            out += text[i];
        }
    }
    return out;
}

SharedEnds Shared(QStringView before, QStringView after) {
    const qsizetype most = qMin(before.size(), after.size());
    SharedEnds s;
    while (s.Head < most && before[s.Head] == after[s.Head])
        ++s.Head;
    // A pair whose second halves differ is a character that changed.
    if (s.Head > 0 && before[s.Head - 1].isHighSurrogate())
        --s.Head;
    while (s.Tail < most - s.Head && before[before.size() - 1 - s.Tail] == after[after.size() - 1 - s.Tail])
        ++s.Tail;
    if (s.Tail > 0 && before[before.size() - s.Tail].isLowSurrogate())
        --s.Tail;
    return s;
}

QString Changed(const QString& text, const std::vector<Change>& changes) {
    QString out;
    qsizetype grown = 0;
    for (const Change& c : changes)
        grown += c.Text.size() - c.Length;
    out.reserve(text.size() + qMax<qsizetype>(grown, 0));
    qsizetype at = 0;
    for (const Change& c : changes) {
        out += QStringView(text).mid(at, c.Start - at);
        out += c.Text;
        at = c.Start + c.Length;
    }
    out += QStringView(text).mid(at);
    return out;
}

} // namespace TextRanges
