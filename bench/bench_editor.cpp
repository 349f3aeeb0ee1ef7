// The template editor with a big template (1 MB, 5 MB and 10 MB of lines with
// smart fields; Library > Add Template opens the template added in it) beside
// its peer: a bare QTextEdit of the same size in the same
// documents area, filled with the same text and coloured by a plain
// QSyntaxHighlighter that marks every %NAME%. The two take turns, round after
// round (each round begins with the other one), and the table gives the
// medians:
//   - opening, until the window has been laid out and painted; the editor
//     colours the lines on view at once and the rest while the user leaves it
//     alone, the peer colours everything before it shows;
//   - opening to the same end as the peer: until every line is coloured, the
//     editor's idle colouring to its end (and the longest pass of the event
//     loop meanwhile, the median of the rounds' longest);
//   - the longest the open keeps the event loop from serving anything, until
//     the window is painted (a timer that fires whenever events are served
//     sees each gap), in a run of its own in the same rounds: the median of
//     the rounds' longest, and the worst of them;
//   - one key typed at the end of the text, painted;
//   - a line of a million characters: a key typed on it, painted, and then
//     the processor time of three idle seconds with the caret on it, and
//     Down, leaving the edited line (which the editor colours again); beside
//     the same peer and beside a second one, a bare QTextEdit holding a copy
//     of the editor's own document (the same text and formats, the long
//     line keeping its glyphs as the editor keeps them): what the text box's
//     own layout and drawing of the line cost for a key;
//   - the memory of one open, each in a process of its own: the growth of the
//     resident set's peak.
//
//   bench_editor [--rounds N] [--only opens|typing|long-line|memory]
#include "BuiltInSmartFields.h"
#include "ShellFixture.h"
#include "clsApp.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "colSFs.h"
#include "colTmpls.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include "ProcStatus.h"

#include <QFile>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QTimer>
#include <QEventLoop>
#include "Rounds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The peer's window with the text, not yet shown.
struct Peer {
    QTextEdit* edit = nullptr;
    QMdiSubWindow* sub = nullptr;
};
Peer OpenPeer(const QString& text) {
    Peer p;
    p.edit = new QTextEdit;
    p.edit->setFont(Prog().app.NormalTextFont);
    p.sub = Prog().app.MainForm->mdiArea->addSubWindow(p.edit);
    p.sub->setAttribute(Qt::WA_DeleteOnClose);
    p.sub->resize(EditorSize());
    new PercentHighlighter(p.edit->document());
    p.edit->setPlainText(text);
    p.sub->show();
    return p;
}
void ClosePeer(const Peer& p) {
    p.sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
void CloseEditor(mdcTmpl* w) {
    w->setDirty(false);
    w->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the event loop until the editor has coloured every line, and paints;
// the longest pass of the loop meanwhile goes to `longest` (ms).
void ColourToEnd(mdcTmpl* w, Rounds::Longest& longest) {
    QElapsedTimer pass;
    longest.Begin();
    while (w->ColouringPending()) {
        pass.start();
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest.See(double(pass.nsecsElapsed()) / 1e6);
    }
    Settle(w->txtTmpl);
}

int g_rounds = 5;
std::string g_load;

void PrintRow(const char* job, int mb, const Rounds::Times& program, const Rounds::Times& peer,
              const std::string& load, const char* note = "") {
    std::printf("%-34s %4d MB %11.1f ms %11.1f ms %7.2fx %7.2fx   %-11s %s\n", job, mb, program.wall, peer.wall,
                program.wall / peer.wall, program.cpu / peer.cpu, load.c_str(), note);
    std::fflush(stdout);
}

void Opens(int mb) {
    const QString text = TemplateText(mb);
    Rounds::Longest longest;
    const auto openProgram = [&](bool toEnd) {
        return [&, toEnd] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Prog().tmpl->setText(text);
            mdcTmpl* w = nullptr;
            const Rounds::Times t = Rounds::Timed([&] {
                w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
                Settle(w->txtTmpl);
                if (toEnd)
                    ColourToEnd(w, longest);
            });
            CloseEditor(w);
            return t;
        };
    };
    // The open once more with a timer ticking whenever events are served: the
    // longest gap between ticks, until painted.
    Rounds::Longest stall;
    const auto openStall = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Prog().tmpl->setText(text);
        QElapsedTimer gap;
        stall.Begin();
        const auto seen = [&] {
            stall.See(double(gap.nsecsElapsed()) / 1e6);
            gap.start();
        };
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, seen);
        tick.start();
        mdcTmpl* w = nullptr;
        const Rounds::Times t = Rounds::Timed([&] {
            gap.start();
            w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
            Settle(w->txtTmpl);
            seen();
        });
        tick.stop();
        CloseEditor(w);
        return t;
    };
    const auto openPeer = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Peer p;
        const Rounds::Times t = Rounds::Timed([&] {
            p = OpenPeer(text);
            Settle(p.edit);
        });
        ClosePeer(p);
        return t;
    };
    // A first open of each, untimed: what the first one leaves behind is
    // counted against neither.
    openPeer();
    openProgram(true)();
    longest = {};
    std::string load;
    const auto m = Rounds::Interleave(g_rounds, {openProgram(false), openProgram(true), openPeer, openStall}, &load);
    PrintRow("open, until painted", mb, m[0], m[2], load, "(the peer has coloured every line)");
    char note[64];
    std::snprintf(note, sizeof note, "(longest pass %.0f ms)", longest.Median());
    PrintRow("open, until every line is coloured", mb, m[1], m[2], load, note);
    std::printf("%-34s %4d MB %11.1f ms %14s %8s %8s   %s (worst %.1f ms)\n", "longest stall of an open", mb,
                stall.Median(), "", "", "", load.c_str(), stall.Worst());
    std::fflush(stdout);
}

