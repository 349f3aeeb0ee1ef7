// The main road through the dispatcher as a user walks it: an Access file
// opened, a data object built by dropping a table on it, a template written,
// the workspace saved, code generated to a file, and the workspace closed and
// opened again.

#include "ExplorerFixture.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsGenCode.h"
#include "clsRichTextBox.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaFld.h"
#include "clsVexaLib.h"
#include "clsDB.h"
#include "colDBs.h"
#include "colTmplLibs.h"
#include "colTmpls.h"
#include "colVexaFlds.h"
#include "colVexaLibs.h"
#include "colVexas.h"
#include "dlgGenCode.h"
#include "clsHelp.h"
#include "dlgAbout.h"
#include "dlgDataTypeTrans.h"
#include "dlgFind.h"
#include "dlgMoreWindows.h"
#include "dlgODBC.h"
#include "dlgOptions.h"
#include "dlgPassword.h"
#include "dlgProps.h"
#include "dlgReplace.h"
#include "dlgSelPrint.h"
#include "dlgSysInfo.h"
#include "dlgTip.h"
#include "frmHelp.h"
#include "frmWelcome.h"
#include "frmWizard.h"
#include "mdcCode.h"
#include "clsPrinter.h"
#include "mdcTmpl.h"
#include "mdcVexa.h"
#include "TRMenu.h"
#include "TREntry.h"
#include "ShowModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLibraryInfo>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextEdit>
#include <QSet>
#include <memory>
#include <QTreeWidgetItemIterator>
#include <functional>

