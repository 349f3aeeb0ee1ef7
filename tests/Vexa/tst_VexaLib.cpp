// The data-object library: its file (".qol"), its dialogs and its messages,
// through real files in a temporary folder.
#include "BusyRecordingDialog.h"
#include "AppPaths.h"
#include "ScriptedMsgBox.h"
#include "VexaTestFiles.h"
#include "clsCommonDialog.h"
#include "clsMousePointer.h"
#include "clsVexaLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kItemFilter = "Data Object (*.qmd)|*.qmd|All Files (*.*)|*.*";

// A dialog that fails the way a common dialog can, with a given error.
class FailingDialog : public clsCommonDialog {
public:
    explicit FailingDialog(qint32 err) : m_err(err) {}

protected:
    // There is no return statement because Raise leaves by throwing. Only the save question is
    // overridden here, so the error comes up inside SaveVexa or SaveLib at the point where they
    // ask for a path.
    bool AskSave(QString&) override { Raise(m_err); }

private:
    qint32 m_err;
};


// A window that counts how often it is drawn.
class PaintCounter : public QWidget {
public:
    // Tests compare this count before and after a call and never expect an exact number, because
    // the window system may send more paint events than the code asked for.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// googletest builds a new fixture for each test, so the folder, the recorded messages and the
// dialog script start empty every time. The library is never handed the box, but what it shows is
// read from there.
class VexaLib : public ::testing::Test {
protected:
    // Every operation gives the pointer back, also when it fails.
    void TearDown() override { EXPECT_EQ(clsMousePointer::ActiveCount(), 0); }

    QTemporaryDir dir;
    ScriptedMsgBox box;
    clsScriptedCommonDialog dlg;

    // A path in the temporary folder; its folder is made.
    QString P(const QString& rel) const {
        // Making the folder lets a later write to the path succeed, for example
        // "lib/sub/Lines.qmd" creates lib/sub. A test that needs the folder to be absent must use
        // dir.filePath instead, which only builds the path.
        const QString path = dir.filePath(rel);
        QDir().mkpath(QFileInfo(path).path());
        return path;
    }
    // A new library as the program makes one.
    std::shared_ptr<clsVexaLib> NewLib(const QString& name) const {
        auto lib = std::make_shared<clsVexaLib>();
        lib->setName(name);
        lib->setInitDir(dir.path());
        lib->setDirty(true);
        return lib;
    }
    // Opens a library file as the program does.
    std::shared_ptr<clsVexaLib> OpenLib(const QString& path, bool* loaded = nullptr) const {
        // The store lives only as long as this function, while InitLib reads from it through a
        // pointer. The file name is set before InitLib because the listed item paths are relative
        // to the library's folder, and the name because the questions quote it.
        const clsStore st = LoadStore(path);
        auto lib = std::make_shared<clsVexaLib>();
        lib->setName(st.ReadValue("LIBRARY", "NAME"));
        lib->setFileName(path);
        // A false result means that loading was stopped. The library is still returned then, so
        // that a test can look at what was taken before the stop.
        const bool ok = lib->InitLib(&st);
        if (loaded)
            *loaded = ok;
        return lib;
    }
    // An item file of a data object with one field.
    static void WriteItem(const QString& path, const QString& name, const QString& type = "Data Object") {
        // The type argument goes into VERSION/TYPE, which decides whether the file counts as a
        // data object at all. DATAOBJECT/TYPE is a separate value, and "1" there is read back as
        // eQuery.
        WriteStore(path, {{"VERSION", "TYPE", type},
                          {"DATAOBJECT", "NAME", name},
                          {"DATAOBJECT", "TYPE", "1"},
                          {"WHERE", "TEXT", "a = 1"},
                          {"FIELD1", "Name", name + ".Id"},
                          {"FIELD1", "AllowNull", "False"},
                          {"FIELD1", "Identity", "True"},
                          {"FIELD1", "ForeignKey", "False"},
                          {"FIELD1", "PrimaryKey", "True"}});
    }
    static QStringList Names(const clsVexaLib& lib) {
        QStringList out;
        for (const auto& v : *lib.Vexas())
            out << v->Name();
        return out;
    }
    // This is the whole log, including entries from earlier saves. A test that must show that
    // nothing was logged has to compare with the length from before its call.
    static QString Log() { return QString::fromUtf8(ReadBytes(AppPaths::ErrorLogPath())); }
};

} // namespace

