// The Generate Code wizard, driven through its command: check marks with the
// keyboard, steps, the Finish rule, the count sentence, and the run into a folder.

#include "CodeFixture.h"
#include "CodeGen.h"
#include "MsgBox.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsGenCode.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaLib.h"
#include "colTmplLibs.h"
#include "colVexaFlds.h"
#include "colVexaLibs.h"
#include "DiskFaults.h"
#include "clsBrowseFolder.h"
#include "frmHelp.h"
#include "frmWizard.h"
#include "CodeView.h"
#include "mdcCode.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>

using namespace CodeGen;

namespace {

// How long a test waits for a state: long, as other builds may load the machine.
constexpr int kWait = 30000;

// The total is n times m, here 1 x 1 = 1 and 8 x 7 = 56. The second sentence needs both
// conditions: a total above the limit of 50 and a window among the outputs. So the two 56-piece
// cases differ only in the window flag.
TEST(CountSentence, NumbersAndTheWindowPart) {
    struct Case {
        // n counts data objects, m templates; each of the three nouns takes its singular on its
        // own count.
        int n, m;
        bool window;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, true, "You have selected 1 Data Object and 1 Template for a total of 1 piece of code to be generated."},
        {8, 7, true, "You have selected 8 Data Objects and 7 Templates for a total of 56 pieces of code to be "
                     "generated. Only the first 50 pieces will be displayed in a window."},
        {8, 7, false, "You have selected 8 Data Objects and 7 Templates for a total of 56 pieces of code to be "
                      "generated."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountSentence(c.n, c.m, 50, c.window), QString::fromUtf8(c.expected));
}

// Starts each test with one library of two data objects and one of two templates, so checking
// everything gives 2 x 2 = 4 pieces. Tests that need more add to these libraries before they call
// Run.
class Wizard : public CodeFixture {
protected:
    Wizard() {
        app.TmplLibs = std::make_shared<colTmplLibs>();
        app.VexaLibs = std::make_shared<colVexaLibs>();
        app.CodeWriter = std::make_shared<clsGenCode>();
        auto vlib = app.VexaLibs->Add("Sales");
        // Orders goes in before Items, the reverse of sorted order. The test of the trees' sorting
        // relies on this to tell the order shown from the order of the run, so keep it.
        for (const char* n : {"Orders", "Items"}) {
            vlib->NewVexa(n);
            // The one field matters: a data object without fields does not count as something to
            // generate, and with none left the wizard does not open.
            vlib->Vexas()->Item(n)->VexaFlds()->Add(QString::fromUtf8(n) + ".ID");
        }
        auto tlib = app.TmplLibs->Add("Forms");
        for (const char* n : {"Class", "Insert"}) {
            tlib->NewTmpl(n);
            tlib->Tmpls()->Item(n)->setText(QString::fromUtf8(n) + " %TABLE_NAME%");
        }
        // The wizard takes its output check boxes from these three settings. With the file output
        // already on, Finish needs only a data object, a template and a folder name.
        app.OutputWindow = false;
        app.OutputClipboard = false;
        app.OutputFile = true;
        // The lambda holds this fixture's pointer, so the destructor has to take it out again
        // before tips is gone.
        SetTipShower([this](const QString&, const QString&, const QString& text) { tips << text; });
    }
    ~Wizard() override { SetTipShower(nullptr); }

    // Runs the command and, while the wizard is up, the given steps. The command returns only when
    // the wizard has closed, so code after Run sees the finished result. A null function states
    // the opposite expectation: no wizard may open.
    void Run(const std::function<void(frmWizard&)>& inWizard) {
        bool reached = false;
        // Queued before the command, because the command blocks: the timer fires in the modal
        // wizard's own event loop, when the wizard is the active modal widget.
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<frmWizard*>(QApplication::activeModalWidget())) {
                reached = true;
                inWizard(*w);
                // A wizard that Finish or Esc has closed is left alone; one still open is
                // cancelled, or the command would never return. This also covers a failed ASSERT
                // in the steps, which leaves only the lambda and not the test.
                if (w->isVisible())
                    QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        app.MainForm->tlbCodeGen_ToolClick(Tool("ID_GenerateCodeWizard"));
        // Catches steps that never ran, which would otherwise let a test pass without checking
        // anything.
        EXPECT_EQ(reached, static_cast<bool>(inWizard));
    }
    // Looks through all levels of the tree by the key in the item's user data: "Sales" for a
    // library, "Sales|Orders" for an item in it. Gives null when no node has the key, so callers
    // pass keys they know are there.
    static QTreeWidgetItem* Find(QTreeWidget* tree, const QString& key) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }
    // The index picks the button: 0 is Help, 3 Next, 4 Finish and 5 Browse.
    static void Press(frmWizard& w, int button) { QTest::mouseClick(w.cmdAct[button], Qt::LeftButton); }

