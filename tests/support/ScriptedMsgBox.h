#pragma once
// Answers message boxes from a script while it lives, and keeps what was shown.

#include "MsgBox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

class ScriptedMsgBox {
public:
    struct Shown {
        QString prompt;
        int buttons;
        QString title;
    };

    ScriptedMsgBox();
    ~ScriptedMsgBox();
    ScriptedMsgBox(const ScriptedMsgBox&) = delete;
    ScriptedMsgBox& operator=(const ScriptedMsgBox&) = delete;

    // Answers in order; when they run out, the first button is taken.
    std::deque<int> answers;
    QList<Shown> shown;
    // The prompts of the boxes shown, in order.
    QStringList Prompts() const;
};
