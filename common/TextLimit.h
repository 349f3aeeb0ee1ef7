#pragma once
// Cuts of a text to a length counted in UTF-16 code units, as a QString and
// QLineEdit::setMaxLength count it, that never split what the user sees as
// one character: neither a surrogate pair (an emoji) nor a grapheme (a letter
// with its accents, a flag, a family joined by zero-width joiners). What
// does not fit whole is left out whole.

#include <QString>
#include <QStringView>

namespace TextLimit {

// The length of the longest head of `text` within `room` units that ends
// between two graphemes: text.size() when it all fits, 0 when not even its
// first grapheme does.
qsizetype Fit(QStringView text, qsizetype room);

// The text's first `n` units, less the grapheme that the cut would split.
QString Head(const QString& text, qsizetype n);

// The text's last `n` units, less the grapheme that the cut would split.
QString Tail(const QString& text, qsizetype n);

// Where the text's first line ends (at a CR, an LF or another line or
// paragraph break) among its first `look` units; -1 when it does not end there.
qsizetype LineEnd(QStringView text, qsizetype look);

// The most of a name read from a file that a caption, a status text or a
// menu entry shows: the longest name the program lets the user type.
inline constexpr qsizetype kShownName = 255;

// A text read from a file (a name, a path) as one line of a caption, a
// status text or a menu entry, so that it cannot make a window wide or tall:
// its first line, within `room` units, "..." at its end where anything was
// left out. A text of one line within the room comes back as it is.
QString OneLine(const QString& text, qsizetype room = kShownName);

} // namespace TextLimit
