// Replace All in the template editor beside its peer: a plain QString::replace
// of the same text over the same template, in the same run. The template is
// the one of the report that found Replace All slow: lines of
// "line i %FLD_NAME% = %FLD_TYPE%; // some text here", "some text" replaced by
// "any text" through the Replace dialog's button, timed from the press until
// the count has been reported and the window painted. Between runs the
// template is opened afresh (not timed). The two take turns, round after
// round (each round begins with the other one); the table gives the medians.
//
// Beside the time, how the window answers meanwhile: a thread pings the
// window's thread over and over, as a window manager pings a window to find
// a hung one, with an event that is not the user's input (the beats of long
// work serve it). "stall" is the longest a ping waited for its answer, from
// the press until the window has settled (its text laid out to the end and
// coloured), "settled" how long that took from the press; both are the
// medians of the program's rounds, and the worst stall of them follows the
// load.
//
// With "--big" it runs, instead, the template of the report that found Replace
// All stopping the window: 150,000 lines of "line 000001 some text " and 140
// dots (25 MB), every line a hit.
//
//   bench_replace_all [--rounds N] [--big]
#include "FindDialogs.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "clsApp.h"
#include "clsFind.h"
#include "clsRegSettings.h"
#include "clsRichTextBox.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "colSFs.h"
#include "colTmpls.h"
#include "dlgReplace.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include "Rounds.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QString kWhat = QStringLiteral("some text");
const QString kWith = QStringLiteral("any text");

// Every line a hit when every is 1; otherwise every such line among others
// of a big template's kind, to the size asked for (in KB). With every 0, the
// lines of dots.
QString TemplateText(int lines, int every, int kb) {
    QString text;
    if (every == 0) {
        const QString dots(140, u'.');
        for (int i = 1; i <= lines; ++i)
            text += QStringLiteral("line %1 some text ").arg(i, 6, 10, QChar(u'0')) + dots + QStringLiteral("\r\n");
        return text;
    }
    for (int i = 0; i < lines || text.size() < qsizetype(kb) * 1024; ++i) {
        if (i % every == 0)
            text += QStringLiteral("line %1 %FLD_NAME% = %FLD_TYPE%; // some text here\r\n").arg(i);
        else
            text += QStringLiteral("\tm_%FLD_NAME% = rs(\"%FLD_NAME%\") ' %TABLE_NAME% line %1\r\n").arg(i);
    }
    return text;
}

struct Program {
    Program() {
        app.NormalTextFont = QFont("DejaVu Sans Mono");
        app.NormalTextFont.setPointSizeF(10);
        app.SFTextFont = app.NormalTextFont;
        app.SFTextFont.setBold(true);
        app.SFTextColor = 0x800000;
        app.RegSettings = std::make_shared<clsRegSettings>();
        app.Finder = std::make_shared<clsFind>(app.RegSettings);
        app.MainForm = new mdfMain();
        app.MainForm->resize(1000, 700);
        app.MainForm->show();
        QApplication::processEvents();
        lib = std::make_shared<clsTmplLib>();
        lib->setName(QStringLiteral("Forms"));
        for (const char* n : {"%TABLE_NAME%", "%FLD_NAME%", "%FLD_TYPE%"})
            lib->SFs()->Add(QString::fromLatin1(n));
        lib->NewTmpl(QStringLiteral("Big"));
        tmpl = lib->Tmpls()->Item(QStringLiteral("Big"));
    }
    ~Program() { app.Abandon(); }

    TempSurroundings env;
    ScriptedMsgBox box;
    clsApp app;
    std::shared_ptr<clsTmplLib> lib;
    std::shared_ptr<clsTmpl> tmpl;
};

std::unique_ptr<Program> g_program;
Program& Prog() {
    if (!g_program)
        g_program = std::make_unique<Program>();
    return *g_program;
}

// The template in its window with the Replace dialog over it, ready to press.
mdcTmpl* OpenWithDialog(const QString& text) {
    Prog().tmpl->setText(text);
    mdcTmpl* w = mdcTmpl::OpenNew(Prog().lib, Prog().tmpl);
    QApplication::processEvents();
    FindDialogs::ShowReplace(w->Box());
    auto* d = qobject_cast<dlgReplace*>(FindDialogs::ReplaceDialog());
    d->cboFind[0]->setEditText(kWhat);
    d->cboFind[1]->setEditText(kWith);
    QApplication::processEvents();
    return w;
}

