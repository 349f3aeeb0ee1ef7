/*
 * Installs a responder that records each message box, then answers it from the queue or with a
 * default.
 */
#include "ScriptedMsgBox.h"

ScriptedMsgBox::ScriptedMsgBox() {
    SetMsgBoxResponder([this](const QString& prompt, int buttons, const QString& title) {
        shown.append({prompt, buttons, title});
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        // The low three bits hold the button set; icon flags drop out: 36 (vbYesNo with
        // vbQuestion) gives 4.
        switch (buttons & 0x7) {
        case vbYesNoCancel:
        case vbYesNo: return int(vbYes);
        case vbRetryCancel: return int(vbRetry);
        case vbAbortRetryIgnore: return int(vbAbort);
        default: return int(vbOK);
        }
    });
}

// The responder captures this object, so it must not outlive it.
ScriptedMsgBox::~ScriptedMsgBox() { SetMsgBoxResponder({}); }

QStringList ScriptedMsgBox::Prompts() const {
    QStringList out;
    for (const Shown& s : shown)
        out << s.prompt;
    return out;
}