namespace {

class MainRoad : public ExplorerFixture {
protected:
    // Any modal window the road does not expect is recorded and closed, so that a step that asks is seen.
    // It is closed once it has stood through a whole tick: a window the road's script drives is taken at
    // the first pass of the events after it comes up, and the tick may come in that same pass.
    MainRoad() {
        watchdog.setInterval(300);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w == standing) {
                unexpected << QString::fromLatin1(w->metaObject()->className()) + ":" + w->windowTitle();
                w->close();
                w = nullptr;
            }
            standing = w;
        });
        watchdog.start();
    }
    QTimer watchdog;
    QPointer<QWidget> standing;   // the modal window the last tick saw
    QStringList unexpected;
    void Click(const char* id) { app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id)); }
    // The next name prompt answered, then the command.
    void Named(const char* id, const QString& name) {
        QTimer::singleShot(0, [name] {
            QWidget* d = QApplication::activeModalWidget();
            auto* box = d ? d->findChild<QLineEdit*>("txtName") : nullptr;
            if (!box)
                return;
            box->selectAll();
            QTest::keyClicks(box, name);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdAct0"), Qt::LeftButton);
        });
        Click(id);
    }
    // File > Save with the editor's window active.
    void SaveActive(QMdiSubWindow* sub) {
        QApplication::setActiveWindow(app.MainForm);
        app.MainForm->mdiArea->setActiveSubWindow(sub);
        QApplication::processEvents();
        EXPECT_TRUE(app.MainForm->tlbCodeGen->Tool("ID_Save")->Enabled());
        Click("ID_Save");
    }
    static QTreeWidgetItem* Node(QTreeWidget* tree, const QString& key) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }
    static void Select(QTreeWidget* tree, const QString& key) {
        QTreeWidgetItem* node = Node(tree, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->setCurrentItem(node);
    }
    template <typename W>
    W* Editor() {
        Flush();
        for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        return nullptr;
    }
    // Drags a table of the open database onto the data-object editor, below its last row.
    void DropTable(mdcVexa* w, const QString& db, const QString& table) {
        QTreeWidget* tree = Explorer()->tvwDB;
        QTreeWidgetItem* category = Node(tree, db + "|Tables");
        ASSERT_NE(category, nullptr);
        Explorer()->tvwDBInteract(category);
        Select(tree, db + "|Tables|" + table);
        Explorer()->setDragging(true);
        w->lvwVexa_DragDrop(tree, QPoint(5, w->lvwVexa->viewport()->height() - 2));
    }
    // Generate Code for the data object selected in the explorer, with the template picked in the dialog.
    void Generate(const QString& vexaKey, const QString& tmplKey) {
        QApplication::setActiveWindow(app.MainForm);
        Explorer()->setSelectedTab(1);
        Select(Explorer()->tvwVexa, vexaKey);
        Explorer()->tvwVexa->setFocus();
        QApplication::processEvents();
        bool reached = false;
        // The script looks in at each pass of the events until the dialog is
        // up: the dialog fills its trees under the busy pointer, and what
        // serves the events meanwhile would find no dialog.
        QTimer script;
        QObject::connect(&script, &QTimer::timeout, [&] {
            auto* d = qobject_cast<dlgGenCode*>(QApplication::activeModalWidget());
            if (!d)
                return;
            script.stop();
            reached = true;
            QTreeWidgetItem* node = d->tvwTmpl->Find(tmplKey);
            if (!node)
                return d->close(), void();
            d->tvwTmpl->setCurrentItem(node);
            QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
        });
        script.start(0);
        Click("ID_GenerateCode");
        EXPECT_TRUE(reached) << tmplKey.toStdString();
    }
    QString CallsText() const {
        QStringList out;
        for (const auto& c : dlg->Calls)
            out << c.DialogTitle;
        return out.join('|');
    }
    static QByteArray Bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A field loop, a key-field loop, a name format and a WHERE loop.
const QString kTemplate = QStringLiteral(
    "public class %TABLE_NAME%\r\n{\r\n%FOR_EACH_FLD%    public %FLD_TYPE% %FLD_NAME%;\r\n%END_FOR%}\r\n"
    "-- keys:%FOR_EACH_PK_FLD% %PK_FLD_NAME%%END_FOR%\r\n"
    "-- %TABLE_NAME%%UCASE%\r\n"
    "WHERE%FOR_EACH_WHERE_CLAUSE% %WHERE_LEFT_COLUMN% %WHERE_OPERATOR% %WHERE_RIGHT_COLUMN%%END_FOR%\r\n");

TEST_F(MainRoad, FromAnAccessFileToGeneratedCodeAndBack) {
    Start();
    OpenFruitCopy();
    if (HasFatalFailure())
        return;
    const QString db = app.DBs->Item(1)->Name();

    Named("ID_NewDataObjectLibrary", "Sales");
    Select(Explorer()->tvwVexa, "Sales");
    Named("ID_NewDataObject", "Fruit");
    mdcVexa* vexaEditor = Editor<mdcVexa>();
    ASSERT_NE(vexaEditor, nullptr);
    DropTable(vexaEditor, db, "Fruit");
    ASSERT_FALSE(vexaEditor->ListItems().empty());
    dlg->Answers.push_back({P("Fruit.qmd")});
    SaveActive(vexaEditor->SubWindow());
    auto vexa = app.VexaLibs->Item("Sales")->Vexas()->Item("Fruit");
    ASSERT_GT(vexa->VexaFlds()->Count(), 0);

    Named("ID_NewTemplateLibrary", "Forms");
    Select(Explorer()->tvwTmpl, "Forms");
    Named("ID_NewTemplate", "Class");
    mdcTmpl* tmplEditor = Editor<mdcTmpl>();
    ASSERT_NE(tmplEditor, nullptr);
    tmplEditor->ReplaceText(kTemplate);
    dlg->Answers.push_back({P("Class.qmt")});
    SaveActive(qobject_cast<QMdiSubWindow*>(tmplEditor->parentWidget()));
    auto tmpl = app.TmplLibs->Item("Forms")->Tmpls()->Item("Class");
    EXPECT_TRUE(tmpl->Text().contains("%FOR_EACH_WHERE_CLAUSE%"));

    dlg->Answers.push_back({P("Sales.qol")});
    dlg->Answers.push_back({P("Forms.qtl")});
    dlg->Answers.push_back({P("Work.qmw")});
    Click("ID_SaveWorkSpace");
    EXPECT_EQ(app.WorkspaceFile, P("Work.qmw"));
    EXPECT_FALSE(app.WorkspaceDirty);

    app.OutputWindow = false;
    app.OutputClipboard = false;
    app.OutputFile = true;
    app.CodeDir = Dir();
    box.answers = {vbOK};
    Generate("Sales|Fruit", "Forms|Class");
    const QString expected = app.CodeWriter->GenCode(*app.TmplLibs->Item("Forms")->SFs(), *vexa, *tmpl);
    EXPECT_FALSE(expected.isEmpty());
    // The smart fields were expanded: the class is named after the table, every field has its line,
    // the key and the name format are filled in (one table: no WHERE clause to loop over).
    EXPECT_TRUE(expected.startsWith(QStringLiteral("public class Fruit\r\n"))) << expected.toStdString();
    for (int i = 1; i <= vexa->VexaFlds()->Count(); ++i)
        EXPECT_TRUE(expected.contains(" " + vexa->VexaFlds()->Item(i)->FieldName() + ";")) << i;
    EXPECT_TRUE(expected.contains(QStringLiteral("-- keys: Fruit\r\n-- FRUIT\r\n"))) << expected.toStdString();
    EXPECT_EQ(Bytes(P("Fruit - Class.txt")), expected.toUtf8());

    const QString text = tmpl->Text();
    QStringList fields;
    for (int i = 1; i <= vexa->VexaFlds()->Count(); ++i)
        fields << vexa->VexaFlds()->Item(i)->Name();
    const QString where = vexa->WhereClause();

    Click("ID_NewWorkSpace");
    EXPECT_EQ(app.VexaLibs->Count(), 0);
    EXPECT_EQ(app.DBs->Count(), 0);
    dlg->Answers.push_back({P("Work.qmw")});
    Click("ID_OpenWorkSpace");
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList{"Sales"});
    EXPECT_EQ(Libraries(Explorer()->tvwTmpl), QStringList{"Forms"});
    EXPECT_EQ(app.DBs->Count(), 1);
    auto vexa2 = app.VexaLibs->Item("Sales")->Vexas()->Item("Fruit");
    ASSERT_NE(vexa2, nullptr) << CallsText().toStdString();
    QStringList fields2;
    for (int i = 1; i <= vexa2->VexaFlds()->Count(); ++i)
        fields2 << vexa2->VexaFlds()->Item(i)->Name();
    EXPECT_EQ(fields2, fields);
    EXPECT_EQ(vexa2->WhereClause(), where);
    auto tmpl2 = app.TmplLibs->Item("Forms")->Tmpls()->Item("Class");
    ASSERT_NE(tmpl2, nullptr);
    EXPECT_EQ(tmpl2->Text(), text);
    EXPECT_EQ(app.CodeWriter->GenCode(*app.TmplLibs->Item("Forms")->SFs(), *vexa2, *tmpl2), expected);
    EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
    EXPECT_EQ(dlg->Answers.size(), 0u);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('|').toStdString();
}

