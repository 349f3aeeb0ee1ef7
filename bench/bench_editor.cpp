// The template editor with a big template (1 MB and 5 MB of lines with smart
// fields) beside its peer: a bare QTextEdit of the same size in the same
// documents area, filled with the same text and coloured by a plain
// QSyntaxHighlighter that marks every %NAME%. Opening is timed until the
// window has been laid out and painted; the memory it took is the growth of
// the process's resident set. Typing is one key at the end of the text,
// painted. A line of a million characters is typed on the same way, and then
// the processor time of three idle seconds with the caret on it is taken.
#include "BuiltInSmartFields.h"
#include "ShellFixture.h"
#include "clsApp.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "colSFs.h"
#include "colTmpls.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

QString TemplateText(int mb) {
    QString text;
    const qsizetype size = qsizetype(mb) * 1024 * 1024;
    text.reserve(size + 100);
    for (int i = 0; text.size() < size; ++i)
        text += QStringLiteral("\tm_%FLD_NAME% = rs(\"%FLD_NAME%\") ' %TABLE_NAME% line %1\r\n").arg(i);
    return text;
}

// Resident memory in MB.
double ResidentMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

class PercentHighlighter : public QSyntaxHighlighter {
public:
    explicit PercentHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {
        m_format.setForeground(QColor(0, 0, 128));
        m_format.setFontWeight(QFont::Bold);
    }

protected:
    void highlightBlock(const QString& text) override {
        for (auto it = m_token.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_format);
        }
    }

private:
    QRegularExpression m_token{QStringLiteral("%[A-Za-z_0-9]+%")};
    QTextCharFormat m_format;
};

// The program's frame, as the template editor's tests set it up.
struct Program {
    Program() {
        app.NormalTextFont = QFont("DejaVu Sans Mono");
        app.NormalTextFont.setPointSizeF(10);
        app.SFTextFont = app.NormalTextFont;
        app.SFTextFont.setBold(true);
        app.SFTextColor = 0x800000;
        app.MainForm = new mdfMain();
        app.MainForm->resize(1000, 700);
        app.MainForm->show();
        QApplication::processEvents();
        lib = std::make_shared<clsTmplLib>();
        lib->setName(QStringLiteral("Forms"));
        for (const QString& n : BuiltInSmartFieldNames())
            lib->SFs()->Add(n);
        lib->NewTmpl(QStringLiteral("Big"));
        tmpl = lib->Tmpls()->Item(QStringLiteral("Big"));
    }
    ~Program() { app.Abandon(); }

    TempSurroundings env;
    clsApp app;
    std::shared_ptr<clsTmplLib> lib;
    std::shared_ptr<clsTmpl> tmpl;
};

// Made at first use, gone before the application.
std::unique_ptr<Program> g_program;
Program& Prog() {
    if (!g_program)
        g_program = std::make_unique<Program>();
    return *g_program;
}

