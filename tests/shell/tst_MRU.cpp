/*
 * Runs the recent-files list against a File menu and a settings store set up in temporary
 * surroundings, and checks the menu, the stored keys and the opener calls that result. The
 * fixture's settings object outlives the lists a test makes, so a second list from MakeList stands
 * for the next program start and sees only what the first one stored. Tests that need old entries
 * therefore store them before they call MakeList. The name and password helpers are static and are
 * tested from tables of input and expected text.
 */
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "clsMRU.h"
#include "clsRegSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

class MRU : public ::testing::Test {
protected:
    MRU() : settings(std::make_shared<clsRegSettings>()), bars(new TRDunmere(&frame)) {
        // Set before a test body runs, so that Store, Stored and the lists, which share this
        // object, work on the same settings.
        settings->setAppName("Trevonic.Quillmaker\\Version1");
    }
    // Attaches the menus before ShowList, which fills them. The caller owns the list and can end
    // it early, to check what is left in the settings without it.
    std::unique_ptr<clsMRU> MakeList() {
        auto list = std::make_unique<clsMRU>(settings);
        list->setMRUForm(bars);
        list->ShowList();
        return list;
    }
    void Store(const QString& key, const QString& value) { settings->SaveSetting("MRU", key, value); }
    // The default tells a key that was never written from one stored with an empty value.
    QString Stored(const QString& key) { return settings->GetSetting("MRU", key, "(absent)"); }
    // The File menu from the print commands on: "-" for a separator, else the caption.
    QStringList FileTail() const {
        QStringList out;
        TRMenu* m = bars->Menu("ID_mnuFile");
        // Items count from 1, so the last one is at Count() itself.
        for (qint32 i = m->Index("ID_PrintSetup") + 1; i <= m->Count(); ++i) {
            TREntry* e = m->Item(i);
            // Separators are recognised by ID before Tool() is asked for. They are listed without
            // a look at visibility, so a doubled separator shows up as two dashes, while hidden
            // tools are left out.
            if (e->ID() == "separator")
                out << "-";
            else if (e->Tool()->Visible())
                out << e->Caption();
        }
        return out;
    }

    // Members are built in this order and destroyed in reverse: the surroundings are in place
    // before the settings and outlast them, and frame exists before bars is made on it.
    TempSurroundings env;
    std::shared_ptr<clsRegSettings> settings;
    QMainWindow frame;
    TRDunmere* bars;
};

} // namespace

