// The workspace file on its own: what is written, in which order, and what
// reading makes of files written by hand.

#include "Err.h"
#include "clsStore.h"
#include "clsWorkspaceFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Entry = clsWorkspaceFile::Entry;

// Each test gets a fresh instance and so its own temporary folder; P builds paths inside it.
// WriteStore and Load go straight through clsStore, which lets a test check what Write put down
// without using Read, or feed Read a file that Write had no part in.
class WorkspaceFile : public ::testing::Test {
protected:
    QString P(const QString& name) const { return dir.path() + "/" + name; }
    // Gives the raw text, for checks on the order of lines that a lookup by section and key can't
    // make. A file that can't be opened comes back as an empty string.
    QString Text(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    clsStore Load(const QString& path) const {
        clsStore st;
        st.StoreFile(path);
        st.LoadStore();
        return st;
    }
    // Each inner list is section, key, value and must have all three, since they are indexed
    // without a check. Nothing reaches the disk until SaveStore.
    void WriteStore(const QString& path, const QList<QStringList>& values) {
        clsStore st;
        st.StoreFile(path);
        for (const auto& v : values)
            st.WriteValue(v[0], v[1], v[2]);
        st.SaveStore();
    }
    QTemporaryDir dir;
};

TEST_F(WorkspaceFile, EntriesAreWrittenInOrderAndReadBack) {
    const QString ws = P("ws/Work.qmw");
    // The folder is made here, before the write, as ws/ doesn't exist in the fresh temporary
    // folder.
    ASSERT_TRUE(QDir().mkpath(P("ws")));
    const std::vector<Entry> entries = {
        {P("ws/Sales.qol"), ftVexaLib, {}},
        {P("libs/Orders.qol"), ftVexaLib, {}},
        {P("ws/Forms.qtl"), ftTmplLib, {}},
        {P("data/Northwind.MDB"), ftAccessDB, {}},   // capitals name another file on this system
        {"Server - Sales", ftODBCDB, "DSN=Server;UID=sa;DATABASE=Sales"},
    };
    clsWorkspaceFile::Write(ws, entries);

    const clsStore st = Load(ws);
    EXPECT_TRUE(clsWorkspaceFile::IsWorkspace(st));
    EXPECT_EQ(st.ReadValue("WORKSPACE", "NAME"), ws);
    EXPECT_EQ(st.ReadValue("VERSION", "NUMBER"), "1.00");
    // Names are stored relative to the workspace's own folder, ws/. A library beside it keeps its
    // bare name, and libs/Orders.qol climbs one level to become "../libs/Orders.qol".
    EXPECT_EQ(st.ReadValue("FILES", "FILE1"), "Sales.qol");
    EXPECT_EQ(st.ReadValue("FILES", "FILE2"), "../libs/Orders.qol");
    EXPECT_EQ(st.ReadValue("FILES", "FILE4"), "../data/Northwind.MDB");
    // The section is named by the value on the FILES line, so a server entry is looked up by its
    // plain name and a library by its relative path.
    EXPECT_EQ(st.ReadValue("Server - Sales", "TYPE"), "2");
    EXPECT_EQ(st.ReadValue("Forms.qtl", "TYPE"), "3");
    // Each entry's own section follows its FILES line.
    const QString text = Text(ws);
    // The closing bracket makes the search hit the section heading and not the FILE1 line, which
    // holds the same name without a bracket.
    EXPECT_LT(text.indexOf("FILE1"), text.indexOf("Sales.qol]"));
    EXPECT_LT(text.indexOf("Sales.qol]"), text.indexOf("FILE2"));

    // Read needs the workspace path as well as the store, to turn the relative names back into the
    // full paths compared below.
    const auto read = clsWorkspaceFile::Read(st, ws);
    // This has to be an ASSERT: the loop and the check on index 4 would run past the end of a
    // shorter list.
    ASSERT_EQ(read.entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(read.entries[i].name, entries[i].name) << i;
        EXPECT_EQ(read.entries[i].fileType, entries[i].fileType) << i;
    }
    EXPECT_EQ(read.entries[4].connect, entries[4].connect);
}

// The four strings put the password in the middle, in braces with a semicolon inside, at the front
// in lower case, and at the end, under both spellings of the key.
TEST_F(WorkspaceFile, NoPasswordIsEverWritten) {
    const QString ws = P("Work.qmw");
    clsWorkspaceFile::Write(ws, {
                                    {"A - x", ftODBCDB, "DSN=A;PWD=secret1;UID=u"},
                                    {"B - x", ftODBCDB, "DSN=B;Password={se;cret2};UID=u"},
                                    {"C - x", ftODBCDB, "pwd={secret3};DSN=C"},
                                    {"D - x", ftODBCDB, "DSN=D;PASSWORD=secret4"},
                                });
    const QString text = Text(ws);
    // "cret2" is what would be left of {se;cret2} if the string were cut at each semicolon without
    // regard to the braces. The key names are looked for too, so an emptied "PWD=" would also
    // fail.
    for (const char* secret : {"secret1", "cret2", "secret3", "secret4", "PWD", "pwd", "Password", "PASSWORD"})
        EXPECT_FALSE(text.contains(secret)) << secret;
    const clsStore st = Load(ws);
    // The remaining parts keep their order and are joined by one semicolon, with no gap where the
    // password stood. These lookups also prove that the entries were really written.
    EXPECT_EQ(st.ReadValue("A - x", "CONNECT"), "DSN=A;UID=u");
    EXPECT_EQ(st.ReadValue("B - x", "CONNECT"), "DSN=B;UID=u");
}

// A name of spaces counts as no file, like an empty one. Numbers go only to entries that are
// written, so the third entry here becomes FILE1 and FILE2 is absent. A skipped number would
// matter, because reading stops at the first gap.
TEST_F(WorkspaceFile, ALibraryWithoutAFileIsNotWritten) {
    const QString ws = P("Work.qmw");
    clsWorkspaceFile::Write(ws, {{"", ftVexaLib, {}}, {"  ", ftTmplLib, {}}, {P("Forms.qtl"), ftTmplLib, {}}});
    const clsStore st = Load(ws);
    EXPECT_EQ(st.ReadValue("FILES", "FILE1"), "Forms.qtl");
    EXPECT_EQ(st.ReadValue("FILES", "FILE2"), "");
    ASSERT_EQ(clsWorkspaceFile::Read(st, ws).entries.size(), 1u);
}

// An entry's section normally bears its stored name, so a library called FILES beside the
// workspace would share a section with the list of files itself. Such entries must still come back
// with their name and type, and nothing may land in skipped.
TEST_F(WorkspaceFile, LibraryFilesNamedLikeTheFilesOwnSectionsReadBack) {
    const QString ws = P("Work.qmw");
    const std::vector<Entry> entries = {
        {P("VERSION"), ftVexaLib, {}},
        {P("FILES"), ftTmplLib, {}},
        {P("WORKSPACE"), ftAccessDB, {}},
        {P("Forms.qtl"), ftTmplLib, {}},
        {"S - d", ftODBCDB, "DSN=S;DATABASE=d"},
    };
    clsWorkspaceFile::Write(ws, entries);
    const clsStore st = Load(ws);
    ASSERT_TRUE(clsWorkspaceFile::IsWorkspace(st));
    EXPECT_EQ(st.ReadValue("FILES", "FILE4"), "Forms.qtl");   // no collision: written as always
    const auto read = clsWorkspaceFile::Read(st, ws);
    EXPECT_TRUE(read.skipped.isEmpty()) << read.skipped.join('|').toStdString();
    ASSERT_EQ(read.entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(read.entries[i].name, entries[i].name) << i;
        EXPECT_EQ(read.entries[i].fileType, entries[i].fileType) << i;
    }
}

// Seven entries have a type that isn't a plain known number, or lack the connect string their type
// needs. Read hands them over in unread, and a caller that passes them to Write again loses
// nothing by saving.
TEST_F(WorkspaceFile, EntriesNotUnderstoodAreWrittenBackAsTheyWereRead) {
    const QString ws = P("Work.qmw");
    clsStore in;
    in.StoreFile(ws);
    // "S - d" has the valid type 2 but no connect string; "T - e" has a connect string but the
    // type 9e99. Only Forms.qtl, the last one, can be opened.
    const QList<QStringList> values = {
        {"VERSION", "TYPE", "Workspace"},
        {"FILES", "FILE1", "a.qol"},  {"a.qol", "TYPE", "3.0"},
        {"FILES", "FILE2", "b.qol"},  {"b.qol", "TYPE", "0x1"},
        {"FILES", "FILE3", "c.qol"},  {"c.qol", "TYPE", "-1"},
        {"FILES", "FILE4", "d.qol"},  {"d.qol", "TYPE", "1000000000"},
        {"FILES", "FILE5", "e.qol"},  {"e.qol", "TYPE", " "},
        {"FILES", "FILE6", "S - d"},  {"S - d", "TYPE", "2"},
        {"FILES", "FILE7", "T - e"},  {"T - e", "TYPE", "9e99"}, {"T - e", "CONNECT", "DSN=T"},
        {"FILES", "FILE8", "Forms.qtl"}, {"Forms.qtl", "TYPE", "3"},
    };
    for (const auto& v : values)
        in.WriteValue(v[0], v[1], v[2]);
    in.SaveStore();
    const auto first = clsWorkspaceFile::Read(Load(ws), ws);
    ASSERT_EQ(first.entries.size(), 1u);
    ASSERT_EQ(first.unread.size(), 7u);

    // Saved elsewhere with what was open, the entries come back the same.
    const QString moved = P("sub/Moved.qmw");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).absolutePath()));
    std::vector<Entry> entries = first.entries;
    // The unread entries go after the opened ones, so Forms.qtl moves from FILE8 to FILE1 in the
    // new file. The checks below therefore compare the two lists and not the FILE numbers.
    entries.insert(entries.end(), first.unread.begin(), first.unread.end());
    clsWorkspaceFile::Write(moved, entries);
    const clsStore st = Load(moved);
    const auto again = clsWorkspaceFile::Read(st, moved);
    ASSERT_EQ(again.entries.size(), 1u);
    // The library stayed where it was while the workspace moved into sub/, so its full path must
    // come out the same from the new folder.
    EXPECT_EQ(again.entries[0].name, P("Forms.qtl"));
    ASSERT_EQ(again.unread.size(), first.unread.size());
    for (size_t i = 0; i < first.unread.size(); ++i) {
        EXPECT_EQ(again.unread[i].name, first.unread[i].name) << i;
        EXPECT_EQ(again.unread[i].storedType, first.unread[i].storedType) << i;
        EXPECT_EQ(again.unread[i].connect, first.unread[i].connect) << i;
    }
    EXPECT_EQ(st.ReadValue("T - e", "CONNECT"), "DSN=T");
}

