// The template library: item and library files, the dialogs that ask for
// them, loading with its questions, and the library's own name rules.

#include "BusyRecordingDialog.h"
#include "AppPaths.h"
#include "OstrevinFixture.h"
#include "clsCommonDialog.h"
#include "clsMousePointer.h"
#include "clsStore.h"
#include "clsTmplLib.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <limits>

namespace {

// Label and pattern pairs parted by bars, which is how FilterIndex 1 comes to mean the *.qmt pair.
// The save dialog and the add dialog are both held to this one text.
const QString kTmplFilter = "Template (*.qmt)|*.qmt|All Files (*.*)|*.*";

// Writes a store file of (section, key, value) rows.
void WriteFile(const QString& path, const QList<std::array<QString, 3>>& rows) {
    clsStore st;
    st.StoreFile(path);
    for (const auto& r : rows)
        st.WriteValue(r[0], r[1], r[2]);
    st.SaveStore();
}

// Writes the same four values, in the same order, that the round-trip test finds in a saved
// item.qmt, so these files pass for ones the library wrote. A blank or already used name gives a
// file of the right type that AddTmpl still refuses.
void WriteTmpl(const QString& path, const QString& name, const QString& text = "body") {
    WriteFile(path, {{{"VERSION", "TYPE", "Template"},
                      {"VERSION", "NUMBER", "1.00"},
                      {"TEMPLATE", "NAME", name},
                      {"TEMPLATE", "TEXT", text}}});
}

// Reads the file back from disk, so that what is checked is what was written and not what a
// library object still holds in memory.
clsStore Open(const QString& path) {
    clsStore st;
    st.StoreFile(path);
    st.LoadStore();
    return st;
}

// A file that cannot be opened gives the same empty string as an empty file, so callers look for
// text that must be there and test existence separately.
QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}


} // namespace

class TmplLib : public OstrevinFixture {
protected:
    QString P(const QString& name) const { return Dir() + "/" + name; }
    // Just the prompts, in the order shown, so that one comparison covers the wording, the order
    // and the number of messages.
    QStringList Prompts() const {
        QStringList out;
        for (const auto& s : msgs.shown)
            out << s.prompt;
        return out;
    }
};

