// The pulse of long work: a beat serves the window only for work that holds
// the busy pointer, and a step that cannot beat itself runs aside while the
// window is served.
#include "Err.h"
#include "clsMousePointer.h"
#include "clsPulse.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Counts the times events were served, from a zero-time timer.
struct Served {
    Served() {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++count; });
        timer.start(0);
    }
    QTimer timer;
    std::atomic<int> count{0};
};

TEST(Pulse, ABeatServesOnlyWorkThatHoldsTheBusyPointer) {
    Served served;
    // A save's read-back or an edit of a list holds no pointer: a close
    // asked meanwhile would come in its middle.
    clsPulse::Restart();
    clsPulse::Beat();
    EXPECT_EQ(served.count, 0);

    clsMousePointer busy;
    busy.SetMouse();   // work begins: its first beat serves at once
    clsPulse::Beat();
    EXPECT_GT(served.count, 0);
    EXPECT_FALSE(clsPulse::Beating());
}

TEST(Pulse, AStepRunAsideLeavesTheWindowServed) {
    Served served;
    clsMousePointer busy;
    busy.SetMouse();
    const std::thread::id gui = std::this_thread::get_id();
    std::thread::id ranOn;
    bool sawServed = false;
    clsPulse::RunAside([&] {
        ranOn = std::this_thread::get_id();
        // The step waits until the window has been served while it runs.
        QElapsedTimer waited;
        waited.start();
        while (served.count == 0 && waited.elapsed() < 60000)
            std::this_thread::yield();
        sawServed = served.count > 0;
    });
    EXPECT_NE(ranOn, gui);
    EXPECT_TRUE(sawServed);
}

TEST(Pulse, WhatAStepRunAsideThrowsIsThrownToItsCaller) {
    clsMousePointer busy;
    busy.SetMouse();
    try {
        clsPulse::RunAside([] { Raise(ErrNo::PathNotFound, QStringLiteral("Path not found")); });
        FAIL() << "nothing thrown";
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), ErrNo::PathNotFound);
    }
}

TEST(Pulse, WithoutTheBusyPointerAStepRunsWhereItIsCalled) {
    Served served;
    std::thread::id ranOn;
    clsPulse::RunAside([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(served.count, 0);
}

} // namespace

// Work a close of its window must end (a print): its beats serve every event,
// the window system's close among them, and drop the user's keys and clicks
// on the way instead of holding them, so that no command starts in its middle.
TEST(Pulse, ClosableWorksBeatsServeACloseAndDropTheUsersInput) {
    QLineEdit edit;
    QPushButton button;
    int clicked = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicked; });
    struct Window : QWidget {
        bool asked = false;
        void closeEvent(QCloseEvent* event) override {
            asked = true;
            event->ignore();
        }
    } window;
    window.show();
    clsMousePointer busy;
    busy.SetMouse();
    {
        const clsPulse::ClosableWork closable;
        QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(2, 2),
                                                             QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                                                             Qt::NoModifier));
        QCoreApplication::postEvent(&window, new QCloseEvent);
        clsPulse::Restart();
        clsPulse::Beat();
        EXPECT_TRUE(window.asked);
    }
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(clicked, 0);
    // Other work holds the user's input until it ends, as ever.
    QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    clsPulse::Restart();
    clsPulse::Beat();
    EXPECT_EQ(edit.text(), QStringLiteral("b"));
}
