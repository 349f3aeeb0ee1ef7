// Closing a library and saving all while its editor windows may refuse to
// close: an explorer whose library windows answer from a script.

#include "ExplorerFixture.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"

namespace {

class ScriptedExplorer : public mdcCodeGen {
    Q_OBJECT
public:
    using mdcCodeGen::mdcCodeGen;
    // Whether the library's windows close; every call is kept.
    bool windowsClose = true;
    QStringList asked;
    bool CloseAllLibraryWindows(qint32 kind, QString name) override {
        Q_UNUSED(kind);
        asked << name;
        return windowsClose;
    }
    // The item members the tree events hand on to.
    void DisplayVexa(QString lib, QString name) override { asked << "Display " + lib + "|" + name; }
    bool RenameVexa(bool cancel, QString newName) override {
        asked << "Rename " + newName;
        return cancel;
    }
};

class LibraryWindows : public ExplorerFixture {
protected:
    void SetUp() override {
        Start();
        explorer = new ScriptedExplorer(app.MainForm);
        explorer->Form_Load();
        app.Explorer = explorer;
        AnswerPrompt("Sales");
        explorer->NewVexaLib();
    }
    ScriptedExplorer* explorer = nullptr;
};

TEST_F(LibraryWindows, AWindowThatRefusesKeepsTheLibraryOpenAndChanged) {
    explorer->windowsClose = false;
    box.answers = {vbNo};
    explorer->CloseVexaLib();
    EXPECT_EQ(explorer->asked, QStringList({"Sales"}));
    ASSERT_NE(app.VexaLibs->Item("Sales"), nullptr);
    EXPECT_TRUE(app.VexaLibs->Item("Sales")->Dirty());
    EXPECT_NE(explorer->tvwVexa->Find("Sales"), nullptr);

    // Saving all stops there too, asking nothing about the library.
    box.shown.clear();
    EXPECT_FALSE(explorer->SaveAll());
    EXPECT_TRUE(box.shown.isEmpty());
    EXPECT_FALSE(explorer->CloseAll());
    EXPECT_EQ(app.VexaLibs->Count(), 1);

    explorer->windowsClose = true;
    box.answers = {vbNo};
    explorer->CloseVexaLib();
    EXPECT_EQ(app.VexaLibs->Count(), 0);
    EXPECT_EQ(explorer->tvwVexa->Find("Sales"), nullptr);
}

TEST_F(LibraryWindows, EnterAndLabelEditsGoToTheItemMembers) {
    app.VexaLibs->Item("Sales")->NewVexa("Orders");
    clsKeyedTree* tree = explorer->tvwVexa;
    tree->Add(tree->Find("Sales"), "Sales|Orders", "Orders", 16);
    app.WorkspaceDocked = false;   // this explorer floats in its own window
    explorer->ShowWorkSpace();
    explorer->setSelectedTab(1);

    tree->SelectNode(tree->Find("Sales|Orders"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    QTest::keyClick(tree, Qt::Key_F2);
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "5a");
    QTest::keyClick(editor, Qt::Key_Return);   // the edit ends on the next turn of the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(explorer->asked, QStringList({"Display Sales|Orders", "Rename 5a"}));
    EXPECT_EQ(tree->Find("Sales|Orders")->text(0), "5a");   // the rename did not cancel
    EXPECT_TRUE(box.shown.isEmpty());
}

} // namespace

#include "tst_LibraryWindows.moc"