// One such entry fails the call even though Forms.qtl beside it is fine. The caller learns of it
// through an Err with InvalidFileFormat.
TEST_F(WorkspaceFile, AnEntryThatWouldNotReadBackFailsTheWrite) {
    // The connect string is nothing but its password: reading would pass the entry over.
    try {
        clsWorkspaceFile::Write(P("Work.qmw"), {{P("Forms.qtl"), ftTmplLib, {}}, {"S - d", ftODBCDB, "PWD=x"}});
        // Without this line a Write that throws nothing would let the test pass.
        ADD_FAILURE() << "written without complaint";
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), ErrNo::InvalidFileFormat);
    }
}

TEST_F(WorkspaceFile, ReadingPassesOverWhatCannotBeOpened) {
    const QString ws = P("Work.qmw");
    WriteStore(ws, {{"VERSION", "TYPE", "Workspace"},
                    {"FILES", "FILE1", "a.qol"},    {"a.qol", "TYPE", "1"},
                    {"FILES", "FILE2", "blank"},    {"blank", "TYPE", " "},
                    {"FILES", "FILE3", "four"},     {"four", "TYPE", "4"},
                    {"FILES", "FILE4", "nine"},     {"nine", "TYPE", "9"},
                    {"FILES", "FILE5", "word"},     {"word", "TYPE", "one"},
                    {"FILES", "FILE6", "S - d"},    {"S - d", "TYPE", "2"},   // no connect string
                    {"FILES", "FILE7", "b.qtl"},    {"b.qtl", "TYPE", "3"},
                    {"FILES", "FILE9", "c.qol"},    {"c.qol", "TYPE", "1"}}); // after a gap
    const auto read = clsWorkspaceFile::Read(Load(ws), ws);
    // a.qol and b.qtl are the two that open. c.qol has a good type but stands at FILE9 with no
    // FILE8 before it, so reading ends before reaching it.
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].name, P("a.qol"));
    EXPECT_EQ(read.entries[1].name, P("b.qtl"));
    // Skipped entries are listed in file order under the names stored in the file, not as full
    // paths. c.qol is missing here too, since it was never looked at.
    EXPECT_EQ(read.skipped, QStringList({"blank", "four", "nine", "word", "S - d"}));
}

