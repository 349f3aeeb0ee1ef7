// The pictures of docs/: the program started as a user starts it, on a
// display of its own (make pictures runs this under Xvfb), showing the
// examples' workspace. Each case writes one or more PNG files into docs/.
//
// Not a test: nothing here checks the program. A case fails only when it
// cannot bring about the window it is to take.

#include "ExplorerFixture.h"
#include "ModalScript.h"

#include "clsApp.h"
#include "dlgAbout.h"
#include "dlgGenCode.h"
#include "dlgOptions.h"
#include "clsNameBox.h"
#include "frmWelcome.h"
#include "frmWizard.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Where the pictures go, and the examples they show.
const QString kDocs = QStringLiteral(QM_DOCS_DIR);
const QString kSources = QStringLiteral(QM_SOURCE_DIR);

class Pictures : public ExplorerFixture {
protected:
    Pictures() {
        // The database is named as a user in the sources' folder would see it.
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(kSources);
    }
    ~Pictures() override { QDir::setCurrent(m_oldDir); }

    mdfMain* Frame() const { return app.MainForm; }
    void Click(const char* id) {
        QApplication::processEvents();
        Frame()->tlbCodeGen_ToolClick(Frame()->tlbCodeGen->Tool(id));
    }
    // Lets the windows settle and paint before a picture is taken.
    static void Settle() {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QTest::qWait(15);
        }
    }
    static void Save(QWidget* w, const QString& name) { Save(w->grab().toImage(), name); }
    static void Save(const QImage& picture, const QString& name) {
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_TRUE(picture.save(kDocs + "/" + name)) << name.toStdString();
    }

    // The program at its first start, as large as the pictures show it.
    void StartSized(int width, int height) {
        Start();
        Frame()->resize(width, height);
        Frame()->move(40, 30);
        QApplication::setActiveWindow(Frame());
        Settle();
    }
    // File > Add > Open Access Database with the examples' database.
    void OpenExampleDatabase() {
        dlg->Answers.push_back({QStringLiteral("examples/fruit.mdb")});
        Click("ID_OpenAccessDatabase");
        ASSERT_EQ(app.DBs->Count(), 1);
    }
    // File > Open Workspace with the examples' workspace.
    void OpenExampleWorkspace() {
        dlg->Answers.push_back({kSources + "/examples/Fruit Shop.qmw"});
        Click("ID_OpenWorkSpace");
        ASSERT_EQ(app.DBs->Count(), 1);
    }
    static QTreeWidgetItem* Named(QTreeWidget* tree, const QString& text) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    // The database's tables, shown, with the first one open and selected.
    QTreeWidgetItem* ShowTables() {
        Explorer()->setSelectedTab(2);
        QTreeWidget* tree = Explorer()->tvwDB;
        QTreeWidgetItem* tables = Named(tree, QStringLiteral("Tables"));
        if (!tables)
            return nullptr;
        tables->parent()->setExpanded(true);
        Explorer()->tvwDBInteract(tables);
        tables->setExpanded(true);
        if (tables->childCount() == 0)
            return nullptr;
        QTreeWidgetItem* first = tables->child(0);
        Explorer()->tvwDBInteract(first);
        first->setExpanded(true);
        tree->setCurrentItem(first);
        return first;
    }
    // Selects a data object of the examples on the Data Objects tab.
    void SelectDataObject(const QString& name) {
        Explorer()->setSelectedTab(1);
        QTreeWidgetItem* item = Named(Explorer()->tvwVexa, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        Explorer()->tvwVexa->setCurrentItem(item);
    }

private:
    QString m_oldDir;
};

// The first start, and the explorer docked at the right and floating.
TEST_F(Pictures, MainWindowAndTheExplorer) {
    StartSized(1200, 800);
    Save(Frame(), "screenshot.png");

    OpenExampleDatabase();
    ASSERT_NE(ShowTables(), nullptr);
    Frame()->setDockSide(DockGeometry::SideRight);
    Settle();
    ASSERT_EQ(Frame()->DockSide(), DockGeometry::SideRight);
    Save(Frame(), "explorer-docked-right.png");

    // Dockable off, as its menu entry turns it: the explorer becomes a window among the documents.
    Frame()->tlbCodeGen->Tool("ID_Dockable")->Action()->trigger();
    Settle();
    ASSERT_FALSE(app.WorkspaceDocked);
    Explorer()->Window()->setGeometry(260, 40, 420, 520);
    Settle();
    Save(Frame(), "explorer-floating.png");
}

