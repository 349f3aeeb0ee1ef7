#include "MsgBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::vector<MsgBoxWitness*>& Witnesses() {
    static std::vector<MsgBoxWitness*> witnesses;
    return witnesses;
}

MsgBoxResponder& Responder() {
    static MsgBoxResponder responder;
    return responder;
}

int& UnattendedCount() {
    static int count = 0;
    return count;
}

// What a box answers when nobody is there to answer it.
int UnattendedAnswer(int buttons) {
    switch (buttons & 0x7) {
    case vbYesNoCancel:
    case vbYesNo: return vbNo;
    case vbOKCancel:
    case vbRetryCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbIgnore;   // the last button, as a closed box gives
    default: return vbOK;
    }
}

// A text too wide or too tall for the screen is shown as far as it fits: a
// word wider than the screen (a long path) is cut in its middle, the lines
// that do not fit below are left out; the whole text is then under Show
// Details, where it scrolls. The box stays within the screen.
void FitToScreen(QMessageBox& box, const QString& prompt) {
    const QScreen* screen = box.screen();
    if (const QWidget* owner = box.parentWidget())
        screen = owner->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The icon, the margins and the window's frame take the rest.
    const int widest = qMax(160, room.width() - 160);
    const QFontMetrics metrics(box.font());
    QStringList lines = prompt.split(QStringLiteral("\r\n"));
    bool cut = false;
    for (QString& line : lines) {
        QStringList words = line.split(u' ');
        for (QString& word : words)
            if (metrics.horizontalAdvance(word) > widest) {
                word = metrics.elidedText(word, Qt::ElideMiddle, widest);
                cut = true;
            }
        line = words.join(u' ');
    }
    auto fits = [&](qsizetype n) {
        box.setText(lines.mid(0, n).join(QStringLiteral("\r\n")) +
                    (n < lines.size() ? QStringLiteral("\r\n\u2026") : QString()));
        return box.sizeHint().height() <= room.height() - 80;
    };
    if (!fits(lines.size())) {
        // The most lines that fit.
        qsizetype lo = 0, hi = lines.size() - 1;
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        fits(lo);
        cut = true;
    }
    if (cut)
        box.setDetailedText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

int ShowQMessageBox(const QString& prompt, int buttons, const QString& title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(prompt);
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    QList<Choice> choices;
    switch (buttons & 0x7) {
    case vbOKCancel: choices = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
        choices = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo: choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: choices = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: choices = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& c : choices)
        all |= c.button;
    box.setStandardButtons(all);
    FitToScreen(box, prompt);
    const int defaultIndex = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
    if (defaultIndex < choices.size())
        box.setDefaultButton(choices[defaultIndex].button);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& c : choices)
        if (c.button == pressed)
            return c.result;
    // Closed with Escape or the window's close box.
    for (const auto& c : choices)
        if (c.result == vbCancel)
            return vbCancel;
    return choices.last().result;
}

} // namespace

int MsgBox(const QString& prompt, int buttons, const QString& title) {
    const QString caption = title.isEmpty() ? kProductName : title;
    for (MsgBoxWitness* w : Witnesses())
        w->Said.append({prompt, buttons});
    if (UnattendedCount() > 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(prompt));
        return UnattendedAnswer(buttons);
    }
    if (Responder())
        return Responder()(prompt, buttons, caption);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return ShowQMessageBox(prompt, buttons, caption);
    // No window system: say it on stderr and take the first button.
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(prompt));
    switch (buttons & 0x7) {
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}

QString MessageList(const QList<QString>& names, int shown) {
    // "and 1 more" would take the line the name itself takes.
    const qsizetype listed = names.size() <= shown + 1 ? names.size() : shown;
    QString out;
    for (qsizetype i = 0; i < listed; ++i)
        out += QStringLiteral("\r\n") + names[i];
    if (listed < names.size())
        out += QStringLiteral("\r\nand %1 more").arg(names.size() - listed);
    return out;
}

void SetMsgBoxResponder(MsgBoxResponder responder) { Responder() = std::move(responder); }

MsgBoxUnattended::MsgBoxUnattended() { ++UnattendedCount(); }

MsgBoxUnattended::~MsgBoxUnattended() { --UnattendedCount(); }

MsgBoxWitness::MsgBoxWitness() { Witnesses().push_back(this); }

MsgBoxWitness::~MsgBoxWitness() { std::erase(Witnesses(), this); }
