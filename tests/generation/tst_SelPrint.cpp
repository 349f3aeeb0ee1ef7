// The print selection: check marks, OK, preselection from the explorer, and
// the batch that prints the checked items in one job.
#include "OpenFiles.h"
#include "PrintFixture.h"
#include "TreeImages.h"
#include "clsInterrupt.h"
#include "clsKeyedTree.h"
#include "clsPulse.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "dlgSelPrint.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Drives the print selection dialog against an in-memory set of libraries, without a user. The
// constructor fills services with three libraries and mirrors them in an explorer tree, so that a
// test can preselect a node by key. Run puts a callback in the place of the modal dialog and
// starts the batch; the callback checks nodes and presses buttons, and once it returns the batch
// goes by the state the dialog was left in. Tests then read the resulting PDF, the recorded
// messages and the recorded printer dialogs, which hold what happened after the dialog closed.
class SelPrint : public PrintFixture {
protected:
    SelPrint() {
        // Added in this order; shown sorted.
        services.VexaLibs = std::make_shared<colVexaLibs>();
        AddLib(QStringLiteral("Zeta"), {QStringLiteral("b2"), QStringLiteral("a1")});
        AddLib(QStringLiteral("Alpha"), {QStringLiteral("x")});
        AddLib(QStringLiteral("Empty"), {});
        // Keys follow one scheme in both trees: "Root", the library name, then library and item
        // joined by a bar, as in "Zeta|a1". Preselection depends on the explorer and the dialog
        // agreeing on it.
        explorer.Add(nullptr, QStringLiteral("Root"), QStringLiteral("Data Object Libraries"));
        for (const auto& lib : *services.VexaLibs) {
            explorer.Add(QStringLiteral("Root"), lib->Name(), lib->Name());
            for (const auto& v : *lib->Vexas())
                explorer.Add(lib->Name(), lib->Name() + u'|' + v->Name(), v->Name());
        }
    }
    // Gives each item a single field named after it, "a1_fld" for a1, so that text found on a page
    // can be traced back to the item it came from.
    void AddLib(const QString& name, const QStringList& items) {
        auto lib = services.VexaLibs->Add(name);
        for (const QString& item : items)
            lib->Vexas()->Add(item)->VexaFlds()->Add(item + QStringLiteral("_fld"));
    }
    // Runs the batch; `act` plays the user while the dialog is up.
    void Run(const std::function<void(dlgSelPrint&)>& act, const QString& selectInExplorer = {}) {
        // An empty key leaves the explorer as it is rather than clearing it, so a selection made
        // by an earlier Run in the same test stays in force.
        if (!selectInExplorer.isEmpty())
            explorer.SelectNode(explorer.Find(selectInExplorer));
        // Uses show() instead of a modal loop, so control comes straight back and act can work on
        // a visible dialog. The hook refers to act, which lives no longer than this call; each Run
        // therefore installs its own.
        services.ShowModal = [&](dlgSelPrint& dlg) {
            ++shows;
            dlg.show();
            act(dlg);
        };
        Print::PrintVexas(services, &explorer);
    }
    // Walks the whole tree, so checked libraries and the root are reported along with the items.
    // The keys are sorted to make the result independent of the order in which the tree shows its
    // nodes.
    static QStringList Checked(const dlgSelPrint& dlg) {
        QStringList out;
        for (QTreeWidgetItemIterator it(dlg.tvwSelect); *it; ++it)
            if ((*it)->checkState(0) == Qt::Checked)
                out << clsKeyedTree::Key(*it);
        out.sort();
        return out;
    }
    // Sets the mark on the node itself, so the dialog sees it as a change in its tree and can pass
    // it on to the nodes below. The key must exist, because the result of Find is used unchecked.
    static void Check(dlgSelPrint& dlg, const QString& key, bool on = true) {
        dlg.tvwSelect->Find(key)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // The buttons are reached by index: 0 is OK, 1 is Cancel and 2 is Setup.
    static bool OK(const dlgSelPrint& dlg) { return dlg.cmdAct[0]->isEnabled(); }

    clsKeyedTree explorer;
    // Counts how often the batch got as far as showing the dialog; it stays 0 when the batch fails
    // before that.
    int shows = 0;
};

} // namespace