// The database tree with the properties of a table over it.
TEST_F(Pictures, DatabaseTreeAndProperties) {
    StartSized(1100, 720);
    OpenExampleDatabase();
    ASSERT_NE(ShowTables(), nullptr);
    Settle();
    ModalScript script;
    script.steps.push_back([&](QWidget* w) {
        Settle();
        QImage picture = Frame()->grab().toImage();
        QPainter painter(&picture);
        const QPoint at = Frame()->mapFromGlobal(w->mapToGlobal(QPoint(0, 0)));
        painter.drawPixmap(at.x() < 300 ? QPoint(420, 120) : at, w->grab());
        painter.end();
        Save(picture, "database-tree.png");
        static_cast<QDialog*>(w)->reject();
    });
    Explorer()->ShowDBProps();
}

// A data object of the examples in its editor.
TEST_F(Pictures, DataObjectEditor) {
    StartSized(760, 520);
    OpenExampleWorkspace();
    SelectDataObject(QStringLiteral("Fruit"));
    Click("ID_ViewDataObject");
    QMdiSubWindow* editor = Frame()->mdiArea->activeSubWindow();
    ASSERT_NE(editor, nullptr);
    editor->setGeometry(0, 0, 560, 440);
    Settle();
    Save(Frame(), "data-object-editor.png");
}

// Generate Code on a data object of the examples, and the code window it fills.
TEST_F(Pictures, GenerateCode) {
    StartSized(900, 640);
    OpenExampleWorkspace();
    SelectDataObject(QStringLiteral("Fruit"));
    ModalScript script;
    script.steps.push_back([&](QWidget* w) {
        auto* d = qobject_cast<dlgGenCode*>(w);
        ASSERT_NE(d, nullptr);
        QTreeWidgetItem* tmpl = Named(d->tvwTmpl, QStringLiteral("Qt Record Class"));
        ASSERT_NE(tmpl, nullptr);
        d->tvwTmpl->setCurrentItem(tmpl);
        d->chkOutPut[0]->setChecked(true);
        d->chkOutPut[1]->setChecked(false);
        d->chkOutPut[2]->setChecked(false);
        // The user's own Code folder, not this run's temporary one.
        d->txtName->setText(QStringLiteral("/home/user/.local/share/Quillmaker/Code/Fruit - Qt Record Class.txt"));
        Settle();
        Save(w, "generate-code-dialog.png");
        d->cmdAct[0]->click();
    });
    Click("ID_GenerateCode");
    Settle();
    ASSERT_NE(Frame()->mdiArea->activeSubWindow(), nullptr);
    Save(Frame(), "code-window.png");
}

// The Generate Code Wizard at its first step.
TEST_F(Pictures, Wizard) {
    StartSized(900, 640);
    OpenExampleWorkspace();
    frmWizard w(Frame());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Settle();
    Save(&w, "generate-code-wizard.png");
    w.close();
}

// Tools > Options, the welcome screen and the About box.
TEST_F(Pictures, OptionsWelcomeAndAbout) {
    Start();
    {
        dlgOptions options(Frame());
        options.SetSample(0, QFont("DejaVu Sans Mono", 10), 0);
        options.SetSample(1, QFont("DejaVu Sans Mono", 10), 0x800000);
        options.txtName[0]->setText("/home/user/.local/share/Quillmaker/Data");
        options.txtName[1]->setText("/home/user/.local/share/Quillmaker/Templates");
        options.txtName[2]->setText("/home/user/.local/share/Quillmaker/Code");
        options.tabOptions->setCurrentIndex(1);
        options.show();
        Settle();
        Save(&options, "options.png");
    }
    {
        frmWelcome welcome(Frame());
        welcome.show();
        Settle();
        Save(&welcome, "welcome.png");
    }
    {
        dlgAbout about(Frame());
        about.show();
        Settle();
        Save(&about, "about.png");
    }
}

} // namespace
