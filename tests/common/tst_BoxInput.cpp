// A limited line box takes what the user types, pastes, drops or commits
// through an input method as far as whole characters fit, by every route;
// a cut paste is an undo step of its own.
#include "BoxRoutes.h"
#include "clsBoxInput.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kThumb = QString::fromUtf8("\xF0\x9F\x91\x8D");   // 2 units

// The ways text comes into a box, each given the text.
struct Route {
    const char* name;
    std::function<void(QLineEdit&, const QString&)> give;
};

void Drop(QLineEdit& box, const QString& text) { DropText(box, text); }

void ContextMenuPaste(QLineEdit& box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    PasteByContextMenu(box);
}

const std::vector<Route> kRoutes{
    {"Ctrl+V",
     [](QLineEdit& b, const QString& t) {
         QGuiApplication::clipboard()->setText(t);
         QTest::keyClick(&b, Qt::Key_V, Qt::ControlModifier);
     }},
    {"Shift+Insert",
     [](QLineEdit& b, const QString& t) {
         QGuiApplication::clipboard()->setText(t);
         QTest::keyClick(&b, Qt::Key_Insert, Qt::ShiftModifier);
     }},
    {"context menu", ContextMenuPaste},
    {"drop", Drop},
    {"input method",
     [](QLineEdit& b, const QString& t) {
         QInputMethodEvent commit;
         commit.setCommitString(t);
         QApplication::sendEvent(&b, &commit);
     }},
    {"a key", [](QLineEdit& b, const QString& t) { QTest::sendKeyEvent(QTest::Click, &b, Qt::Key_unknown, t, {}); }},
};

class BoxInput : public ::testing::Test {
protected:
    BoxInput() {
        window.resize(300, 60);
        box = new QLineEdit(&window);
        box->setGeometry(5, 5, 280, 26);
        clsBoxInput::Of(box).SetLimit(10);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
    }
    QWidget window;
    QLineEdit* box;
};

} // namespace

TEST_F(BoxInput, EveryRouteStopsBeforeACharacterThatDoesNotFitWhole) {
    struct {
        const char* what;
        QString before;
        QString given;
        QString after;
    } cases[] = {
        {"room for one unit of an emoji", "123456789", kThumb, "123456789"},
        {"room for the emoji", "12345678", kThumb, "12345678" + kThumb},
        {"a letter, then no room for the emoji", "12345678", "a" + kThumb, "12345678a"},
        {"a letter and its accent", "12345678", QStringLiteral("e\u0301"), "12345678e\u0301"},
        {"a letter without room for its accent", "123456789", QStringLiteral("e\u0301"), "123456789"},
    };
    for (const Route& route : kRoutes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(route.name) + ": " + c.what);
            box->setText(c.before);
            box->end(false);
            route.give(*box, c.given);
            EXPECT_EQ(box->text(), c.after);
        }
    }
}

// What a selection holds is room: it goes. Texts the program sets are kept whole.
TEST_F(BoxInput, TheSelectionIsRoomAndSetTextsAreKept) {
    box->setText("1234567890");
    box->setSelection(8, 2);
    QGuiApplication::clipboard()->setText(kThumb + "x");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "12345678" + kThumb);

    const QString longer(300, u'z');
    box->setText(longer);
    EXPECT_EQ(box->text(), longer);
    QTest::keyClicks(box, "a");
    EXPECT_EQ(box->text(), longer);
}

// Undo after a paste that was cut takes back the paste alone, as after any paste.
TEST_F(BoxInput, ACutPasteIsAnUndoStepOfItsOwn) {
    box->setText("");
    QTest::keyClicks(box, "12345");
    QGuiApplication::clipboard()->setText("abcd" + kThumb);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "12345abcd");
    EXPECT_EQ(box->cursorPosition(), 9);
    QTest::keyClicks(box, "z");
    EXPECT_EQ(box->text(), "12345abcdz");
    box->undo();
    EXPECT_EQ(box->text(), "12345abcd");
    box->undo();
    EXPECT_EQ(box->text(), "12345");
    box->redo();
    EXPECT_EQ(box->text(), "12345abcd");
}