void Close(mdcTmpl* w) {
    FindDialogs::CloseAll();
    w->setDirty(false);
    w->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Pings the GUI thread from a thread of its own, one ping at a time, and
// keeps the longest wait for an answer.
class Pinger {
public:
    Pinger() : m_state(std::make_shared<State>()), m_thread([state = m_state] { Run(*state, state); }) {}
    ~Pinger() {
        {
            const std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->stop = true;
        }
        m_state->wake.notify_all();
        m_thread.join();
    }
    Pinger(const Pinger&) = delete;
    Pinger& operator=(const Pinger&) = delete;

    // The longest wait so far, the ping still waiting counted.
    double LongestMs() const {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        double longest = m_state->longestMs;
        if (m_state->waiting)
            longest = std::max(longest, Ms(Clock::now() - m_state->sent));
        return longest;
    }

private:
    using Clock = std::chrono::steady_clock;
    // Shared with the answers still queued when the pinger goes.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool stop = false;
        bool waiting = false;
        Clock::time_point sent;
        double longestMs = 0;
    };
    static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    static void Run(State& s, const std::shared_ptr<State>& keep) {
        std::unique_lock<std::mutex> lock(s.mutex);
        while (!s.stop) {
            s.sent = Clock::now();
            s.waiting = true;
            QMetaObject::invokeMethod(
                qApp,
                [keep] {
                    {
                        const std::lock_guard<std::mutex> answer(keep->mutex);
                        keep->waiting = false;
                        keep->longestMs = std::max(keep->longestMs, Ms(Clock::now() - keep->sent));
                    }
                    keep->wake.notify_all();
                },
                Qt::QueuedConnection);
            s.wake.wait(lock, [&s] { return s.stop || !s.waiting; });
            // A ping every few milliseconds, as a window manager's would come.
            s.wake.wait_for(lock, std::chrono::milliseconds(5), [&s] { return s.stop; });
        }
    }

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// Serves the window until it has nothing more to do: its text laid out to
// the end and coloured. False when that takes more than a few minutes.
bool Settle(mdcTmpl* w) {
    QElapsedTimer deadline;
    deadline.start();
    const QTextDocument* doc = w->txtTmpl->document();
    for (;;) {
        const QTextLayout* last = doc->lastBlock().layout();
        if (!w->ColouringPending() && last && last->lineCount() > 0)
            return true;
        if (deadline.elapsed() > 300000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

int g_rounds = 5;

void Compare(const char* what, int lines, int every, int kb) {
    const QString text = TemplateText(lines, every, kb);
    const auto hits = text.count(kWhat);
    Rounds::Longest stall;
    std::vector<double> settled;
    const auto program = [&] {
        mdcTmpl* w = OpenWithDialog(text);
        if (!Settle(w)) {
            std::fprintf(stderr, "the opened template did not settle\n");
            std::exit(1);
        }
        auto* d = qobject_cast<dlgReplace*>(FindDialogs::ReplaceDialog());
        Prog().box.shown.clear();
        auto pinger = std::make_unique<Pinger>();
        QElapsedTimer settling;
        settling.start();
        const Rounds::Times t = Rounds::Timed([&] {
            d->cmdAct_Click(3);
            w->txtTmpl->repaint();
            QApplication::processEvents();
        });
        if (!Settle(w)) {
            std::fprintf(stderr, "the window did not settle after Replace All\n");
            std::exit(1);
        }
        settled.push_back(double(settling.elapsed()));
        stall.Begin();
        stall.See(pinger->LongestMs());
        pinger.reset();
        const QString said = Prog().box.shown.isEmpty() ? QString() : Prog().box.shown.front().prompt;
        if (said != QStringLiteral("%1 replacements made.").arg(hits)) {
            std::fprintf(stderr, "Replace All did not report every hit: %s\n", qPrintable(said));
            std::exit(1);
        }
        Close(w);
        return t;
    };
    const auto peer = [&] {
        QString copy = text;
        copy.detach();
        return Rounds::Timed([&] {
            copy.replace(kWhat, kWith);
            if (copy.size() == text.size())
                std::exit(1);
        });
    };
    std::string load;
    const auto m = Rounds::Interleave(g_rounds, {program, peer}, &load);
    std::printf("%-28s %7lld %12.1f ms %12.1f ms %10.2f ms %10.1f us %10.0f ms %10.0f ms   %s (worst stall %.0f ms)\n",
                what, static_cast<long long>(hits), m[0].wall, m[0].cpu, m[1].wall, m[0].wall * 1000 / double(hits),
                stall.Median(), Rounds::Median(settled), load.c_str(), stall.Worst());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    g_rounds = Rounds::Count(argc, argv, g_rounds);
    std::printf("Replace All beside QString::replace, medians of %d interleaved rounds\n", g_rounds);
    std::printf("%-28s %7s %15s %15s %13s %13s %13s %13s   %s\n", "template", "hits", "Replace All", "its cpu",
                "peer", "per hit", "stall", "settled", "load");
    bool big = false;
    for (int i = 1; i < argc; ++i)
        big = big || qstrcmp(argv[i], "--big") == 0;
    if (big) {
        Compare("150,000 lines, 25 MB", 150000, 0, 0);
    } else {
        Compare("3,000 lines, 156 KB", 3000, 1, 0);
        Compare("40,000 lines, 2 MB", 40000, 1, 2048);
        Compare("5 MB, a hit in five lines", 0, 5, 5120);
    }
    g_program.reset();
    return 0;
}