TEST_F(SelPrint, TreeShowsEveryLibrarySortedUnderTheRoot) {
    Run([](dlgSelPrint& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Print Data Objects"));
        QTreeWidgetItem* root = dlg.tvwSelect->Find(QStringLiteral("Root"));
        // A failing ASSERT leaves just this lambda, not the test, so the check of shows after Run
        // is still made.
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0), QStringLiteral("Data Object Libraries"));
        EXPECT_TRUE(root->isExpanded());
        // The library without items is listed too. Sorted, the children are Alpha, Empty and Zeta,
        // which puts Zeta at index 2 although it was added first.
        ASSERT_EQ(root->childCount(), 3);
        EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Alpha"));
        EXPECT_EQ(root->child(2)->text(0), QStringLiteral("Zeta"));
        EXPECT_EQ(root->child(2)->child(0)->text(0), QStringLiteral("a1"));
        EXPECT_EQ(clsKeyedTree::Image(root->child(2)->child(0)), IMG_BOBJ);
        EXPECT_EQ(clsKeyedTree::Key(root->child(2)->child(1)), QStringLiteral("Zeta|b2"));
        EXPECT_FALSE(OK(dlg));
    });
    EXPECT_EQ(shows, 1);
}

TEST_F(SelPrint, MarksGoDownToEveryNodeBelowAndOKFollowsTheCheckedItems) {
    Run([](dlgSelPrint& dlg) {
        Check(dlg, QStringLiteral("Empty"));
        EXPECT_FALSE(OK(dlg)); // a library without items checks nothing to print
        Check(dlg, QStringLiteral("Zeta"));
        // Empty is still checked from the step before, so the list holds it next to Zeta and its
        // two items.
        EXPECT_EQ(Checked(dlg), (QStringList{"Empty", "Zeta", "Zeta|a1", "Zeta|b2"}));
        EXPECT_TRUE(OK(dlg));
        Check(dlg, QStringLiteral("Zeta"), false);
        EXPECT_EQ(Checked(dlg), QStringList{"Empty"});
        // One mark is left, but it belongs to a library without items: OK counts checked items,
        // not checked nodes.
        EXPECT_FALSE(OK(dlg));
        // An item never changes its library's mark.
        Check(dlg, QStringLiteral("Alpha|x"));
        EXPECT_EQ(Checked(dlg), (QStringList{"Alpha|x", "Empty"}));
        EXPECT_TRUE(OK(dlg));
        Check(dlg, QStringLiteral("Root"));
        // The root, three libraries and three items make 7 marks.
        EXPECT_EQ(Checked(dlg).size(), 7);
        Check(dlg, QStringLiteral("Root"), false);
        EXPECT_TRUE(Checked(dlg).isEmpty());
        EXPECT_FALSE(OK(dlg));
    });
}

TEST_F(SelPrint, SelectingANodeDoesNotTouchTheMarks) {
    Run([](dlgSelPrint& dlg) {
        Check(dlg, QStringLiteral("Zeta|a1"));
        dlg.tvwSelect->SelectNode(dlg.tvwSelect->Find(QStringLiteral("Zeta")));
        dlg.tvwSelect->SelectNode(dlg.tvwSelect->Find(QStringLiteral("Root")));
        EXPECT_EQ(Checked(dlg), QStringList{"Zeta|a1"});
    });
}