// The examples folder as a user finds it: opened from File > Open Workspace
// wherever it was copied to, every data object with every template gives the
// code shown beside this test; the SQL runs in SQLite, the C++ compiles, and a
// data object can still be changed and saved against the database beside it.
TEST_F(MainRoad, TheExamplesOpenAndGenerateWorkingCode) {
    Start();
    const QString folder = P("my examples");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QFileInfo& f : QDir(QStringLiteral(QM_EXAMPLES)).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(f.filePath(), folder + "/" + f.fileName())) << f.fileName().toStdString();
    dlg->Answers.push_back({folder + "/Fruit Shop.qmw"});
    Click("ID_OpenWorkSpace");
    ASSERT_EQ(app.DBs->Count(), 1);
    EXPECT_EQ(app.DBs->Item(1)->Name(), folder + "/fruit.mdb");
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList{"Fruit Shop"});
    EXPECT_EQ(Libraries(Explorer()->tvwTmpl), QStringList{"Starter Templates"});

    const QStringList objects = {"Fruit", "Dried", "Fruit Salad"};
    const QStringList templates = {"Qt Record Class", "Insert Function", "Create Table Script"};
    const QString out = P("code");
    ASSERT_TRUE(QDir().mkpath(out));
    app.OutputWindow = false;
    app.OutputClipboard = false;
    app.OutputFile = true;
    app.CodeDir = out;
    for (const QString& o : objects)
        for (const QString& t : templates) {
            box.answers = {vbOK};
            Generate("Fruit Shop|" + o, "Starter Templates|" + t);
            const QString name = o + " - " + t + ".txt";
            EXPECT_EQ(Bytes(out + "/" + name), Bytes(QStringLiteral(QM_EXAMPLES_CODE "/") + name))
                << name.toStdString();
        }
    EXPECT_EQ(box.shown.size(), 9u) << Prompts().join('|').toStdString();
    box.shown.clear();

    // The scripts make the tables in SQLite, and a row goes into each.
    {
        auto db = QSqlDatabase::addDatabase("QSQLITE", "examples");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& o : objects) {
            const QString script = QString::fromUtf8(Bytes(out + "/" + o + " - Create Table Script.txt"));
            EXPECT_TRUE(q.exec(script)) << o.toStdString() << ": " << q.lastError().text().toStdString();
            const QString table = o.contains(' ') ? "[" + o + "]" : o;
            EXPECT_TRUE(q.exec("INSERT INTO " + table + " (Fruit) VALUES ('Fig')")) << q.lastError().text().toStdString();
        }
        EXPECT_TRUE(q.exec("SELECT count(*) FROM [Fruit Salad] JOIN Fruit USING (Fruit)") && q.next() &&
                    q.value(0).toInt() == 1);
    }
    QSqlDatabase::removeDatabase("examples");

    // The C++ of each table compiles against Qt.
    QString source = "#include <QSqlQuery>\n";
    for (const QString& o : objects)
        source += QString::fromUtf8(Bytes(out + "/" + o + " - Qt Record Class.txt")).remove("#pragma once") +
                  QString::fromUtf8(Bytes(out + "/" + o + " - Insert Function.txt"));
    QFile cpp(P("examples.cpp"));
    ASSERT_TRUE(cpp.open(QIODevice::WriteOnly));
    cpp.write(source.toUtf8());
    cpp.close();
    const QString qt = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    QProcess cxx;
    cxx.setProcessChannelMode(QProcess::MergedChannels);
    cxx.start(QStringLiteral(QM_CXX), {"-std=c++17", "-fPIC", "-fsyntax-only", "-I" + qt, "-I" + qt + "/QtCore",
                                       "-I" + qt + "/QtSql", cpp.fileName()});
    ASSERT_TRUE(cxx.waitForFinished(120000));
    EXPECT_EQ(cxx.exitCode(), 0) << cxx.readAll().toStdString();

    // A data object is changed against the database it was made from: the
    // Dried table's field joins Fruit Salad's, and the file keeps both.
    Explorer()->setSelectedTab(1);
    Select(Explorer()->tvwVexa, "Fruit Shop|Fruit Salad");
    Explorer()->tvwVexa->setFocus();
    Click("ID_ViewDataObject");
    mdcVexa* editor = Editor<mdcVexa>();
    ASSERT_NE(editor, nullptr);
    DropTable(editor, app.DBs->Item(1)->Name(), "Dried");
    EXPECT_EQ(editor->ListItems().size(), 2u);
    SaveActive(editor->SubWindow());
    EXPECT_EQ(app.VexaLibs->Item("Fruit Shop")->Vexas()->Item("Fruit Salad")->VexaFlds()->Count(), 2);
    EXPECT_TRUE(Bytes(folder + "/Fruit Salad.qmd").contains("Name=Dried.Fruit"));
    EXPECT_TRUE(box.shown.empty()) << Prompts().join('|').toStdString();
    EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('|').toStdString();
}