    QStringList tips;
};

TEST_F(Wizard, NothingToGenerate) {
    // Positions count from 1, and each data object has just the one field. The library and both
    // data objects stay, so the notice comes from the missing fields alone.
    app.VexaLibs->Item("Sales")->Vexas()->Item("Orders")->VexaFlds()->Remove(1);
    app.VexaLibs->Item("Sales")->Vexas()->Item("Items")->VexaFlds()->Remove(1);
    Run(nullptr);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_TRUE(tips[0].startsWith("There are currently no data objects in your workspace"));
}

TEST_F(Wizard, CheckMarksStepsAndFinish) {
    Run([&](frmWizard& w) {
        // Nothing is checked at the start, so neither Next nor Finish may be pressed.
        EXPECT_FALSE(w.cmdAct[3]->isEnabled());
        EXPECT_FALSE(w.cmdAct[4]->isEnabled());
        w.tvwVexa->topLevelItem(0)->setCheckState(0, Qt::Checked);   // the root refuses its mark
        EXPECT_EQ(w.tvwVexa->topLevelItem(0)->checkState(0), Qt::Unchecked);
        EXPECT_FALSE(frmWizard::HasCheckedItems(w.tvwVexa));
        // A library's mark passes down to its items.
        Find(w.tvwVexa, "Sales")->setCheckState(0, Qt::Checked);
        EXPECT_EQ(Find(w.tvwVexa, "Sales|Items")->checkState(0), Qt::Checked);
        // The way up is different: clearing one item leaves the library checked. Only Orders is
        // still checked below it, hence the 1 Data Object in the count sentence further down.
        Find(w.tvwVexa, "Sales|Items")->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(Find(w.tvwVexa, "Sales")->checkState(0), Qt::Checked);
        EXPECT_TRUE(w.cmdAct[3]->isEnabled());
        Press(w, 3);
        EXPECT_EQ(w.Step(), 1);
        // Next goes by the tree of the current step, so the marks made in step 0 do not enable it
        // here.
        EXPECT_FALSE(w.cmdAct[3]->isEnabled());
        Find(w.tvwTmpl, "Forms|Class")->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(w.cmdAct[4]->isEnabled());   // the remembered outputs already do
        Press(w, 3);
        EXPECT_EQ(w.lblCount->text(), QStringLiteral("You have selected 1 Data Object and 1 Template for a total "
                                                     "of 1 piece of code to be generated."));
        // A name of blanks only counts as no folder, and the file output needs one.
        w.txtName->setText("  ");
        EXPECT_FALSE(w.cmdAct[4]->isEnabled());
        // Esc closes the wizard here, so Run finds it hidden and sends no second one.
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.DlgCancel());
    });
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Alt+N and Alt+B leave the keys in the new step's first control, where Down
// and Space mark a template; no button is pressed by them.
TEST_F(Wizard, NextAndBackLeaveTheKeysInTheStep) {
    Run([&](frmWizard& w) {
        // Without an active window there is no focus widget for the keys to go to.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(w.isActiveWindow()); }, kWait));
        // The focus widget is looked up at each key, so a key lands where the user's would. That
        // is why each step waits for the focus as well as for the step number: a key sent too
        // early would go to the old control.
        const auto keys = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        };
        Find(w.tvwVexa, "Sales")->setCheckState(0, Qt::Checked);
        keys(Qt::Key_N, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Step() == 1; }, kWait));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(w.tvwTmpl); }, kWait));
        keys(Qt::Key_Down);
        keys(Qt::Key_Space);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Find(w.tvwTmpl, "Forms|Insert")->checkState(0), Qt::Checked);
        keys(Qt::Key_N, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Step() == 2; }, kWait));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(w.chkOutPut[0]); }, kWait));
        // The first Alt+B must leave the focus in the template tree, or the second one would not
        // reach the wizard from there.
        keys(Qt::Key_B, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Step() == 1; }, kWait));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(w.tvwTmpl); }, kWait));
        keys(Qt::Key_B, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Step() == 0; }, kWait));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(w.tvwVexa); }, kWait));
        EXPECT_TRUE(w.isVisible());
    });
}

