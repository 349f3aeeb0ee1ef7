// The pulse of long work: a beat serves the window only for work that holds
// the busy pointer, a step that cannot beat itself runs aside while the
// window is served, and work the user may stop ends at Esc.
#include "Err.h"
#include "WindowSystemInput.h"
#include "clsInterrupt.h"
#include "clsMousePointer.h"
#include "clsPulse.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <sys/resource.h>

namespace {

// A click on the button, as posted events.
void PostClick(QPushButton& button) {
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2),
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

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

// While a step runs aside, the window's thread sleeps until the next beat is
// due (or the step is done): it wakes a few times for each beat served, not
// every few milliseconds in between.
TEST(Pulse, WhileAStepRunsAsideTheWindowsThreadWakesOnlyForTheBeats) {
    Served served;
    clsMousePointer busy;
    busy.SetMouse();
    const auto wakes = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    };
    const long before = wakes();
    int beats = 0;
    clsPulse::RunAside([&] {
        // Five beats served while the step runs.
        for (int seen = 0; beats < 5;) {
            if (served.count != seen) {
                seen = served.count;
                ++beats;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const long woken = wakes() - before;
    EXPECT_LE(woken, 4 * beats + 4) << woken << " wakes for " << beats << " beats";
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
    const clsPulse::ClosableWork closable;
    QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    PostClick(button);
    QCoreApplication::postEvent(&window, new QCloseEvent);
    clsPulse::Restart();
    clsPulse::Beat();
    EXPECT_TRUE(window.asked);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(clicked, 0);
    EXPECT_FALSE(closable.Cancelled());
}

// The work's own widget (its progress) takes the user's clicks; Esc anywhere,
// in that widget too, stops the work at that beat, as a close of the program
// would, but the work alone.
TEST(Pulse, ClosableWorksOwnWidgetTakesInputAndEscStopsIt) {
    QWidget window;
    window.show();
    QPushButton own;
    own.show();
    int clicked = 0;
    QObject::connect(&own, &QPushButton::clicked, [&] { ++clicked; });
    for (QWidget* pressedIn : {&window, static_cast<QWidget*>(&own)}) {
        SCOPED_TRACE(pressedIn == &own ? "Esc in the work's own widget" : "Esc in another window");
        clicked = 0;
        clsMousePointer busy;
        busy.SetMouse();
        clsPulse::ClosableWork closable;
        closable.SetOwnWidget(&own);
        PostClick(own);
        clsPulse::Restart();
        clsPulse::Beat();
        EXPECT_EQ(clicked, 1);
        EXPECT_FALSE(closable.Cancelled());

        QCoreApplication::postEvent(pressedIn,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        clsPulse::Restart();
        qint32 thrown = 0;
        try {
            clsPulse::Beat();
        } catch (const Err& e) {
            thrown = e.Number();
        }
        EXPECT_EQ(thrown, ErrNo::UserInterrupt);
        EXPECT_TRUE(closable.Cancelled());
        EXPECT_FALSE(clsInterrupt::Asked());   // the work alone, not the program
    }
}

// Closable work run as a step of its own: it says whether it ran to its end
// or the user stopped it; a close asked for and a failure go on to the caller.
// A step run aside beats on a thread of its own, and the stop reaches it there.
TEST(Pulse, WorkTheUserMayStopSaysWhetherItWasStopped) {
    QWidget window;
    window.show();
    // Beats on the step's thread until one of them ends it.
    const auto beatUntilEnded = [] {
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
            clsPulse::Beat();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const struct {
        const char* name;
        std::function<void()> step;
        bool ranToItsEnd;
        qint32 thrown;
    } cases[] = {
        {"it runs to its end", [] { clsPulse::RunAside([] {}); }, true, 0},
        {"Esc while a step runs aside",
         [&] {
             clsPulse::RunAside([&] {
                 QCoreApplication::postEvent(&window,
                                             new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                 beatUntilEnded();
             });
         },
         false, 0},
        {"a close asked for",
         [&] {
             clsPulse::RunAside([&] {
                 clsInterrupt::Ask();
                 beatUntilEnded();
             });
         },
         false, ErrNo::UserInterrupt},
        {"a failure", [] { Raise(ErrNo::PathNotFound, QStringLiteral("Path not found")); }, false,
         ErrNo::PathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsMousePointer busy;
        busy.SetMouse();
        bool ranToItsEnd = false;
        qint32 thrown = 0;
        try {
            ranToItsEnd = clsPulse::RunStoppable(c.step);
        } catch (const Err& e) {
            thrown = e.Number();
        }
        clsInterrupt::Clear();
        EXPECT_EQ(ranToItsEnd, c.ranToItsEnd);
        EXPECT_EQ(thrown, c.thrown);
    }
}

// Whether a beat drops the user's input (what is dropped is not typed
// ahead for later): only closable work's beats do, and not while a message
// that came up meanwhile takes it.
TEST(Pulse, OnlyClosableWorksBeatsDropInput) {
    std::optional<bool> dropping;
    QTimer watch;
    watch.callOnTimeout([&] { dropping = clsPulse::DropsInput(); });
    watch.start(0);
    clsMousePointer busy;
    busy.SetMouse();
    clsPulse::Restart();
    clsPulse::Beat();
    EXPECT_EQ(dropping, std::optional<bool>(false));
    dropping.reset();
    {
        const clsPulse::ClosableWork closable;
        clsPulse::Restart();
        clsPulse::Beat();
    }
    EXPECT_EQ(dropping, std::optional<bool>(true));
    EXPECT_FALSE(clsPulse::DropsInput());
    watch.stop();

    // A message that comes up in the middle of such work takes its keys as ever.
    std::optional<bool> inMessage;
    {
        const clsPulse::ClosableWork closable;
        QTimer::singleShot(0, [&] {
            QDialog message;
            QTimer::singleShot(0, &message, [&] {
                inMessage = clsPulse::DropsInput();
                message.accept();
            });
            message.exec();
        });
        clsPulse::Restart();
        clsPulse::Beat();
    }
    EXPECT_EQ(inMessage, std::optional<bool>(false));
}

// Other work holds the user's input until it ends: a key the window system
// sends meanwhile waits through the beats, and comes once the work is done.
TEST(Pulse, OtherWorkHoldsTheUsersInputUntilItEnds) {
    QLineEdit edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    {
        clsMousePointer busy;
        busy.SetMouse();
        ASSERT_TRUE(PressKey(edit.windowHandle(), Qt::Key_B, QStringLiteral("b")));
        clsPulse::Restart();
        clsPulse::Beat();
        EXPECT_EQ(edit.text(), QString());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit.text() == QLatin1String("b"); }, 10000)) << edit.text().toStdString();
}

// A close asked for while a step runs aside ends the beats, not the step
// (the sync of a file, say): the step runs to its end, and its own failure is
// what is thrown; without one, what ended the beats.
TEST(Pulse, AStepRunAsideThatACloseMeetsEndsAndItsFailureComesFirst) {
    const struct {
        const char* name;
        bool fails;
        qint32 thrown;
    } cases[] = {
        {"the step fails", true, ErrNo::PathFileAccess},
        {"the step ends well", false, ErrNo::UserInterrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsMousePointer busy;
        busy.SetMouse();
        std::atomic<bool> ended{false};
        clsInterrupt::Ask();
        qint32 thrown = 0;
        try {
            clsPulse::RunAside([&] {
                ended = true;
                if (c.fails)
                    Raise(ErrNo::PathFileAccess, QStringLiteral("The file x cannot be written: Is a directory"));
            });
        } catch (const Err& e) {
            thrown = e.Number();
        }
        clsInterrupt::Clear();
        EXPECT_TRUE(ended);
        EXPECT_EQ(thrown, c.thrown);
    }
}
