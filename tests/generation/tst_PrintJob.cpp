// A print either leaves a whole document under the name chosen or says why it
// did not and leaves what was there: a disk that fills, the print after one
// that failed, a FIFO in the file's place, a close in the middle of a big one.
#include "PrintFixture.h"
#include "CodeView.h"
#include "DiskFaults.h"
#include "FileSizeLimit.h"
#include "clsInterrupt.h"
#include "clsKeyedTree.h"
#include "clsMousePointer.h"
#include "clsPrintJob.h"
#include "clsPrintProgress.h"
#include "clsPulse.h"
#include "clsSafeFile.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "dlgSelPrint.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PrintJobTest : public PrintFixture {
protected:
    PrintJobTest() {
        services.TmplLibs = std::make_shared<colTmplLibs>();
        auto lib = services.TmplLibs->Add(QStringLiteral("Web"));
        lib->Tmpls()->Add(QStringLiteral("Short"))->setText(QStringLiteral("SELECT * FROM %TABLE_NAME%"));
        QStringList lines;
        for (int i = 1; i <= 3000; ++i)
            lines << QStringLiteral("line %1 of a long text, %FLD_NAME% = record.value(%1);").arg(i);
        lib->Tmpls()->Add(QStringLiteral("Long"))->setText(lines.join(QStringLiteral("\r\n")));
        longText = lines.join(u'\n');
        services.VexaLibs = std::make_shared<colVexaLibs>();
        auto vexa = services.VexaLibs->Add(QStringLiteral("Sales"))->Vexas()->Add(QStringLiteral("Orders"));
        for (int i = 1; i <= 120; ++i)
            vexa->VexaFlds()->Add(QStringLiteral("Field%1").arg(i));
        code.setText(longText);
        code.setFont(QFont(QStringLiteral("Courier New"), 10));
    }
    // The print dialog's answer: OK, with the file the printer has now
    // (typed again in place of the one the dialog proposes beside a file
    // that exists, and agreed to write over).
    clsScriptedPrinter::Answer SameFile() {
        clsScriptedPrinter::Answer a;
        a.file = printer.Printer().outputFileName();
        return a;
    }
    // A short printout under the name, as an earlier print left it.
    QByteArray EarlierPrint(const QString& path) {
        PrintTo(path);
        printer.answers.push_back(SameFile());
        Print::PrintTmpl(services, QStringLiteral("Web"), QStringLiteral("Short"), true);
        EXPECT_EQ(Pages(path).size(), 1);
        return Bytes(path);
    }
    // The long printouts, each to the printer's file.
    struct Way {
        const char* name;
        std::function<void()> print;
    };
    QList<Way> LongPrints() {
        return {
            {"template", [this] {
                 printer.answers.push_back(SameFile());
                 Print::PrintTmpl(services, QStringLiteral("Web"), QStringLiteral("Long"), true);
             }},
            {"data object", [this] {
                 printer.answers.push_back(SameFile());
                 Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), true);
             }},
            {"code window", [this] {
                 printer.answers.push_back(SameFile());
                 Print::PrintCode(services, code, QStringLiteral("Code: Orders - Long"));
             }},
        };
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    QString Said() const { return msgs.shown.isEmpty() ? QString() : msgs.shown.last().prompt.trimmed(); }

    QString longText;
    CodeView code;
};

} // namespace

// Qt's PDF writer says nothing of the writes that fail: the printout is seen
// to land byte by byte, and the earlier file stays until it has.
class PrintJobOnAFullDisk : public PrintJobTest, public testing::WithParamInterface<eFullDisk> {};

TEST_P(PrintJobOnAFullDisk, APrintThatFillsTheDiskSaysWhyAndLeavesTheEarlierFile) {
    const QString folder = dir.filePath(QStringLiteral("full"));
    FullDisk disk(GetParam(), folder, 256 * 1024, 48 * 1024);
    if (!disk.Why().isEmpty())
        GTEST_SKIP() << disk.Why().toStdString();
    for (const Way& way : LongPrints()) {
        SCOPED_TRACE(way.name);
        const QString pdf = folder + QStringLiteral("/p.pdf");
        const QByteArray earlier = EarlierPrint(pdf);
        msgs.shown.clear();
        disk.Run(way.print);
        EXPECT_EQ(Said(),
                  QStringLiteral("482-Printer error: ") + clsSafeFile::CannotWrite(pdf, disk.Reason()));
        EXPECT_TRUE(Bytes(pdf) == earlier);
        EXPECT_EQ(disk.Entries(), QStringList{"p.pdf"});
    }
}

