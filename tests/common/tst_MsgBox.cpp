// The message box as the program shows it: a text too big for the screen
// shows what fits, within the screen, and the whole of it under Show Details;
// a list of names names a few and counts the rest.
#include "MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What a box shows, as the program shows it, OK pressed at once.
struct Shown {
    QRect frame, room;
    QString text, details;
};
Shown Show(const QString& prompt, int buttons) {
    Shown shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = {box->frameGeometry(), box->screen()->availableGeometry(), box->text(), box->detailedText()};
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MsgBox(prompt, buttons), vbOK);
    return shown;
}

TEST(MsgBox, ATextTooBigForTheScreenStaysWithinIt) {
    QString prompt = QStringLiteral("These files were not saved:");
    for (int i = 0; i < 500; ++i)
        prompt += QStringLiteral("\r\nfile %1.txt").arg(i);
    prompt += QStringLiteral("\r\nand /") + QString(3000, u'a');
    const Shown tall = Show(prompt, vbInformation);
    EXPECT_TRUE(tall.room.contains(tall.frame)) << tall.frame.height() << " of " << tall.room.height();
    EXPECT_TRUE(tall.text.startsWith("These files were not saved:\r\nfile 0.txt\r\nfile 1.txt")) << tall.text.toStdString();
    EXPECT_TRUE(tall.text.endsWith(QStringLiteral("\u2026"))) << tall.text.toStdString();
    EXPECT_EQ(tall.details, QString(prompt).replace("\r\n", "\n"));

    // A long path alone: cut in its middle, the whole under Show Details.
    const QString path = QStringLiteral("'/") + QString(3000, u'b') + QStringLiteral("/x.txt' already exists.");
    const Shown wide = Show(path, vbExclamation);
    EXPECT_TRUE(wide.room.contains(wide.frame)) << wide.frame.width() << " of " << wide.room.width();
    EXPECT_TRUE(wide.text.endsWith("x.txt' already exists.")) << wide.text.toStdString();
    EXPECT_EQ(wide.details, path);
}

TEST(MsgBox, AListNamesAFewAndCountsTheRest) {
    const QStringList six = {"a", "b", "c", "d", "e", "f"};
    EXPECT_EQ(MessageList({}), QString());
    EXPECT_EQ(MessageList(six), "\r\na\r\nb\r\nc\r\nd\r\ne\r\nf");   // "and 1 more" would take a line as well
    EXPECT_EQ(MessageList(six + QStringList{"g"}), "\r\na\r\nb\r\nc\r\nd\r\ne\r\nand 2 more");
    EXPECT_EQ(MessageList(six, 2), "\r\na\r\nb\r\nand 4 more");
}

} // namespace