TEST_F(VexaLib, LibraryOfSeveralItemsRoundTrips) {
    auto lib = NewLib("Sales");
    for (const char* n : {"Orders", "Lines", "Customers"}) {
        ASSERT_TRUE(lib->NewVexa(n));
        auto v = lib->Vexas()->Item(n);
        // arg replaces both places marked %1, so Orders gets "Orders.a = 1" and "Orders.b = 2" on
        // two lines. The line break has to survive the store file for the comparison after loading
        // to hold.
        v->setWhereClause(QString("%1.a = 1\r\nAND %1.b = 2").arg(n));
        v->VexaFlds()->Add(QString(n) + ".Id")->setPrimaryKey(true);
    }
    // The answers are used in the order of the dialogs: the library first, then the items as they
    // stand in the collection. The three items go beside the library, below it and outside its
    // folder, which gives the three forms of relative path checked below.
    dlg.Answers = {{P("lib/Sales.qol")}, {P("lib/Orders.qmd")}, {P("lib/sub/Lines.qmd")}, {P("items/Customers.qmd")}};
    ASSERT_TRUE(lib->SaveLib(dlg));
    EXPECT_FALSE(lib->Dirty());
    EXPECT_EQ(lib->FileName(), P("lib/Sales.qol"));
    // The last item went to the items folder, yet the library's own folder is what remains as
    // InitDir once the whole save is done.
    EXPECT_EQ(lib->InitDir(), dir.filePath("lib"));
    EXPECT_TRUE(box.shown.isEmpty());

    // The library's dialog first, then one per data object, each with its settings.
    ASSERT_EQ(dlg.Calls.size(), 4);
    const auto& l = dlg.Calls[0];
    EXPECT_TRUE(l.save);
    EXPECT_EQ(l.DialogTitle, "Save Data Object Library - Sales");
    EXPECT_EQ(l.DefaultExt, "qol");
    // The library has no file yet, so the offered path is put together from InitDir, the name and
    // the extension.
    EXPECT_EQ(l.FileName, dir.path() + "/Sales.qol");
    EXPECT_EQ(l.Filter, "Data Object Library (*.qol)|*.qol|All Files (*.*)|*.*");
    EXPECT_EQ(l.FilterIndex, 1);
    EXPECT_EQ(l.InitDir, dir.path());
    EXPECT_EQ(l.Flags, 0x806);
    EXPECT_TRUE(l.CancelError);
    const auto& o = dlg.Calls[1];
    EXPECT_TRUE(o.save);
    EXPECT_EQ(o.DialogTitle, "Save Data Object - Orders");
    EXPECT_EQ(o.DefaultExt, "qmd");
    EXPECT_EQ(o.FileName, dir.path() + "/Orders.qmd");
    EXPECT_EQ(o.Filter, kItemFilter);
    EXPECT_EQ(o.FilterIndex, 1);
    // The library's dialog has already answered lib/Sales.qol at this point, but that choice has
    // not moved InitDir, so the first item is still offered in the starting folder.
    EXPECT_EQ(o.InitDir, dir.path());
    EXPECT_EQ(o.Flags, 0x806);
    EXPECT_TRUE(o.CancelError);
    // Each item dialog opens where the last item was saved.
    EXPECT_EQ(dlg.Calls[2].InitDir, dir.filePath("lib"));
    EXPECT_EQ(dlg.Calls[3].FileName, dir.filePath("lib/sub") + "/Customers.qmd");

    // The whole list is compared, so an extra key, a missing one or another order fails the test.
    // The file entries count from 1 without a gap, which the loader depends on.
    EXPECT_EQ(KeysInOrder(lib->FileName()), (QList<QPair<QString, QString>>{{"VERSION", "TYPE"},
                                                                             {"VERSION", "NUMBER"},
                                                                             {"LIBRARY", "NAME"},
                                                                             {"LIBRARY", "FILE1"},
                                                                             {"LIBRARY", "FILE2"},
                                                                             {"LIBRARY", "FILE3"}}));
    const clsStore st = LoadStore(lib->FileName());
    EXPECT_EQ(st.ReadValue("VERSION", "TYPE"), "Data Object Library");
    EXPECT_EQ(st.ReadValue("VERSION", "NUMBER"), "1.00");
    EXPECT_EQ(st.ReadValue("LIBRARY", "NAME"), "Sales");
    EXPECT_EQ(st.ReadValue("LIBRARY", "FILE1"), "Orders.qmd");
    EXPECT_EQ(st.ReadValue("LIBRARY", "FILE2"), "sub/Lines.qmd");
    // Paths are written relative to the library's folder with forward slashes. From lib, the file
    // items/Customers.qmd is one level up and down again, hence the two dots.
    EXPECT_EQ(st.ReadValue("LIBRARY", "FILE3"), "../items/Customers.qmd");

    bool loaded = false;
    const auto back = OpenLib(lib->FileName(), &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(back->Dirty());
    EXPECT_EQ(Names(*back), QStringList({"Orders", "Lines", "Customers"}));
    for (const auto& v : *back->Vexas()) {
        const auto was = lib->Vexas()->Item(v->Name());
        // The relative entry must lead back to the same path the item was saved under, so
        // "../items/Customers.qmd" has to come out as the items folder without the detour through
        // lib.
        EXPECT_EQ(v->FileName(), was->FileName());
        EXPECT_EQ(v->WhereClause(), was->WhereClause());
        ASSERT_EQ(v->VexaFlds()->Count(), 1);
        // Item takes a position as well as a name, and positions count from 1.
        EXPECT_TRUE(v->VexaFlds()->Item(1)->PrimaryKey());
    }
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(VexaLib, FirstItemSaveOffersACleanedName) {
    struct {
        qsizetype initDirLength;
        QString name;
        // The second case below shows which characters are dropped: both slashes, the colon, the
        // quote, angle brackets, question mark, bar and star. The space stays. For an InitDir of
        // 40 characters the name is cut to 210, so the whole path has 40 + 1 + 210 + 4 = 255
        // characters. In the last case the cut leaves 209 letters and the slash, which is then
        // removed; cleaning first would have kept the x.
        QString offered;   // after InitDir and "/"
    } cases[] = {
        {20, "Orders/Lines: 2024", "OrdersLines 2024.qmd"},
        {20, "a<b>c\\d/e:f\"g?h|i*j k", "abcdefghij k.qmd"},
        {40, QString(300, u'n'), QString(210, u'n') + ".qmd"},
        {40, QString(209, u'n') + "/x", QString(209, u'n') + ".qmd"},   // cut first, then cleaned
    };
    for (const auto& c : cases) {
        // The leading slash counts towards the length, therefore one letter fewer. The folder does
        // not have to exist, since the dialog is cancelled before anything is written.
        const QString initDir = "/" + QString(c.initDirLength - 1, u'd');
        clsVexaLib lib;
        lib.setInitDir(initDir);
        lib.NewVexa(c.name);
        // A scripted dialog without answers behaves as cancelled, but it still records the
        // settings it was called with, and those are what this test is about.
        clsScriptedCommonDialog cancel;
        EXPECT_FALSE(lib.SaveVexa(cancel, c.name));
        ASSERT_EQ(cancel.Calls.size(), 1);
        EXPECT_EQ(cancel.Calls[0].FileName, initDir + "/" + c.offered) << qPrintable(c.name);
        EXPECT_EQ(cancel.Calls[0].InitDir, initDir);
        // A cancel writes, sets and reports nothing.
        EXPECT_EQ(lib.Vexas()->Item(c.name)->FileName(), "");
    }
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(VexaLib, SaveVexa) {
    auto lib = NewLib("L");
    lib->NewVexa("Orders");
    const auto v = lib->Vexas()->Item("Orders");
    // An unknown name is turned down before the user is asked for a path, so no dialog call is
    // recorded.
    EXPECT_FALSE(lib->SaveVexa(dlg, "Nobody"));
    EXPECT_TRUE(dlg.Calls.isEmpty());

    dlg.Answers = {{P("items/Orders.qmd")}};
    EXPECT_TRUE(lib->SaveVexa(dlg, "orders"));
    EXPECT_EQ(v->FileName(), P("items/Orders.qmd"));
    EXPECT_EQ(lib->InitDir(), dir.filePath("items"));
    // The lookup above used "orders" and ignored letter case, but the file gets the data object's
    // own spelling.
    EXPECT_EQ(LoadStore(v->FileName()).ReadValue("DATAOBJECT", "NAME"), "Orders");

    // Once it has a file, it is written there without asking.
    v->setWhereClause("x = 1");
    // No answer is left in the script, so a second dialog would count as a cancel and the save
    // would return false.
    EXPECT_TRUE(lib->SaveVexa(dlg, "Orders"));
    EXPECT_EQ(dlg.Calls.size(), 1);
    EXPECT_EQ(LoadStore(v->FileName()).ReadValue("WHERE", "TEXT"), "x = 1");
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(VexaLib, FailedItemWriteIsReportedAndKeepsTheDataObjectUnsaved) {
    auto lib = NewLib("L");
    lib->NewVexa("Orders");
    // The path is built without P, because P would create the folder and the write would then
    // succeed.
    dlg.Answers = {{dir.filePath("no/such/folder/Orders.qmd")}};
    EXPECT_FALSE(lib->SaveVexa(dlg, "Orders"));
    // The file name may only be set after a successful write. If it were set earlier, the next
    // save would go straight to the failing path instead of asking for another one.
    EXPECT_EQ(lib->Vexas()->Item("Orders")->FileName(), "");
    EXPECT_EQ(lib->InitDir(), dir.path());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].prompt.startsWith("76-")) << qPrintable(box.shown[0].prompt);
    EXPECT_EQ(box.shown[0].buttons, vbCritical);
    EXPECT_TRUE(Log().contains(" SaveVexa - 76-"));
}

TEST_F(VexaLib, SaveDialogOutcomes) {
    struct {
        // The error the dialog raises. A cancel ends the save quietly, InvalidArgument falls back
        // to the path that was offered, and BadFileName stands for an error that is shown and
        // logged.
        qint32 err;
        bool saved;
        const char* logged;   // procedure in the log, or none
    } cases[] = {
        {ErrNo::InvalidArgument, true, nullptr},   // the offered path is taken
        {ErrNo::CancelError, false, nullptr},
        {ErrNo::BadFileName, false, " SaveVexa - 52-"},
    };
    for (const auto& c : cases) {
        // Each case needs its own folder. Otherwise the Orders.qmd written by the first case would
        // still be there when the later ones check that no file was made.
        QTemporaryDir here;
        clsVexaLib lib;
        lib.setInitDir(here.path());
        lib.NewVexa("Orders");
        FailingDialog failing(c.err);
        box.shown.clear();
        const QString logBefore = Log();
        EXPECT_EQ(lib.SaveVexa(failing, "Orders"), c.saved) << c.err;
        EXPECT_EQ(QFileInfo::exists(here.filePath("Orders.qmd")), c.saved) << c.err;
        EXPECT_EQ(box.shown.size(), c.logged ? 1 : 0) << c.err;
        // Only the text added during this case is searched. Where nothing should be logged, the
        // bare procedure name is looked for and must be absent, so an entry with any error number
        // would be noticed.
        EXPECT_EQ(Log().mid(logBefore.size()).contains(c.logged ? c.logged : "SaveVexa"), c.logged != nullptr) << c.err;
    }
    // The library's own dialog fails the same way, under its own name.
    clsVexaLib lib;
    lib.setInitDir(dir.path());
    FailingDialog failing(ErrNo::BadFileName);
    box.shown.clear();
    EXPECT_FALSE(lib.SaveLib(failing));
    EXPECT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(Log().contains(" SaveLib - 52-"));
}

TEST_F(VexaLib, SaveLibStopsAtTheFirstItemNotSaved) {
    auto lib = NewLib("Sales");
    lib->NewVexa("A");
    lib->NewVexa("B");
    // The empty last answer cancels the dialog for B. By then the library has its path and A is on
    // disk, but the list file is written only after the items, so it must not exist.
    dlg.Answers = {{P("lib/Sales.qol")}, {P("lib/A.qmd")}, {}};
    EXPECT_FALSE(lib->SaveLib(dlg));
    EXPECT_TRUE(QFileInfo::exists(P("lib/A.qmd")));
    EXPECT_FALSE(QFileInfo::exists(P("lib/Sales.qol")));
    // The chosen path is kept although the save stopped, which is why the next save does not ask
    // for it again. Dirty stays set to show that the list is still unwritten.
    EXPECT_EQ(lib->FileName(), P("lib/Sales.qol"));
    EXPECT_TRUE(lib->Dirty());
    EXPECT_EQ(lib->InitDir(), dir.filePath("lib"));
    EXPECT_TRUE(box.shown.isEmpty());

    // The next save asks only for the data object still without a file.
    dlg.Calls.clear();
    dlg.Answers = {{P("lib/B.qmd")}};
    EXPECT_TRUE(lib->SaveLib(dlg));
    ASSERT_EQ(dlg.Calls.size(), 1);
    EXPECT_EQ(dlg.Calls[0].DialogTitle, "Save Data Object - B");
    EXPECT_FALSE(lib->Dirty());

    // Cancelling the library's own dialog: no file, no name, nothing reported.
    auto other = NewLib("Other");
    clsScriptedCommonDialog cancel;
    EXPECT_FALSE(other->SaveLib(cancel));
    EXPECT_EQ(other->FileName(), "");
    EXPECT_TRUE(other->Dirty());
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(VexaLib, FailedLibraryWriteIsReported) {
    auto lib = NewLib("Sales");
    // With a file name already set no dialog comes up, and with no data objects there is no item
    // to fail. The error can therefore only come from writing the list file into the missing
    // folder.
    lib->setFileName(dir.filePath("gone/Sales.qol"));
    EXPECT_FALSE(lib->SaveLib(dlg));
    EXPECT_TRUE(lib->Dirty());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].prompt.startsWith("76-"));
    EXPECT_TRUE(Log().contains(" SaveLib - 76-"));
}

TEST_F(VexaLib, SavingAgainRewritesTheListFromOne) {
    auto lib = NewLib("Sales");
    for (const char* n : {"A", "B", "C"}) {
        lib->NewVexa(n);
        dlg.Answers.push_back({P(QString("%1.qmd").arg(n))});
    }
    // The library's path is put in front because its dialog is the first one asked for.
    dlg.Answers.push_front({P("Sales.qol")});
    ASSERT_TRUE(lib->SaveLib(dlg));
    EXPECT_TRUE(lib->RemoveVexa("a"));
    EXPECT_TRUE(lib->Dirty());
    // All answers are used up, but the library, B and C have their files by now, so this save
    // needs no dialog.
    ASSERT_TRUE(lib->SaveLib(dlg));

    const clsStore st = LoadStore(lib->FileName());
    // B moves from FILE2 to FILE1. Without the new numbering the list would start with a gap, and
    // loading ends at the first blank entry, so nothing would be loaded.
    EXPECT_EQ(st.ReadValue("LIBRARY", "FILE1"), "B.qmd");
    EXPECT_EQ(st.ReadValue("LIBRARY", "FILE2"), "C.qmd");
    // A missing key reads as an empty text. Had the old FILE3 stayed, C would be listed twice and
    // the next load would fail on the duplicate name.
    EXPECT_EQ(st.ReadValue("LIBRARY", "FILE3"), "");
    EXPECT_TRUE(QFileInfo::exists(P("A.qmd")));   // the item file stays on disk
}

TEST_F(VexaLib, AddVexa) {
    WriteItem(P("in/Orders.qmd"), "Orders");
    WriteItem(P("in/Other.qmd"), "Orders", "Template");
    WriteItem(P("in/Case.qmd"), "Orders", "data object");
    WriteItem(P("in/Blank.qmd"), "   ");
    WriteItem(P("in/Twice.qmd"), "ORDERS");
    WriteBytes(P("in/Foreign.qmd"), "[VERSION]\nTYPE=Data Object\n");
    // This file has the right beginning but lacks its last 20 bytes, so it is reported as damaged
    // through an error. The foreign file above has no store header line and only gets the message
    // that it is not valid.
    WriteBytes(P("in/Cut.qmd"), ReadBytes(P("in/Orders.qmd")).chopped(20));
    struct {
        const char* file;   // "" is a cancel
        const char* added;
        const char* message;
        qint32 err;
    } cases[] = {
        {"in/Orders.qmd", "Orders", nullptr, 0},
        {"in/Other.qmd", "", "'%1' is not a valid Data Object file.", 0},
        {"in/Case.qmd", "", "'%1' is not a valid Data Object file.", 0},
        {"in/Foreign.qmd", "", "'%1' is not a valid Data Object file.", 0},
        {"in/Blank.qmd", "", nullptr, 0},
        {"in/Twice.qmd", "", "Data Object 'ORDERS' is already in this library.", 0},
        {"in/Missing.qmd", "", nullptr, ErrNo::FileNotFound},
        {"in/Cut.qmd", "", nullptr, ErrNo::InvalidFileFormat},
        {"", "", nullptr, 0},
    };
    // One library serves all cases, so their order matters: Twice.qmd is refused only because
    // Orders was added by the first case. Dirty is cleared so that its final value comes from that
    // addition.
    auto lib = NewLib("L");
    lib->setDirty(false);
    for (const auto& c : cases) {
        const QString path = *c.file ? dir.filePath(c.file) : QString();
        clsScriptedCommonDialog d;
        if (*c.file)
            d.Answers = {{path}};
        box.shown.clear();
        QString added;
        // When AddVexa throws, the assignment does not happen and the text stays empty, as the
        // table expects for those cases.
        EXPECT_EQ(ErrorOf([&] { added = lib->AddVexa(d); }), c.err) << c.file;
        EXPECT_EQ(added, c.added) << c.file;
        if (c.message) {
            ASSERT_EQ(box.shown.size(), 1) << c.file;
            // The message about ORDERS has no place for a path, and arg then returns it unchanged.
            EXPECT_EQ(box.shown[0].prompt, QString(c.message).arg(path));
            EXPECT_EQ(box.shown[0].buttons, vbInformation | vbOKOnly);
            EXPECT_EQ(box.shown[0].title, "Quillmaker");
        } else {
            EXPECT_TRUE(box.shown.isEmpty()) << c.file;
        }
        const auto& shown = d.Calls.at(0);
        EXPECT_FALSE(shown.save);
        EXPECT_EQ(shown.DialogTitle, "Add Data Object");
        EXPECT_EQ(shown.DefaultExt, "qmd");
        EXPECT_EQ(shown.FileName, "");
        EXPECT_EQ(shown.Filter, kItemFilter);
        EXPECT_EQ(shown.FilterIndex, 1);
        EXPECT_EQ(shown.Flags, 0x1804);
        EXPECT_FALSE(shown.CancelError);
    }
    EXPECT_EQ(Names(*lib), QStringList{"Orders"});
    const auto v = lib->Vexas()->Item("Orders");
    EXPECT_EQ(v->FileName(), dir.filePath("in/Orders.qmd"));
    EXPECT_EQ(v->VexaType(), eQuery);
    EXPECT_EQ(v->VexaFlds()->Item(1)->Name(), "Orders.Id");
    EXPECT_TRUE(lib->Dirty());
    EXPECT_EQ(lib->InitDir(), dir.filePath("in"));
}

TEST_F(VexaLib, InitLibReadingRules) {
    WriteItem(P("lib/A.qmd"), "A");
    WriteItem(P("lib/sub/B.qmd"), "B");
    WriteItem(P("lib/T.qmd"), "T", "Template");
    WriteItem(P("lib/NoName.qmd"), "");
    WriteItem(P("lib/Blank.qmd"), "  ");
    WriteBytes(P("lib/Cut.qmd"), "#Quillmaker store 1\n[VERSION]\nTYPE=Data Object\n");   // no end line
    // The first arg puts "%1/X.qmd" into the place of %1, which leaves a new %1 for the library's
    // folder. That one is filled in the loop, since the table is written without the real path.
    const QString notFound = "File '%1' is not found. Do you want to continue loading library Sales?";
    const QString notValid = "'%1' is not a valid Data Object file. Do you want to continue loading library Sales?";
    const QString notRead = "The file %1 is incomplete. Do you want to continue loading library Sales?";
    struct {
        const char* what;
        QStringList files;   // FILE1, FILE2, ...
        std::deque<int> answers;
        bool loaded;
        QStringList names;
        // Only a missing file that the user agrees to pass over changes the library, because its
        // entry drops out of the list. An invalid or damaged item file leaves Dirty false.
        bool dirty;
        QStringList messages;   // %1 is the folder of the library
    } cases[] = {
        {"in order, paths with either slash", {"A.qmd", "sub\\B.qmd"}, {}, true, {"A", "B"}, false, {}},
        {"first entry empty", {"", "A.qmd"}, {}, true, {}, false, {}},
        {"list ends at a blank entry", {"A.qmd", "  ", "sub/B.qmd"}, {}, true, {"A"}, false, {}},
        {"missing file, go on", {"X.qmd", "A.qmd"}, {vbYes}, true, {"A"}, true, {notFound.arg("%1/X.qmd")}},
        {"missing file, stop", {"X.qmd", "A.qmd"}, {vbNo}, false, {}, false, {notFound.arg("%1/X.qmd")}},
        {"not a data object, go on", {"T.qmd", "A.qmd"}, {vbYes}, true, {"A"}, false, {notValid.arg("%1/T.qmd")}},
        {"not a data object, stop", {"A.qmd", "T.qmd", "sub/B.qmd"}, {vbNo}, false, {"A"}, false,
         {notValid.arg("%1/T.qmd")}},
        {"damaged item file, go on", {"Cut.qmd", "A.qmd"}, {vbYes}, true, {"A"}, false, {notRead.arg("%1/Cut.qmd")}},
        {"damaged item file, stop", {"Cut.qmd", "A.qmd"}, {vbNo}, false, {}, false, {notRead.arg("%1/Cut.qmd")}},
        {"an empty name is skipped, a blank one is not", {"NoName.qmd", "Blank.qmd"}, {}, true, {"  "}, false, {}},
    };
    for (const auto& c : cases) {
        QList<Value> values = {{"VERSION", "TYPE", "Data Object Library"}, {"LIBRARY", "NAME", "Sales"}};
        for (int n = 0; n < c.files.size(); ++n)
            values.append({"LIBRARY", QString("FILE%1").arg(n + 1), c.files[n]});
        WriteStore(P("lib/Sales.qol"), values);
        box.shown.clear();
        // The script is replaced for each case, so an answer left unused by one case cannot reach
        // the next.
        box.answers = c.answers;
        bool loaded = false;
        const auto lib = OpenLib(P("lib/Sales.qol"), &loaded);
        EXPECT_EQ(loaded, c.loaded) << c.what;
        EXPECT_EQ(Names(*lib), c.names) << c.what;
        EXPECT_EQ(lib->Dirty(), c.dirty) << c.what;
        QStringList shown;
        for (const auto& s : box.shown) {
            shown << s.prompt;
            EXPECT_EQ(s.buttons, vbInformation | vbYesNo);
            EXPECT_EQ(s.title, "Quillmaker");
        }
        QStringList expected;
        for (const auto& m : c.messages)
            expected << m.arg(dir.filePath("lib"));
        EXPECT_EQ(shown, expected) << c.what;
    }
    clsVexaLib lib;
    EXPECT_FALSE(lib.InitLib(nullptr));
}

// Listed files that are there but are no regular files are said for what
// they are, and stay listed when the library is saved again.
TEST_F(VexaLib, ListedFilesThatAreNoRegularFilesAreNamedAndKept) {
    WriteItem(P("lib/A.qmd"), "A");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("lib/Folder.qmd")));
    // Opening a FIFO for reading waits until something opens it for writing. The loader has to
    // look at the kind of file first, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("lib/Pipe.qmd")).constData(), 0600), 0);
    // The link points to itself, so following it never reaches a file. It must still be told apart
    // from a file that is missing.
    ASSERT_TRUE(QFile::link(dir.filePath("lib/Loop.qmd"), dir.filePath("lib/Loop.qmd")));
    WriteStore(P("lib/Sales.qol"), {{"VERSION", "TYPE", "Data Object Library"},
                                    {"LIBRARY", "NAME", "Sales"},
                                    {"LIBRARY", "FILE1", "Folder.qmd"},
                                    {"LIBRARY", "FILE2", "Pipe.qmd"},
                                    {"LIBRARY", "FILE3", "Loop.qmd"},
                                    {"LIBRARY", "FILE4", "A.qmd"}});
    // The first yes passes over the folder. The second entry of this kind brings the offer to skip
    // them all, and after the no, the pipe and the link are asked about one by one without a
    // second offer.
    box.answers = {vbYes, vbNo, vbYes, vbYes};   // the offer to skip the rest declined
    bool loaded = false;
    const auto lib = OpenLib(P("lib/Sales.qol"), &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Names(*lib), QStringList{"A"});
    EXPECT_FALSE(lib->Dirty());
    const QString question = "File '" + dir.filePath("lib/%1") +
                             "' is %2, not a regular file. Do you want to continue loading library Sales?";
    const QStringList shown = box.Prompts();
    EXPECT_EQ(shown, QStringList({question.arg("Folder.qmd", "a folder"),
                                  "Library Sales lists more files that are not found or are not regular files, "
                                  "starting with '" + dir.filePath("lib/Pipe.qmd") +
                                      "'. Do you want to skip all of them without asking?",
                                  question.arg("Pipe.qmd", "a FIFO"),
                                  question.arg("Loop.qmd", "a symbolic link in a loop")}));

    lib->setDirty(true);
    ASSERT_TRUE(lib->SaveLib(dlg));
    const clsStore st = LoadStore(P("lib/Sales.qol"));
    QStringList listed;
    for (int n = 1; !st.ReadValue("LIBRARY", QString("FILE%1").arg(n)).isEmpty(); ++n)
        listed << st.ReadValue("LIBRARY", QString("FILE%1").arg(n));
    // Loaded data objects are written first and the kept entries follow in their old order, so A
    // moves from fourth place to first.
    EXPECT_EQ(listed, QStringList({"A.qmd", "Folder.qmd", "Pipe.qmd", "Loop.qmd"}));
}