// One key typed at the end of the text, then painted: a few keys in each
// window in turn, the window opened afresh for each turn (not timed) and,
// for the editor, its colouring done first.
void Typing(int mb) {
    const QString text = TemplateText(mb);
    constexpr int kKeys = 10;
    int n = 0;
    const auto type = [&](QTextEdit* edit) {
        QTextCursor c = edit->textCursor();
        c.movePosition(QTextCursor::End);
        edit->setTextCursor(c);
        QApplication::setActiveWindow(Prog().app.MainForm);
        edit->setFocus();
        Settle(edit);
        Rounds::Times t = Rounds::Timed([&] {
            for (int k = 0; k < kKeys; ++k) {
                QTest::keyClick(edit, char('a' + n++ % 26));
                Settle(edit);
            }
        });
        t.wall /= kKeys;
        t.cpu /= kKeys;
        return t;
    };
    const auto program = [&] {
        Prog().tmpl->setText(text);
        mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
        Settle(w->txtTmpl);
        Rounds::Longest longest;
        ColourToEnd(w, longest);
        const Rounds::Times t = type(w->txtTmpl);
        CloseEditor(w);
        return t;
    };
    const auto peer = [&] {
        const Peer p = OpenPeer(text);
        Settle(p.edit);
        const Rounds::Times t = type(p.edit);
        ClosePeer(p);
        return t;
    };
    std::string load;
    const auto m = Rounds::Interleave(g_rounds, {program, peer}, &load);
    std::printf("%-34s %4d MB %11.2f ms %11.2f ms %7.2fx %7.2fx   %s\n", "type a key at the end", mb, m[0].wall,
                m[1].wall, m[0].wall / m[1].wall, m[0].cpu / m[1].cpu, load.c_str());
    std::fflush(stdout);
}

// ---- Edits of a big text: typing, Return, Undo and Redo ----

QString BigTemplateText() {
    QString text;
    const QString dots(140, u'.');
    text.reserve(150000 * 164);
    for (int i = 1; i <= 150000; ++i)
        text += QStringLiteral("line %1 some text ").arg(i, 6, 10, QChar(u'0')) + dots + QStringLiteral("\r\n");
    return text;
}

