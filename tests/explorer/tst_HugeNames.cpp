// Text read from a file never sizes the main window. Libraries, a data object
// and a template whose names are one line of 8K characters, or hundreds of
// lines, are added into a normal and into a maximised window and opened in
// their editors: the window keeps its size and its state, also while a
// question is asked during a load (a box's event loop lays the window out, as
// the load's own beats may), the width it stores at the end is the one it
// had, and no menu of its menu bar is wider than the screen.

#include "ExplorerFixture.h"
#include "Global.h"
#include "clsStore.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

namespace {

const QString kLine = QString(1 << 13, u'W');                                  // one long line
const QString kLines = QStringLiteral("Many\r\nlines\r\n").repeated(300) + u'.';   // and many short ones

// The file `from` written as `to`, one value in it replaced; a library's
// list of files may end with one more.
void CopyWith(const QString& from, const QString& to, const QString& section, const QString& key,
              const QString& value, const QString& lastFile = {}) {
    clsStore in;
    in.StoreFile(from);
    in.LoadStore();
    clsStore out;
    out.StoreFile(to);
    int files = 0;
    in.ForEach([&](const QString& s, const QString& k, const QString& v) {
        out.WriteValue(s, k, s == section && k == key ? value : v);
        files += s == "LIBRARY" && k.startsWith("FILE");
    });
    if (!lastFile.isEmpty())
        out.WriteValue("LIBRARY", QStringLiteral("FILE%1").arg(files + 1), lastFile);
    out.SaveStore();
}

class HugeNames : public ExplorerFixture, public ::testing::WithParamInterface<bool> {
protected:
    void Click(const char* id) {
        QApplication::processEvents();
        app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id));
        Flush();
        QApplication::processEvents();
    }
    // The item opened in its editor from the explorer's tree, by Enter on its node.
    void Open(clsKeyedTree* tree, int tab, const QString& key) {
        QTreeWidgetItem* node = tree->Find(key);
        ASSERT_NE(node, nullptr);
        QApplication::setActiveWindow(app.MainForm);
        Explorer()->setSelectedTab(tab);
        tree->setCurrentItem(node);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Return);
        QApplication::processEvents();
    }
    QString Stored(const QString& key) const { return env.Ini()->value(key).toString(); }
};

TEST_P(HugeNames, NeverSizeTheMainWindow) {
    const bool maximised = GetParam();
    Start();
    for (const QFileInfo& f : QDir(QStringLiteral(QM_EXAMPLES)).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(f.filePath(), P(f.fileName())));
    CopyWith(P("Starter Templates.qtl"), P("wide.qtl"), "LIBRARY", "NAME", kLine, "gone.qmt");
    CopyWith(P("Qt Record Class.qmt"), P("Qt Record Class.qmt"), "TEMPLATE", "NAME", kLines);
    CopyWith(P("Fruit Shop.qol"), P("tall.qol"), "LIBRARY", "NAME", kLines, "gone.qmd");
    CopyWith(P("Fruit.qmd"), P("Fruit.qmd"), "DATAOBJECT", "NAME", kLine);

    mdfMain* frame = app.MainForm;
    QApplication::setActiveWindow(frame);
    if (maximised)
        frame->showMaximized();
    QApplication::processEvents();
    ASSERT_EQ(frame->isMaximized(), maximised);
    const QSize before = frame->size();
    const QString storedWidth = Stored("Position/MainWidth");
    // Each library names an item file that is not there: the load asks
    // whether to go on, and the answer is Yes once the window has been laid
    // out with what the load shows meanwhile. The questions at the end are
    // answered No.
    QList<QSize> sizesAsked;
    QStringList prompts;
    SetMsgBoxResponder([&](const QString& prompt, int, const QString&) {
        prompts << prompt.left(80);
        if (!prompt.contains("continue loading"))
            return int(vbNo);
        QApplication::processEvents();
        sizesAsked << frame->size();
        return int(vbYes);
    });

    dlg->Answers.push_back({P("wide.qtl")});
    Click("ID_ExistTemplateLibrary");
    dlg->Answers.push_back({P("tall.qol")});
    Click("ID_ExistDataObjectLibrary");
    ASSERT_EQ(sizesAsked.size(), 2) << prompts.join('|').toStdString();
    EXPECT_EQ(sizesAsked, QList<QSize>({before, before}));
    Open(Explorer()->tvwTmpl, 3, kLine + u'|' + kLines);
    Open(Explorer()->tvwVexa, 1, kLines + u'|' + kLine);
    QList<QMdiSubWindow*> editors = frame->mdiArea->subWindowList();
    editors.removeAll(Explorer()->Window());
    ASSERT_EQ(editors.size(), 2);
    for (QMdiSubWindow* w : editors)
        w->showMaximized();
    QApplication::processEvents();

    EXPECT_EQ(frame->size(), before);
    EXPECT_EQ(frame->isMaximized(), maximised);
    const QRect screen = frame->screen()->availableGeometry();
    EXPECT_LE(frame->minimumSizeHint().width(), screen.width());
    EXPECT_LE(frame->statusBar()->sizeHint().height(), frame->statusBar()->fontMetrics().height() * 3);
    for (QAction* a : frame->menuBar()->actions()) {
        if (QMenu* menu = a->menu()) {
            EXPECT_LE(menu->sizeHint().width(), screen.width()) << a->text().toStdString();
        }
    }

    ASSERT_TRUE(Close()) << prompts.join('|').toStdString();
    EXPECT_EQ(Stored("Position/MainWidth"),
              maximised ? storedWidth : QString::number(Global::PixelsToTwipsX(before.width())));
}

INSTANTIATE_TEST_SUITE_P(Window, HugeNames, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Maximised" : "Normal"; });

} // namespace