TEST_F(TmplLib, TemplateWithLineBreaksAndApostrophesRoundTrips) {
    const QString name = "O'Neil's \"Insert\"";
    // Holds what a line-based file could easily lose: a blank line, spaces at both ends of a line
    // and a final line break. Each line break is stored as the escapes \r and \n, which keeps the
    // whole value on one line of the file.
    const QString text = "-- it's %TABLE_NAME%\r\nSELECT '%FLD_NAME%'\r\n\r\n  trailing  \r\n";
    clsTmplLib lib;
    lib.setName("Lib 'One'");
    lib.setInitDir(Dir());
    lib.Tmpls()->Add(name)->setText(text);
    clsScriptedCommonDialog C;
    // Answers are used up one per dialog, in order. SaveLib asks for the library's own path first
    // and then for each template without a file, so swapping these two would file the library
    // under item.qmt.
    C.Answers = {{P("lib.qtl")}, {P("item.qmt")}};
    ASSERT_TRUE(lib.SaveLib(C));

    // The item file holds its four values in order.
    EXPECT_EQ(ReadText(P("item.qmt")),
              "#Quillmaker store 1\n[VERSION]\nTYPE=Template\nNUMBER=1.00\n[TEMPLATE]\nNAME=" + name +
                  "\nTEXT=-- it's %TABLE_NAME%\\r\\nSELECT '%FLD_NAME%'\\r\\n\\r\\n  trailing  \\r\\n\n#end\n");
    const clsStore libFile = Open(P("lib.qtl"));
    EXPECT_EQ(libFile.ReadValue("VERSION", "TYPE"), "Template Library");
    EXPECT_EQ(libFile.ReadValue("VERSION", "NUMBER"), "1.00");
    EXPECT_EQ(libFile.ReadValue("LIBRARY", "NAME"), "Lib 'One'");
    // Entries are numbered from 1 and hold paths relative to the library file. The item lies in
    // the same folder, so its bare name is enough.
    EXPECT_EQ(libFile.ReadValue("LIBRARY", "FILE1"), "item.qmt");

    clsTmplLib back;
    back.setName("Lib 'One'");
    // Must be set before InitLib: the entry item.qmt is relative, and the folder it is resolved
    // against comes from the library's file name.
    back.setFileName(P("lib.qtl"));
    ASSERT_TRUE(back.InitLib(&libFile));
    auto t = back.Tmpls()->Item(name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Text(), text);
    EXPECT_EQ(t->FileName(), P("item.qmt"));
    // InitLib fills this catalogue as well as the templates. Three tests in this file count 77, so
    // a change to the catalogue must be carried to all of them.
    EXPECT_EQ(back.SFs()->Count(), 77);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(TmplLib, SaveTmplAsksWithTheTemplatesDialog) {
    clsTmplLib lib;
    lib.setInitDir(Dir() + "/sub");
    QDir().mkpath(Dir() + "/sub");
    lib.Tmpls()->Add("Grid: a/b");
    clsScriptedCommonDialog C;
    C.Answers = {{P("sub/x.qmt")}};
    // The template is found without regard to letter case, but the title and the suggested file
    // name below use its stored spelling.
    ASSERT_TRUE(lib.SaveTmpl(C, "grid: A/B"));
    ASSERT_EQ(C.Calls.size(), 1);
    const auto& shown = C.Calls[0];
    EXPECT_TRUE(shown.save);
    EXPECT_EQ(shown.DefaultExt, "qmt");
    EXPECT_EQ(shown.DialogTitle, "Save Template - Grid: a/b");
    // Characters that a file name cannot hold are dropped, not replaced: "Grid: a/b" loses its
    // colon and its slash and becomes "Grid ab".
    EXPECT_EQ(shown.FileName, Dir() + "/sub/Grid ab.qmt");
    EXPECT_EQ(shown.Filter, kTmplFilter);
    EXPECT_EQ(shown.FilterIndex, 1);
    EXPECT_EQ(shown.InitDir, Dir() + "/sub");
    EXPECT_EQ(shown.Flags, 0x806);
    EXPECT_TRUE(shown.CancelError);
    EXPECT_EQ(lib.Tmpls()->Item(1)->FileName(), P("sub/x.qmt"));
    EXPECT_TRUE(QFileInfo::exists(P("sub/x.qmt")));

    // Once filed, it is written again without asking.
    ASSERT_TRUE(lib.SaveTmpl(C, "Grid: a/b"));
    EXPECT_EQ(C.Calls.size(), 1);
    // An unknown name answers False here, whereas RenameTmpl raises an error for one.
    EXPECT_FALSE(lib.SaveTmpl(C, "no such template"));
}

TEST_F(TmplLib, CancelledSaveWritesAndLogsNothing) {
    clsTmplLib lib;
    lib.setInitDir(Dir());
    lib.Tmpls()->Add("T");
    clsScriptedCommonDialog C; // no answers: the user cancels
    EXPECT_FALSE(lib.SaveTmpl(C, "T"));
    // With the path still empty, the next save asks again.
    EXPECT_EQ(lib.Tmpls()->Item("T")->FileName(), "");
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(AppPaths::ErrorLogPath()));
    EXPECT_EQ(QDir(Dir()).entryList({"*.qmt"}, QDir::Files).size(), 0);
}

TEST_F(TmplLib, FailedTemplateWriteIsReported) {
    clsTmplLib lib;
    lib.setInitDir(Dir());
    lib.Tmpls()->Add("T");
    clsScriptedCommonDialog C;
    // The folder does not exist, so the write fails with error 76, path not found. That number
    // heads the message and also follows the method's name in the log.
    C.Answers = {{P("missing/folder/t.qmt")}};
    EXPECT_FALSE(lib.SaveTmpl(C, "T"));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].buttons & vbCritical, vbCritical);
    EXPECT_TRUE(msgs.shown[0].prompt.startsWith("76-"));
    EXPECT_TRUE(ReadText(AppPaths::ErrorLogPath()).contains("SaveTmpl - 76-"));
    // The template keeps no path it was never written to, so the next save asks again.
    EXPECT_EQ(lib.Tmpls()->Item("T")->FileName(), "");

    // clsTmpl.Save itself raises instead of answering quietly.
    auto t = lib.Tmpls()->Item("T");
    t->setFileName(P("missing/t.qmt"));
    EXPECT_EQ(ErrorOf([&] { t->Save(); }), ErrNo::PathNotFound);
}

