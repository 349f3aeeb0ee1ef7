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
    Q_INVOKABLE bool CloseAllLibraryWindows(QString name) {
        asked << name;
        return windowsClose;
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

} // namespace

#include "tst_LibraryWindows.moc"