// A library listing many files that are not there asks once more, and then
// passes over all the rest without a question each.
TEST_F(VexaLib, ManyMissingFilesArePassedOverAtOnce) {
    WriteItem(P("lib/A.qmd"), "A");
    QList<Value> values = {{"VERSION", "TYPE", "Data Object Library"}, {"LIBRARY", "NAME", "Sales"}};
    for (int n = 1; n <= 500; ++n)
        values.append({"LIBRARY", QString("FILE%1").arg(n), QString("Gone%1.qmd").arg(n)});
    values.append({"LIBRARY", "FILE501", "A.qmd"});
    WriteStore(P("lib/Sales.qol"), values);
    // Two answers are enough for 500 missing files: one for Gone1, and one for the offer that
    // comes up at the next missing file. A.qmd stands last to show that skipping does not end the
    // load.
    box.answers = {vbYes, vbYes};
    bool loaded = false;
    const auto lib = OpenLib(P("lib/Sales.qol"), &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Names(*lib), QStringList{"A"});
    EXPECT_TRUE(lib->Dirty());   // the missing files leave the list
    ASSERT_EQ(box.shown.size(), 2);
    EXPECT_EQ(box.shown[0].prompt, "File '" + dir.filePath("lib/Gone1.qmd") +
                                       "' is not found. Do you want to continue loading library Sales?");
    EXPECT_TRUE(box.shown[1].prompt.contains("Do you want to skip all of them without asking?"));
}

