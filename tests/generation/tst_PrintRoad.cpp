// Printing through the dispatcher as a user does, from the examples'
// workspace opened in the program.
#include "CodeView.h"
#include "ExplorerFixture.h"
#include "OpenFiles.h"
#include "PrintFixture.h"
#include "clsVexa.h"
#include "clsVexaFld.h"
#include "clsVexaLib.h"
#include "clsVexaReport.h"
#include "colTmplLibs.h"
#include "colVexaFlds.h"
#include "colVexaLibs.h"
#include "colVexas.h"
#include "dlgSelPrint.h"
#include "clsMousePointer.h"
#include "mdcCode.h"
#include "mdcTmpl.h"
#include "mdcVexa.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidgetItemIterator>

// Readable texts in failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class PrintRoad : public ExplorerFixture {
protected:
    void Click(const char* id) { app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id)); }
    // The examples copied to a folder of the test's own, then the workspace opened.
    QString OpenExamples(const std::function<void(const QString& folder)>& before = {}) {
        const QString folder = P("examples");
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QFileInfo& f : QDir(QStringLiteral(QM_EXAMPLES)).entryInfoList(QDir::Files))
            EXPECT_TRUE(QFile::copy(f.filePath(), folder + "/" + f.fileName()));
        if (before)
            before(folder);
        dlg->Answers.push_back({folder + "/Fruit Shop.qmw"});
        Click("ID_OpenWorkSpace");
        return folder;
    }
    // Selects a node of an explorer tree and gives the tree the focus.
    void SelectInExplorer(int tab, QTreeWidget* tree, const QString& key) {
        QApplication::setActiveWindow(app.MainForm);
        app.MainForm->mdiArea->setActiveSubWindow(nullptr);
        Explorer()->setSelectedTab(tab);
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (clsKeyedTree::Key(*it) == key)
                tree->setCurrentItem(*it);
        ASSERT_EQ(clsKeyedTree::Key(tree->currentItem()), key);
        tree->setFocus();
        QApplication::processEvents();
    }
    // The Print command; once `underWay` says the print has begun, the
    // window system asks the main window to close (as the user's close box
    // does). True when it asked.
    bool PrintClosingMeanwhile(const std::function<bool()>& underWay) {
        bool asked = false;
        QTimer watch;
        watch.callOnTimeout([&] {
            if (asked || !app.MainForm || !underWay())
                return;
            asked = true;
            app.MainForm->close();
        });
        watch.start(0);
        Click("ID_Print");
        return asked;
    }
    static mdcVexa* VexaEditor() {
        Flush();
        for (QMdiSubWindow* sub : App().MainForm->mdiArea->subWindowList())
            if (auto* w = qobject_cast<mdcVexa*>(sub->widget()))
                return w;
        return nullptr;
    }
    // The printer writes PDF files in the test's folder, on A5: three fields
    // a page need a font smaller than the report's own there.
    std::shared_ptr<clsScriptedPrinter> PrintToFiles() {
        auto printer = std::make_shared<clsScriptedPrinter>();
        printer->Printer().setOutputFormat(QPrinter::PdfFormat);
        printer->Printer().setOutputFileName(P("first.pdf"));
        printer->Printer().setPageSize(QPageSize(QPageSize::A5));
        app.Printer = printer;
        return printer;
    }
};

// What a data object's report shows, page after page, below each page's
// date and time: the header, the fields' lines, the WHERE section, the footer.
QStringList ReportLines(const clsVexa& vexa, const QString& lib) {
    const QStringList header = {QStringLiteral("Data Object Library: ") + lib,
                                QStringLiteral("Data Object: ") + vexa.Name()};
    QStringList out = header;
    int page = 1, onPage = 0;
    const int count = vexa.VexaFlds()->Count();
    int done = 0;
    for (const auto& fld : *vexa.VexaFlds()) {
        for (const auto& line : clsVexaReport::FieldLines(*fld))
            out << (line.caption + u' ' + line.value).simplified();
        ++done;
        if (++onPage == clsVexaReport::FieldsPerPage) {
            out << QStringLiteral("Page - %1").arg(page);
            if (done < count || !vexa.WhereClause().trimmed().isEmpty()) {
                out << header;
                ++page;
                onPage = 0;
            }
        }
    }
    if (!vexa.WhereClause().trimmed().isEmpty()) {
        out << QStringLiteral("Where Clause");
        for (const QString& line : vexa.WhereClause().split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
            if (!line.trimmed().isEmpty())
                out << line.simplified();
    }
    if (onPage != 0 || !vexa.WhereClause().trimmed().isEmpty())
        out << QStringLiteral("Page - %1").arg(page);
    return out;
}

// The lines of every page of a PDF file below its date and time.
QStringList PrintedBelowTheDate(const QString& pdf) {
    QStringList out;
    for (const QString& page : PdfPages(pdf, PrintFixture::Read::Layout)) {
        const QStringList lines = PrintedLines(page);
        EXPECT_TRUE(
            !lines.isEmpty() &&
            QRegularExpression(QStringLiteral("^\\S.* \\d\\d:\\d\\d (AM|PM)$")).match(lines[0]).hasMatch())
            << page.toStdString();
        out << lines.mid(1);
    }
    return out;
}

} // namespace

