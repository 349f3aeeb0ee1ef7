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

TEST(MsgBox, ATextTooBigForTheScreenStaysWithinIt) {
    QString prompt = QStringLiteral("These files were not saved:");
    for (int i = 0; i < 500; ++i)
        prompt += QStringLiteral("\r\nfile %1.txt").arg(i);
    prompt += QStringLiteral("\r\nand /") + QString(3000, u'a');
    QRect frame, room;
    QString shown, details;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        frame = box->frameGeometry();
        room = box->screen()->availableGeometry();
        shown = box->text();
        details = box->detailedText();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MsgBox(prompt, vbInformation), vbOK);
    EXPECT_TRUE(room.contains(frame)) << frame.height() << " of " << room.height();
    EXPECT_TRUE(shown.startsWith("These files were not saved:\r\nfile 0.txt\r\nfile 1.txt")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026"))) << shown.toStdString();
    EXPECT_EQ(details, QString(prompt).replace("\r\n", "\n"));

    // A long path alone: cut in its middle, the whole under Show Details.
    const QString path = QStringLiteral("'/") + QString(3000, u'b') + QStringLiteral("/x.txt' already exists.");
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        frame = box->frameGeometry();
        shown = box->text();
        details = box->detailedText();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MsgBox(path, vbExclamation), vbOK);
    EXPECT_TRUE(room.contains(frame)) << frame.width() << " of " << room.width();
    EXPECT_TRUE(shown.endsWith("x.txt' already exists.")) << shown.toStdString();
    EXPECT_EQ(details, path);
}

TEST(MsgBox, AListNamesAFewAndCountsTheRest) {
    const QStringList six = {"a", "b", "c", "d", "e", "f"};
    EXPECT_EQ(MessageList({}), QString());
    EXPECT_EQ(MessageList(six), "\r\na\r\nb\r\nc\r\nd\r\ne\r\nf");   // "and 1 more" would take a line as well
    EXPECT_EQ(MessageList(six + QStringList{"g"}), "\r\na\r\nb\r\nc\r\nd\r\ne\r\nand 2 more");
    EXPECT_EQ(MessageList(six, 2), "\r\na\r\nb\r\nand 4 more");
}

} // namespace
