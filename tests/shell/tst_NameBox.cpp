/*
 * Checks that a name box keeps refused characters out, whether text is typed, pasted by key,
 * context menu or middle button, or dropped. The fixture shows a folder box in a small active
 * window and gives it the focus, which the key events need. The refused set depends on the kind of
 * box, and setText goes around the filter.
 */
#include "BoxRoutes.h"
#include "clsNameBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using General::eBoxKind;

namespace {

// The ways a user puts clipboard text into a box.
struct PasteRoute {
    const char* name;
    std::function<void(clsNameBox&)> paste;
};

void ContextMenuPaste(clsNameBox& box) { PasteByContextMenu(box); }

// Takes its text from the clipboard too, so one loop can feed every route in the table from the
// same source.
void Drop(clsNameBox& box) { DropText(box, QGuiApplication::clipboard()->text()); }

const std::vector<PasteRoute> kRoutes{
    {"Ctrl+V", [](clsNameBox& b) { QTest::keyClick(&b, Qt::Key_V, Qt::ControlModifier); }},
    {"Shift+Insert", [](clsNameBox& b) { QTest::keyClick(&b, Qt::Key_Insert, Qt::ShiftModifier); }},
    {"context menu", ContextMenuPaste},
    {"drop", Drop},
};

class NameBox : public ::testing::Test {
protected:
    NameBox() {
        window.resize(300, 60);
        box = new clsNameBox(eBoxKind::Folder, &window);
        box->setGeometry(5, 5, 280, 26);
        window.show();
        // Focus lands in a widget once its window is active, so this comes before setFocus.
        QApplication::setActiveWindow(&window);
        box->setFocus();
    }
    QWidget window;
    clsNameBox* box;
};

} // namespace

TEST_F(NameBox, EveryKindOfPasteDropsTheRefusedCharacters) {
    for (const PasteRoute& route : kRoutes) {
        SCOPED_TRACE(route.name);
        QGuiApplication::clipboard()->setText("out|put*");
        box->setText("");
        route.paste(*box);
        EXPECT_EQ(box->text(), "output");
    }
}

TEST_F(NameBox, APasteReplacesTheSelectionAndKeepsSlashesInFolderBoxes) {
    QGuiApplication::clipboard()->setText("/home/<me>/\"code\"?");
    box->setText("C:/old/part");
    // The paste loses <, >, the quotes and ?, leaving "/home/me/code", which lands between "C:"
    // and "/part".
    box->setSelection(2, 4);   // "/old"
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "C:/home/me/code/part");

    clsNameBox name(eBoxKind::Name);
    name.insert("x");
    // A box of the Name kind drops both slashes but keeps the colon.
    name.InsertFiltered("a/b\\c:d");
    EXPECT_EQ(name.text(), "xabc:d");
}

TEST_F(NameBox, TypedRefusedKeysAreDropped) {
    box->setText("");
    // Even a folder box, which keeps "/", refuses the backslash.
    QTest::keyClicks(box, "a|b*c/d\\e<>\"?f");
    EXPECT_EQ(box->text(), "abc/def");
    // Texts the program sets are left as they are.
    box->setText("x|y");
    EXPECT_EQ(box->text(), "x|y");
}

TEST_F(NameBox, TheMiddleButtonPastesTheSelectionFiltered) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        GTEST_SKIP() << "this platform keeps no selection clipboard (the road selection_paste pastes one on X)";
    // The middle button reads this selection clipboard, not the one that Ctrl+V uses.
    clipboard->setText("se|lect", QClipboard::Selection);
    box->setText("");
    QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(box->text(), "select");
}

TEST_F(NameBox, GettingTheFocusByKeySelectsTheWholeText) {
    auto* other = new QLineEdit(&window);
    other->setGeometry(5, 32, 100, 20);
    other->show();
    box->setText("C:/data");
    other->setFocus();
    // Clears any selection left by earlier steps, so the one found at the end comes from the focus
    // change.
    box->deselect();
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), "C:/data");
}
