// The Generate Code command and dialog: which data object is current, the
// refusals, the dialog's OK rule, preview, default name and paste filter, and
// the road from the explorer's selection to the file.

#include "AppPaths.h"
#include "CodeFixture.h"
#include "CodeGen.h"
#include "CodeView.h"
#include "DiskFaults.h"
#include "Err.h"
#include "MsgBox.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsGenCode.h"
#include "clsInterrupt.h"
#include "clsKeyedTree.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaFld.h"
#include "clsVexaLib.h"
#include "colTmplLibs.h"
#include "colVexaFlds.h"
#include "colVexaLibs.h"
#include "Global.h"
#include "dlgGenCode.h"
#include "frmHelp.h"
#include "mdcCode.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QApplication>
#include <QFont>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <gtest/gtest.h>
#include <functional>
#include <utility>
#include <vector>

using namespace CodeGen;

namespace {

TEST(ChooseVexaSource, EveryBranch) {
    using A = eActiveWindow;
    using S = eVexaSource;
    struct Case {
        bool none, explorer;
        A active;
        bool docked;
        S expected;
    };
    const Case cases[] = {
        {true, false, A::VexaEditor, false, S::Editor},
        {true, false, A::Explorer, true, S::None},
        {true, false, A::None, true, S::None},
        {false, true, A::Other, false, S::Explorer},
        {false, true, A::VexaEditor, false, S::Explorer},
        {false, false, A::None, true, S::Explorer},
        {false, false, A::None, false, S::None},
        {false, false, A::Explorer, false, S::Explorer},
        {false, false, A::VexaEditor, true, S::Editor},
        {false, false, A::Other, true, S::Explorer},
        {false, false, A::Other, false, S::None},
    };
    for (const Case& c : cases) {
        VexaContext ctx;
        ctx.focusNone = c.none;
        ctx.focusInExplorer = c.explorer;
        ctx.active = c.active;
        ctx.docked = c.docked;
        EXPECT_EQ(ChooseVexaSource(ctx), c.expected)
            << c.none << c.explorer << static_cast<int>(c.active) << c.docked;
    }
    EXPECT_EQ(ExplorerVexaKind(1), eExplorerVexa::LibraryItem);
    EXPECT_EQ(ExplorerVexaKind(2), eExplorerVexa::DatabaseObject);
    EXPECT_EQ(ExplorerVexaKind(3), eExplorerVexa::None);
}

TEST(VexaNodeLibrary, OnlyDataObjectNodes) {
    QString lib;
    EXPECT_FALSE(VexaNodeLibrary("Root", "", lib));
    EXPECT_FALSE(VexaNodeLibrary("Sales", "Root", lib));
    EXPECT_TRUE(VexaNodeLibrary("Sales|Orders", "Sales", lib));
    EXPECT_EQ(lib, QStringLiteral("Sales"));
    EXPECT_FALSE(VexaNodeLibrary("|Orders", "x", lib));
}

class GenCodeCommand : public CodeFixture {
protected:
    GenCodeCommand() {
        app.TmplLibs = std::make_shared<colTmplLibs>();
        app.VexaLibs = std::make_shared<colVexaLibs>();
        app.CodeWriter = std::make_shared<clsGenCode>();
        SetTipShower([this](const QString& caption, const QString& header, const QString& text) {
            tips << caption + u'|' + header + u'|' + text;
        });
    }
    ~GenCodeCommand() override { SetTipShower(nullptr); }

