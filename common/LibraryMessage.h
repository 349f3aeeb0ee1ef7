#pragma once
// The libraries' own message boxes: the information icon and the product
// name as title, also for the questions asked while a library loads.

#include <QString>

// Shows `text` with %1 replaced by `what` and, where the text has a %2, %2 by
// `library`; both in one pass, so a "%2" inside a name stays as it is.
// `buttons` are vbOKOnly or vbYesNo; the answer is MsgBox's.
int ShowLibraryMessage(const QString& text, int buttons, const QString& what, const QString& library = {});