// Help opens over the wizard, in front of it, not behind the main window.
TEST_F(Wizard, HelpOpensInFrontOfTheWizard) {
    Run([&](frmWizard& w) {
        Press(w, 0);
        ExpectHelpInFrontOf(&w);
    });
}

TEST_F(Wizard, DoubleClickInvertsTheSelectedItemsMark) {
    Run([&](frmWizard& w) {
        // The selected node is the one inverted; the click only has to land on some node.
        auto dblClick = [&](QTreeWidgetItem* node) {
            // The item is made current first, since the double click acts on the current item and
            // not on the one under the pointer.
            w.tvwVexa->setCurrentItem(node);
            const QRect r = w.tvwVexa->visualItemRect(node);
            // Four pixels inside the right edge keeps clear of the check box at the left, where a
            // click would change the mark by itself and hide what the double click does.
            QTest::mouseDClick(w.tvwVexa->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 4, r.center().y()));
        };
        QTreeWidgetItem* orders = Find(w.tvwVexa, "Sales|Orders");
        dblClick(orders);
        EXPECT_EQ(orders->checkState(0), Qt::Checked);
        EXPECT_TRUE(w.cmdAct[3]->isEnabled());
        dblClick(orders);
        EXPECT_EQ(orders->checkState(0), Qt::Unchecked);
        EXPECT_FALSE(w.cmdAct[3]->isEnabled());
        dblClick(Find(w.tvwVexa, "Sales"));   // a library is left alone
        EXPECT_EQ(Find(w.tvwVexa, "Sales")->checkState(0), Qt::Unchecked);
        EXPECT_EQ(orders->checkState(0), Qt::Unchecked);
        // Orders is made current again so that the next two clicks have a mark to change if they
        // were wrongly accepted.
        w.tvwVexa->setCurrentItem(orders);
        QTest::mouseDClick(w.tvwVexa->viewport(), Qt::RightButton, {},
                           w.tvwVexa->visualItemRect(orders).center());   // only the left button
        EXPECT_EQ(orders->checkState(0), Qt::Unchecked);
        QTest::mouseDClick(w.tvwVexa->viewport(), Qt::LeftButton, {},
                           QPoint(4, w.tvwVexa->viewport()->height() - 4));   // below the last node
        EXPECT_EQ(orders->checkState(0), Qt::Unchecked);
    });
}

TEST_F(Wizard, TwoDataObjectsTwoTemplatesIntoAFolder) {
    // One answer for the one box expected, the summary; the answers are used up in the order the
    // boxes come.
    msgs.answers = {vbOK};
    Run([&](frmWizard& w) {
        Find(w.tvwVexa, "Sales")->setCheckState(0, Qt::Checked);
        Press(w, 3);
        Find(w.tvwTmpl, "Forms")->setCheckState(0, Qt::Checked);
        Press(w, 3);
        // The folder is already filled in, so the test types none.
        EXPECT_EQ(w.txtName->text(), dir.path());
        Press(w, 4);
    });
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Items - Class.txt", "Items - Insert.txt", "Orders - Class.txt", "Orders - Insert.txt"}));
    auto lib = app.TmplLibs->Item("Forms");
    // The expected bytes come from the same code writer, so this checks that the file holds the
    // piece unchanged as UTF-8, not what the writer makes of a template.
    EXPECT_EQ(Bytes(Path("Orders - Insert.txt")),
              app.CodeWriter
                  ->GenCode(*lib->SFs(), *app.VexaLibs->Item("Sales")->Vexas()->Item("Orders"),
                            *lib->Tmpls()->Item("Insert"))
                  .toUtf8());
    // One box for the whole run, not one for each of the four files.
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "Generated Code has been saved to '" + dir.path() + "'");
}

