// Printing a generated-code window to a PDF file: a window of 200,000 lines
// and one of two million, what a data object of 5,000 and 50,000 fields gives
// with a template of 40 field loops, its lines ended with CR LF as generated
// code's are (the print reads the view's lines as they are held). The print
// runs as the Print command runs it (under the busy pointer, the print dialog
// answered at once) to a PDF file in a temporary folder. The table gives,
// over the interleaved rounds, the median time of the whole print, its pages
// and the time per page, and the longest time the window went unserved
// while it ran (the longest time between two turns of a timer, or from the
// last turn to the print's end; median of the rounds' longest, and the worst
// after the load average at the start and at the end).
//
// The goals: the time per page of the larger within 1.5 times the smaller's,
// and the window never unserved for more than 0.5 s.
//
//   bench_print [--rounds N]
#include "ShellFixture.h"
#include "CodeView.h"
#include "clsHeapRest.h"
#include "Print.h"
#include "Rounds.h"
#include "clsApp.h"
#include "clsPrinter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The print dialog answered OK at once, with the file set up before.
class Answering : public clsPrinter {
protected:
    bool AskPrint(QPrinter&, const QString&, bool, bool& selection) override {
        selection = false;
        return true;
    }
};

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

int Pages(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdfinfo"), {pdf});
    run.waitForFinished(600000);
    for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.section(u':', 1).trimmed().toInt();
    return 0;
}

struct Size {
    const char* what;
    int fields;
    CodeView view;
    std::vector<double> perPage;
    int pages = 0;
    Rounds::Longest longest;
};

} // namespace

int main(int argc, char** argv) {
    // The program's way with the allocator, as it starts.
    clsHeapRest::Keep();
    QApplication qapp(argc, argv);
    TempSurroundings env;
    clsApp app;
    const int rounds = Rounds::Count(argc, argv, 2);
    QTemporaryDir dir;
    Answering printer;
    QPrinter& p = printer.Printer();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageSize(QPageSize(QPageSize::A4));
    Print::Services services;
    services.Printer = &printer;

    Size sizes[] = {{"200,000 lines", 5000, {}, {}, 0, {}}, {"2,000,000 lines", 50000, {}, {}, 0, {}}};
    for (Size& s : sizes) {
        s.view.setFont(QFont(QStringLiteral("Courier New"), 10));
        s.view.setText(CodeText(s.fields, 40));
    }
    std::vector<std::function<Rounds::Times()>> runs;
    for (Size& s : sizes) {
        runs.push_back([&] {
            const QString pdf = dir.filePath(QStringLiteral("code.pdf"));
            p.setOutputFileName(pdf);
            QElapsedTimer gap;
            s.longest.Begin();
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] { s.longest.See(double(gap.restart()) / 1e3); });
            const Rounds::Times t = Rounds::Timed([&] {
                gap.start();
                tick.start(0);
                Print::PrintCode(services, s.view, QStringLiteral("Code: Big - Forty Loops"));
                s.longest.See(double(gap.elapsed()) / 1e3);
                tick.stop();
            });
            s.pages = Pages(pdf);
            if (s.pages > 0)
                s.perPage.push_back(t.wall / s.pages);
            QFile::remove(pdf);
            return t;
        });
    }
    std::printf("Printing a code window to PDF, medians of %d interleaved rounds\n", rounds);
    std::string load;
    const auto m = Rounds::Interleave(rounds, runs, &load);
    std::printf("%-18s %8s %10s %12s %14s   %s\n", "window", "pages", "print", "per page", "longest unserved",
                "load");
    for (size_t i = 0; i < std::size(sizes); ++i)
        std::printf("%-18s %8d %8.1f s %9.2f ms %12.2f s   %s (worst unserved %.2f s)\n", sizes[i].what, sizes[i].pages,
                    m[i].wall / 1e3, Rounds::Median(sizes[i].perPage), sizes[i].longest.Median(), load.c_str(),
                    sizes[i].longest.Worst());
    const double ratio = Rounds::Median(sizes[1].perPage) / Rounds::Median(sizes[0].perPage);
    std::printf("per page, the larger takes %.2f times the smaller's (goal within 1.5: %s); longest unserved "
                "%.2f s (goal 0.5 s: %s)\n",
                ratio, ratio <= 1.5 ? "met" : "missed", std::max(sizes[0].longest.Worst(), sizes[1].longest.Worst()),
                std::max(sizes[0].longest.Worst(), sizes[1].longest.Worst()) <= 0.5 ? "met" : "missed");
    app.Abandon();
    return 0;
}
