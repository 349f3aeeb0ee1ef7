#include "LibraryMessage.h"

#include "MsgBox.h"

int ShowLibraryMessage(const char* text, int buttons, const QString& what, const QString& library) {
    const QString pattern = QString::fromUtf8(text);
    const QString prompt =
        pattern.contains(QLatin1String("%2")) ? pattern.arg(what, library) : pattern.arg(what);
    return MsgBox(prompt, buttons | vbInformation);
}