// Both windows open with the 25 MB text (the editor's colouring done), the
// caret at the start; in each round, in both windows in turn (each round
// beginning with the other one): a key, Return, Ctrl+Z and Ctrl+Y, each timed
// until painted.
void Edits() {
    const QString text = BigTemplateText();
    Prog().tmpl->setText(text);
    mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
    Settle(w->txtTmpl);
    Rounds::Longest longest;
    ColourToEnd(w, longest);
    const Peer p = OpenPeer(text);
    Settle(p.edit);
    // Until both texts are laid out to their ends, as a window a user works in is.
    for (QTextEdit* edit : {w->txtTmpl, p.edit})
        edit->document()->documentLayout()->documentSize();
    const char* jobs[] = {"type a key at the start of 25 MB", "Return there", "Undo (Ctrl+Z) of both",
                          "Redo (Ctrl+Y) of both"};
    constexpr int kJobs = 4;
    std::vector<double> wall[2][kJobs], cpu[2][kJobs];
    int n = 0;
    const auto edit = [&](QTextEdit* box, int side) {
        QTextCursor c = box->textCursor();
        c.setPosition(0);
        box->setTextCursor(c);
        QApplication::setActiveWindow(Prog().app.MainForm);
        box->setFocus();
        Settle(box);
        const auto timed = [&](int job, auto&& keys) {
            const Rounds::Times t = Rounds::Timed([&] {
                keys();
                Settle(box);
            });
            wall[side][job].push_back(t.wall);
            cpu[side][job].push_back(t.cpu);
        };
        timed(0, [&] { QTest::keyClick(box, char('a' + n++ % 26)); });
        timed(1, [&] { QTest::keyClick(box, Qt::Key_Return); });
        timed(2, [&] { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); });
        timed(3, [&] { QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier); });
    };
    const std::string before = Rounds::LoadAverage();
    for (int r = 0; r < g_rounds; ++r)
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (r + turn) % 2;
            edit(side == 0 ? w->txtTmpl : p.edit, side);
        }
    const std::string load = before + "-" + Rounds::LoadAverage();
    for (int job = 0; job < kJobs; ++job) {
        const Rounds::Times editor{Rounds::Median(wall[0][job]), Rounds::Median(cpu[0][job])};
        const Rounds::Times peer{Rounds::Median(wall[1][job]), Rounds::Median(cpu[1][job])};
        PrintRow(jobs[job], 25, editor, peer, load);
    }
    ClosePeer(p);
    CloseEditor(w);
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

// The long line in the editor and in its peers (not wrapped, as the editor
// shows it), in turn: the window opened afresh for each turn (not timed),
// the caret put on the long line, a few keys typed there, each painted
// (timed), and then the event loop left alone for three seconds: the
// processor time that took, in a share of one core.
void LongLines() {
    const QString text = LongLineText();
    constexpr int kKeys = 5;
    int n = 0;
    std::vector<double> idle[3], leave[3];
    // The editor's document once every line is coloured: the bare peer
    // holds a copy of it.
    std::unique_ptr<QTextDocument> coloured;
    {
        Prog().tmpl->setText(text);
        mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
        while (w->ColouringPending())
            QApplication::processEvents();
        coloured.reset(w->txtTmpl->document()->clone());
        CloseEditor(w);
    }
    const auto onLine = [&](QTextEdit* edit, int which) {
        QTextCursor c = edit->textCursor();
        c.setPosition(edit->document()->findBlockByNumber(1).position() + 500);
        edit->setTextCursor(c);
        QApplication::setActiveWindow(Prog().app.MainForm);
        edit->setFocus();
        Settle(edit);
        Rounds::Times t = Rounds::Timed([&] {
            for (int k = 0; k < kKeys; ++k) {
                QTest::keyClick(edit, char('a' + n++ % 26));
                Settle(edit);
            }
        });
        t.wall /= kKeys;
        t.cpu /= kKeys;
        const double before = ProcessCpuSeconds();
        QEventLoop wait;
        QTimer::singleShot(3000, &wait, &QEventLoop::quit);
        wait.exec();
        idle[which].push_back((ProcessCpuSeconds() - before) / 3.0);
        // Down leaves the edited line, which the editor colours again.
        leave[which].push_back(Rounds::Timed([&] {
                                   QTest::keyClick(edit, Qt::Key_Down);
                                   Settle(edit);
                               }).wall);
        return t;
    };
    const auto program = [&] {
        Prog().tmpl->setText(text);
        mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
        while (w->ColouringPending())
            QApplication::processEvents();
        const Rounds::Times t = onLine(w->txtTmpl, 0);
        CloseEditor(w);
        return t;
    };
    const auto peer = [&] {
        auto* edit = new QTextEdit;
        edit->setFont(Prog().app.NormalTextFont);
        edit->setLineWrapMode(QTextEdit::NoWrap);
        QMdiSubWindow* sub = Prog().app.MainForm->mdiArea->addSubWindow(edit);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(EditorSize());
        new PercentHighlighter(edit->document());
        edit->setPlainText(text);
        sub->show();
        const Rounds::Times t = onLine(edit, 1);
        ClosePeer({edit, sub});
        return t;
    };
    const auto bare = [&] {
        auto* edit = new QTextEdit;
        edit->setFont(Prog().app.NormalTextFont);
        edit->setLineWrapMode(QTextEdit::NoWrap);
        edit->setUndoRedoEnabled(false);
        QMdiSubWindow* sub = Prog().app.MainForm->mdiArea->addSubWindow(edit);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(EditorSize());
        edit->setDocument(coloured->clone(edit));
        const QTextBlock line = edit->document()->findBlockByNumber(1);
        if (line.layout())
            line.layout()->setCacheEnabled(true);
        sub->show();
        const Rounds::Times t = onLine(edit, 2);
        ClosePeer({edit, sub});
        return t;
    };
    std::string load;
    const auto m = Rounds::Interleave(g_rounds, {program, peer, bare}, &load);
    std::printf("%-34s %4d MB %11.2f ms %11.2f ms %7.2fx %7.2fx   %s\n", "type a key on a 1 MB line", 1, m[0].wall,
                m[1].wall, m[0].wall / m[1].wall, m[0].cpu / m[1].cpu, load.c_str());
    std::printf("%-34s %4d MB %11.2f ms %11.2f ms %7.2fx %7.2fx   %s (bare peer: the editor's text and formats)\n",
                "type a key on a 1 MB line, bare", 1, m[0].wall, m[2].wall, m[0].wall / m[2].wall,
                m[0].cpu / m[2].cpu, load.c_str());
    std::printf("%-34s %4d MB %11.2f ms %11.2f ms %7.2fx %8s   %s (bare peer %.2f ms)\n", "leave the edited line (Down)", 1,
                Rounds::Median(leave[0]), Rounds::Median(leave[1]),
                Rounds::Median(leave[0]) / Rounds::Median(leave[1]), "", load.c_str(), Rounds::Median(leave[2]));
    std::printf("%-34s %4d MB %11.2f    %11.2f      (share of a core; bare peer %.2f)\n",
                "idle with the caret on it", 1, Rounds::Median(idle[0]), Rounds::Median(idle[1]),
                Rounds::Median(idle[2]));
    std::fflush(stdout);
}