// One window allowed, the files only: pieces whose files cannot be written
// (a folder stands in the place of each) are each said to have failed and
// kept in a window of their own, the limit notwithstanding, so that no
// piece's code is lost.
TEST_F(Wizard, PiecesThatCannotBeSavedAreEachKeptInAWindow) {
    auto vlib = app.VexaLibs->Item("Sales");
    vlib->NewVexa("Customers");
    vlib->Vexas()->Item("Customers")->VexaFlds()->Add("Customers.ID");
    app.MaxCodeWindows = 1;
    const QString folder = Path("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList files = {"Orders - Class.txt", "Items - Class.txt", "Customers - Class.txt"};
    // A folder under the file's own name makes the write fail for that file only, while the output
    // folder itself still takes files.
    for (const QString& file : files)
        ASSERT_TRUE(QDir(folder).mkdir(file));
    msgs.answers = {vbYes, vbNo, vbNo, vbNo};   // three pieces for one window: go on; another name? No
    Run([&](frmWizard& w) {
        Find(w.tvwVexa, "Sales")->setCheckState(0, Qt::Checked);
        Find(w.tvwTmpl, "Forms|Class")->setCheckState(0, Qt::Checked);
        EXPECT_FALSE(w.chkOutPut[0]->isChecked());
        EXPECT_FALSE(w.chkOutPut[1]->isChecked());
        EXPECT_TRUE(w.chkOutPut[2]->isChecked());
        w.txtName->setText(folder);
        // Finish works from the first step too; the marks and the folder name were set without
        // going through the steps.
        Press(w, 4);
    });
    // Hidden files are listed as well, so a temporary file left by a failed write would show.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    const QStringList prompts = msgs.Prompts();
    // Five boxes: the question about the window limit, one for each of the three failed files, and
    // the summary.
    ASSERT_EQ(prompts.size(), 5) << prompts.join(" | ").toStdString();
    // Prompt 0 is the limit question, so prompt i belongs to files[i - 1].
    for (int i = 1; i <= 3; ++i)   // each failed file
        EXPECT_TRUE(prompts[i].contains(folder + "/" + files[i - 1])) << prompts[i].toStdString();
    EXPECT_EQ(prompts[4], "Generated Code has not been saved to '" + folder + "':\r\n" + files.join("\r\n"));
    auto forms = app.TmplLibs->Item("Forms");
    QStringList captions;
    for (mdcCode* c : CodeWindows()) {
        captions << c->windowTitle();
        // Parts count from 0, so "Code: Orders - Class" split at blanks gives "Orders" as part 1.
        const QString name = c->windowTitle().section(' ', 1, 1);
        EXPECT_EQ(c->txtCode->toPlainText(),
                  app.CodeWriter->GenCode(*forms->SFs(), *vlib->Vexas()->Item(name), *forms->Tmpls()->Item("Class")));
    }
    // All three windows are there with a limit of one, in the order the data objects were added to
    // the library.
    EXPECT_EQ(captions, (QStringList{"Code: Orders - Class", "Code: Items - Class", "Code: Customers - Class"}));
}

// 4 data objects and 18 templates, the files only, into a folder that takes
// no file: Finish says once why (the system's reason) and the wizard stays
// for another folder; no piece is made, so no box per piece and no window
// in place of its file.
TEST_F(Wizard, AFolderThatTakesNoFileIsRefusedAtFinish) {
    auto vlib = app.VexaLibs->Item("Sales");
    for (const char* n : {"Customers", "Suppliers"}) {
        vlib->NewVexa(n);
        vlib->Vexas()->Item(n)->VexaFlds()->Add(QString::fromUtf8(n) + ".ID");
    }
    auto tlib = app.TmplLibs->Item("Forms");
    // Sixteen more templates make 18 with the two of the fixture, and 4 x 18 = 72 pieces.
    for (int i = 1; i <= 16; ++i) {
        const QString name = QStringLiteral("T%1").arg(i);
        tlib->NewTmpl(name);
        tlib->Tmpls()->Item(name)->setText(name + " %TABLE_NAME%");
    }
    const QString file = Path("a file");
    WriteBytes(file, "mine");
    const struct Case {
        const char* name;
        QString folder;
        ReadOnly::eWay way;   // how the folder is made read-only; none for the file
        bool readOnly;
    } cases[] = {
        {"a read-only file system", Path("mounted"), ReadOnly::eWay::Mount, true},
        {"no permission", Path("closed"), ReadOnly::eWay::Any, true},
        {"not a folder", file, ReadOnly::eWay::Any, false},
    };
    QStringList notMade;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reason for the case where a plain file stands in for the folder; the read-only cases
        // replace it with the one their helper reports.
        QString reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));
        // Declared outside the if so that the folder stays read-only through the run and the
        // checks; it is released at the end of each pass.
        std::unique_ptr<ReadOnly> readOnly;
        if (c.readOnly) {
            ASSERT_TRUE(QDir().mkpath(c.folder));
            readOnly = std::make_unique<ReadOnly>(c.folder, c.way);
            if (!readOnly->Holds()) {
                // A machine that cannot set up this case notes why and goes on, so the other cases
                // are still tested.
                notMade << QString::fromUtf8(c.name) + ": " + readOnly->Why();
                continue;
            }
            reason = readOnly->Reason();
        }
        msgs.shown.clear();
        // The limit question comes before the folder is tried, so its Yes is first in the queue.
        msgs.answers = {vbYes, vbOK};   // 72 pieces for 50 windows: go on
        Run([&](frmWizard& w) {
            Find(w.tvwVexa, "Sales")->setCheckState(0, Qt::Checked);
            Find(w.tvwTmpl, "Forms")->setCheckState(0, Qt::Checked);
            w.txtName->setText(c.folder);
            Press(w, 4);
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.DlgCancel());
        });
        const QStringList prompts = msgs.Prompts();
        // Just two boxes for 72 pieces. A failure prints only the first four prompts, as there
        // could be one per piece.
        ASSERT_EQ(prompts.size(), 2) << prompts.mid(0, 4).join(" | ").toStdString();
        EXPECT_TRUE(prompts[0].endsWith("Do you wish to continue?")) << prompts[0].toStdString();
        EXPECT_EQ(prompts[1], "Unable to write to directory '" + c.folder + "': " + reason +
                                  ". Please select another name.");
        EXPECT_EQ(msgs.shown[1].buttons, vbInformation);
        EXPECT_TRUE(CodeWindows().isEmpty());
        if (c.readOnly) {
            // The folder must be left empty, with no trace of the attempt to write in it.
            EXPECT_TRUE(QDir(c.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        }
    }
    EXPECT_EQ(Bytes(file), "mine");
    // Skipping ends the test, so it comes last, after every case that could be set up has been
    // checked.
    if (!notMade.isEmpty())
        GTEST_SKIP() << notMade.join("; ").toStdString();
}