TEST_F(TmplLib, SaveLibStopsAtACancelledItemAndResumesLater) {
    clsTmplLib lib;
    lib.setName("Lib");
    lib.setInitDir(Dir());
    lib.setDirty(true);
    lib.Tmpls()->Add("A");
    lib.Tmpls()->Add("B");
    clsScriptedCommonDialog C;
    C.Answers = {{P("out/lib.qtl")}, {P("a.qmt")}}; // then B's dialog is cancelled
    // Only the library goes into this subfolder; the items stay one level up, which gives the
    // relative entries below something to show.
    QDir().mkpath(P("out"));
    EXPECT_FALSE(lib.SaveLib(C));
    ASSERT_EQ(C.Calls.size(), 3);
    EXPECT_EQ(C.Calls[0].DialogTitle, "Save Template Library - Lib");
    EXPECT_EQ(C.Calls[0].DefaultExt, "qtl");
    EXPECT_EQ(C.Calls[0].FileName, Dir() + "/Lib.qtl");
    EXPECT_EQ(C.Calls[0].Filter, "Template Library (*.qtl)|*.qtl|All Files (*.*)|*.*");
    EXPECT_EQ(C.Calls[0].Flags, 0x806);
    EXPECT_EQ(C.Calls[2].DialogTitle, "Save Template - B");
    EXPECT_TRUE(QFileInfo::exists(P("a.qmt")));
    // Items are written before the library file. Stopping at B therefore leaves a.qmt on disk but
    // no library that lists only half of its templates. The chosen library path is kept all the
    // same, so it is not asked for twice.
    EXPECT_FALSE(QFileInfo::exists(P("out/lib.qtl")));
    EXPECT_EQ(lib.FileName(), P("out/lib.qtl"));
    EXPECT_EQ(lib.InitDir(), P("out"));
    // The flag falls only when the library file itself has been written.
    EXPECT_TRUE(lib.Dirty());
    EXPECT_TRUE(msgs.shown.isEmpty());

    // The next save asks only for B.
    C.Answers = {{P("b.qmt")}};
    ASSERT_TRUE(lib.SaveLib(C));
    // Calls still holds the three dialogs of the first attempt, so four means exactly one more was
    // shown.
    EXPECT_EQ(C.Calls.size(), 4);
    EXPECT_FALSE(lib.Dirty());
    const clsStore st = Open(P("out/lib.qtl"));
    EXPECT_EQ(st.ReadValue("LIBRARY", "FILE1"), "../a.qmt");
    EXPECT_EQ(st.ReadValue("LIBRARY", "FILE2"), "../b.qmt");

    // Saved again after a removal: rewritten from scratch, the item file kept.
    ASSERT_TRUE(lib.RemoveTmpl("a"));
    EXPECT_TRUE(lib.Dirty());
    ASSERT_TRUE(lib.SaveLib(C));
    const clsStore again = Open(P("out/lib.qtl"));
    EXPECT_EQ(again.ReadValue("LIBRARY", "FILE1"), "../b.qmt");
    // Before the removal FILE2 named b.qmt. Had it been left behind, the next load would meet B
    // twice, because InitLib reads on until it finds an empty entry.
    EXPECT_EQ(again.ReadValue("LIBRARY", "FILE2"), "");
    EXPECT_TRUE(QFileInfo::exists(P("a.qmt")));
}