// A recent file named in bytes that are not UTF-8 is written back as it was,
// also when the list moves it down.
TEST_F(MRU, ANameThatIsNotUtf8KeepsItsBytes) {
    // The bytes FF and FE occur nowhere in UTF-8, so a round trip through decoded text would lose
    // them unless the list takes care.
    const QByteArray odd = "/work/\xff\xfe.qmw";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(env.SettingsFile()).absolutePath()));
    {
        // Written as raw bytes because Store takes a QString. The block closes the file, and so
        // flushes it, before the list reads it.
        QFile f(env.SettingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MRU]\nFile1=" + odd + "\nType1=4\n");
    }
    // The temporary list ends with this statement, but settings lives on: the new order has to be
    // in the file by then without the settings object being destroyed.
    MakeList()->UpdateList("/work/Shop.qmw", 4, "");
    QFile f(env.SettingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("File1=/work/Shop.qmw\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("File2=" + odd + "\n")) << bytes.constData();
}

// In the first case two folders leave 48 characters and the third brings them to 42. Folders still
// give way at exactly 45: the workspace path has that length after four, and "workspaces" goes
// too, leaving 38. The final cut spares 45. Both cut forms come to 45 as well, 7 + 3 + 35 and 42 +
// 3.
TEST(MRUNames, MakeNameShortensFromTheLeftFolderByFolder) {
    struct {
        const char* text;
        qint32 type;
        const char* shown;
    } cases[] = {
        // Three folders give way, then the text is short enough.
        {"C:/Projects/Accounting/Libraries/Shared/Customer Objects.qol", 1, "C:/.../.../.../Shared/Customer Objects.qol"},
        // No folder left after the first: cut to 7 + "..." + 35.
        {"C:/Data/ThisIsAnExtremelyLongFileNameWithNoFoldersAtAll.qol", 3,
         "C:/.../...yLongFileNameWithNoFoldersAtAll.qol"},
        // The first folder always goes; 45 characters after that are not cut.
        {"C:/XY/abcdefghijklmnopqrstuvwxyz0123456789.q", 4, "C:/.../abcdefghijklmnopqrstuvwxyz0123456789.q"},
        {"/home/someone/projects/quillmaker/workspaces/nightly build.qmw", 4, "/.../.../.../.../.../nightly build.qmw"},
        // A database key is cut at 42 characters.
        {"SalesServer - AccountsReceivableHistory20XXABCDEFG", 2, "SalesServer - AccountsReceivableHistory20X..."},
    };
    for (const auto& c : cases) {
        const QString shown = clsMRU::MakeName(c.text, c.type);
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_LE(shown.size(), 45) << c.text;
    }
}

// Names match in any letter case and with spaces around them, but only whole, so PWDHINT stays. An
// item goes with one semicolon, the one before it if it is last. In the doubled brace case "}}"
// does not close the value, so the first UID=sa belongs to the password and only the second
// survives. A brace never closed takes the rest of the string.
TEST(MRUNames, PasswordItemsLeaveConnectStringsWhole) {
    struct {
        const char* connect;
        const char* stored;
    } cases[] = {
        {"DSN=Sales;UID=sa;PWD=secret", "DSN=Sales;UID=sa"},
        {"DSN=Sales;PWD=secret;UID=sa", "DSN=Sales;UID=sa"},
        {"PWD=secret;DSN=Sales;", "DSN=Sales;"},
        {"DSN=Sales;pwd=x;Password=y;DATABASE=Ledger;", "DSN=Sales;DATABASE=Ledger;"},
        {" Pwd = x;DSN=Sales", "DSN=Sales"},
        {"PWD=only", ""},
        // A value in braces is one value, semicolons and doubled braces included.
        {"DSN=Sales;PWD={a;b};UID=sa", "DSN=Sales;UID=sa"},
        {"DSN=Sales;PASSWORD= {x}};UID=sa;y};UID=sa", "DSN=Sales;UID=sa"},
        {"DSN=Sales;PWD={never;closed", "DSN=Sales"},
        // Nothing to take out: unchanged, braces and all.
        {"DSN=Sales;UID=sa", "DSN=Sales;UID=sa"},
        {"DRIVER={SQL Server;PWD=in braces};DSN=Sales", "DRIVER={SQL Server;PWD=in braces};DSN=Sales"},
        {"DSN=Sales;PWDHINT=1;;", "DSN=Sales;PWDHINT=1;;"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsMRU::StripPassword(c.connect), c.stored) << c.connect;
}

// A driver's message may quote the whole connect string, or several.
TEST_F(MRU, PasswordsAreStrippedFromAnyText) {
    struct Case {
        QString text, shown;
    };
    // Here an item may start in the middle of a sentence, and a line end closes its value: "s1"
    // goes with the semicolon before it, but the line break and the next connect string stay. A
    // name without "=" or inside a longer word is no password item.
    const Case cases[] = {
        {"[MDBTools] Could not open DSN=x;DBQ=/a.mdb;PWD=secret;UID=u", "[MDBTools] Could not open DSN=x;DBQ=/a.mdb;UID=u"},
        {"failed: Driver={MDB};PASSWORD={se;c}}ret};DBQ=a", "failed: Driver={MDB};DBQ=a"},
        {"connect DSN=x;pwd = s1\nand DSN=y;Password=s2", "connect DSN=x\nand DSN=y"},
        {"PWD=only", ""},
        {"keyword PWD without a value; MyPWD=kept; PASSWORDS=kept", "keyword PWD without a value; MyPWD=kept; PASSWORDS=kept"},
        {"no connect string here", "no connect string here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsMRU::StripPasswordsInText(c.text), c.shown) << c.text.toStdString();
}

TEST_F(MRU, AFirstStartShowsNothingAndWritesNothing) {
    const QStringList before = FileTail();
    {
        auto list = MakeList();
        EXPECT_EQ(FileTail(), before);
        EXPECT_EQ(FileTail(), QStringList({"-", "E&xit"}));
    }
    // Read after the list is gone, so anything written as it ends would be noticed too.
    for (const char* key : {"File1", "Type1", "Connect1", "File4"})
        EXPECT_EQ(Stored(key), "(absent)") << key;
}

TEST_F(MRU, EntriesMoveUpAndTheOldestDropsOut) {
    auto list = MakeList();
    list->UpdateList("/w/one.qmw", 4, "");
    // No ShowList in between: UpdateList has to refresh the menu itself.
    EXPECT_EQ(FileTail(), QStringList({"-", "&1 /w/one.qmw", "-", "E&xit"}));
    list->UpdateList("/w/two.qol", 1, "");
    list->UpdateList("Sales - Ledger", 2, "DSN=Sales;DATABASE=Ledger");
    list->UpdateList("/w/four.qtl", 3, "");
    // Reopening entry 3 makes it first; 1 and 2 move down, 4 stays.
    list->UpdateList("/w/two.qol", 1, "");
    EXPECT_EQ(FileTail(), QStringList({"-", "&1 /w/two.qol", "&2 /w/four.qtl", "&3 Sales - Ledger", "&4 /w/one.qmw",
                                       "-", "E&xit"}));
    // Another letter case is another entry; the oldest goes.
    list->UpdateList("/W/TWO.qol", 1, "");
    // The order is now TWO, two, four, Sales. Type and connect string must have moved down
    // together with the name.
    EXPECT_EQ(list->Name(1), "/W/TWO.qol");
    EXPECT_EQ(list->Name(4), "Sales - Ledger");
    EXPECT_EQ(list->FileType(4), 2);
    EXPECT_EQ(list->Connect(4), "DSN=Sales;DATABASE=Ledger");
    list->ShowList();
    EXPECT_EQ(FileTail().count("-"), 2);   // no second separator
}

TEST_F(MRU, CaptionsShortenLongNamesAndKeepAmpersands) {
    auto list = MakeList();
    const QString exact = "/data/" + QString(35, 'a') + ".qol";   // 45 characters
    const QString longer = "/data/" + QString(36, 'a') + ".qol";  // 46
    list->UpdateList(exact, 1, "");
    EXPECT_EQ(bars->Menu("ID_mnuFile")->Item("ID_MRU1")->Caption(), "&1 " + exact);
    list->UpdateList(longer, 1, "");
    EXPECT_EQ(bars->Menu("ID_mnuFile")->Item("ID_MRU1")->Caption(), "&1 " + clsMRU::MakeName(longer, 1));
    // "/data/" becomes "/.../", one character less, so 46 characters become 45 and the file name
    // is not cut.
    EXPECT_EQ(clsMRU::MakeName(longer, 1), "/.../" + QString(36, 'a') + ".qol");
    list->UpdateList("/data/R&D.qtl", 3, "");
    // A single "&" in a caption would mark an access key, so it is doubled there; the name itself
    // keeps one.
    EXPECT_EQ(bars->Menu("ID_mnuFile")->Item("ID_MRU1")->Caption(), "&1 /data/R&&D.qtl");
    EXPECT_EQ(list->Name(1), "/data/R&D.qtl");
}

TEST_F(MRU, NoPasswordIsReadFromOrWrittenToTheSettings) {
    Store("File1", "Sales - Ledger");
    Store("Type1", "2");
    Store("Connect1", "DSN=Sales;UID=sa;PWD={old;secret};DATABASE=Ledger");
    {
        auto list = MakeList();
        EXPECT_EQ(list->Connect(1), "DSN=Sales;UID=sa;DATABASE=Ledger");
        // Even one handed over with its password is stored without it.
        list->UpdateList("Sales - Audit", 2, "DSN=Sales;Pwd=new;DATABASE=Audit");
    }
    EXPECT_EQ(Stored("Connect1"), "DSN=Sales;DATABASE=Audit");
    EXPECT_EQ(Stored("Connect2"), "DSN=Sales;UID=sa;DATABASE=Ledger");
    EXPECT_EQ(Stored("Type2"), "2");
    // Only the places in use are written.
    EXPECT_EQ(Stored("File3"), "(absent)");
}

TEST_F(MRU, AnEntryWhoseTypeIsNoNumberIsDroppedWithOneReport) {
    const char* names[] = {"/w/a.qmw", "/w/b.qol", "/w/c.qtl", "/w/d.mdb"};
    // "0" is a valid type, so a failed conversion must not be mistaken for it, nor the last entry
    // dropped with the second.
    const char* types[] = {"4", "library", "3", "0"};
    for (int n = 1; n <= 4; ++n) {
        Store(QString("File%1").arg(n), names[n - 1]);
        Store(QString("Type%1").arg(n), types[n - 1]);
    }
    Store("Connect2", "DSN=x;PWD=y");
    // Must exist before the list is made, since loading the entries brings up the report.
    ScriptedMsgBox box;
    {
        auto list = MakeList();
        ASSERT_EQ(box.shown.size(), 1);
        EXPECT_TRUE(box.shown[0].prompt.startsWith("13-")) << box.shown[0].prompt.toStdString();
        EXPECT_TRUE(box.shown[0].prompt.contains("Type2")) << box.shown[0].prompt.toStdString();
        EXPECT_EQ(FileTail(), QStringList({"-", "&1 /w/a.qmw", "&2 /w/c.qtl", "&3 /w/d.mdb", "-", "E&xit"}));
        // Type 3 belonged to the third entry and has to move up with its name.
        EXPECT_EQ(list->FileType(2), 3);
    }
    // The dropped entry does not come back at the next start.
    auto again = MakeList();
    EXPECT_EQ(box.shown.size(), 1);
    EXPECT_EQ(again->Name(3), "/w/d.mdb");
    // d.mdb was stored in place 4 before it moved up; left there as well, it would be listed
    // twice.
    EXPECT_EQ(again->Name(4), "");
    EXPECT_EQ(Stored("Connect4"), "(absent)");
}

TEST_F(MRU, ReopeningGoesToTheOpenerOfTheEntrysType) {
    QStringList calls;
    auto list = MakeList();
    clsMRU::Openers openers;
    openers.Access = [&](bool record, const QString& n) { calls << QString("Access %1 %2").arg(int(record)).arg(n); };
    openers.VexaLib = [&](bool record, const QString& n) { calls << QString("VexaLib %1 %2").arg(int(record)).arg(n); };
    openers.ODBC = [&](bool record, const QString& n, const QString& c) {
        calls << QString("ODBC %1 %2 %3").arg(int(record)).arg(n, c);
    };
    openers.TmplLib = [&](bool record, const QString& n) { calls << QString("TmplLib %1 %2").arg(int(record)).arg(n); };
    openers.Workspace = [&](const QString& n) { calls << "Workspace " + n; };
    list->setOpeners(openers);

    // A null call means that no opener may run, as for the unknown type 7. " ab " has four
    // characters but two without its spaces, so the length counts after trimming.
    struct {
        const char* name;
        qint32 type;
        const char* call;
    } cases[] = {
        {"/d/x.mdb", 0, "Access 1 /d/x.mdb"},
        {"/d/x.qol", 1, "VexaLib 1 /d/x.qol"},
        {"S - D", 2, "ODBC 1 S - D DSN=S"},
        {"/d/x.qtl", 3, "TmplLib 1 /d/x.qtl"},
        {"/d/x.qmw", 4, "Workspace /d/x.qmw"},
        {"/d/x.zzz", 7, nullptr},
        {" ab ", 4, nullptr},   // two characters or fewer: nothing
    };
    for (const auto& c : cases) {
        calls.clear();
        list->UpdateList(c.name, c.type, c.type == 2 ? "DSN=S" : "");
        // UpdateList has just put the entry first. The calls are compared after both steps, so an
        // opener run by UpdateList would fail the test too.
        list->Reopen(1);
        EXPECT_EQ(calls, c.call ? QStringList{c.call} : QStringList{}) << c.name;
    }
    calls.clear();
    // The list has four places, so 5 is out of range and must be ignored.
    list->Reopen(5);
    EXPECT_TRUE(calls.isEmpty());
}
