/*
 * Fills in a message's placeholders, then has MsgBox show it with the information icon.
 */
#include "LibraryMessage.h"

#include "MsgBox.h"

int ShowLibraryMessage(const QString& text, int buttons, const QString& what, const QString& library) {
    const QString prompt = text.contains(QLatin1String("%2")) ? text.arg(what, library) : text.arg(what);
    return MsgBox(prompt, buttons | vbInformation);
}