TEST_F(VexaLib, InitLibKeepsWhatLoadedBeforeAFailure) {
    WriteItem(P("A.qmd"), "Orders");
    WriteItem(P("B.qmd"), "orders");
    WriteStore(P("Sales.qol"), {{"VERSION", "TYPE", "Data Object Library"},
                                {"LIBRARY", "NAME", "Sales"},
                                {"LIBRARY", "FILE1", "A.qmd"},
                                {"LIBRARY", "FILE2", "B.qmd"}});
    clsVexaLib lib;
    lib.setFileName(P("Sales.qol"));
    const clsStore st = LoadStore(P("Sales.qol"));
    try {
        // Unlike AddVexa, which shows a message for a name already present, InitLib throws on a
        // duplicate. "orders" clashes with "Orders" because names are compared without regard to
        // letter case.
        lib.InitLib(&st);
        ADD_FAILURE() << "a second item of the same name was taken";
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), ErrNo::DuplicateKey);
        EXPECT_TRUE(e.Description().contains(P("B.qmd"))) << e.Description().toStdString();
    }
    EXPECT_EQ(Names(lib), QStringList{"Orders"});
    // The first data object still has its single field, so nothing from the second file was mixed
    // into it.
    EXPECT_EQ(lib.Vexas()->Item(1)->VexaFlds()->Count(), 1);
}