QSize EditorSize() {
    static QSize size;
    if (size.isEmpty()) {
        Prog().tmpl->setText(QString());
        mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
        size = w->Window()->size();
        w->setDirty(false);
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return size;
}

void Settle(QWidget* w) {
    w->repaint();
    QApplication::processEvents();
}

void BM_EditorOpen(benchmark::State& state) {
    const QString text = TemplateText(static_cast<int>(state.range(0)));
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double before = ResidentMB();
        Prog().tmpl->setText(text);
        state.ResumeTiming();
        mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
        Settle(w->txtTmpl);
        state.PauseTiming();
        grown = ResidentMB() - before;
        w->setDirty(false);
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["MB_taken"] = grown;
    state.counters["per_MB"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

void BM_EditorOpenPeer(benchmark::State& state) {
    const QString text = TemplateText(static_cast<int>(state.range(0)));
    const QSize size = EditorSize();
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double before = ResidentMB();
        state.ResumeTiming();
        auto* edit = new QTextEdit;
        edit->setFont(Prog().app.NormalTextFont);
        QMdiSubWindow* sub = Prog().app.MainForm->mdiArea->addSubWindow(edit);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(size);
        new PercentHighlighter(edit->document());
        edit->setPlainText(text);
        sub->show();
        Settle(edit);
        state.PauseTiming();
        grown = ResidentMB() - before;
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["MB_taken"] = grown;
    state.counters["per_MB"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}


// The longest time the open keeps the event loop from serving anything, until
// the window is painted: a timer that fires whenever events are served sees
// each gap.
void BM_EditorOpenStall(benchmark::State& state) {
    const QString text = TemplateText(static_cast<int>(state.range(0)));
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Prog().tmpl->setText(text);
        QElapsedTimer gap;
        const auto seen = [&] {
            longest = qMax(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.start();
        };
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, seen);
        tick.start();
        state.ResumeTiming();
        gap.start();
        mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
        Settle(w->txtTmpl);
        seen();
        state.PauseTiming();
        tick.stop();
        w->setDirty(false);
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longest;
}

// The colouring left for idle time after an open, to its end: how long in
// all and the longest single pass of the event loop, which is how long the
// window may be slow to answer while it colours.
void BM_EditorIdleColouring(benchmark::State& state) {
    const QString text = TemplateText(static_cast<int>(state.range(0)));
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Prog().tmpl->setText(text);
        mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
        Settle(w->txtTmpl);
        state.ResumeTiming();
        QElapsedTimer pass;
        while (w->ColouringPending()) {
            pass.start();
            QApplication::processEvents();
            longest = qMax(longest, double(pass.nsecsElapsed()) / 1e6);
        }
        state.PauseTiming();
        w->setDirty(false);
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_pass_ms"] = longest;
}

// One key typed at the end of the text, then painted.
void TypeAtEnd(benchmark::State& state, QTextEdit* edit) {
    QTextCursor c = edit->textCursor();
    c.movePosition(QTextCursor::End);
    edit->setTextCursor(c);
    QApplication::setActiveWindow(Prog().app.MainForm);
    edit->setFocus();
    Settle(edit);
    int n = 0;
    for (auto _ : state) {
        QTest::keyClick(edit, char('a' + n++ % 26));
        Settle(edit);
    }
}

void BM_EditorType(benchmark::State& state) {
    Prog().tmpl->setText(TemplateText(static_cast<int>(state.range(0))));
    mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
    TypeAtEnd(state, w->txtTmpl);
    w->setDirty(false);
    w->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_EditorTypePeer(benchmark::State& state) {
    auto* edit = new QTextEdit;
    edit->setFont(Prog().app.NormalTextFont);
    QMdiSubWindow* sub = Prog().app.MainForm->mdiArea->addSubWindow(edit);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(EditorSize());
    new PercentHighlighter(edit->document());
    edit->setPlainText(TemplateText(static_cast<int>(state.range(0))));
    sub->show();
    TypeAtEnd(state, edit);
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


// ---- One line of a million characters, the caret on it ----

QString LongLineText() {
    return QStringLiteral("first line\r\n") + QStringLiteral("abc %FLD_NAME% def ").repeated(52632) +
           QStringLiteral("\r\nlast line\r\n");
}

// The processor time of the whole process, in seconds.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The caret on the long line, the box focused; then keys typed there, each
// painted, and the event loop left alone for three seconds: the processor
// time that took, in a share of one core.
void LongLine(benchmark::State& state, QTextEdit* edit) {
    QTextCursor c = edit->textCursor();
    c.setPosition(edit->document()->findBlockByNumber(1).position() + 500);
    edit->setTextCursor(c);
    edit->setFocus();
    Settle(edit);
    int n = 0;
    for (auto _ : state) {
        QTest::keyClick(edit, char('a' + n++ % 26));
        Settle(edit);
    }
    const double before = ProcessCpuSeconds();
    QEventLoop idle;
    QTimer::singleShot(3000, &idle, &QEventLoop::quit);
    idle.exec();
    state.counters["idle_core_share"] = (ProcessCpuSeconds() - before) / 3.0;
}

void BM_LongLine(benchmark::State& state) {
    Prog().tmpl->setText(LongLineText());
    mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
    while (w->ColouringPending())
        QApplication::processEvents();
    LongLine(state, w->txtTmpl);
    w->setDirty(false);
    w->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_LongLinePeer(benchmark::State& state) {
    auto* edit = new QTextEdit;
    edit->setFont(Prog().app.NormalTextFont);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    QMdiSubWindow* sub = Prog().app.MainForm->mdiArea->addSubWindow(edit);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(EditorSize());
    new PercentHighlighter(edit->document());
    edit->setPlainText(LongLineText());
    sub->show();
    LongLine(state, edit);
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- Peak memory of one open, each in a process of its own ----

// A field of /proc/self/status in MB (VmRSS, VmHWM).
double StatusMB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Starts the peak of the resident set again from what is resident now.
void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The child's side: opens the text once, the editor or its peer, and prints
// the peak growth of the resident set and what stays resident, after the open
// is painted and (for the editor) after its idle colouring.
int OneOpen(const QString& kind, int mb) {
    const QString text = TemplateText(mb);
    const QSize size = EditorSize();
    Prog().tmpl->setText(text);
    QApplication::processEvents();
    ResetPeak();
    const double before = StatusMB("VmRSS:");
    QWidget* shown = nullptr;
    mdcTmpl* w = nullptr;
    if (kind == QStringLiteral("editor")) {
        w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
        shown = w->txtTmpl;
    } else {
        auto* edit = new QTextEdit;
        edit->setFont(Prog().app.NormalTextFont);
        QMdiSubWindow* sub = Prog().app.MainForm->mdiArea->addSubWindow(edit);
        sub->resize(size);
        new PercentHighlighter(edit->document());
        edit->setPlainText(text);
        sub->show();
        shown = edit;
    }
    Settle(shown);
    std::printf("%.1f %.1f", StatusMB("VmHWM:") - before, StatusMB("VmRSS:") - before);
    if (w) {
        while (w->ColouringPending())
            QApplication::processEvents();
        std::printf(" %.1f %.1f", StatusMB("VmHWM:") - before, StatusMB("VmRSS:") - before);
        w->setDirty(false);
    }
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

void BM_OpenMemory(benchmark::State& state, const char* kind) {
    QList<double> figures;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--one-open"), QString::fromLatin1(kind), QString::number(state.range(0))});
        child.waitForFinished(600000);
        figures.clear();
        for (const QByteArray& f : child.readAllStandardOutput().trimmed().split(' '))
            figures << f.toDouble();
    }
    const char* names[] = {"peak_MB", "held_MB", "peak_idle_MB", "held_idle_MB"};
    for (qsizetype i = 0; i < figures.size() && i < 4; ++i)
        state.counters[names[i]] = figures[i];
}

BENCHMARK_CAPTURE(BM_OpenMemory, peer, "peer")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_OpenMemory, editor, "editor")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

// Peer first, so that what the program's first run leaves behind is not counted against it.
BENCHMARK(BM_EditorOpenPeer)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorOpen)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorOpenStall)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorIdleColouring)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorTypePeer)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_EditorType)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_LongLinePeer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LongLine)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--one-open") == 0) {
        const int result = OneOpen(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt());
        g_program.reset();
        return result;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_program.reset();
    return 0;
}
