// The pulse of long work: a beat serves the window only for work that holds
// the busy pointer, a step that cannot beat itself runs aside while the
// window is served, work the user may stop ends at Esc, and what the user
// types or clicks while the busy pointer shows is dropped.
#include "Err.h"
#include "HandClock.h"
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
#include <QVBoxLayout>
#include <QWindow>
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

// While the busy pointer shows, the user's input is dropped as it comes,
// closable work or not; a modal window that comes up in the work's middle (a
// question) takes what is typed while it shows.
TEST(Pulse, InputThatComesWhileTheBusyPointerShowsIsDropped) {
    const HandClock clock;
    EXPECT_FALSE(clsPulse::DropsInput(clock.Stamp()));
    std::optional<bool> inBeat, inMessage;
    QTimer watch;
    watch.callOnTimeout([&] { inBeat = clsPulse::DropsInput(clock.Stamp()); });
    watch.start(0);
    for (const bool closable : {false, true}) {
        SCOPED_TRACE(closable ? "closable work" : "other work");
        clsMousePointer busy;
        busy.SetMouse();
        std::optional<clsPulse::ClosableWork> work;
        if (closable)
            work.emplace();
        EXPECT_TRUE(clsPulse::DropsInput(clock.Stamp()));
        inBeat.reset();
        clsPulse::Restart();
        clsPulse::Beat();
        EXPECT_EQ(inBeat, std::optional<bool>(true));

        inMessage.reset();
        QTimer::singleShot(0, [&] {
            QDialog message;
            QTimer::singleShot(0, &message, [&] {
                inMessage = clsPulse::DropsInput(clock.Stamp());
                message.accept();
            });
            message.exec();
        });
        clsPulse::Restart();
        clsPulse::Beat();
        EXPECT_EQ(inMessage, std::optional<bool>(false));
        EXPECT_TRUE(clsPulse::DropsInput(clock.Stamp()));
    }
    watch.stop();
    EXPECT_FALSE(clsPulse::DropsInput(clock.Stamp()));
}

namespace {

// A window of a text box and a button that takes no focus, active, the keys
// in the box.
struct Form : QWidget {
    Form() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(button);
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicked; });
        show();
        QApplication::setActiveWindow(this);
        edit->setFocus();
    }
    QPoint OnButton() const { return button->mapTo(this, button->rect().center()); }
    QLineEdit* edit = new QLineEdit(this);
    QPushButton* button = new QPushButton(QStringLiteral("Button"), this);
    int clicked = 0;
};

} // namespace