TEST_F(PrintRoad, AnOpenUnchangedDataObjectPrintsWhatItStoresWithItsDatabaseGone) {
    Start();
    const QString folder = OpenExamples([](const QString& at) { QFile::remove(at + "/fruit.mdb"); });
    box.shown.clear();
    auto printer = PrintToFiles();
    const auto fruit = app.VexaLibs->Item("Fruit Shop")->Vexas()->Item("Fruit");
    ASSERT_NE(fruit, nullptr);
    ASSERT_EQ(fruit->VexaFlds()->Count(), 11);
    const QStringList expected = ReportLines(*fruit, "Fruit Shop");

    SelectInExplorer(1, Explorer()->tvwVexa, "Fruit Shop|Fruit");
    Click("ID_ViewDataObject");
    mdcVexa* editor = VexaEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->Dirty());
    editor->lvwVexa->setFocus();
    QApplication::processEvents();

    // Ctrl+P in the editor: the print dialog, then the stored fields.
    printer->answers.push_back({});
    Click("ID_Print");
    EXPECT_TRUE(box.shown.empty()) << Prompts().join('|').toStdString();
    ASSERT_EQ(printer->shown.size(), 1);
    EXPECT_EQ(printer->shown[0].title, "Print Fruit Shop - Fruit");
    EXPECT_EQ(PrintedBelowTheDate(P("first.pdf")), expected);
    EXPECT_FALSE(editor->Dirty());

    // Closed, the editor leaves the same data object to the batch print.
    editor->SubWindow()->close();
    Flush();
    ASSERT_EQ(VexaEditor(), nullptr);
    SelectInExplorer(1, Explorer()->tvwVexa, "Fruit Shop|Fruit");
    printer->setupAnswers.push_back(true);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<dlgSelPrint*>(QApplication::activeModalWidget()))
            d->cmdAct[0]->click();
    });
    Click("ID_Print");
    const QString batch = printer->Printer().outputFileName();
    EXPECT_EQ(QFileInfo(batch).absolutePath(), QFileInfo(P("first.pdf")).absolutePath());
    EXPECT_NE(batch, P("first.pdf"));
    EXPECT_EQ(PrintedBelowTheDate(batch), expected);
    EXPECT_EQ(PrintedBelowTheDate(P("first.pdf")), expected);
    EXPECT_TRUE(box.shown.empty()) << Prompts().join('|').toStdString();
    EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();

    // Changed, the editor's list is built anew from the database, which is
    // gone: its message says so, and nothing is printed.
    SelectInExplorer(1, Explorer()->tvwVexa, "Fruit Shop|Fruit");
    Click("ID_ViewDataObject");
    editor = VexaEditor();
    ASSERT_NE(editor, nullptr);
    editor->txtVexa->setFocus();
    QTest::keyClicks(editor->txtVexa, "Fruit.Fruit = 'Fig'");
    ASSERT_TRUE(editor->Dirty());
    const QStringList before = QDir(Dir()).entryList({"*.pdf"}, QDir::Files);
    printer->answers.push_back({});
    Click("ID_Print");
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].prompt.startsWith("'" + folder + "/fruit.mdb' is not an open database"))
        << box.shown[0].prompt.toStdString();
    EXPECT_EQ(printer->shown.size(), 1);
    EXPECT_EQ(QDir(Dir()).entryList({"*.pdf"}, QDir::Files), before);
}