TEST_F(SelPrint, DoubleClickTogglesAnItemOnly) {
    Run([](dlgSelPrint& dlg) {
        // Sends a click and then a double-click, as a real mouse would; together they must amount
        // to one toggle. The node is scrolled into view first because the events go to a position
        // in the viewport.
        auto dblClick = [&](const QString& key) {
            QTreeWidgetItem* node = dlg.tvwSelect->Find(key);
            dlg.tvwSelect->scrollToItem(node);
            const QPoint at = dlg.tvwSelect->visualItemRect(node).center() + QPoint(20, 0);
            QTest::mouseClick(dlg.tvwSelect->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(dlg.tvwSelect->viewport(), Qt::LeftButton, {}, at);
        };
        dblClick(QStringLiteral("Alpha|x"));
        EXPECT_EQ(Checked(dlg), QStringList{"Alpha|x"});
        EXPECT_TRUE(OK(dlg));
        // The library keeps its state, and the mark of the item below it is left alone as well.
        dblClick(QStringLiteral("Alpha"));
        EXPECT_EQ(Checked(dlg), QStringList{"Alpha|x"});
        dblClick(QStringLiteral("Alpha|x"));
        EXPECT_TRUE(Checked(dlg).isEmpty());
        EXPECT_FALSE(OK(dlg));
    });
}

TEST_F(SelPrint, ExplorerSelectionIsPreselected) {
    struct Case {
        QString selected;
        QStringList checked;
        bool ok;
    };
    // Having nothing or the root selected marks nothing, an item marks itself, and a library takes
    // its items with it. For Empty the library is marked but OK stays off, since there is no item
    // to print.
    const QList<Case> cases = {
        {QString(), {}, false},
        {QStringLiteral("Root"), {}, false},
        {QStringLiteral("Zeta|a1"), {"Zeta|a1"}, true},
        {QStringLiteral("Zeta"), {"Zeta", "Zeta|a1", "Zeta|b2"}, true},
        {QStringLiteral("Empty"), {"Empty"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.toStdString());
        // The explorer is shared by all cases, and Run does not clear it for an empty key, so both
        // the selection and the current node are reset here.
        explorer.clearSelection();
        explorer.setCurrentItem(nullptr);
        Run(
            [&](dlgSelPrint& dlg) {
                EXPECT_EQ(Checked(dlg), c.checked);
                EXPECT_EQ(OK(dlg), c.ok);
                if (!c.selected.isEmpty() && c.selected != QLatin1String("Root")) {
                    EXPECT_EQ(clsKeyedTree::Key(dlg.tvwSelect->currentItem()), c.selected);
                    // A preselected library must be open to show its marked items; an item has
                    // nothing to open, so it passes by being an item node.
                    EXPECT_TRUE(dlg.tvwSelect->currentItem()->isExpanded() ||
                                dlg.IsItemNode(dlg.tvwSelect->currentItem()));
                }
            },
            c.selected);
    }
    EXPECT_FALSE(QFile::exists(PdfPath())); // never confirmed
}

TEST_F(SelPrint, CheckedItemsPrintInOneJobInLibraryOrder) {
    Run([](dlgSelPrint& dlg) {
        // Alpha is marked first on purpose: its page must still come last.
        Check(dlg, QStringLiteral("Alpha|x"));
        Check(dlg, QStringLiteral("Zeta"));
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
        EXPECT_FALSE(dlg.DlgCancel());
        EXPECT_FALSE(dlg.isVisible());
    });
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 3);
    // Pages follow the order in which libraries and items were added, not the sorted tree or the
    // order of marking. That gives b2 and a1 from Zeta, then x from Alpha, where the tree would
    // show Alpha first and a1 before b2.
    const QStringList order = {"b2", "a1", "x"};
    const QStringList libs = {"Zeta", "Zeta", "Alpha"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Data Object Library: ") + libs[i])) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Data Object: ") + order[i])) << i;
        EXPECT_TRUE(pages[i].contains(order[i] + QStringLiteral("_fld"))) << i;
        // Page numbers start again at 1 for each item, even though all three share one file.
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page - 1"))) << i;
    }
    EXPECT_TRUE(printer.shown.isEmpty()); // no print dialog per item
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(SelPrint, AFailingItemLeavesTheOthersPrinted) {
    // Stands in for the lookup of an open window. The error hits a1 alone; nullopt for the others
    // means no such window, so they print from the library.
    services.FindVexaWindow = [](const QString&,
                                 const QString& vexa) -> std::optional<Print::VexaWindowData> {
        if (vexa == QLatin1String("a1"))
            throw Err(13, QStringLiteral("Type mismatch"));
        return std::nullopt;
    };
    Run([](dlgSelPrint& dlg) {
        Check(dlg, QStringLiteral("Zeta"));
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Data Object: b2")));
    // The error thrown for a1 reaches the user as one message that begins with its number, and the
    // page of b2 stays in the job.
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].prompt.startsWith(QStringLiteral("13-")));
}