// A new user on a fresh account takes every place and name the program
// offers: the data object and the template are saved where the save dialogs
// point, and code goes to the file the Generate Code dialog proposes, also for
// a table whose name holds a "/". Nothing asks, nothing fails.
TEST_F(MainRoad, AFreshAccountTakesEveryPlaceOffered) {
    const QString home = env.DataFolder();
    for (const char* folder : {"/Data", "/Templates", "/Code"})
        ASSERT_FALSE(QFileInfo::exists(home + folder));
    Start();
    OpenFruitCopy();
    if (HasFatalFailure())
        return;
    const QString db = app.DBs->Item(1)->Name();
    // The save dialogs are answered with the very name they offer.
    const auto acceptOffered = [this](const QString& expected) {
        dlg->Answers.push_back({expected});
        return dlg->Calls.size();
    };

    Named("ID_NewDataObjectLibrary", "Sales");
    Select(Explorer()->tvwVexa, "Sales");
    Named("ID_NewDataObject", "Fruit");
    mdcVexa* vexaEditor = Editor<mdcVexa>();
    ASSERT_NE(vexaEditor, nullptr);
    DropTable(vexaEditor, db, "Fruit");
    qsizetype call = acceptOffered(home + "/Data/Fruit.qmd");
    SaveActive(vexaEditor->SubWindow());
    ASSERT_GT(dlg->Calls.size(), call);
    EXPECT_EQ(dlg->Calls[call].FileName, home + "/Data/Fruit.qmd");
    EXPECT_TRUE(QFileInfo(home + "/Data/Fruit.qmd").isFile());
    EXPECT_FALSE(vexaEditor->Dirty());

    Named("ID_NewTemplateLibrary", "Forms");
    Select(Explorer()->tvwTmpl, "Forms");
    Named("ID_NewTemplate", "Class");
    mdcTmpl* tmplEditor = Editor<mdcTmpl>();
    ASSERT_NE(tmplEditor, nullptr);
    tmplEditor->ReplaceText(kTemplate);
    call = acceptOffered(home + "/Templates/Class.qmt");
    SaveActive(qobject_cast<QMdiSubWindow*>(tmplEditor->parentWidget()));
    ASSERT_GT(dlg->Calls.size(), call);
    EXPECT_EQ(dlg->Calls[call].FileName, home + "/Templates/Class.qmt");
    EXPECT_TRUE(QFileInfo(home + "/Templates/Class.qmt").isFile());

    // Generate Code with the file box ticked and the proposed name kept.
    QStringList offered;
    const auto generate = [&] {
        QTimer script;   // looks in until the dialog is up, as in Generate
        QObject::connect(&script, &QTimer::timeout, [&] {
            auto* d = qobject_cast<dlgGenCode*>(QApplication::activeModalWidget());
            if (!d)
                return;
            script.stop();
            if (!d->chkOutPut[2]->isChecked())
                d->chkOutPut[2]->click();
            d->tvwTmpl->setCurrentItem(d->tvwTmpl->Find("Forms|Class"));
            offered << d->txtName->text();
            QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
            if (d->isVisible())   // refused: the road stops here
                d->close();
        });
        script.start(0);
        Click("ID_GenerateCode");
    };
    QApplication::setActiveWindow(app.MainForm);
    Explorer()->setSelectedTab(1);
    Select(Explorer()->tvwVexa, "Sales|Fruit");
    Explorer()->tvwVexa->setFocus();
    QApplication::processEvents();
    generate();

    // From the database tree: the table "Muffin/Bread".
    QApplication::setActiveWindow(app.MainForm);
    Explorer()->setSelectedTab(2);
    Explorer()->tvwDBInteract(Node(Explorer()->tvwDB, db + "|Tables"));
    Select(Explorer()->tvwDB, db + "|Tables|Muffin/Bread");
    Explorer()->tvwDB->setFocus();
    QApplication::processEvents();
    generate();

    const QStringList files = {home + "/Code/Fruit - Class.txt", home + "/Code/Tables Muffin Bread - Class.txt"};
    EXPECT_EQ(offered, files);
    for (const QString& f : files)
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
    QStringList said;
    for (const QString& f : files)
        said << "Generated Code has been saved to '" + f + "'";
    EXPECT_EQ(Prompts(), said);
    EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('|').toStdString();
}

} // namespace