// The window system asks the main window to close (the user closes it) while
// a batch prints a long template: the batch ends after the page in hand, as
// it does for a close signal, leaving no file under the name; then the
// program closes as it does when nothing runs.
TEST_F(PrintRoad, AWindowCloseDuringABatchEndsItAndThenCloses) {
    Start();
    OpenExamples();
    auto printer = PrintToFiles();
    QStringList lines;
    for (int i = 1; i <= 20000; ++i)
        lines << QStringLiteral("line %1 of a long template %FLD_NAME%").arg(i);
    app.TmplLibs->Item("Starter Templates")->Tmpls()->Add("Long")->setText(lines.join("\r\n"));
    SelectInExplorer(3, Explorer()->tvwTmpl, "Starter Templates");
    box.shown.clear();

    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<dlgSelPrint*>(QApplication::activeModalWidget())) {
            d->tvwSelect->Find("Starter Templates|Long")->setCheckState(0, Qt::Checked);
            d->cmdAct[0]->click();
        }
    });
    // Once the printout is under way, the close.
    EXPECT_TRUE(PrintClosingMeanwhile([&] {
        return WritesUnnamedFileIn(Dir()) ||
               !QDir(Dir()).entryList({"first.pdf.*"}, QDir::Files | QDir::Hidden).isEmpty();
    }));
    EXPECT_TRUE(QDir(Dir()).entryList({"first.pdf*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(app.MainForm.isNull());   // not in the middle of the print
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm.isNull(); }, 60000));
    EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
}

// The window system asks the main window to close while a code window of
// 200,000 lines prints over an earlier file, and the user cancels the close
// at the save question of a changed template: the program runs on, the
// earlier file stays as it was, and a message says that the print was
// stopped and the earlier file kept.
TEST_F(PrintRoad, APrintStoppedByACloseTheUserCancelsIsReported) {
    Start();
    OpenExamples();
    auto printer = PrintToFiles();
    SelectInExplorer(3, Explorer()->tvwTmpl, "Starter Templates|Qt Record Class");
    Click("ID_ViewTemplate");
    Flush();
    mdcTmpl* tmpl = nullptr;
    for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
        if (auto* w = qobject_cast<mdcTmpl*>(sub->widget()))
            tmpl = w;
    ASSERT_NE(tmpl, nullptr);
    tmpl->txtTmpl->setFocus();
    QTest::keyClicks(tmpl->txtTmpl, "// changed");
    ASSERT_TRUE(tmpl->Dirty());

    const QString big = P("big.pdf");
    const QByteArray earlier("%PDF-1.4 an earlier printout");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("L%1\tFruit\r\n").arg(i, 5, 10, QLatin1Char('0'));
    mdcCode* code = mdcCode::OpenNew(text, "Code: Fruit - Big");
    text.clear();
    code->txtCode->setFocus();
    QApplication::processEvents();
    box.shown.clear();
    box.answers = {vbCancel};   // to the save question

    clsScriptedPrinter::Answer answer;
    answer.file = big;
    printer->answers.push_back(answer);
    // Once the print is under way (its dialog gone, the busy pointer up), the close.
    EXPECT_TRUE(PrintClosingMeanwhile(
        [] { return clsMousePointer::ActiveCount() > 0 && !QApplication::activeModalWidget(); }));
    // The close comes once the print has ended: the save question, then the message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.shown.size() >= 2; }, 60000)) << Prompts().join('|').toStdString();
    ASSERT_EQ(box.shown.size(), 2) << Prompts().join('|').toStdString();
    EXPECT_TRUE(box.shown[0].prompt.startsWith("Do you want to save changes to Template 'Qt Record Class'"))
        << box.shown[0].prompt.toStdString();
    EXPECT_EQ(box.shown[1].prompt, "The print was stopped when the program was asked to close.\nThe earlier file " +
                                       big + " is kept as it was.");
    EXPECT_EQ(box.shown[1].buttons, vbInformation);
    ASSERT_FALSE(app.MainForm.isNull());
    EXPECT_TRUE(app.MainForm->isVisible());
    EXPECT_TRUE(tmpl->Dirty());
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    EXPECT_EQ(QDir(Dir()).entryList({"big.pdf*"}, QDir::Files | QDir::Hidden), QStringList{"big.pdf"});
    EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
}