// The trees show the explorer's pictures and sort libraries and items by
// name; the run still goes through them in the order the libraries hold them.
TEST_F(Wizard, TreesAreSortedWithPicturesAndTheRunKeepsTheLibrariesOrder) {
    // With windows as the only output, the captions show the order in which the pieces were made.
    app.OutputWindow = true;
    app.OutputFile = false;
    Run([&](frmWizard& w) {
        QTreeWidgetItem* sales = Find(w.tvwVexa, "Sales");
        ASSERT_TRUE(sales);
        EXPECT_EQ(sales->child(0)->text(0), "Items");
        EXPECT_EQ(sales->child(1)->text(0), "Orders");
        QTreeWidgetItem* forms = Find(w.tvwTmpl, "Forms");
        ASSERT_TRUE(forms);
        EXPECT_EQ(forms->child(0)->text(0), "Class");
        for (QTreeWidget* tree : {w.tvwVexa, w.tvwTmpl})
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                EXPECT_FALSE((*it)->icon(0).isNull()) << (*it)->text(0).toStdString();
        EXPECT_EQ(w.tvwVexa->currentItem(), w.tvwVexa->topLevelItem(0));   // the root, as at load
        sales->setCheckState(0, Qt::Checked);
        forms->setCheckState(0, Qt::Checked);
        Press(w, 4);
    });
    QStringList captions;
    for (mdcCode* c : CodeWindows())
        captions << c->windowTitle();
    // The data objects are the outer loop and the templates the inner one: both pieces of Orders
    // come before those of Items.
    EXPECT_EQ(captions, (QStringList{"Code: Orders - Class", "Code: Orders - Insert", "Code: Items - Class",
                                     "Code: Items - Insert"}));
}