TEST_F(TmplLib, AddTmplTakesTheTemplatesAmongTheChosenFiles) {
    WriteTmpl(P("good.qmt"), "Good", "text\r\nhere");
    WriteTmpl(P("dup.qmt"), "EXISTING");
    WriteFile(P("vexa.qmt"), {{{"VERSION", "TYPE", "Data Object"}}});
    clsTmplLib lib;
    // A folder that none of the chosen files lies in, so the InitDir found at the end can only
    // have come from the files.
    lib.setInitDir("/elsewhere");
    lib.Tmpls()->Add("Existing");
    clsScriptedCommonDialog C;
    C.Answers = {{P("vexa.qmt"), P("dup.qmt"), P("good.qmt")}};
    // AddTmpl must replace what the list held before. It returns an empty first entry followed by
    // the names added, so a list of one entry means that nothing was added.
    QStringList names{"stale"};
    EXPECT_TRUE(lib.AddTmpl(C, names));

    ASSERT_EQ(C.Calls.size(), 1);
    EXPECT_FALSE(C.Calls[0].save);
    EXPECT_EQ(C.Calls[0].DialogTitle, "Add Template");
    EXPECT_EQ(C.Calls[0].DefaultExt, "qmt");
    EXPECT_EQ(C.Calls[0].FileName, "");
    EXPECT_EQ(C.Calls[0].Filter, kTmplFilter);
    EXPECT_EQ(C.Calls[0].FilterIndex, 1);
    EXPECT_EQ(C.Calls[0].InitDir, "/elsewhere");
    EXPECT_EQ(C.Calls[0].Flags, 0x81A04);
    // The add dialog leaves CancelError off, unlike the save dialog, which turns it on.
    EXPECT_FALSE(C.Calls[0].CancelError);

    // Messages follow the order of the chosen files, and two refusals do not keep the third file
    // out. The duplicate is named as its own file spells it, EXISTING, not as the library does.
    EXPECT_EQ(Prompts(), QStringList({"'" + P("vexa.qmt") + "' is not a valid Template file.",
                                      "Template 'EXISTING' is already in this library."}));
    for (const auto& s : msgs.shown) {
        EXPECT_EQ(s.buttons, vbOKOnly | vbInformation);
        EXPECT_EQ(s.title, "Quillmaker");
    }
    EXPECT_EQ(names, QStringList({"", "Good"}));
    ASSERT_EQ(lib.Tmpls()->Count(), 2);
    EXPECT_EQ(lib.Tmpls()->Item("Good")->Text(), "text\r\nhere");
    EXPECT_EQ(lib.Tmpls()->Item("Good")->FileName(), P("good.qmt"));
    EXPECT_TRUE(lib.Dirty());
    EXPECT_EQ(lib.InitDir(), Dir());
}

// Names typed into the open dialog are each read as one name alone is, also
// a file that the dialog's filter does not show: none is dropped without its
// message.
TEST_F(TmplLib, AddTmplGivesEveryNameTypedItsMessage) {
    WriteTmpl(P("good2.qmt"), "Good2");
    WriteTmpl(P("dupe.qmt"), "Existing");
    WriteFile(P("notmpl.qmd"), {{{"VERSION", "TYPE", "Data Object"}}});
    const QString notValid = "'" + P("notmpl.qmd") + "' is not a valid Template file.";
    const QString already = "Template 'Existing' is already in this library.";
    struct {
        const char* typed;
        QStringList prompts;
        QStringList names;
    } cases[] = {
        {"notmpl.qmd", {notValid}, {""}},
        {"good2.qmt", {}, {"", "Good2"}},
        {R"("notmpl.qmd" "good2.qmt" "dupe.qmt")", {notValid, already}, {"", "Good2"}},
        {R"("good2.qmt" "notmpl.qmd")", {notValid}, {"", "Good2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        msgs.shown.clear();
        // A new library for each case: good2.qmt is typed in three of them and would otherwise be
        // refused as a duplicate the second time.
        clsTmplLib lib;
        lib.setInitDir(Dir());
        lib.Tmpls()->Add("Existing");
        clsCommonDialog C;
        // A failed ASSERT inside the lambda leaves only the lambda, so the test body needs its own
        // proof that the keys were sent.
        bool typed = false;
        // AddTmpl does not return while its modal dialog is open. The typing is therefore queued
        // beforehand and runs from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            auto* box = dlg->findChild<QLineEdit*>("fileNameEdit");
            auto* list = dlg->findChild<QAbstractItemView*>("listView");
            if (!box || !list) {
                ADD_FAILURE() << "the dialog has no box for the name or no list";
                // Without this the dialog would stay open and the test would never get back from
                // AddTmpl.
                dlg->reject();
                return;
            }
            // The names are typed once the dialog lists the folder's templates, as the user sees it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 2; },
                                        std::numeric_limits<int>::max()));
            box->setFocus();
            QTest::keyClicks(box, QString::fromUtf8(c.typed));
            QTest::keyClick(box, Qt::Key_Return);
            typed = true;
        });
        QStringList names;
        // The list starts with an empty entry even when nothing was added, so True is expected
        // only from the second entry on.
        EXPECT_EQ(lib.AddTmpl(C, names), c.names.size() > 1);
        EXPECT_TRUE(typed);
        EXPECT_EQ(Prompts(), c.prompts);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(TmplLib, AddTmplOfRefusedFilesOrACancelAddsNothing) {
    WriteTmpl(P("dup.qmt"), "T");
    WriteTmpl(P("blank.qmt"), "   ");
    clsTmplLib lib;
    lib.Tmpls()->Add("t");
    clsScriptedCommonDialog C;
    // The second, empty answer is a cancel, used by the second AddTmpl call below.
    C.Answers = {{P("dup.qmt"), P("blank.qmt")}, {}};
    QStringList names;
    EXPECT_FALSE(lib.AddTmpl(C, names));
    EXPECT_EQ(names, QStringList({""}));
    EXPECT_EQ(msgs.shown.size(), 1); // the blank name is passed over silently
    EXPECT_FALSE(lib.Dirty());
    EXPECT_FALSE(lib.AddTmpl(C, names));
    EXPECT_EQ(names, QStringList({""}));
}