INSTANTIATE_TEST_SUITE_P(, PrintJobOnAFullDisk,
                         testing::Values(eFullDisk::FileSizeLimit, eFullDisk::SmallDisk), FullDiskName);

// A batch that fills the disk stops there, says so once, and leaves no file
// under the name it had none for.
TEST_F(PrintJobTest, ABatchThatFillsTheDiskLeavesNoFile) {
    services.ShowModal = [](dlgSelPrint& dlg) {
        dlg.tvwSelect->Find(QStringLiteral("Web"))->setCheckState(0, Qt::Checked);
        dlg.cmdAct[0]->click();
    };
    WithFileSizeLimit(32 * 1024, [&] { Print::PrintTmpls(services, nullptr); });
    EXPECT_EQ(Said(), QStringLiteral("482-Printer error: ") +
                          clsSafeFile::CannotWrite(PdfPath(), QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(Files(), QStringList());
}

// The printer keeps nothing of a print that failed: every later print starts
// afresh with the user's settings.
TEST_F(PrintJobTest, AfterAPrintThatFailedTheNextOneIsWhole) {
    PrintTo(PdfPath(QStringLiteral("big.pdf")), QPageSize::A5);
    printer.answers.push_back({true, 2, false, false});   // two copies, not collated
    WithFileSizeLimit(32 * 1024, [&] { Print::PrintCode(services, code, QStringLiteral("Code: Orders - Long")); });
    ASSERT_TRUE(Said().startsWith(QStringLiteral("482-Printer error: ")));
    EXPECT_FALSE(QFile::exists(PdfPath(QStringLiteral("big.pdf"))));

    const QString next = PdfPath(QStringLiteral("next.pdf"));
    QFile earlier(next);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write(QByteArray(15 * 1024, 'x'));
    earlier.close();
    msgs.shown.clear();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        PrintTo(next, QPageSize::A5);
        printer.answers.push_back(SameFile());
        Print::PrintTmpl(services, QStringLiteral("Web"), QStringLiteral("Short"), true);
        const QStringList pages = Pages(next);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(QStringLiteral("SELECT * FROM %TABLE_NAME%")));
    }
    // The settings stay.
    EXPECT_EQ(printer.Printer().pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_TRUE(msgs.shown.isEmpty()) << Said().toStdString();
}

// A FIFO is written by whoever reads it: a file in its place would leave the
// reader without a byte. It is refused by name and stays a FIFO.
TEST_F(PrintJobTest, AFifoAsThePrintersFileIsRefusedAndStays) {
    const QString fifo = PdfPath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::atomic<bool> done{false};
    std::atomic<qint64> got{0};
    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        char buffer[4096];
        while (!done) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    got += n;
            }
        }
        ::close(fd);
    });
    PrintTo(fifo);
    for (const Way& way : LongPrints()) {
        SCOPED_TRACE(way.name);
        msgs.shown.clear();
        way.print();
        EXPECT_EQ(Said(), QStringLiteral("482-Printer error: The file %1 is not a regular file.").arg(fifo));
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    done = true;
    reader.join();
    EXPECT_EQ(got, 0);
    EXPECT_EQ(Files(), QStringList{"pipe.pdf"});
}

