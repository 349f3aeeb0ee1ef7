// The shared tools follow the document windows: none left means no edit or
// find tool, and a template that gets the focus back from a modal box has its
// own tools again, with the explorer docked or floating.
#include "ExplorerFixture.h"
#include "FindDialogs.h"
#include "ShowModal.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "dlgAbout.h"
#include "mdcTmpl.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

class WindowToolStates : public ExplorerFixture {
protected:
    mdfMain* Frame() const { return app.MainForm; }
    TRTool* Tool(const char* id) const { return Frame()->tlbCodeGen->Tool(id); }
    void Click(const char* id) { Frame()->tlbCodeGen_ToolClick(Tool(id)); }
    bool On(const char* id) const { return Tool(id)->Enabled(); }

    void StartWithTemplate() {
        Start();
        QApplication::setActiveWindow(Frame());
        QGuiApplication::clipboard()->setText("clip");
        lib = std::make_shared<clsTmplLib>();
        lib->setName("Forms");
        lib->NewTmpl("Orders");
        tmpl = lib->Tmpls()->Item("Orders");
        tmpl->setText("alpha beta");
        w = mdcTmpl::OpenNew(lib, tmpl);
        QApplication::processEvents();
        QTest::mouseClick(w->txtTmpl->viewport(), Qt::LeftButton, {}, {5, 5});
        ASSERT_EQ(QApplication::focusWidget(), w->txtTmpl);
    }

    std::shared_ptr<clsTmplLib> lib;
    std::shared_ptr<clsTmpl> tmpl;
    QPointer<mdcTmpl> w;
};

const char* const kTextTools[] = {"ID_Paste", "ID_Find", "ID_Replace", "ID_SelectAll"};

} // namespace

TEST_F(WindowToolStates, ClosingTheLastDocumentWindowTakesTheEditAndFindToolsAway) {
    StartWithTemplate();
    ASSERT_TRUE(app.WorkspaceDocked);
    for (const char* id : kTextTools)
        EXPECT_TRUE(On(id)) << id;
    w->Window()->close();
    QApplication::processEvents();
    Flush();
    ASSERT_TRUE(w.isNull());
    for (const char* id : kTextTools)
        EXPECT_FALSE(On(id)) << id;
    Click("ID_Find");
    EXPECT_EQ(FindDialogs::FindDialog(), nullptr);
}

TEST_F(WindowToolStates, AfterAModalBoxTheTemplateWithTheFocusHasItsToolsWithTheExplorerFloating) {
    StartWithTemplate();
    Tool("ID_Dockable")->Action()->trigger();   // off: the explorer floats among the documents
    ASSERT_FALSE(app.WorkspaceDocked);
    Frame()->mdiArea->setActiveSubWindow(w->Window());
    QTest::mouseClick(w->txtTmpl->viewport(), Qt::LeftButton, {}, {5, 5});
    ASSERT_EQ(QApplication::focusWidget(), w->txtTmpl);

    // Help > About shown for real, activated as a window manager would, then OK.
    SetModalResponder({});
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<dlgAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QApplication::setActiveWindow(d);
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    Click("ID_About");
    QApplication::processEvents();

    EXPECT_EQ(QApplication::focusWidget(), w->txtTmpl);
    for (const char* id : kTextTools)
        EXPECT_TRUE(On(id)) << id;
    QTest::sendKeyEvent(QTest::Click, Frame()->windowHandle(), Qt::Key_F, "\x06", Qt::ControlModifier);
    EXPECT_NE(FindDialogs::FindDialog(), nullptr);
}