TEST_F(SelPrint, BatchInWhichNothingCouldBePrintedSendsNoEmptyPage) {
    // Every checked item is open in a window that could not build its fields.
    services.FindVexaWindow = [](const QString&, const QString&) -> std::optional<Print::VexaWindowData> {
        return Print::VexaWindowData{};
    };
    Run([](dlgSelPrint& dlg) {
        Check(dlg, QStringLiteral("Zeta"));
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    // Having nothing to print is not an error: no file is made and no message appears.
    EXPECT_FALSE(QFile::exists(PdfPath()));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(SelPrint, FailingPrinterStopsTheBatchWithOneMessage) {
    // The folder does not exist, so the PDF cannot be created.
    PrintTo(QStringLiteral("/no/such/folder/batch.pdf"));
    Run([](dlgSelPrint& dlg) {
        Check(dlg, QStringLiteral("Root"));
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    // Three items were checked but one message is expected: a printer error ends the batch, unlike
    // an error in a single item, which lets the rest print.
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].prompt.startsWith(QStringLiteral("482-Printer error")));
}

// A close asked for while a long data object prints (a signal: the desktop
// logging out) ends the print after the page in hand, silently, alone or in
// a batch, and leaves no file that could be taken for the whole printout.
TEST_F(SelPrint, APrintEndedByACloseLeavesNoFile) {
    auto b2 = services.VexaLibs->Item(QStringLiteral("Zeta"))->Vexas()->Item(QStringLiteral("b2"));
    // With b2_fld this makes 3001 fields, enough pages for the request to arrive while the print
    // is still running.
    for (int i = 1; i <= 3000; ++i)
        b2->VexaFlds()->Add(QStringLiteral("f%1").arg(i));
    const struct {
        const char* name;
        std::function<void()> print;
    } cases[] = {
        {"alone", [&] { Print::PrintVexa(services, QStringLiteral("Zeta"), QStringLiteral("b2"), false); }},
        {"in a batch",
         [&] {
             Run([](dlgSelPrint& dlg) {
                 Check(dlg, QStringLiteral("Root"));
                 QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asked once the file is begun; until then every beat serves the events.
        QTimer watch;
        watch.callOnTimeout([&] {
            // A file being written may have no name yet, and a folder listing would not show it,
            // so both forms are looked for. Asking before either exists would end the print with
            // nothing begun, and the check for leftovers would prove nothing.
            if (!WritesUnnamedFileIn(dir.path()) &&
                QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
                clsPulse::Restart();
            else
                clsInterrupt::Ask();
        });
        // A timer of 0 ms fires whenever events are processed, so it depends on the print serving
        // events between its steps.
        watch.start(0);
        clsPulse::Restart();
        c.print();
        watch.stop();
        // Read before it is cleared. It shows that the request really came during the print, and
        // that the print leaves it standing for others to see. Left set, it would also end the
        // next print.
        const bool asked = clsInterrupt::Asked();
        clsInterrupt::Clear();
        EXPECT_TRUE(asked);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(msgs.shown.isEmpty());
        // Ending the print must not change the output file the printer is set to.
        EXPECT_EQ(printer.Printer().outputFileName(), PdfPath());
    }
    // The printer goes on with the next print.
    Print::PrintVexa(services, QStringLiteral("Alpha"), QStringLiteral("x"), false);
    EXPECT_EQ(Pages().size(), 1);
}

TEST_F(SelPrint, CancelEscapeOrCloseBoxPrintNothing) {
    const QList<std::function<void(dlgSelPrint&)>> ways = {
        [](dlgSelPrint& dlg) { QTest::mouseClick(dlg.cmdAct[1], Qt::LeftButton); },
        [](dlgSelPrint& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); },
        [](dlgSelPrint& dlg) { dlg.close(); },
    };
    for (int i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        Run([&](dlgSelPrint& dlg) {
            // With everything marked OK would have three items to print, so a missing file really
            // comes from the cancel.
            Check(dlg, QStringLiteral("Root"));
            ways[i](dlg);
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_TRUE(dlg.DlgCancel());
        });
    }
    EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(SelPrint, SetupOpensThePrinterSetupAndTheSelectionStaysOpen) {
    Run([this](dlgSelPrint& dlg) {
        // With no answer prepared in setupAnswers, the printer setup counts as cancelled.
        QTest::mouseClick(dlg.cmdAct[2], Qt::LeftButton); // cancelled
        EXPECT_EQ(printer.setups, 1);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.cmdAct[2]->text(), QStringLiteral("&Setup..."));
    });
    EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(SelPrint, PreselectionMissingFromTheDialogIsReported) {
    // Puts a node in the explorer that has no counterpart in the libraries, so the dialog cannot
    // find the key it is asked to preselect.
    explorer.Add(QStringLiteral("Alpha"), QStringLiteral("Alpha|gone"), QStringLiteral("gone"));
    Run([](dlgSelPrint&) {}, QStringLiteral("Alpha|gone"));
    // The error comes up while the selection is being prepared, before the dialog is shown, and
    // ends the batch with a message.
    EXPECT_EQ(shows, 0);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].prompt.startsWith(QStringLiteral("35601-")));
}

TEST_F(SelPrint, TemplatesPrintWithTheirSmartFieldsInOneJob) {
    services.TmplLibs = std::make_shared<colTmplLibs>();
    auto lib = services.TmplLibs->Add(QStringLiteral("Web"));
    lib->Tmpls()
        ->Add(QStringLiteral("Select"))
        ->setText(QStringLiteral("SELECT %FLD_NAME% FROM %TABLE_NAME%"));
    lib->Tmpls()->Add(QStringLiteral("Delete"))->setText(QStringLiteral("DELETE FROM %TABLE_NAME%"));
    // An empty tree has no selected node, so nothing is preselected and the callback has to mark
    // the library itself.
    clsKeyedTree tmplTree;
    services.ShowModal = [](dlgSelPrint& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Print Templates"));
        EXPECT_EQ(dlg.tvwSelect->Find(QStringLiteral("Root"))->text(0), QStringLiteral("Template Libraries"));
        EXPECT_EQ(clsKeyedTree::Image(dlg.tvwSelect->Find(QStringLiteral("Web|Select"))), IMG_TMPL_EDIT);
        Check(dlg, QStringLiteral("Web"));
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    };
    Print::PrintTmpls(services, &tmplTree);
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Template: Select")));
    // The placeholders are printed as they stand in the template, not replaced by names.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("SELECT %FLD_NAME% FROM %TABLE_NAME%")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Template Library: Web")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("DELETE FROM %TABLE_NAME%")));
}

TEST_F(SelPrint, ABatchNeverWritesOverTheLastPrintoutUnasked) {
    services.TmplLibs = std::make_shared<colTmplLibs>();
    auto lib = services.TmplLibs->Add(QStringLiteral("Web"));
    lib->Tmpls()->Add(QStringLiteral("Select"))->setText(QStringLiteral("SELECT * FROM %TABLE_NAME%"));
    lib->Tmpls()->Add(QStringLiteral("Delete"))->setText(QStringLiteral("DELETE FROM %TABLE_NAME%"));
    // The lines of a one-page printout below its date and time.
    const auto printed = [this](const QString& file) {
        // An EXPECT does not stop the lambda, so an unreadable or empty file must still give a
        // list; the empty one then fails the comparison at the caller.
        const QStringList pages = Pages(PdfPath(file), Read::Layout);
        EXPECT_EQ(pages.size(), 1) << file.toStdString();
        return pages.isEmpty() ? QStringList() : PrintedLines(pages[0]).mid(1);
    };
    const QStringList select = {"Template Library: Web", "Template: Select", "SELECT * FROM %TABLE_NAME%"};
    const QStringList del = {"Template Library: Web", "Template: Delete", "DELETE FROM %TABLE_NAME%"};
    const auto pdfs = [this] {
        QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        files.sort();
        return files;
    };

    PrintTo(PdfPath(QStringLiteral("first.pdf")));
    // The single print below is called with true and shows the print dialog, which takes this
    // answer. It accounts for the one entry in printer.shown at the end.
    printer.answers.push_back({});
    Print::PrintTmpl(services, QStringLiteral("Web"), QStringLiteral("Select"), true);
    ASSERT_EQ(printed(QStringLiteral("first.pdf")), select);

    clsKeyedTree tmplTree;
    tmplTree.Add(nullptr, QStringLiteral("Root"), QStringLiteral("Template Libraries"));
    tmplTree.Add(QStringLiteral("Root"), QStringLiteral("Web"), QStringLiteral("Web"));
    tmplTree.Add(QStringLiteral("Web"), QStringLiteral("Web|Delete"), QStringLiteral("Delete"));
    // Preselecting Delete marks it in the dialog, so the callback has only to press OK.
    tmplTree.SelectNode(tmplTree.Find(QStringLiteral("Web|Delete")));
    services.ShowModal = [](dlgSelPrint& dlg) { QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton); };

    // The file exists: Print Setup proposes a new one beside it, and its
    // Cancel prints nothing.
    Print::PrintTmpls(services, &tmplTree);
    ASSERT_EQ(printer.setups, 1);
    EXPECT_EQ(printer.setupFiles[0], PdfPath(QStringLiteral("Templates.pdf")));
    // A cancelled setup leaves the printer on its old file, and that file keeps its contents.
    EXPECT_EQ(printer.Printer().outputFileName(), PdfPath(QStringLiteral("first.pdf")));
    EXPECT_EQ(pdfs(), QStringList{"first.pdf"});
    EXPECT_EQ(printed(QStringLiteral("first.pdf")), select);

    // Taken: the batch goes to the new file; each later one to a name still free.
    printer.setupAnswers = {true, true};
    Print::PrintTmpls(services, &tmplTree);
    Print::PrintTmpls(services, &tmplTree);
    ASSERT_EQ(printer.setups, 3);
    EXPECT_EQ(printer.setupFiles[2], PdfPath(QStringLiteral("Templates (2).pdf")));
    // The sort goes by character code: a blank comes before a dot, and a capital T before a small
    // f.
    EXPECT_EQ(pdfs(), (QStringList{"Templates (2).pdf", "Templates.pdf", "first.pdf"}));
    EXPECT_EQ(printed(QStringLiteral("first.pdf")), select);
    EXPECT_EQ(printed(QStringLiteral("Templates.pdf")), del);
    EXPECT_EQ(printed(QStringLiteral("Templates (2).pdf")), del);
    EXPECT_TRUE(printer.shown.size() == 1); // the batch shows no print dialog
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// A document's name becomes a plain file name: no colon or other character
// that file names cannot hold everywhere.
TEST_F(SelPrint, TheProposedFileNameHoldsNoColon) {
    PrintTo(PdfPath(QStringLiteral("first.pdf")));
    QFile taken(PdfPath(QStringLiteral("first.pdf")));
    // An empty file is enough to make the name taken, which is what leads Print Setup to propose
    // another one beside it.
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // Each Print Setup is cancelled: the next one proposes from the same file.
    printer.PrintSetup(QStringLiteral("Code: Huge - Long Lines"));
    // Each forbidden character becomes a blank, so "a<b>c" turns into "a b c". In the name before,
    // the colon and the blank after it leave a single blank: "Code: Huge" becomes "Code Huge".
    printer.PrintSetup(QStringLiteral("a<b>c?d|e*f\"g\\h"));
    EXPECT_EQ(printer.setupFiles, QStringList({PdfPath(QStringLiteral("Code Huge - Long Lines.pdf")),
                                              PdfPath(QStringLiteral("a b c d e f g h.pdf"))}));
}