// A close asked for while the finished file is synced to disk: the sync and
// the rename run to their end. A whole file under its name is a print done:
// nothing is raised (the close goes on once the print has returned). A
// rename that fails is reported as it is without a close, naming the file,
// and leaves what stood under the name.
TEST_F(PrintJobTest, ACloseWhileTheFileIsSyncedEndsAsTheSyncAndTheRenameEnd) {
    const struct {
        const char* name;
        QString file;
        bool folderInItsPlace;
    } cases[] = {
        {"whole", QStringLiteral("synced.pdf"), false},
        {"the rename refused", QStringLiteral("taken.pdf"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PdfPath(c.file);
        PrintTo(path);
        clsMousePointer busy;
        busy.SetMouse();
        qint32 number = 0;
        QString said;
        {
            clsPrintJob job(printer.Printer());
            job.PrintPages(1, [](QPainter& painter, int) { painter.drawText(100, 100, QStringLiteral("whole")); });
            if (c.folderInItsPlace)
                ASSERT_TRUE(QDir().mkpath(path));   // no file can take its name
            clsInterrupt::Ask();   // as a close that arrives while the file is synced
            try {
                job.End();
            } catch (const Err& e) {
                number = e.Number();
                said = e.Description();
            }
        }
        clsInterrupt::Clear();
        if (c.folderInItsPlace) {
            EXPECT_EQ(number, ErrNo::PrinterError);
            EXPECT_TRUE(said.startsWith(QStringLiteral("Printer error: ")) && said.contains(path))
                << said.toStdString();
            EXPECT_TRUE(QFileInfo(path).isDir());
        } else {
            EXPECT_EQ(number, 0) << said.toStdString();
            EXPECT_EQ(Pages(path), QStringList{QStringLiteral("whole\n")});
        }
        EXPECT_EQ(Files(), QStringList{"synced.pdf"});
    }
}

// A print that runs for over a second shows its progress: the document's
// name and the pages done, with a Cancel. Cancel, or Esc in the progress or
// in another window, stops it at its next beat: the earlier file stays as it
// was, nothing else is left beside it, nothing is said, and the program runs
// on to the next print.
TEST_F(PrintJobTest, ALongPrintShowsItsProgressAndCancelOrEscStopsIt) {
    QString text;
    for (int i = 0; i < 300000; ++i)
        text += QStringLiteral("x = %1;\n").arg(i % 1000, 3, 10, QLatin1Char('0'));
    CodeView big;
    big.setText(text);
    text.clear();
    QWidget other;
    other.resize(400, 300);
    other.show();
    const QString pdf = PdfPath(QStringLiteral("p.pdf"));
    const QByteArray earlier = EarlierPrint(pdf);
    const auto progress = []() -> QWidget* {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String(clsPrintProgress::kName) && w->isVisible())
                return w;
        return nullptr;
    };
    const QList<std::pair<const char*, std::function<void(QWidget&)>>> ways = {
        {"Cancel", [](QWidget& p) { p.findChild<QPushButton*>()->click(); }},
        {"Esc in the progress", [](QWidget& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
        {"Esc in another window", [&](QWidget&) { QTest::keyClick(&other, Qt::Key_Escape); }},
    };
    for (const auto& [way, stop] : ways) {
        SCOPED_TRACE(way);
        msgs.shown.clear();
        QString label;
        qint64 shownAfter = -1;
        QElapsedTimer since;
        QTimer watch;
        watch.callOnTimeout([&] {
            QWidget* p = progress();
            if (shownAfter >= 0 || !p)
                return;
            shownAfter = since.elapsed();
            label = p->findChild<QLabel*>()->text();
            stop(*p);
        });
        watch.start(0);
        printer.answers.push_back(SameFile());
        since.start();
        Print::PrintCode(services, big, QStringLiteral("Code: Big - Loops"));
        watch.stop();
        EXPECT_GE(shownAfter, 900);   // shown once the print has run for a second
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Printing Code: Big - Loops\n[1-9][0-9,]* pages done$"))
                        .match(label)
                        .hasMatch())
            << label.toStdString();
        EXPECT_TRUE(Bytes(pdf) == earlier);
        EXPECT_EQ(Files(), QStringList{"p.pdf"});
        EXPECT_TRUE(msgs.shown.isEmpty()) << Said().toStdString();
        EXPECT_EQ(progress(), nullptr);
        EXPECT_FALSE(clsInterrupt::Asked());
    }
    printer.answers.push_back(SameFile());
    Print::PrintTmpl(services, QStringLiteral("Web"), QStringLiteral("Short"), true);
    EXPECT_EQ(Pages(pdf).size(), 1);
}

// Every printout bears its document's name as the PDF file's title: the
// item's, the code window's caption, the batch's.
TEST_F(PrintJobTest, EveryPdfFileBearsItsDocumentsName) {
    services.ShowModal = [](dlgSelPrint& dlg) {
        dlg.tvwSelect->Find(QStringLiteral("Web|Short"))->setCheckState(0, Qt::Checked);
        dlg.cmdAct[0]->click();
    };
    const QList<std::tuple<const char*, std::function<void()>, QString>> prints = {
        {"template", [this] { Print::PrintTmpl(services, QStringLiteral("Web"), QStringLiteral("Short"), true); },
         QStringLiteral("Short")},
        {"data object",
         [this] { Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), true); },
         QStringLiteral("Orders")},
        {"code window", [this] { Print::PrintCode(services, code, QStringLiteral("Code: Orders - Long")); },
         QStringLiteral("Code: Orders - Long")},
        {"batch", [this] { Print::PrintTmpls(services, nullptr); }, QStringLiteral("Templates")},
    };
    for (const auto& [what, print, title] : prints) {
        SCOPED_TRACE(what);
        QFile::remove(PdfPath());
        PrintTo(PdfPath());
        printer.answers.push_back({});
        print();
        EXPECT_EQ(PdfInfo(PdfPath(), QStringLiteral("Title")), title);
    }
    EXPECT_TRUE(msgs.shown.isEmpty()) << Said().toStdString();
}