    std::shared_ptr<clsTmplLib> AddTmplLib(const QString& name) {
        auto lib = app.TmplLibs->Add(name);
        return lib;
    }
    std::shared_ptr<clsTmpl> AddTmpl(const std::shared_ptr<clsTmplLib>& lib, const QString& name, const QString& text) {
        lib->NewTmpl(name);
        auto t = lib->Tmpls()->Item(name);
        t->setText(text);
        return t;
    }
    std::shared_ptr<clsVexa> AddVexa(const QString& libName, const QString& name, int fields) {
        auto lib = app.VexaLibs->Item(libName);
        if (!lib)
            lib = app.VexaLibs->Add(libName);
        lib->NewVexa(name);
        auto v = lib->Vexas()->Item(name);
        for (int i = 1; i <= fields; ++i)
            v->VexaFlds()->Add(name + QStringLiteral(".F%1").arg(i));
        return v;
    }
    // "Forms|Class", a date and then a field loop, over "Sales|Orders" of 2,000 fields selected in the
    // explorer: the writer reads the clock first. To a window, and to a file when `toFile`.
    void DateThenLoop(bool toFile) {
        auto lib = AddTmplLib("Forms");
        lib->SFs()->Add("%DATE%");
        AddTmpl(lib, "Class", "// %DATE%\r\n%FOR_EACH_FLD%int %FLD_NAME%;\r\n%END_FOR%");
        AddVexa("Sales", "Orders", 2000);
        SelectInExplorer("Sales", "Orders");
        app.OutputWindow = true;
        app.OutputClipboard = false;
        app.OutputFile = toFile;
    }
    // The explorer with the data object selected on its first tab, the focus in its tree.
    void SelectInExplorer(const QString& lib, const QString& vexa) {
        explorer = new mdcCodeGen(app.MainForm);
        app.Explorer = explorer;
        QTreeWidget* tree = explorer->tvwVexa;
        QTreeWidgetItem* root = Node(tree, nullptr, "Root", "Data Object Libraries");
        libNode = Node(tree, root, lib, lib);
        QTreeWidgetItem* node = Node(tree, libNode, lib + u'|' + vexa, vexa);
        explorer->setSelectedTab(1);
        app.WorkspaceDocked = true;
        explorer->ShowWorkSpace();
        tree->setCurrentItem(node);
        tree->setFocus();
        QApplication::processEvents();
    }
    // Runs the command; `inDialog` drives the modal dialog while it is shown.
    // The script looks in at each pass of the events until the dialog is up:
    // work before it (the dialog filling its trees under the busy pointer)
    // may serve the events, and a script run once there would find no dialog.
    void Run(const std::function<void(dlgGenCode&)>& inDialog) {
        bool reached = false;
        QTimer script;
        QObject::connect(&script, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<dlgGenCode*>(QApplication::activeModalWidget())) {
                script.stop();
                reached = true;
                inDialog(*dlg);
            }
        });
        script.start(0);
        app.MainForm->tlbCodeGen_ToolClick(Tool("ID_GenerateCode"));
        if (inDialog) {
            EXPECT_TRUE(reached);
        }
    }
    static void Pick(dlgGenCode& dlg, const QString& key) {
        QTreeWidgetItem* node = dlg.tvwTmpl->Find(key);
        ASSERT_TRUE(node);
        dlg.tvwTmpl->scrollToItem(node);
        QTest::mouseClick(dlg.tvwTmpl->viewport(), Qt::LeftButton, {}, dlg.tvwTmpl->visualItemRect(node).center());
    }

    // A node as the explorer files it: its key in the tree's key role.
    static QTreeWidgetItem* Node(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, key);
        if (parent)
            parent->setExpanded(true);
        return item;
    }

    QStringList tips;
    mdcCodeGen* explorer = nullptr;
    QTreeWidgetItem* libNode = nullptr;
};

const QString kSelect = QStringLiteral(
    "Please select the Data Object you wish to generate code for in either the Workspace Explorer or by opening a "
    "Data Object window.\r\n\r\nAlternately, you can select a table, querydef, or stored procedure in the database "
    "browser to generate code on.");
const QString kNoTmpl = QStringLiteral(
    "There are currently no templates in your workspace to use for generating code. Please add or create a new "
    "template before trying to generate code.");

TEST_F(GenCodeCommand, WorkspaceTests) {
    EXPECT_FALSE(HasTemplates());
    EXPECT_FALSE(HasVexas());
    auto lib = AddTmplLib("T");
    AddTmpl(lib, "Empty", "");
    EXPECT_FALSE(HasTemplates());
    AddTmpl(lib, "Blank", " ");
    EXPECT_TRUE(HasTemplates());
    AddVexa("V", "NoFields", 0);
    EXPECT_FALSE(HasVexas());
    AddVexa("V", "Orders", 1);
    EXPECT_TRUE(HasVexas());
}

TEST_F(GenCodeCommand, RefusesWithBothParagraphsInOneTip) {
    Run(nullptr);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips[0], "Generate Code|Unable to Generate Code...|" + kSelect + "\r\n\r\n" + kNoTmpl);
}

TEST_F(GenCodeCommand, RefusesADataObjectWithoutFields) {
    AddTmpl(AddTmplLib("T"), "Class", "x");
    AddVexa("Sales", "Orders", 0);
    SelectInExplorer("Sales", "Orders");
    Run(nullptr);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_TRUE(tips[0].endsWith("|There are no fields in 'Orders' to generate code on. Add some fields from the "
                                 "Database Browser before trying to generate code."));
}

TEST_F(GenCodeCommand, ALibraryNodeIsNoDataObject) {
    AddTmpl(AddTmplLib("T"), "Class", "x");
    AddVexa("Sales", "Orders", 1);
    SelectInExplorer("Sales", "Orders");
    explorer->tvwVexa->setCurrentItem(libNode);
    Run(nullptr);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_TRUE(tips[0].endsWith(kSelect));
}

// Help opens over the dialog, in front of it, not behind the main window.
TEST_F(GenCodeCommand, HelpOpensInFrontOfTheDialog) {
    AddTmpl(AddTmplLib("Forms"), "Class", "class %TABLE_NAME% {}\r\n");
    AddVexa("Sales", "Orders", 2);
    SelectInExplorer("Sales", "Orders");
    Run([&](dlgGenCode& dlg) {
        QTest::mouseClick(dlg.cmdAct[2], Qt::LeftButton);
        ExpectHelpInFrontOf(&dlg);
        dlg.close();
    });
}

