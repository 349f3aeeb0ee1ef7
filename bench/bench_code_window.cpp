// The generated-code window with a big text beside two peers: a bare
// QPlainTextEdit in the same documents area given the same text at once with
// setPlainText, and Generate Code's output of the same text to a file. The text is what a data object of 20,000 and 50,000 fields
// gives with a template of 40 field loops, 800,000 and two million lines. The
// two take turns, round after round (each round begins with the other one);
// the table gives the medians. Opening is timed until the window has been
// shown and painted; then Ctrl+End, painted, is timed as the key a user
// presses first; the memory the window holds is the growth of the heap in use
// while it is open and the text it shares with the string it was given (held
// as UTF-16, outside that growth), beside the text's size in UTF-8; the peer's
// growth holds its own copy of the text. The window's open
// is given beside the file's write too: the goals are a window within 3
// times its text in UTF-8 and an open within twice the file's write.
//
// A window that answers the key later than kKeyLimitMs is an error of the
// benchmark. The longest time the window goes unserved while it opens is
// taken in each round; the table gives the median of those, and the worst of
// them after the load. The memory is reported beside the peer's.
//
// Then a line of a million characters: its open, and the caret's keys on it.
//
//   bench_code_window [--rounds N]
#include "ShellFixture.h"
#include "CodeOutput.h"
#include "clsApp.h"
#include "clsMousePointer.h"
#include "CodeView.h"
#include "mdcCode.h"
#include "mdfMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "Rounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

constexpr double kKeyLimitMs = 100.0;

QString CodeText(int fields, int loops) {
    QString block;
    for (int i = 1; i <= fields; ++i)
        block += QStringLiteral(" int Field%1; // Table%2\r\n").arg(i).arg((i - 1) / 50 + 1);
    QString text;
    text.reserve(block.size() * loops);
    for (int n = 0; n < loops; ++n)
        text += block;
    return text;
}

double TextMB(const QString& text) { return double(text.size()) * double(sizeof(QChar)) / (1024.0 * 1024.0); }
double Utf8MB(const QString& text) { return double(text.toUtf8().size()) / (1024.0 * 1024.0); }

// The heap's bytes in use, in MB: what the process holds, whether or not
// memory freed before is still resident.
double InUseMB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

struct Program {
    Program() {
        app.MainForm = new mdfMain();
        app.MainForm->resize(1000, 700);
        app.MainForm->show();
        QApplication::processEvents();
    }
    ~Program() { app.Abandon(); }

    TempSurroundings env;
    clsApp app;
};

std::unique_ptr<Program> g_program;
Program& Prog() {
    if (!g_program)
        g_program = std::make_unique<Program>();
    return *g_program;
}

void Settle(QWidget* w) {
    w->repaint();
    QApplication::processEvents();
}

// Ctrl+End in the box, painted: the milliseconds it took.
double KeyMs(QAbstractScrollArea* box) {
    box->setFocus();
    QElapsedTimer t;
    t.start();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    Settle(box->viewport());
    return double(t.nsecsElapsed()) / 1e6;
}

int g_rounds = 3;

// The window and its peer with the same text, in turn in the same rounds.
void Compare(const char* what, int fields, int loops) {
    const QString text = CodeText(fields, loops);
    Rounds::Longest longest;
    std::vector<double> taken[2], keyMs[2];
    const auto program = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double before = InUseMB();
        mdcCode* w = nullptr;
        const Rounds::Times t = Rounds::Timed([&] {
            // As Generate Code opens it: under the busy pointer, the window
            // served between the pieces of the text; the longest time between
            // two turns of a timer is the longest the window went unserved.
            clsMousePointer busy;
            busy.SetMouse();
            QElapsedTimer gap;
            gap.start();
            longest.Begin();
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] { longest.See(double(gap.restart()) / 1e3); });
            tick.start(0);
            w = mdcCode::OpenNew(text, QStringLiteral("Code: Big - Forty Loops"));
            busy.RestoreMouse();
            Settle(w->txtCode);
            tick.stop();
            longest.See(double(gap.elapsed()) / 1e3);
        });
        keyMs[0].push_back(KeyMs(w->txtCode));
        taken[0].push_back(InUseMB() - before);
        w->Window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return t;
    };
    const auto peer = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double before = InUseMB();
        QPlainTextEdit* box = nullptr;
        QMdiSubWindow* sub = nullptr;
        const Rounds::Times t = Rounds::Timed([&] {
            box = new QPlainTextEdit;
            box->setReadOnly(true);
            box->setLineWrapMode(QPlainTextEdit::NoWrap);
            sub = Prog().app.MainForm->mdiArea->addSubWindow(box);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->resize(640, 420);
            box->setPlainText(text);
            sub->show();
            Settle(box);
        });
        keyMs[1].push_back(KeyMs(box));
        taken[1].push_back(InUseMB() - before);
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return t;
    };
    // Generate Code's output of the same text to a file.
    static QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("code.txt"));
    const auto toFile = [&] {
        const Rounds::Times t = Rounds::Timed([&] { CodeGen::WriteCodeFile(file, text); });
        QFile::remove(file);
        return t;
    };
    std::string load;
    const auto m = Rounds::Interleave(g_rounds, {program, peer, toFile}, &load);
    const double mb = TextMB(text);
    const double utf8 = Utf8MB(text);
    const double key = Rounds::Median(keyMs[0]);
    // The window shares the text it was given (the bench holds it too), so the
    // heap's growth leaves it out: the text, in UTF-16, is counted beside it.
    const double growth = Rounds::Median(taken[0]);
    const double window = growth + mb;
    const double held = window / utf8;
    const double fill = m[0].wall / m[2].wall;
    std::printf("%-26s %6.1f MB %10.0f ms %10.0f ms %8.1f ms %8.1f ms %7.2f s %7.1f MB (%4.2fx) %7.1f MB (%4.2fx)   %s (worst unserved %.2f s)\n",
                what, mb, m[0].wall, m[1].wall, key, Rounds::Median(keyMs[1]), longest.Median(),
                window, window / mb, Rounds::Median(taken[1]),
                Rounds::Median(taken[1]) / mb, load.c_str(), longest.Worst());
    std::printf("%-26s %6.1f MB in UTF-8: the window, its heap's growth of %.1f MB and its shared text of %.1f MB in "
                "UTF-16, holds %.2f times it (goal 3: %s); its open takes %.2f times the file's write of %.0f ms "
                "(goal 2: %s)\n",
                "", utf8, growth, mb, held, held <= 3 ? "met" : "NOT MET", fill, m[2].wall, fill <= 2 ? "met" : "NOT MET");
    std::fflush(stdout);
    if (key > kKeyLimitMs) {
        std::fprintf(stderr, "the window answers a key late: Ctrl+End took %.1f ms\n", key);
        std::exit(1);
    }
}