// Input the window system stamped while the busy pointer showed is dropped
// wherever it comes later: held by the beats of work that is not closable
// (the opening of a big template), it comes once the work is done, and is
// dropped then, neither typed into the window nor typed ahead for another.
// What was typed before the work began comes, as typed ahead; so does what
// was typed while work ran that ended within a quarter second (the window
// answered as long work's beats do), and a click's release whose press came
// before the work.
TEST(Pulse, InputStampedWhileTheBusyPointerShowedIsDroppedWhereverItComes) {
    Form form;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    HandClock clock;
    QWindow* window = form.windowHandle();
    enum class eWhen { Before, During, After, PressedBefore };
    const struct {
        const char* name;
        bool click;
        eWhen when;
        qint64 workMs;
        bool arrives;
    } cases[] = {
        {"a key typed before the work", false, eWhen::Before, 300, true},
        {"a key typed while it ran", false, eWhen::During, 300, false},
        {"a key typed while short work ran", false, eWhen::During, 200, true},
        {"a key typed after it", false, eWhen::After, 300, true},
        {"a click before the work", true, eWhen::Before, 300, true},
        {"a click while it ran", true, eWhen::During, 300, false},
        {"a click pressed before it and let go while it ran", true, eWhen::PressedBefore, 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.edit->clear();
        form.clicked = 0;
        quint32 typedAt = 0;
        const auto type = [&](bool press = true, bool release = true) {
            typedAt = clock.Stamp();
            bool queued = true;
            if (!c.click)
                queued = PressKeyAt(window, typedAt, Qt::Key_A, QStringLiteral("a"));
            if (c.click && press)
                queued = ClickAt(window, typedAt, form.OnButton(), true);
            if (c.click && release)
                queued = queued && ClickAt(window, typedAt, form.OnButton(), false);
            EXPECT_TRUE(queued);
        };
        if (c.when == eWhen::Before)
            type();
        if (c.when == eWhen::PressedBefore) {
            type(true, false);
            QTRY_VERIFY(form.button->isDown());
        }
        clock.Pass(10);
        {
            clsMousePointer busy;
            busy.SetMouse();
            clock.Pass(c.workMs / 2);
            if (c.when == eWhen::During)
                type();
            if (c.when == eWhen::PressedBefore)
                type(false, true);
            clsPulse::Restart();
            clsPulse::Beat();   // the work beats: the input waits
            clock.Pass(c.workMs / 2);
        }
        clock.Pass(10);
        if (c.when == eWhen::After)
            type();
        // A key typed now comes after everything before it.
        ASSERT_TRUE(PressKeyAt(window, clock.Stamp(), Qt::Key_Z, QStringLiteral("z")));
        QTRY_VERIFY(form.edit->text().endsWith(u'z'));
        EXPECT_EQ(form.edit->text(), QLatin1String(!c.click && c.arrives ? "az" : "z"));
        EXPECT_EQ(form.clicked, c.click && c.arrives ? 1 : 0);
        EXPECT_FALSE(form.button->isDown());
        if (c.when != eWhen::PressedBefore) {
            EXPECT_EQ(clsPulse::DropsInput(typedAt), !c.arrives);
        }
    }
}

// A modal window that comes up in the work's middle (the file dialog of the
// next item a library save writes) takes what is typed while it shows, not
// what was typed while the work before it ran; once it has gone, the work's
// input is dropped again.
TEST(Pulse, WhatWasTypedWhileTheWorkRanDoesNotReachTheDialogThatFollowsIt) {
    HandClock clock;
    clsMousePointer busy;
    busy.SetMouse();
    clock.Pass(300);
    const quint32 whileWriting = clock.Stamp();
    clock.Pass(10);
    QDialog dialog;
    auto* name = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(name);
    name->setFocus();
    quint32 typed = 0;
    QTimer::singleShot(0, &dialog, [&] {
        // Sent again to the dialog, the key held while the work ran keeps its time.
        PressKeyAt(dialog.windowHandle(), whileWriting, Qt::Key_A, QStringLiteral("a"));
        clock.Pass(50);   // the user types at it
        typed = clock.Stamp();
        PressKeyAt(dialog.windowHandle(), typed, Qt::Key_B, QStringLiteral("b"));
    });
    QTimer done;
    done.callOnTimeout([&] {
        if (name->text().endsWith(u'b'))
            dialog.accept();
    });
    done.start(0);
    QTimer::singleShot(60000, &dialog, [&] { dialog.reject(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(name->text(), QLatin1String("b"));
    EXPECT_TRUE(clsPulse::DropsInput(whileWriting));
    EXPECT_TRUE(clsPulse::DropsInput(typed));   // the work goes on
}

// A close asked for, or a stop, while a step runs aside reaches the step
// through its own beats; a step that does not beat (the sync and the rename
// of a file) runs to its end while the window is served, and what it did is
// done: only its own failure is thrown, and a close is left for the caller's
// next beat.
TEST(Pulse, AStepThatCannotStopRunsToItsEndWhileTheWindowIsServed) {
    const struct {
        const char* name;
        bool fails;
        qint32 thrown;
    } cases[] = {
        {"the step fails", true, ErrNo::PathFileAccess},
        {"the step ends well", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Served served;
        clsMousePointer busy;
        busy.SetMouse();
        std::atomic<bool> servedAfterTheClose{false};
        qint32 thrown = 0;
        try {
            clsPulse::RunAside([&] {
                clsInterrupt::Ask();   // a close, as the step begins
                const int before = served.count;
                for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && served.count <= before + 1;)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                servedAfterTheClose = served.count > before + 1;
                if (c.fails)
                    Raise(ErrNo::PathFileAccess, QStringLiteral("The file x cannot be written: Is a directory"));
            });
        } catch (const Err& e) {
            thrown = e.Number();
        }
        EXPECT_TRUE(servedAfterTheClose);
        EXPECT_EQ(thrown, c.thrown);
        // The close is seen at the next beat.
        qint32 atTheNextBeat = 0;
        try {
            clsPulse::Beat();
        } catch (const Err& e) {
            atTheNextBeat = e.Number();
        }
        EXPECT_EQ(atTheNextBeat, ErrNo::UserInterrupt);
        clsInterrupt::Clear();
    }
}
