#include "TextRanges.h"

namespace TextRanges {

namespace {
bool IsCrLf(const QString& text, qint32 at) {
    return at >= 0 && at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
}
} // namespace

Range DeleteRange(const QString& text, qint32 caret) {
    if (caret < 0 || caret >= text.size())
        return {qMax(caret, 0), 0};
    if (IsCrLf(text, caret))
        return {caret, 2};
    // A caret between CR and LF takes the pair; a lone LF goes alone.
    if (IsCrLf(text, caret - 1))
        return {caret - 1, 2};
    return {caret, 1};
}

Range BackspaceRange(const QString& text, qint32 caret) {
    if (caret <= 0)
        return {0, 0};
    caret = qMin(caret, static_cast<qint32>(text.size()));
    if (caret >= 2 && IsCrLf(text, caret - 2))
        return {caret - 2, 2};
    return {caret - 1, 1};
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