// A new data object and a new template: the editor opens, is the Window menu's
// checked first entry, and its first-use tip follows. The frame's activation
// when the dialogs have closed leaves it so, with the explorer docked or floating.
TEST_F(MainRoad, ANewItemsEditorIsListedFirstAndItsTipFollows) {
    for (const bool docked : {true, false}) {
        SCOPED_TRACE(docked ? "docked" : "floating");
        env.Ini()->setValue("Position/Docked", docked ? "True" : "False");
        Start();
        QStringList tips;
        SetModalResponder([&tips](QDialog& d) {
            if (d.inherits("dlgTip"))
                tips << d.windowTitle();
            d.reject();
            return int(QDialog::Rejected);
        });
        TRMenu* windows = app.MainForm->tlbCodeGen->Menu("ID_mnuWindow");
        auto first = [&] {
            // The window system gives the frame back its activation.
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(app.MainForm);
            QCoreApplication::processEvents();
            return windows->Item("ID_WIN1")->Caption();
        };

        Named("ID_NewDataObjectLibrary", "Sales");
        Select(Explorer()->tvwVexa, "Sales");
        tips.clear();
        Named("ID_NewDataObject", "Fruit");
        mdcVexa* vexaEditor = Editor<mdcVexa>();
        ASSERT_NE(vexaEditor, nullptr);
        EXPECT_EQ(tips, QStringList{"New Data Object Tip"});
        EXPECT_EQ(first(), "&1 " + vexaEditor->WindowName());
        EXPECT_TRUE(windows->Item("ID_WIN1")->Action()->isChecked());

        Named("ID_NewTemplateLibrary", "Forms");
        Select(Explorer()->tvwTmpl, "Forms");
        tips.clear();
        Named("ID_NewTemplate", "Class");
        mdcTmpl* tmplEditor = Editor<mdcTmpl>();
        ASSERT_NE(tmplEditor, nullptr);
        EXPECT_EQ(tips, QStringList{"New Template Tip"});
        EXPECT_EQ(first(), "&1 " + tmplEditor->WindowName());
        SetModalResponder({});
        app.Abandon();
        Flush();
    }
}