TEST_F(TmplLib, AddTmplOfOneFileUsesItsOwnFolder) {
    QDir().mkpath(P("one"));
    WriteTmpl(P("one/t.qmt"), "T");
    // No InitDir is set, so the folder checked at the end has to come from the one chosen file.
    clsTmplLib lib;
    clsScriptedCommonDialog C;
    C.Answers = {{P("one/t.qmt")}};
    QStringList names;
    EXPECT_TRUE(lib.AddTmpl(C, names));
    EXPECT_EQ(names, QStringList({"", "T"}));
    EXPECT_EQ(lib.Tmpls()->Item("T")->FileName(), P("one/t.qmt"));
    EXPECT_EQ(lib.InitDir(), P("one"));
}

TEST_F(TmplLib, InitLibLoadsListedTemplatesAndAsksAboutTheRest) {
    WriteTmpl(P("a.qmt"), "A");
    WriteTmpl(P("b.qmt"), "B");
    // The type is compared with regard to letter case, unlike template names: "template" in lower
    // case makes the file invalid.
    WriteFile(P("bad.qmt"), {{{"VERSION", "TYPE", "template"}}});
    struct Case {
        const char* what;
        QStringList entries;
        std::deque<int> answers;
        QStringList loaded;
        bool result;
        bool dirty;
        QStringList prompts;
    };
    const QString notFound =
        "File '" + P("gone.qmt") + "' is not found. Do you want to continue loading library 'L'?";
    const QString invalid =
        "'" + P("bad.qmt") + "' is not a valid Template file. Do you want to continue loading library 'L'?";
    // No ends the load with False but keeps what was loaded up to then. Yes goes on, and marks the
    // library changed after a missing file but not after an invalid one. An entry of spaces is
    // skipped, while an empty one ends the list, since a key that is not there also reads as
    // empty.
    const Case cases[] = {
        {"blank entry skipped", {"a.qmt", "   ", "b.qmt"}, {}, {"A", "B"}, true, false, {}},
        {"empty entry ends", {"a.qmt", "", "b.qmt"}, {}, {"A"}, true, false, {}},
        {"missing, Yes", {"gone.qmt", "b.qmt"}, {vbYes}, {"B"}, true, true, {notFound}},
        {"missing, No", {"a.qmt", "gone.qmt", "b.qmt"}, {vbNo}, {"A"}, false, false, {notFound}},
        {"not a template, Yes", {"bad.qmt", "a.qmt"}, {vbYes}, {"A"}, true, false, {invalid}},
        {"not a template, No", {"a.qmt", "bad.qmt", "b.qmt"}, {vbNo}, {"A"}, false, false, {invalid}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Never given a file: InitLib works on the values in the store, and the folder for the
        // entries comes from setFileName below.
        clsStore libFile;
        for (int i = 0; i < c.entries.size(); ++i)
            libFile.WriteValue("LIBRARY", "FILE" + QString::number(i + 1), c.entries[i]);
        msgs.shown.clear();
        msgs.answers = c.answers;
        clsTmplLib lib;
        lib.setName("L");
        lib.setFileName(P("l.qtl"));
        EXPECT_EQ(lib.InitLib(&libFile), c.result);
        QStringList loaded;
        for (const auto& t : *lib.Tmpls())
            loaded << t->Name();
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(lib.Dirty(), c.dirty);
        EXPECT_EQ(Prompts(), c.prompts);
        for (const auto& s : msgs.shown)
            EXPECT_EQ(s.buttons, vbYesNo | vbInformation);
        EXPECT_EQ(lib.SFs()->Count(), 77); // loaded in every case
    }
}

TEST_F(TmplLib, InitLibWithoutAStoreLoadsOnlyTheCatalogue) {
    clsTmplLib lib;
    // False says only that no library was read; the catalogue is loaded all the same.
    EXPECT_FALSE(lib.InitLib());
    EXPECT_EQ(lib.Tmpls()->Count(), 0);
    EXPECT_EQ(lib.SFs()->Count(), 77);
}

TEST_F(TmplLib, NamesStayUniqueThroughNewAndRename) {
    clsTmplLib lib;
    ASSERT_TRUE(lib.NewTmpl("Insert"));
    ASSERT_TRUE(lib.NewTmpl("Update"));
    EXPECT_TRUE(lib.Dirty());
    // Takes back the flag that the two additions raised, so that the check after the rename speaks
    // for RenameTmpl alone.
    lib.setDirty(false);
    // The message quotes the name as it was asked for, UPDATE, and not the stored Update it
    // clashes with.
    const QString taken = "Template 'UPDATE' already exists. Please select another name.";
    EXPECT_FALSE(lib.NewTmpl("UPDATE"));
    EXPECT_FALSE(lib.RenameTmpl("Insert", "UPDATE"));
    EXPECT_EQ(Prompts(), QStringList({taken, taken}));
    EXPECT_EQ(msgs.shown[0].buttons, vbOKOnly | vbInformation);

    // Another letter case of its own name is accepted; a filed template is rewritten.
    lib.Tmpls()->Item("Insert")->setFileName(P("insert.qmt"));
    ASSERT_TRUE(lib.RenameTmpl("Insert", "INSERT"));
    EXPECT_EQ(Open(P("insert.qmt")).ReadValue("TEMPLATE", "NAME"), "INSERT");
    EXPECT_EQ(lib.Tmpls()->Item(2)->Name(), "INSERT"); // moved to the end
    // The library file lists paths and not template names, so a rename already written to the
    // template's own file leaves nothing in the library to save.
    EXPECT_FALSE(lib.Dirty());
    EXPECT_FALSE(lib.RemoveTmpl("nothing"));

    // Renaming a template the library does not hold reaches the caller, as for data objects.
    QString description;
    EXPECT_EQ(ErrorOf([&] { lib.RenameTmpl("nothing", "something"); }, &description), ErrNo::InvalidArgument);
    EXPECT_EQ(description, "There is no template 'nothing' in this library.");
    EXPECT_EQ(lib.Tmpls()->Count(), 2);
}

TEST_F(TmplLib, BusyPointerEndsBeforeTheOpenDialogAndSpansASave) {
    clsTmplLib lib;
    lib.setName("Lib");
    lib.setInitDir(Dir());
    lib.Tmpls()->Add("A");
    BusyRecordingDialog add;
    QStringList names;
    lib.AddTmpl(add, names); // cancelled
    // One number is noted for each dialog shown, and 0 means that no busy pointer was up at that
    // moment.
    EXPECT_EQ(add.busy, QList<int>{0});

    // As for data objects, the save of one template keeps its busy pointer up throughout.
    BusyRecordingDialog item;
    lib.SaveTmpl(item, "A"); // cancelled
    EXPECT_EQ(item.busy, QList<int>{1});

    BusyRecordingDialog all;
    all.Answers = {{P("lib.qtl")}, {P("a.qmt")}};
    ASSERT_TRUE(lib.SaveLib(all));
    // The library's dialog comes up with no busy pointer. The item's dialog sees two, one more
    // than SaveTmpl shows when called by itself, because here it runs inside SaveLib.
    EXPECT_EQ(all.busy, QList<int>({0, 2}));
    // Pointers are counted, so one left behind by either cancelled call above would show here.
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
}
