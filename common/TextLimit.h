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

} // namespace TextLimit