// Window > Cascade over a data-object editor and two template editors: each
// window keeps a usable size inside the documents area, each a step further.
TEST_F(MainRoad, CascadedEditorsKeepAUsableSize) {
    Start();
    app.MainForm->resize(1000, 750);
    Named("ID_NewDataObjectLibrary", "Sales");
    Select(Explorer()->tvwVexa, "Sales");
    Named("ID_NewDataObject", "Fruit");
    Named("ID_NewTemplateLibrary", "Forms");
    Select(Explorer()->tvwTmpl, "Forms");
    Named("ID_NewTemplate", "Class");
    Select(Explorer()->tvwTmpl, "Forms");
    Named("ID_NewTemplate", "Insert");
    QList<QMdiSubWindow*> editors;
    for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
        if (qobject_cast<mdcVexa*>(sub->widget()) || qobject_cast<mdcTmpl*>(sub->widget()))
            editors << sub;
    ASSERT_EQ(editors.size(), 3);

    Click("ID_Cascade");
    QApplication::processEvents();
    const QRect area = app.MainForm->mdiArea->viewport()->rect();
    QSet<int> lefts, tops;
    for (QMdiSubWindow* sub : editors) {
        const QRect r = sub->geometry();
        SCOPED_TRACE(sub->windowTitle().toStdString());
        EXPECT_GE(r.width(), area.width() * 2 / 3);
        EXPECT_GE(r.height(), area.height() * 2 / 3);
        EXPECT_TRUE(area.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_GT(sub->widget()->height(), r.height() / 2);   // more than a title bar
        lefts << r.left();
        tops << r.top();
    }
    EXPECT_EQ(lefts.size(), 3);
    EXPECT_EQ(tops.size(), 3);
}

namespace {

// Every context number a widget of `root` carries opens a page of the help,
// and the widget answers What's This with it. The numbers seen go to `seen`.
void ExpectEveryContextHasAPage(const QWidget* root, QSet<qint32>& seen) {
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        const qint32 context = clsHelp::HelpContext(w);
        if (context == 0)
            continue;
        seen.insert(context);
        SCOPED_TRACE(QString("%1 %2 in %3: %4")
                         .arg(w->metaObject()->className(), w->objectName(), root->metaObject()->className())
                         .arg(context)
                         .toStdString());
        EXPECT_FALSE(clsHelp::PageHtml(context).isEmpty());
        EXPECT_FALSE(w->whatsThis().isEmpty());
    }
}

// Walks every window as it shows.
class ShownWindowWalker : public QObject {
public:
    QSet<qint32> seen;
    QStringList windows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow()) {
                windows << w->windowTitle();
                ExpectEveryContextHasAPage(w, seen);
            }
        }
        return false;
    }
};

} // namespace