// A template of 200,000 lines, open in an editor or only in its library: the
// window is served from the first page on (the lines are coloured as they
// are printed, not all before), and a close asked for meanwhile ends the
// print there, leaving no file under the name and the editor as it was.
TEST_F(PrintJobTest, AHugeTemplatesPrintIsServedFromItsFirstPageAndEndsAtAClose) {
    QStringList lines;
    for (int i = 1; i <= 200000; ++i)
        lines << QStringLiteral("line %1, %FLD_NAME% = value;").arg(i);
    services.TmplLibs->Item(QStringLiteral("Web"))->Tmpls()->Item(QStringLiteral("Long"))->setText(
        lines.join(QStringLiteral("\r\n")));
    QTextEdit box;
    box.setPlainText(lines.join(u'\n'));
    lines.clear();
    services.FindTmplWindow = [&](const QString&, const QString& tmpl) {
        return tmpl == QLatin1String("Open") ? &box : nullptr;
    };
    qsizetype coloured = 0;
    services.ColorCode = [&](const QString&) -> PrintText::LineFormats {
        return [&](const QString&) {
            ++coloured;
            return QList<QTextLayout::FormatRange>();
        };
    };
    // The editor's colouring, completed as the print comes to each stretch.
    services.NeedFormats = [&](QTextEdit* edit, int from, int to) {
        const QTextDocument* doc = edit->document();
        coloured += doc->findBlock(to - 1).blockNumber() - doc->findBlock(from).blockNumber() + 1;
    };
    for (const char* tmpl : {"Long", "Open"}) {
        SCOPED_TRACE(tmpl);
        coloured = 0;
        qsizetype colouredWhenServed = -1;
        QTimer watch;
        watch.callOnTimeout([&] {
            if (colouredWhenServed < 0)
                colouredWhenServed = coloured;
            clsInterrupt::Ask();
        });
        watch.start(0);
        clsPulse::Restart();
        printer.answers.push_back({});
        Print::PrintTmpl(services, QStringLiteral("Web"), QString::fromLatin1(tmpl), true);
        watch.stop();
        const bool asked = clsInterrupt::Asked();
        clsInterrupt::Clear();
        EXPECT_TRUE(asked);
        EXPECT_GE(colouredWhenServed, 0);
        EXPECT_LT(colouredWhenServed, 1000);
        EXPECT_EQ(Files(), QStringList());
        EXPECT_TRUE(msgs.shown.isEmpty()) << Said().toStdString();
    }
    EXPECT_EQ(box.document()->blockCount(), 200000);
    EXPECT_FALSE(box.document()->isUndoAvailable());
}

// A code window of two million lines: the window is served from its first
// line on, and a close asked for meanwhile ends the print there, leaving no
// file under the name.
TEST_F(PrintJobTest, AHugeCodeWindowsPrintEndsAtACloseLeavingNoFile) {
    QString huge;
    huge.reserve(2000000 * 8);
    for (int i = 0; i < 2000000; ++i)
        huge += QStringLiteral("x = %1;\n").arg(i % 1000, 3, 10, QLatin1Char('0'));
    CodeView view;
    view.setText(huge);
    huge.clear();
    bool served = false;
    QTimer watch;
    watch.callOnTimeout([&] {
        served = true;
        clsInterrupt::Ask();
    });
    watch.start(0);
    clsPulse::Restart();
    printer.answers.push_back({});
    Print::PrintCode(services, view, QStringLiteral("Code: Big - Loops"));
    watch.stop();
    const bool asked = clsInterrupt::Asked();
    clsInterrupt::Clear();
    EXPECT_TRUE(served);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Files(), QStringList());
    EXPECT_TRUE(msgs.shown.isEmpty()) << Said().toStdString();
}