// The match is exact: other capitals, a trailing space, another kind of file and an empty type are
// all refused.
TEST_F(WorkspaceFile, OnlyTheExactTypeIsAWorkspace) {
    for (const char* type : {"workspace", "WORKSPACE", "Workspace ", "Data Object Library", ""}) {
        WriteStore(P("w.qmw"), {{"VERSION", "TYPE", type}});
        EXPECT_FALSE(clsWorkspaceFile::IsWorkspace(Load(P("w.qmw")))) << type;
    }
}

} // namespace

// An empty name from Read means that the stored one was just the file's path, and Write then puts
// in the path it is writing to. Any other name goes through both unchanged.
TEST_F(WorkspaceFile, TheNameIsKeptUnlessItIsTheFilesOwnPathAndAVeryLongOneWhole) {
    const QString ws = P("Work.qmw");
    // 17 characters repeated 10000 times make 170000, ending in a space that has to survive as
    // well.
    const QString longName = QString("Sales and orders ").repeated(10000);
    struct Case {
        QString stored;
        QString kept;
    };
    // The second case is the same path spelled differently: "/./sub/../Work.qmw" reduces to
    // "/Work.qmw". No folder sub is made in this test, so the match can't depend on its being
    // there.
    for (const Case& c : {Case{ws, ""}, Case{dir.path() + "/./sub/../Work.qmw", ""}, Case{"Sales", "Sales"},
                          Case{longName, longName}}) {
        WriteStore(ws, {{"VERSION", "TYPE", "Workspace"}, {"WORKSPACE", "NAME", c.stored}});
        const auto read = clsWorkspaceFile::Read(Load(ws), ws);
        EXPECT_EQ(read.name, c.kept) << c.stored.left(40).toStdString();
        clsWorkspaceFile::Write(ws, {}, read.name, read.kept);
        EXPECT_EQ(Load(ws).ReadValue("WORKSPACE", "NAME"), c.kept.isEmpty() ? ws : c.kept);
    }
}