// No at a save question ends that check: the next changed editor is not asked about.
TEST_F(Wizard, NoAtASaveQuestionEndsTheCheck) {
    // Two changed editors but one answer: a second question would show as a second box.
    auto lib = app.TmplLibs->Item("Forms");
    for (const char* n : {"Class", "Insert"})
        mdcTmpl::OpenNew(lib, lib->Tmpls()->Item(n))->setDirty(true);
    msgs.answers = {vbNo};
    Run([&](frmWizard& w) {
        Find(w.tvwVexa, "Sales")->setCheckState(0, Qt::Checked);
        Find(w.tvwTmpl, "Forms")->setCheckState(0, Qt::Checked);
        Press(w, 4);
        // The No also holds back the run, so the wizard stays open and no file is written.
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.DlgCancel());
    });
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].prompt.startsWith("You need to save changes to Template '"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A folder picked with Browse is kept whole, however long its path.
TEST_F(Wizard, ABrowsedLongFolderIsKeptWhole) {
    // The two slashes and the 120 letters make 122 characters, and the second name fills up to
    // 258. With a base path of 20 characters, it gets 258 - 20 - 122 = 116.
    const QString folder = dir.path() + "/" + QString(120, 'a') + "/" + QString(258 - dir.path().size() - 122, 'b');
    ASSERT_EQ(folder.size(), 258);
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList asked;
    // Answers in place of the folder dialog and records what it was asked. It refers to this
    // test's locals, so it is removed again after the run.
    clsBrowseFolder::SetResponder([&](QWidget*, const QString& start, const QString& title) {
        asked << start << title;
        return folder;
    });
    msgs.answers = {vbOK};
    Run([&](frmWizard& w) {
        Find(w.tvwVexa, "Sales|Orders")->setCheckState(0, Qt::Checked);
        Find(w.tvwTmpl, "Forms|Class")->setCheckState(0, Qt::Checked);
        Press(w, 3);
        Press(w, 3);
        Press(w, 5);
        EXPECT_EQ(w.txtName->text(), folder);
        Press(w, 4);
    });
    clsBrowseFolder::SetResponder(nullptr);
    // Browse starts from the folder that stands in the text box, here the one the wizard filled
    // in.
    EXPECT_EQ(asked, (QStringList{dir.path(), "Select folder to save generated code to."}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Orders - Class.txt"});
    // The first 255 characters name a folder three letters shorter; a path cut at that length
    // would have put the file there.
    EXPECT_TRUE(QDir(folder.left(255)).entryList(QDir::Files).isEmpty());
}

// On the output step each button has an access key of its own: Alt+B goes
// back, Alt+R browses for the folder.
TEST_F(Wizard, BackAndBrowseEachAnswerTheirOwnAccessKey) {
    int browsed = 0;
    clsBrowseFolder::SetResponder([&](QWidget*, const QString&, const QString&) {
        ++browsed;
        return QString();
    });
    Run([&](frmWizard& w) {
        Find(w.tvwVexa, "Sales|Orders")->setCheckState(0, Qt::Checked);
        Press(w, 3);
        Find(w.tvwTmpl, "Forms|Class")->setCheckState(0, Qt::Checked);
        Press(w, 3);
        ASSERT_EQ(w.Step(), 2);
        ASSERT_TRUE(w.cmdAct[5]->isEnabled());
        QApplication::setActiveWindow(&w);   // the offscreen platform activates no window by itself
        QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(w.Step(), 1);
        // Alt+B left the wizard on step 1, and Browse belongs to step 2, so go forward again
        // first.
        Press(w, 3);
        QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier);
        // Counted after both keys: exactly one means that Alt+R opened the folder dialog and the
        // earlier Alt+B did not.
        EXPECT_EQ(browsed, 1);
        EXPECT_EQ(w.Step(), 2);
    });
    clsBrowseFolder::SetResponder(nullptr);
}

} // namespace
