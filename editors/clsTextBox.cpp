/*
 * Answers line queries by working out the line starts from the whole text on each call, and trims
 * a replacement to its differing middle before announcing it.
 */
#include "clsTextBox.h"

#include "TextRanges.h"

// Boxes that keep their text as one string answer the line queries from it;
// the QTextEdit adapter answers them from its paragraphs instead.

qint32 clsTextBox::LineCount() const { return static_cast<qint32>(TextRanges::LineStarts(Text()).size()); }

qint32 clsTextBox::LineFromChar(qint32 pos) const {
    const auto starts = TextRanges::LineStarts(Text());
    qint32 line = 0;
    for (qint32 i = 1; i < static_cast<qint32>(starts.size()); ++i)
        if (starts[static_cast<size_t>(i)] <= pos)
            line = i;
    return line;
}

qint32 clsTextBox::LineIndex(qint32 line) const {
    const auto starts = TextRanges::LineStarts(Text());
    if (line < 0 || line >= static_cast<qint32>(starts.size()))
        return -1;
    return starts[static_cast<size_t>(line)];
}

qint32 clsTextBox::LineLength(qint32 pos) const {
    const QString text = Text();
    const qint32 start = LineIndex(LineFromChar(pos));
    qint32 end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return end - start;
}

void clsTextBox::ReportChange(qint32 start, QStringView removed, QStringView inserted) {
    const TextRanges::SharedEnds same = TextRanges::Shared(removed, inserted);
    // With "abc" replaced by "aXc" at 10, a shared head and tail of 1 each leave "b" and "X",
    // reported at 11.
    const qsizetype took = removed.size() - same.Head - same.Tail;
    const qsizetype put = inserted.size() - same.Head - same.Tail;
    if (took == 0 && put == 0)
        return;
    emit Changed(start + static_cast<qint32>(same.Head), removed.sliced(same.Head, took).toString(),
                 inserted.sliced(same.Head, put).toString());
}