TEST_F(VexaLib, AnItemFileThatCannotBeTakenIsNamedInTheError) {
    WriteItem(P("A.qmd"), "Orders");
    WriteStore(P("Huge.qmd"), {{"VERSION", "TYPE", "Data Object"}, {"DATAOBJECT", "NAME", "Huge"},
                               {"DATAOBJECT", "TYPE", "9e99"}});
    WriteStore(P("Sales.qol"), {{"VERSION", "TYPE", "Data Object Library"},
                                {"LIBRARY", "NAME", "Sales"},
                                {"LIBRARY", "FILE1", "A.qmd"},
                                {"LIBRARY", "FILE2", "Huge.qmd"}});
    clsVexaLib lib;
    lib.setFileName(P("Sales.qol"));
    const clsStore st = LoadStore(P("Sales.qol"));
    try {
        lib.InitLib(&st);
        ADD_FAILURE() << "a type out of range was taken";
    } catch (const Err& e) {
        // The original error number is kept and the path is added to the description, as the
        // number alone would not tell which of the listed files is at fault.
        EXPECT_EQ(e.Number(), 6);
        EXPECT_TRUE(e.Description().contains(P("Huge.qmd"))) << e.Description().toStdString();
    }
    EXPECT_EQ(Names(lib), QStringList{"Orders"});
}