// ---- Peak memory of one open, each in a process of its own ----

using ProcStatus::ResetPeak;
using ProcStatus::StatusMB;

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

// The figures of one open in a child process: the peak's growth, what stays
// resident; for the editor also both after its idle colouring.
QList<double> OpenMemory(const char* kind, int mb) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--one-open"), QString::fromLatin1(kind), QString::number(mb)});
    child.waitForFinished(600000);
    QList<double> figures;
    for (const QByteArray& f : child.readAllStandardOutput().trimmed().split(' '))
        figures << f.toDouble();
    while (figures.size() < 4)
        figures << 0;
    return figures;
}

void Memory(int mb) {
    // The two in turn, as the timings; the peak of one open varies little.
    const QList<double> peer = OpenMemory("peer", mb);
    const QList<double> editor = OpenMemory("editor", mb);
    std::printf("%-34s %4d MB %11.1f MB %11.1f MB\n", "peak memory of an open", mb, editor[0], peer[0]);
    std::printf("%-34s %4d MB %11.1f MB %11.1f MB\n", "held once every line is coloured", mb, editor[3], peer[1]);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--one-open") == 0) {
        const int result = OneOpen(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt());
        g_program.reset();
        return result;
    }
    g_rounds = Rounds::Count(argc, argv, g_rounds);
    std::printf("The template editor beside a bare QTextEdit, medians of %d interleaved rounds (load average %s)\n",
                g_rounds, Rounds::LoadAverage().c_str());
    std::printf("%-34s %7s %14s %14s %8s %8s   %s\n", "job", "size", "editor", "peer", "ratio", "cpu", "load");
    // "--only opens|typing|long-line|memory" runs one of the jobs alone.
    std::string only;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--only")
            only = argv[i + 1];
    const auto wanted = [&](const char* job) { return only.empty() || only == job; };
    if (wanted("opens"))
        for (const int mb : {1, 5, 10})
            Opens(mb);
    if (wanted("typing"))
        Typing(5);
    if (wanted("long-line"))
        LongLines();
    if (wanted("memory"))
        for (const int mb : {1, 5})
            Memory(mb);
    if (wanted("edits"))
        Edits();
    g_program.reset();
    return 0;
}
