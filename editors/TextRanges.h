#pragma once
// Where the character that Delete takes lies in a box's text, where its lines
// start, and what a change of it changed. A line break is CR LF; a lone CR or
// LF (possible in a box that keeps raw text) is a break of one character.

#include <QString>
#include <QtGlobal>
#include <vector>

namespace TextRanges {

struct Range {
    qint32 Start = 0;
    qint32 Length = 0;
};

// Length characters from Start replaced by Text.
struct Change {
    qint32 Start = 0;
    qint32 Length = 0;
    QString Text;
};

// What Delete removes with the caret at `caret` and nothing selected: the
// character after it as the user sees it (a whole grapheme: an emoji with its
// modifiers, a letter with its combining accents), or the whole CR LF pair it
// starts or sits inside. At or behind the end of the text nothing (length 0).
Range DeleteRange(const QString& text, qint32 caret);
// The first position of every line, in order; always at least one (0).
std::vector<qint32> LineStarts(const QString& text);
// The text with the changes made, each at its place in the text before any
// of them; the changes are in order and do not overlap.
QString Changed(const QString& text, const std::vector<Change>& changes);
// Every CR LF, lone CR and lone LF as CR LF: how a line-based box keeps text.
QString NormaliseBreaks(const QString& text);

// How many characters a text and the one that replaced it share at the start
// and at the end, never counting half of a surrogate pair: what lies between
// is what the replacement changed. The two never overlap.
struct SharedEnds {
    qsizetype Head = 0;
    qsizetype Tail = 0;
};
SharedEnds Shared(QStringView before, QStringView after);

} // namespace TextRanges