TEST_F(VexaLib, NewRemoveAndRename) {
    auto lib = NewLib("L");
    lib->setDirty(false);
    EXPECT_TRUE(lib->NewVexa("Orders"));
    EXPECT_TRUE(lib->Dirty());
    EXPECT_TRUE(lib->NewVexa("Lines"));
    EXPECT_FALSE(lib->NewVexa("ORDERS"));
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "Data Object 'ORDERS' already exists. Please select another name.");
    EXPECT_EQ(box.shown[0].buttons, vbInformation | vbOKOnly);

    lib->setDirty(false);
    EXPECT_FALSE(lib->RemoveVexa("Nobody"));
    EXPECT_FALSE(lib->Dirty());
    EXPECT_EQ(lib->Vexas()->Count(), 2);

    // Same name in other letter case: accepted, moved last, its file rewritten.
    dlg.Answers = {{P("Orders.qmd")}};
    ASSERT_TRUE(lib->SaveVexa(dlg, "Orders"));
    EXPECT_TRUE(lib->RenameVexa("Orders", "ORDERS"));
    // The renamed data object goes to the end of the collection, so Lines now comes first. A
    // refused rename, as tried below, must leave this order alone.
    EXPECT_EQ(Names(*lib), QStringList({"Lines", "ORDERS"}));
    EXPECT_EQ(LoadStore(P("Orders.qmd")).ReadValue("DATAOBJECT", "NAME"), "ORDERS");
    EXPECT_FALSE(lib->Dirty());

    box.shown.clear();
    EXPECT_FALSE(lib->RenameVexa("Lines", "orders"));
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "Data Object 'orders' already exists. Please select another name.");
    EXPECT_EQ(Names(*lib), QStringList({"Lines", "ORDERS"}));

    // Without a file, nothing is written.
    EXPECT_TRUE(lib->RenameVexa("Lines", "Details"));
    EXPECT_EQ(Names(*lib), QStringList({"ORDERS", "Details"}));
    // The file keeps the name it was saved under although the data object is now ORDERS, and
    // Details has none because it was never saved.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Orders.qmd"});

    EXPECT_TRUE(lib->RemoveVexa("orders"));
    EXPECT_TRUE(lib->Dirty());
    EXPECT_EQ(Names(*lib), QStringList{"Details"});
    EXPECT_TRUE(QFileInfo::exists(P("Orders.qmd")));
}