TEST_F(GenCodeCommand, FromTheExplorerToWindowClipboardAndFile) {
    auto lib = AddTmplLib("Forms");
    auto tmpl = AddTmpl(lib, "Class", "class %TABLE_NAME% {}\r\n");
    AddTmpl(lib, "Other", "other");
    auto vexa = AddVexa("Sales", "Orders", 2);
    SelectInExplorer("Sales", "Orders");
    app.OutputWindow = true;
    app.OutputClipboard = true;
    app.OutputFile = true;
    QGuiApplication::clipboard()->setText("old");
    msgs.answers = {vbOK};
    Run([&](dlgGenCode& dlg) {
        EXPECT_EQ(dlg.lblVexa->text(), QStringLiteral("Generating Code From:\nOrders"));
        EXPECT_FALSE(dlg.cmdAct[0]->isEnabled());        // the root is selected
        EXPECT_TRUE(dlg.txtTmpl->toPlainText().isEmpty());
        Pick(dlg, "Forms|Class");
        EXPECT_TRUE(dlg.cmdAct[0]->isEnabled());
        EXPECT_EQ(dlg.txtTmpl->toPlainText(), QStringLiteral("class %TABLE_NAME% {}\n"));
        EXPECT_EQ(dlg.txtName->text(), dir.path() + QStringLiteral("/Orders - Class.txt"));
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    const QString path = dir.path() + QStringLiteral("/Orders - Class.txt");
    const QString expected = app.CodeWriter->GenCode(*lib->SFs(), *vexa, *tmpl);
    EXPECT_EQ(Bytes(path), expected.toUtf8());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\r\n\r\n" + expected);
    ASSERT_EQ(CodeWindows().size(), 1);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "Generated Code has been placed on the clipboard.\r\n\r\nGenerated Code has "
                                    "been saved to '" + path + "'");

    // Again: "overwrite? No" and a cancelled Save As leave the first file as it was.
    tmpl->setText("changed");
    msgs.shown.clear();
    msgs.answers = {vbNo, vbOK};
    dialogs->Answers.push_back({});
    QApplication::setActiveWindow(app.MainForm);
    explorer->tvwVexa->setFocus();   // the user goes back to the explorer
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), explorer->tvwVexa)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    Run([&](dlgGenCode& dlg) {
        Pick(dlg, "Forms|Class");
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    EXPECT_EQ(Bytes(path), expected.toUtf8());
    ASSERT_EQ(msgs.shown.size(), 2);
    EXPECT_TRUE(msgs.shown[1].prompt.endsWith("Generated Code was not saved."));
}

// A path longer than the old 255-character limit, picked with Browse, is
// the path written to; the file its first 255 characters name stays as it was.
TEST_F(GenCodeCommand, ABrowsedLongPathIsKeptWhole) {
    auto lib = AddTmplLib("Forms");
    auto tmpl = AddTmpl(lib, "Class", "class %TABLE_NAME% {}\r\n");
    auto vexa = AddVexa("Sales", "Orders", 1);
    SelectInExplorer("Sales", "Orders");
    app.OutputWindow = false;
    app.OutputClipboard = false;
    app.OutputFile = true;
    const QString folder = dir.path() + "/" + QString(200, 'f');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/" + QString(257 - folder.size() - 5, 'n') + ".text";
    ASSERT_EQ(path.size(), 258);
    WriteBytes(path.left(255), "keep me");
    dialogs->Answers.push_back({path});
    msgs.answers = {vbOK};
    Run([&](dlgGenCode& dlg) {
        Pick(dlg, "Forms|Class");
        QTest::mouseClick(dlg.cmdAct[3], Qt::LeftButton);
        EXPECT_EQ(dlg.txtName->text().size(), path.size());
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    EXPECT_EQ(Bytes(path), app.CodeWriter->GenCode(*lib->SFs(), *vexa, *tmpl).toUtf8());
    EXPECT_EQ(Bytes(path.left(255)), QByteArray("keep me"));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "Generated Code has been saved to '" + path + "'");
}

// A data object named after a table with "/" in its name gets one file name
// in the code folder, never a path into a sub-folder.
TEST_F(GenCodeCommand, ANameWithASlashGivesOneFileName) {
    AddTmpl(AddTmplLib("Forms"), "Class", "x");
    AddVexa("Sales", "Muffin/Bread", 1);
    SelectInExplorer("Sales", "Muffin/Bread");
    app.OutputWindow = false;
    app.OutputClipboard = false;
    app.OutputFile = true;
    msgs.answers = {vbOK};
    Run([&](dlgGenCode& dlg) {
        Pick(dlg, "Forms|Class");
        EXPECT_EQ(dlg.txtName->text().toStdString(), (dir.path() + "/Muffin Bread - Class.txt").toStdString());
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
        if (dlg.isVisible())   // refused
            dlg.close();
    });
    EXPECT_EQ(Bytes(dir.path() + "/Muffin Bread - Class.txt"), QByteArray("x"));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "Generated Code has been saved to '" + dir.path() + "/Muffin Bread - Class.txt'");
}

TEST_F(GenCodeCommand, CancelKeepsTheOutputOptions) {
    AddTmpl(AddTmplLib("Forms"), "Class", "x");
    AddVexa("Sales", "Orders", 1);
    SelectInExplorer("Sales", "Orders");
    app.OutputWindow = true;
    app.OutputClipboard = false;
    Run([&](dlgGenCode& dlg) {
        Pick(dlg, "Forms|Class");
        dlg.chkOutPut[1]->click();
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    EXPECT_FALSE(app.OutputClipboard);
    EXPECT_TRUE(CodeWindows().isEmpty());
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// Access keys typed ahead of Enter, as a quick hand types them, count in the
// order they were typed: each box is changed before the Enter after it.
TEST_F(GenCodeCommand, AccessKeysTypedAheadOfEnterCountInOrder) {
    auto lib = AddTmplLib("Forms");
    auto tmpl = AddTmpl(lib, "Class", "class %TABLE_NAME% {}\r\n");
    auto vexa = AddVexa("Sales", "Orders", 1);
    SelectInExplorer("Sales", "Orders");
    app.OutputWindow = true;
    app.OutputClipboard = false;
    app.OutputFile = false;
    msgs.answers = {vbOK};
    Run([&](dlgGenCode& dlg) {
        QApplication::setActiveWindow(&dlg);
        Pick(dlg, "Forms|Class");
        QTest::keyClick(&dlg, Qt::Key_M, Qt::AltModifier);   // "Quill&maker Window" off
        QTest::keyClick(&dlg, Qt::Key_C, Qt::AltModifier);   // "&Clipboard" on
        EXPECT_EQ(QApplication::focusWidget(), dlg.chkOutPut[1]);
        QTest::keyClick(&dlg, Qt::Key_Return);
    });
    EXPECT_FALSE(app.OutputWindow);
    EXPECT_TRUE(app.OutputClipboard);
    EXPECT_TRUE(CodeWindows().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\r\n\r\n" + app.CodeWriter->GenCode(*lib->SFs(), *vexa, *tmpl));
}

// The template of a C++ record: two lines for each field.
const QString kRecordTemplate = QStringLiteral(
    "struct %TABLE_NAME%Row\r\n{\r\n%FOR_EACH_FLD%    QVariant %FLD_NAME%; // %FLD_TYPE%\r\n%END_FOR%\r\n"
    "    static %TABLE_NAME%Row fromRecord(const QSqlRecord& record)\r\n    {\r\n        %TABLE_NAME%Row row;\r\n"
    "%FOR_EACH_FLD%        row.%FLD_NAME% = record.value(QStringLiteral(\"%FLD_NAME%\"));\r\n%END_FOR%"
    "        return row;\r\n    }\r\n};\r\n");

// Generating for a big data object takes the writer longer than a window may
// stay unanswered: the window is served while it writes, under the busy
// pointer, and the code that comes to the window is the writer's.
TEST_F(GenCodeCommand, TheWindowIsServedWhileTheWriterWrites) {
    auto lib = AddTmplLib("Forms");
    auto tmpl = AddTmpl(lib, "Record", kRecordTemplate);
    auto vexa = AddVexa("Sales", "Orders", 5000);
    SelectInExplorer("Sales", "Orders");
    app.OutputWindow = true;
    app.OutputClipboard = false;
    app.OutputFile = false;
    int servedWhileWriting = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (clsPulse::Beating() && !QApplication::activeModalWidget() && CodeWindows().isEmpty() &&
            clsMousePointer::ActiveCount() > 0)
            ++servedWhileWriting;
    });
    Run([&](dlgGenCode& dlg) {
        Pick(dlg, "Forms|Record");
        watch.start(0);
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    watch.stop();
    EXPECT_GT(servedWhileWriting, 0);
    ASSERT_EQ(CodeWindows().size(), 1);
    EXPECT_EQ(CodeWindows()[0]->txtCode->toPlainText(),
              app.CodeWriter->GenCode(*lib->SFs(), *vexa, *tmpl).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// The peak of the process's resident memory (VmHWM) in kB, after
// ResetPeak made it what is resident now; -1 where the system cannot tell.
long PeakKB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
bool ResetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Generating a data object of 20,000 fields into a window once took a
// gigabyte. The window holds the text, its lines and their layout: the peak
// stays within a small multiple of the text, laid out to its end.
TEST_F(GenCodeCommand, GenerationToAWindowCostsASmallMultipleOfTheText) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own memory hides the program's";
#endif
    auto lib = AddTmplLib("Forms");
    auto tmpl = AddTmpl(lib, "Record", kRecordTemplate);
    auto vexa = AddVexa("Sales", "Orders", 20000);
    int n = 0;
    for (const auto& fld : *vexa->VexaFlds()) {
        fld->setTableName(QStringLiteral("Table%1").arg(n++ / 50));
        fld->setDataType(QStringLiteral("dbText"));
    }
    SelectInExplorer("Sales", "Orders");
    app.OutputWindow = true;
    app.OutputClipboard = false;
    app.OutputFile = false;
    if (!ResetPeak() || PeakKB() < 0)
        GTEST_SKIP() << "the system does not report the peak of resident memory";
    const long before = PeakKB();
    Run([&](dlgGenCode& dlg) {
        Pick(dlg, "Forms|Record");
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    ASSERT_EQ(CodeWindows().size(), 1);
    const long peak = PeakKB() - before;
    const qsizetype chars = CodeWindows()[0]->txtCode->length();
    ASSERT_GT(chars, 1000000);
    const long textKB = static_cast<long>(chars * qsizetype(sizeof(QChar)) / 1024);
    EXPECT_LT(peak, 16 * textKB) << "peak " << peak << " kB for a text of " << textKB << " kB";
    std::printf("peak %ld kB for a text of %ld kB\n", peak, textKB);
}

class GenCodeDialog : public GenCodeCommand {
protected:
    GenCodeDialog() {
        auto lib = AddTmplLib("Forms");
        AddTmpl(lib, "Insert: All", "ins");
        AddTmpl(lib, "Class", "%TABLE_NAME%");
        app.OutputWindow = true;
        app.OutputClipboard = false;
        app.OutputFile = true;
        dlg = std::make_unique<dlgGenCode>(app.MainForm);
        dlg->AddTmplLibs(*app.TmplLibs);
        dlg->setVexaName("Orders");
        dlg->txtName->setText(app.CodeDir + "/Orders");
        dlg->tvwTmpl->setCurrentItem(dlg->tvwTmpl->Find("Root"));
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    std::unique_ptr<dlgGenCode> dlg;
};

TEST_F(GenCodeDialog, OKRuleAndPreview) {
    EXPECT_TRUE(dlg->txtName->isEnabled());
    EXPECT_FALSE(dlg->cmdAct[0]->isEnabled());
    Pick(*dlg, "Forms");
    EXPECT_FALSE(dlg->cmdAct[0]->isEnabled());
    Pick(*dlg, "Forms|Insert: All");
    EXPECT_TRUE(dlg->cmdAct[0]->isEnabled());
    EXPECT_EQ(dlg->txtName->text(), dir.path() + "/Orders - Insert  All.txt");
    dlg->txtName->setText("   ");
    EXPECT_FALSE(dlg->cmdAct[0]->isEnabled());
    for (QCheckBox* box : dlg->chkOutPut)
        if (box->isChecked())
            box->click();
    EXPECT_FALSE(dlg->cmdAct[0]->isEnabled());
    EXPECT_FALSE(dlg->txtName->isEnabled());
    Pick(*dlg, "Forms|Class");
    EXPECT_EQ(dlg->txtTmpl->toPlainText(), QStringLiteral("%TABLE_NAME%"));
    dlg->chkOutPut[1]->click();
    EXPECT_TRUE(dlg->cmdAct[0]->isEnabled());
    // Collapsing the library moves the selection to it: OK off, preview empty.
    dlg->tvwTmpl->collapseItem(dlg->tvwTmpl->Find("Forms"));
    EXPECT_FALSE(dlg->cmdAct[0]->isEnabled());
    EXPECT_TRUE(dlg->txtTmpl->toPlainText().isEmpty());
}

// The libraries and their templates show sorted, as the explorer and the
// wizard show them, whatever order their files list them in.
TEST_F(GenCodeDialog, LibrariesAndTemplatesAreSortedAsInTheExplorer) {
    auto early = AddTmplLib("Early");
    AddTmpl(early, "zeta", "z");
    AddTmpl(early, "Alpha", "a");
    dlgGenCode sorted(app.MainForm);
    sorted.AddTmplLibs(*app.TmplLibs);
    QStringList libs, forms, earlyNames;
    const QTreeWidgetItem* root = sorted.tvwTmpl->Find("Root");
    for (int i = 0; i < root->childCount(); ++i)
        libs << root->child(i)->text(0);
    for (auto [lib, out] : {std::pair{"Forms", &forms}, std::pair{"Early", &earlyNames}})
        for (int i = 0; i < sorted.tvwTmpl->Find(lib)->childCount(); ++i)
            *out << sorted.tvwTmpl->Find(lib)->child(i)->text(0);
    EXPECT_EQ(libs, (QStringList{"Early", "Forms"}));
    EXPECT_EQ(forms, (QStringList{"Class", "Insert: All"}));
    EXPECT_EQ(earlyNames, (QStringList{"Alpha", "zeta"}));
}

// A big template shows in the preview at once, whatever its length or its
// lines': only the lines on view are worked out and coloured, the smart
// fields in their style and in capitals.
TEST_F(GenCodeDialog, ABigTemplatePreviewsOnlyWhatIsOnView) {
    auto lib = AddTmplLib("Big");
    lib->SFs()->Add("%FLD_NAME%");
    lib->SFs()->Add("%TABLE_NAME%");
    QString lines;
    for (int i = 0; i < 60000; ++i)
        lines += QStringLiteral("int %fld_name%_x = 0; // %TABLE_NAME%\r\n");
    const QString longLine = QStringLiteral("%FLD_NAME% = 1, ").repeated(65536);
    AddTmpl(lib, "Lines", lines);
    AddTmpl(lib, "Long Line", longLine);
    dlgGenCode big(app.MainForm);
    big.AddTmplLibs(*app.TmplLibs);
    big.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&big));
    for (const auto& [name, text] : {std::pair{"Big|Lines", lines}, std::pair{"Big|Long Line", longLine}}) {
        SCOPED_TRACE(name);
        Pick(big, name);
        big.txtTmpl->viewport()->repaint();
        EXPECT_EQ(big.txtTmpl->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_GT(big.txtTmpl->linesPrepared(), 0);
        EXPECT_LE(big.txtTmpl->linesPrepared(), big.txtTmpl->visibleLines() + 2);
    }
    Pick(big, "Big|Lines");
    std::vector<CodeView::Run> runs;
    EXPECT_EQ(big.txtTmpl->shownLine(0, &runs), QStringLiteral("int %FLD_NAME%_x = 0; // %TABLE_NAME%"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Start, 4);
    EXPECT_EQ(runs[0].Length, 10);
    EXPECT_EQ(runs[1].Start, 25);
    EXPECT_EQ(runs[1].Color, Global::ColorOf(app.SFTextColor));
    EXPECT_EQ(runs[1].Font, app.SFTextFont);
}

// A smart field's colour is painted where the field stands, after the
// characters before it however wide they are (letters beyond the BMP here).
TEST_F(GenCodeDialog, ASmartFieldIsPaintedWhereItStands) {
    app.SFTextColor = 0xFF0000;   // blue, as colours are stored
    app.SFTextFont.setBold(true);
    auto lib = AddTmplLib("Script");
    lib->SFs()->Add("%TABLE_NAME%");
    const QString before = QStringLiteral("\U0001D4B3").repeated(40) + u' ';
    AddTmpl(lib, "Letters", before + QStringLiteral("%TABLE_NAME% end"));
    dlgGenCode preview(app.MainForm);
    preview.AddTmplLibs(*app.TmplLibs);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    Pick(preview, "Script|Letters");
    CodeView* view = preview.txtTmpl;
    // The field on view, whatever the letters' widths in the fonts at hand.
    view->ensureVisible(before.size() + 12);
    QApplication::processEvents();

    // Where a text box puts the field, in the preview's fonts.
    const QString shown = before + QStringLiteral("%TABLE_NAME% end");
    QTextLayout layout(shown, view->font());
    QTextCharFormat sf;
    sf.setFont(app.SFTextFont);
    layout.setFormats({{int(before.size()), 12, sf}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const qreal fieldX = view->cursorX(0) + line.cursorToX(int(before.size())) - line.cursorToX(0);

    const QImage band = view->viewport()->grab(QRect(0, 0, view->viewport()->width(), view->fontMetrics().lineSpacing()))
                            .toImage();
    int firstBlue = -1;
    for (int x = 0; x < band.width() && firstBlue < 0; ++x)
        for (int y = 0; y < band.height(); ++y)
            if (QColor(band.pixel(x, y)) == QColor(0, 0, 255)) {
                firstBlue = x;
                break;
            }
    ASSERT_GE(firstBlue, 0) << "the field is painted";
    EXPECT_GE(firstBlue, int(fieldX) - 1) << "the field's colour starts before the field";
    EXPECT_LE(firstBlue, int(fieldX) + 12);
}

// The preview copies what it shows: the smart fields in capitals, in their
// font and colour in the RTF, the line breaks as the template holds them.
TEST_F(GenCodeDialog, ThePreviewCopiesWhatItShows) {
    app.SFTextColor = 0xFF0000;   // blue, as colours are stored
    app.SFTextFont.setBold(true);
    auto lib = AddTmplLib("Copy");
    lib->SFs()->Add("%TABLE_NAME%");
    AddTmpl(lib, "Lower", "a %table_name%;\r\nb");
    dlgGenCode preview(app.MainForm);
    preview.AddTmplLibs(*app.TmplLibs);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    Pick(preview, "Copy|Lower");
    preview.txtTmpl->selectAll();
    preview.txtTmpl->copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), "a %TABLE_NAME%;\r\nb");
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue255;")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\b\\i0\\ulnone\\strike0 %TABLE_NAME%")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\strike0 ;\\par\r\nb}")) << rtf.constData();
}

// A large template's preview takes its time: it is filled under the busy pointer.
TEST_F(GenCodeDialog, ThePreviewIsFilledUnderTheBusyPointer) {
    int fewestBusy = INT_MAX;
    QObject::connect(dlg->txtTmpl, &CodeView::textChanged, dlg.get(),
                     [&] { fewestBusy = qMin(fewestBusy, clsMousePointer::ActiveCount()); });
    Pick(*dlg, "Forms|Class");
    EXPECT_EQ(dlg->txtTmpl->toPlainText(), QStringLiteral("%TABLE_NAME%"));
    EXPECT_GT(fewestBusy, 0);
    EXPECT_LT(fewestBusy, INT_MAX);
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
}

// A close asked for (a signal) while the writer writes ends Generate Code
// after the writer's step: no window is filled with the text and nothing is
// said, as the work's end is no failure.
TEST_F(GenCodeCommand, ACloseAskedForWhileTheWriterWritesEndsTheWorkThere) {
    DateThenLoop(false);
    // The signal's handler asks for the interrupt in the middle of the writer's work.
    int asked = 0;
    app.CodeWriter->setClock([&asked] {
        ++asked;
        clsInterrupt::Ask();
        return QDate(2026, 12, 15);
    });
    Run([&](dlgGenCode& dlg) {
        Pick(dlg, "Forms|Class");
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    const bool stillAsked = clsInterrupt::Asked();
    clsInterrupt::Clear();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(stillAsked);   // for the close that follows
    EXPECT_TRUE(CodeWindows().isEmpty());
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.value(0).prompt.toStdString();
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
}

// Esc pressed while the writer writes stops Generate Code there, as a close
// does, but the work alone: no window and no file get a part of the text,
// nothing is said or logged, and the program is not asked to close.
TEST_F(GenCodeCommand, EscWhileTheWriterWritesStopsItThere) {
    DateThenLoop(true);
    QFile::remove(AppPaths::ErrorLogPath());
    // In the middle of the writer's work the user presses Esc in the program's
    // window; the writer goes on once the window has taken the key.
    std::atomic<int> dates{0};
    std::atomic<bool> taken{false};
    app.CodeWriter->setClock([&] {
        if (dates++ == 0) {
            taken = EscStopsTheWriter(app.MainForm);
        }
        return QDate(2026, 12, 15);
    });
    QString file;
    Run([&](dlgGenCode& dlg) {
        Pick(dlg, "Forms|Class");
        file = dlg.txtName->text();
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    EXPECT_TRUE(taken);
    EXPECT_EQ(dates, 1);
    EXPECT_FALSE(clsInterrupt::Asked());
    EXPECT_TRUE(CodeWindows().isEmpty());
    EXPECT_FALSE(file.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << file.toStdString();
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.value(0).prompt.toStdString();
    EXPECT_FALSE(QFileInfo::exists(AppPaths::ErrorLogPath()));
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);

    // The next Generate Code, from the explorer again, runs to its end.
    app.CodeWriter->setClock([] { return QDate(2026, 12, 15); });
    msgs.answers = {vbOK};
    QApplication::setActiveWindow(app.MainForm);
    explorer->tvwVexa->setFocus();
    QApplication::processEvents();
    Run([&](dlgGenCode& dlg) {
        Pick(dlg, "Forms|Class");
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    ASSERT_EQ(CodeWindows().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(file));
}

// Every text read on a thread of its own, as a text of millions of lines is:
// the dialog's trees are filled and its preview cleared before it is up,
// serving the events as they go, and the road from the template's choice to
// the code window runs as with any text.
TEST_F(GenCodeCommand, EveryTextReadAsideTheRoadToTheWindowRuns) {
    struct Aside {
        qsizetype was = CodeView::setAsideChars(0);
        ~Aside() { CodeView::setAsideChars(was); }
    } aside;
    auto lib = AddTmplLib("Forms");
    auto tmpl = AddTmpl(lib, "Class", "class %TABLE_NAME% {}\r\n");
    auto vexa = AddVexa("Sales", "Orders", 2);
    SelectInExplorer("Sales", "Orders");
    app.OutputWindow = true;
    app.OutputClipboard = false;
    app.OutputFile = false;
    Run([&](dlgGenCode& dlg) {
        EXPECT_TRUE(dlg.txtTmpl->toPlainText().isEmpty());
        Pick(dlg, "Forms|Class");
        EXPECT_EQ(dlg.txtTmpl->toPlainText(), QStringLiteral("class %TABLE_NAME% {}\n"));
        QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    });
    ASSERT_EQ(CodeWindows().size(), 1);
    EXPECT_EQ(CodeWindows()[0]->txtCode->toPlainText(),
              app.CodeWriter->GenCode(*lib->SFs(), *vexa, *tmpl).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
}

// A code folder that takes no new file: OK names the file and the reason,
// and the dialog stays open with the file box ready for another name.
TEST_F(GenCodeDialog, AFolderThatTakesNoFileIsSaidByNameAndTheFileBoxIsOffered) {
    const QString folder = dir.path() + "/closed";
    ASSERT_TRUE(QDir().mkpath(folder));
    ReadOnly closed(folder);
    if (!closed.Holds())
        GTEST_SKIP() << closed.Why().toStdString();
    Pick(*dlg, "Forms|Class");
    const QString path = folder + "/Orders.txt";
    dlg->txtName->setText(path);
    dlg->cmdAct[0]->setFocus();
    QTest::mouseClick(dlg->cmdAct[0], Qt::LeftButton);
    ASSERT_EQ(msgs.shown.size(), 1);
    const QString said = msgs.shown[0].prompt;
    EXPECT_TRUE(said.contains("The file " + path + " cannot be written: ")) << said.toStdString();
    EXPECT_TRUE(said.contains("Permission denied") || said.contains("Operation not permitted") ||
                said.contains("Read-only file system"))
        << said.toStdString();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->DlgCancel());
    EXPECT_TRUE(dlg->txtName->hasFocus());
    EXPECT_EQ(dlg->txtName->selectedText(), path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(GenCodeDialog, TypedNameStaysAndRefusedCharactersStayOut) {
    Pick(*dlg, "Forms|Class");
    dlg->txtName->setFocus();
    dlg->txtName->setText(dir.path() + "/x");
    dlg->txtName->end(false);
    QTest::keyClicks(dlg->txtName, "<a|b*");
    EXPECT_EQ(dlg->txtName->text(), dir.path() + "/xab");
    Pick(*dlg, "Forms|Insert: All");
    EXPECT_EQ(dlg->txtName->text(), dir.path() + "/xab");

    // Ctrl+V and the context menu's Paste both filter.
    dlg->txtName->setText("");
    dlg->txtName->setFocus();
    QGuiApplication::clipboard()->setText("a<b>c");
    QTest::keyClick(dlg->txtName, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dlg->txtName->text(), QStringLiteral("abc"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5), dlg->txtName->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dlg->txtName, &menuEvent);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    ASSERT_TRUE(menu);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().remove('&').startsWith("Paste"))
            paste = a;
    ASSERT_TRUE(paste);
    paste->trigger();
    menu->close();
    EXPECT_EQ(dlg->txtName->text(), QStringLiteral("abcabc"));
}

// Keys that only move the caret or the focus leave the default name to
// follow the template; typing, pasting, dropping or deleting makes it the
// user's own.
TEST_F(GenCodeDialog, OnlyAnEditMakesTheNameTheUsersOwn) {
    const QString cls = dir.path() + "/Orders - Class.txt", ins = dir.path() + "/Orders - Insert  All.txt";
    Pick(*dlg, "Forms|Class");
    QTest::mouseClick(dlg->txtName, Qt::LeftButton, {}, QPoint(5, 5));
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Home, Qt::Key_End, Qt::Key_Shift, Qt::Key_Control})
        QTest::keyClick(dlg->txtName, key);
    QTest::keyClick(dlg->txtName, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(dlg->txtName, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(dlg->txtName, Qt::Key_Tab);
    Pick(*dlg, "Forms|Insert: All");
    EXPECT_EQ(dlg->txtName->text(), ins);

    const std::vector<std::pair<const char*, std::function<void(QLineEdit*)>>> edits = {
        {"typed", [](QLineEdit* box) { QTest::keyClicks(box, "x"); }},
        {"pasted",
         [](QLineEdit* box) {
             QGuiApplication::clipboard()->setText("y");
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         }},
        {"deleted", [](QLineEdit* box) { QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Backspace, QStringLiteral("\b"), {}); }},
        {"dropped",
         [](QLineEdit* box) {
             QMimeData data;
             data.setText("z");
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(box, &enter);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(box, &drop);
         }},
    };
    for (const auto& [how, edit] : edits) {
        dlg = std::make_unique<dlgGenCode>(app.MainForm);
        dlg->AddTmplLibs(*app.TmplLibs);
        dlg->setVexaName("Orders");
        dlg->show();
        Pick(*dlg, "Forms|Class");
        ASSERT_EQ(dlg->txtName->text(), cls) << how;
        dlg->txtName->setFocus();
        dlg->txtName->end(false);
        edit(dlg->txtName);
        const QString own = dlg->txtName->text();
        EXPECT_NE(own, cls) << how;
        Pick(*dlg, "Forms|Insert: All");
        EXPECT_EQ(dlg->txtName->text(), own) << how;
    }
}

TEST_F(GenCodeDialog, BrowseTakesTheChosenFile) {
    dialogs->Answers.push_back({dir.path() + "/chosen.txt"});
    QTest::mouseClick(dlg->cmdAct[3], Qt::LeftButton);
    EXPECT_EQ(dlg->txtName->text(), dir.path() + "/chosen.txt");
    EXPECT_FALSE(dlg->OverwritePrompt());
    Pick(*dlg, "Forms|Class");
    EXPECT_EQ(dlg->txtName->text(), dir.path() + "/chosen.txt");
}

} // namespace