// One line of a million characters (the fields of a long SELECT, say) and a
// short one after it: the window opened, then the caret's keys on the long
// line, each painted: End (the first walk to its far end), Left and Right
// there, Home, Right at the start and Shift+End. The figures are the medians
// of the rounds, each the median of its keys where a key is pressed several
// times; no key may take over kKeyLimitMs.
void LongLine() {
    QString text;
    for (int i = 1; text.size() < 1024 * 1024; ++i)
        text += QStringLiteral("Field%1 = 1, ").arg(i);
    text.truncate(1024 * 1024);
    text += QStringLiteral("\r\nend\r\n");
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int times;
    };
    const Key keys[] = {{"End", Qt::Key_End, {}, 1},         {"Left at the end", Qt::Key_Left, {}, 9},
                        {"Right at the end", Qt::Key_Right, {}, 9}, {"Home", Qt::Key_Home, {}, 1},
                        {"Right at the start", Qt::Key_Right, {}, 9}, {"Shift+End", Qt::Key_End, Qt::ShiftModifier, 1}};
    constexpr size_t kKeys = sizeof keys / sizeof keys[0];
    std::vector<double> keyMs[kKeys];
    const auto program = [&] {
        mdcCode* w = nullptr;
        const Rounds::Times t = Rounds::Timed([&] {
            w = mdcCode::OpenNew(text, QStringLiteral("Code: Long - Line"));
            Settle(w->txtCode);
        });
        w->txtCode->setFocus();
        for (size_t k = 0; k < kKeys; ++k) {
            std::vector<double> each;
            for (int n = 0; n < keys[k].times; ++n) {
                QElapsedTimer e;
                e.start();
                QTest::keyClick(w->txtCode, keys[k].key, keys[k].mods);
                Settle(w->txtCode->viewport());
                each.push_back(double(e.nsecsElapsed()) / 1e6);
            }
            keyMs[k].push_back(Rounds::Median(each));
        }
        w->Window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return t;
    };
    std::string load;
    const auto m = Rounds::Interleave(g_rounds, {program}, &load);
    std::printf("%-26s %6.1f MB %10.0f ms   %s\n", "a line of 1 Mi characters", TextMB(text), m[0].wall, load.c_str());
    double worst = 0;
    for (size_t k = 0; k < kKeys; ++k) {
        const double ms = Rounds::Median(keyMs[k]);
        worst = std::max(worst, ms);
        std::printf("%-26s   %-20s %8.2f ms\n", "", keys[k].name, ms);
    }
    std::fflush(stdout);
    if (worst > kKeyLimitMs) {
        std::fprintf(stderr, "the window answers a key late on the long line: %.1f ms\n", worst);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    g_rounds = Rounds::Count(argc, argv, g_rounds);
    Prog();
    std::printf("The code window beside a bare QPlainTextEdit, medians of %d interleaved rounds\n", g_rounds);
    std::printf("%-26s %9s %13s %13s %11s %11s %9s %18s %18s   %s\n", "text", "size", "window", "peer",
                "its key", "peer's key", "unserved", "window + text", "peer holds", "load");
    Compare("800,000 lines", 20000, 40);
    Compare("two million lines", 50000, 40);
    LongLine();
    g_program.reset();
    return 0;
}