TEST_F(VexaLib, WindowBelowADialogIsRedrawnAtOnce) {
    PaintCounter form;
    form.resize(200, 100);
    form.show();
    // The first drawing is let through here, so that it is not counted as a redraw caused by the
    // dialog calls.
    QCoreApplication::processEvents();
    clsScriptedCommonDialog onForm(&form);
    auto lib = NewLib("L");
    lib->NewVexa("A");

    const int before = form.paints;
    lib->AddVexa(onForm);   // cancelled
    // No events are processed between the call and this check. A redraw that was merely queued
    // would not have been counted yet, so the window must be painted inside AddVexa itself.
    EXPECT_GT(form.paints, before);
    const int afterAdd = form.paints;
    lib->SaveVexa(onForm, "A");   // cancelled
    EXPECT_GT(form.paints, afterAdd);
}

TEST_F(VexaLib, BusyPointerEndsBeforeTheOpenDialogAndSpansASave) {
    auto lib = NewLib("Sales");
    lib->NewVexa("A");
    BusyRecordingDialog add;
    lib->AddVexa(add);   // cancelled
    EXPECT_EQ(add.busy, QList<int>{0});

    BusyRecordingDialog item;
    lib->SaveVexa(item, "A");   // cancelled
    // SaveVexa sets its busy pointer before it asks for the path, so one is active while the
    // dialog is open. AddVexa above asks with none.
    EXPECT_EQ(item.busy, QList<int>{1});

    // The library's own dialog comes before its busy pointer; an item's comes inside it.
    BusyRecordingDialog all;
    all.Answers = {{P("Sales.qol")}, {P("A.qmd")}};
    ASSERT_TRUE(lib->SaveLib(all));
    // The item's dialog sees 2 because SaveLib holds one busy pointer and the SaveVexa it runs
    // adds its own. Both must be given back by the end, which TearDown checks.
    EXPECT_EQ(all.busy, QList<int>({0, 2}));
}