TEST_F(MainRoad, EveryHelpContextAControlCarriesHasAPage) {
    ShownWindowWalker walker;
    qApp->installEventFilter(&walker);
    Start();
    QSet<qint32>& seen = walker.seen;
    for (int tab : {1, 2, 3}) {
        Explorer()->setSelectedTab(tab);
        ExpectEveryContextHasAPage(app.MainForm, seen);
    }
    // The name prompts of the explorer's New commands, walked as they show.
    Named("ID_NewDataObjectLibrary", "Sales");
    Select(Explorer()->tvwVexa, "Sales");
    Named("ID_NewDataObject", "Fruit");
    Named("ID_NewTemplateLibrary", "Forms");
    Select(Explorer()->tvwTmpl, "Forms");
    Named("ID_NewTemplate", "Class");
    QTimer::singleShot(0, [] {
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
    });
    QString name;
    dlgDataTypeTrans::AskName(app.MainForm, name);

    // Every window and dialog the program has, with each of its pages shown.
    std::vector<std::unique_ptr<QWidget>> all;
    QWidget* owner = app.MainForm;
    all.emplace_back(new dlgAbout(owner));
    all.emplace_back(new dlgFind(owner));
    all.emplace_back(new dlgGenCode(owner));
    all.emplace_back(new dlgMoreWindows(owner));
    all.emplace_back(new dlgNew(owner));
    all.emplace_back(new dlgODBC(owner));
    all.emplace_back(new dlgOptions(owner));
    all.emplace_back(new dlgPassword(owner));
    all.emplace_back(new dlgProps(owner));
    all.emplace_back(new dlgReplace(owner));
    all.emplace_back(new dlgSelPrint(*app.Printer, owner));
    all.emplace_back(new dlgSysInfo(owner));
    all.emplace_back(new dlgTip(owner));
    all.emplace_back(new frmHelp(QString(), owner, clsHelp::Book()));
    all.emplace_back(new frmWelcome(owner));
    all.emplace_back(new frmWizard(owner));
    all.emplace_back(new mdcCode(owner));
    auto* translations = new dlgDataTypeTrans(owner);
    all.emplace_back(translations);
    for (const auto& w : all)
        ExpectEveryContextHasAPage(w.get(), seen);
    for (int page : {1, 0}) {
        translations->tabDataTypeTrans->setCurrentIndex(page);
        ExpectEveryContextHasAPage(translations, seen);
    }
    all.clear();
    qApp->removeEventFilter(&walker);

    // The numbers the explorer's pages, the translations' pages and the name prompts carry.
    for (qint32 context : {2010, 2020, 2030, 10020, 10030, 10070, 7010, 7020, 9010, 9020})
        EXPECT_TRUE(seen.contains(context)) << context;
}
