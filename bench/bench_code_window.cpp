// The generated-code window with a big text beside its peer: a bare
// QPlainTextEdit in the same documents area given the same text at once with
// setPlainText. The text is what a data object of 50,000 fields gives with a
// template of 40 field loops, two million lines. Opening is timed until the
// window has been shown and painted; then Ctrl+End, painted, is timed as the
// key a user presses first; the memory the window holds is the growth of the
// heap in use while it is open.
//
// A window that answers the key later than kKeyLimitMs is an error of the
// benchmark. The longest time the window goes unserved while it opens is
// reported: on a loaded machine it varies from run to run. The memory is reported beside the peer's: the window's document
// is of the peer's kind, only its text goes in a piece at a time.
#include "ShellFixture.h"
#include "clsApp.h"
#include "clsMousePointer.h"
#include "mdcCode.h"
#include "mdfMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>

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

void Report(benchmark::State& state, const char* name, const QString& text, double taken, double keyMs, bool judged) {
    state.counters["text_MB"] = TextMB(text);
    state.counters["MB_taken"] = taken;
    state.counters["times_text"] = taken / TextMB(text);
    state.counters["key_ms"] = keyMs;
    // An error hides the counters: the figures go to the error stream as well.
    std::fprintf(stderr, "%s/%lld: %.1f MB of text, %.1f MB taken (%.2f times), Ctrl+End %.1f ms\n", name,
                 static_cast<long long>(state.range(0)), TextMB(text), taken, taken / TextMB(text), keyMs);
    if (judged && keyMs > kKeyLimitMs)
        state.SkipWithError("the window answers a key late");
}

void BM_CodeWindow(benchmark::State& state) {
    const QString text = CodeText(int(state.range(0)), int(state.range(1)));
    double taken = 0, keyMs = 0, longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double before = InUseMB();
        state.ResumeTiming();
        // As Generate Code opens it: under the busy pointer, the window served
        // between the pieces of the text; the longest time between two turns
        // of a timer is the longest the window went unserved.
        clsMousePointer busy;
        busy.SetMouse();
        QElapsedTimer gap;
        gap.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = qMax(longest, double(gap.restart()) / 1e3);
        });
        tick.start(0);
        mdcCode* w = mdcCode::OpenNew(text, QStringLiteral("Code: Big - Forty Loops"));
        busy.RestoreMouse();
        Settle(w->txtCode);
        tick.stop();
        longest = qMax(longest, double(gap.elapsed()) / 1e3);
        state.PauseTiming();
        keyMs = KeyMs(w->txtCode);
        taken = InUseMB() - before;
        w->Window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_unserved_s"] = longest;
    std::fprintf(stderr, "window/%lld: longest unserved %.2f s\n", static_cast<long long>(state.range(0)), longest);
    Report(state, "window", text, taken, keyMs, true);
}

void BM_CodeWindowPeer(benchmark::State& state) {
    const QString text = CodeText(int(state.range(0)), int(state.range(1)));
    double taken = 0, keyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double before = InUseMB();
        state.ResumeTiming();
        auto* box = new QPlainTextEdit;
        box->setReadOnly(true);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        QMdiSubWindow* sub = Prog().app.MainForm->mdiArea->addSubWindow(box);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(640, 420);
        box->setPlainText(text);
        sub->show();
        Settle(box);
        state.PauseTiming();
        keyMs = KeyMs(box);
        taken = InUseMB() - before;
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    Report(state, "peer", text, taken, keyMs, false);
}

// (fields, field loops)
void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({20000, 40});   // 800,000 lines
    b->Args({50000, 40});   // two million lines
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CodeWindowPeer)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_CodeWindow)->Apply(Sizes)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Prog();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_program.reset();
    return 0;
}
