// The focus follower serves each application the process makes in turn: a
// menu bar holding the keys gives back the control it took them from, in the
// second application as in the first. The applications are made inside the
// test, one after the other, so this file has a main of its own (the support
// library's main is then not linked in).
#include "clsApp.h"
#include "clsFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <gtest/gtest.h>

TEST(FocusInTheMenus, EveryApplicationInTurnIsFollowed) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        int argc = 1;
        char name[] = "test_focus_applications";
        char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        clsApp app;
        clsFocus::FollowMenus();
        QMainWindow window;
        auto* edit = new QLineEdit(&window);
        window.setCentralWidget(edit);
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        window.menuBar()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), window.menuBar());
        const clsFocus f = clsFocus::Current();
        EXPECT_TRUE(f.MenuKeyboard);
        EXPECT_EQ(f.ActiveControl, edit);
    }
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
