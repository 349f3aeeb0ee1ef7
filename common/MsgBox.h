#pragma once
// The one message-box entry point. The program shows a QMessageBox; tests
// install a responder that answers from a script.

#include <QString>
#include <QList>
#include <functional>

// Buttons, icons and answers with the original runtime's values.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum VbMsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

inline const QString kProductName = QStringLiteral("Quillmaker");

// Shows a message box; an empty title means the product name.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});

// The names a message lists, each on a line of its own after a line break: the
// first `shown`, then "and N more" for the rest, so that a box listing them
// stays within the screen however many there are.
QString MessageList(const QList<QString>& names, int shown = 5);

using MsgBoxResponder = std::function<int(const QString& prompt, int buttons, const QString& title)>;
// Replaces how message boxes are answered; an empty responder restores the
// default (a QMessageBox when a widget application runs, else the first button).
void SetMsgBoxResponder(MsgBoxResponder responder);

// While one lives, no message box is shown and no responder asked: each is
// answered as nobody there would answer it (No where it offers No, else as
// its close box answers), and its text goes to standard error. A close asked
// for by a signal during start-up holds one: the reports start-up still has
// to make are logged, not shown, and the program ends at once.
class MsgBoxUnattended {
public:
    MsgBoxUnattended();
    ~MsgBoxUnattended();
    MsgBoxUnattended(const MsgBoxUnattended&) = delete;
    MsgBoxUnattended& operator=(const MsgBoxUnattended&) = delete;
};

// While it lives, the text of every message box shown (or answered by a
// responder) is kept, the newest last: a caller that runs another's work can
// say afterwards what that work told the user.
class MsgBoxWitness {
public:
    MsgBoxWitness();
    ~MsgBoxWitness();
    MsgBoxWitness(const MsgBoxWitness&) = delete;
    MsgBoxWitness& operator=(const MsgBoxWitness&) = delete;

    struct Box {
        QString prompt;
        int buttons;
    };
    QList<Box> Said;
};
