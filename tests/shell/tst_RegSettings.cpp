/*
 * Exercises clsRegSettings against a real INI file, checking what comes back from it and what
 * reaches the disk. Most tests save a text with SaveSetting and read it again with GetSetting or
 * with one of the typed readers, which parse that text and differ in what they do with text they
 * cannot parse. Others look past the object, at the file's bytes or through env.Ini(), since a
 * value can be readable from the object before it is on disk. The fixture's application name is
 * set before each test body runs, and ScriptedMsgBox collects the messages a failed write shows.
 */
#include "Err.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "clsRegSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class RegSettings : public ::testing::Test {
protected:
    RegSettings() { reg.setAppName("Trevonic.Quillmaker\\Version1"); }
    // Declared before reg, so the surroundings are in place when reg is constructed and are still
    // there when it is destroyed.
    TempSurroundings env;
    clsRegSettings reg;
};

} // namespace

TEST_F(RegSettings, AbsentSectionGivesTheDefaultAndCreatesNothing) {
    EXPECT_EQ(reg.GetSetting("Position", "MainLeft", "123"), "123");
    EXPECT_EQ(reg.GetSetting("Position", "MainLeft"), "");
    // Checked before the first save, because SaveSetting creates the file; the two reads above
    // must leave no trace.
    EXPECT_FALSE(QFileInfo::exists(env.SettingsFile()));
    EXPECT_TRUE(reg.SaveSetting("Position", "MainLeft", "45"));
    EXPECT_TRUE(QFileInfo::exists(env.SettingsFile()));
    EXPECT_EQ(env.Ini()->value("Position/MainLeft").toString(), "45");
}

TEST_F(RegSettings, TextsComeBackUnchangedButEmptyReadsAsTheDefault) {
    // Each text holds something the INI format treats specially: outer blanks, commas that
    // separate lists, quotes, a leading @, a semicolon, backslashes, letters beyond ASCII or a
    // line break. They must come back as plain text, not as a list or an escape.
    const QString texts[] = {"  blanks at both ends  ", "a, b, c", "\"quoted\"", "@at", "x=y;z", "C:\\dir\\file.qmw",
                             "/home/u/Data/work.qmw", "Grüße ✓", "line\nbreak", "True"};
    for (const QString& t : texts) {
        reg.SaveSetting("Workspace", "Group", t);
        EXPECT_EQ(reg.GetSetting("Workspace", "Group", "default"), t) << t.toStdString();
    }
    // A stored empty text cannot be told from an absent one: the read falls back to the caller's
    // default.
    reg.SaveSetting("Workspace", "Group", "");
    EXPECT_EQ(reg.GetSetting("Workspace", "Group", "default"), "default");
}

TEST_F(RegSettings, StarIsTheSectionsUnnamedValueAndDeleteRemoves) {
    reg.SaveSetting("MRU", "*", "unnamed");
    reg.SaveSetting("MRU", "File1", "one");
    EXPECT_EQ(reg.GetSetting("MRU", "*"), "unnamed");
    EXPECT_EQ(reg.GetSetting("MRU", "File1"), "one");
    // Deleting the star removes the unnamed value alone; File1 in the same section stays.
    EXPECT_TRUE(reg.DeleteSetting("MRU", "*"));
    EXPECT_EQ(reg.GetSetting("MRU", "*", "gone"), "gone");
    EXPECT_EQ(reg.GetSetting("MRU", "File1"), "one");
    // An empty key deletes the section with all its values, unlike "*", which names one value.
    EXPECT_TRUE(reg.DeleteSetting("MRU", ""));
    EXPECT_EQ(reg.GetSetting("MRU", "File1", "gone"), "gone");
}

TEST_F(RegSettings, AppNameIsTrimmedAndEmptyMeansTheProduct) {
    // A fresh object instead of the fixture's reg, whose name is already set, so that the name
    // before any assignment can be seen.
    clsRegSettings r;
    EXPECT_EQ(r.AppName(), "Quillmaker");
    r.setAppName("  Trevonic.Quillmaker\\Version1 ");
    EXPECT_EQ(r.AppName(), "Trevonic.Quillmaker\\Version1");
    r.setAppName("");
    EXPECT_EQ(r.AppName(), "Quillmaker");
}

TEST_F(RegSettings, FlagsTakeWordsAndNumbers) {
    struct {
        const char* text;
        bool value;
    } cases[] = {{"True", true}, {"false", false}, {"TRUE", true}, {"-1", true}, {"0", false}, {"1", true}, {"2.5", true}};
    // Words count in any case, and a number is true when it is not zero, so "2.5" and "-1" are
    // both true.
    for (auto& c : cases) {
        reg.SaveSetting("Code", "Window", c.text);
        EXPECT_EQ(reg.GetFlag("Code", "Window", "0"), c.value) << c.text;
    }
    // The default is a text that goes through the same parsing: "-1" for an absent key gives true.
    EXPECT_TRUE(reg.GetFlag("Code", "Absent", "-1"));
    reg.SaveSetting("Code", "Window", "maybe");
    try {
        // A stored text that is neither word nor number raises error 13; the default "-1" does not
        // stand in for it.
        reg.GetFlag("Code", "Window", "-1");
        FAIL() << "no error";
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), 13);
        // The message must name section and key, so that a user can find the bad entry.
        EXPECT_TRUE(e.Description().contains("\"Code\"/\"Window\"")) << e.Description().toStdString();
    }
}

TEST_F(RegSettings, NumbersRoundHalfToEvenAndRefuseWords) {
    struct {
        const char* text;
        qint32 value;
    } cases[] = {{"4365", 4365}, {"-15", -15}, {"2.5", 2}, {"3.5", 4}, {" 12 ", 12}, {"-2147483640", -2147483640}};
    // Halves go to the even neighbour: 2.5 becomes 2, while 3.5 becomes 4. Blanks around a number
    // are accepted.
    for (auto& c : cases) {
        reg.SaveSetting("Position", "DockWidth", c.text);
        EXPECT_EQ(reg.GetNumber("Position", "DockWidth", "0"), c.value) << c.text;
    }
    // Words that GetFlag takes, such as "True", are refused here, as is a number with trailing
    // text. 99999999999 is a number but lies above 2147483647, the largest qint32, so it must
    // throw instead of wrapping.
    for (const char* bad : {"abc", "True", "12px", "99999999999"}) {
        reg.SaveSetting("Position", "DockSide", bad);
        EXPECT_THROW(reg.GetNumber("Position", "DockSide", "3"), Err) << bad;
    }
}

TEST_F(RegSettings, DecimalsKeepTheirFractionAndValuesNeverFail) {
    // What the program wrote reads back whatever the user's number format.
    const QLocale before;
    // German writes the decimal mark as a comma, while QString::number always writes a point.
    // Reading "10.5" by the default locale could therefore fail or give another number.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    reg.SaveSetting("NormalFont", "Size", QString::number(10.5));
    reg.SaveSetting("Position", "MainLeft", QString::number(-1234));
    EXPECT_DOUBLE_EQ(reg.GetDecimal("NormalFont", "Size", "10"), 10.5);
    EXPECT_EQ(reg.GetNumber("Position", "MainLeft", "0"), -1234);
    // The default locale belongs to the whole process, so it goes back before the remaining checks
    // and later tests.
    QLocale::setDefault(before);
    reg.SaveSetting("NormalFont", "Size", "10.5");
    EXPECT_DOUBLE_EQ(reg.GetDecimal("NormalFont", "Size", "10"), 10.5);
    reg.SaveSetting("NormalFont", "Size", "big");
    EXPECT_THROW(reg.GetDecimal("NormalFont", "Size", "10"), Err);
    reg.SaveSetting("Options", "Tab", "3 tabs");
    // GetValue takes the number a text begins with, here 3 from "3 tabs". Without one it gives 0,
    // not the default 2, and it does not throw.
    EXPECT_EQ(reg.GetValue("Options", "Tab", "2"), 3.0);
    reg.SaveSetting("Options", "Tab", "none");
    EXPECT_EQ(reg.GetValue("Options", "Tab", "2"), 0.0);
}

TEST_F(RegSettings, ABatchWritesTheFileOnceWhenTheLastOneEnds) {
    reg.SaveSetting("Position", "MainLeft", "1");
    EXPECT_EQ(reg.FileWrites(), 1);
    reg.BeginBatch();
    // Batches nest: the first EndBatch below closes the inner one and leaves the count at 1. The
    // second closes the outer one and writes the fifty saves and the deletion together, which
    // makes 2.
    reg.BeginBatch();
    for (int i = 0; i < 50; ++i)
        reg.SaveSetting("MRU", QStringLiteral("File%1").arg(i), QStringLiteral("f%1").arg(i));
    reg.DeleteSetting("Position", "MainLeft");
    // The batch reads what it holds; the file does not have it yet.
    EXPECT_EQ(reg.GetSetting("MRU", "File49"), "f49");
    EXPECT_EQ(reg.GetSetting("Position", "MainLeft", "gone"), "gone");
    reg.EndBatch();
    EXPECT_EQ(reg.FileWrites(), 1);
    QFile file(env.SettingsFile());   // the file itself: QSettings in this process would share the batch's changes
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("File0"));
    reg.EndBatch();
    EXPECT_EQ(reg.FileWrites(), 2);
    EXPECT_EQ(env.Ini()->value("MRU/File49").toString(), "f49");
    EXPECT_FALSE(env.Ini()->contains("Position/MainLeft"));
    // A batch without writes writes nothing.
    reg.BeginBatch();
    reg.GetSetting("MRU", "File1");
    reg.EndBatch();
    EXPECT_EQ(reg.FileWrites(), 2);
}

TEST_F(RegSettings, ASettingsFileThatCannotBeWrittenIsSaidOnce) {
    // A file where the settings folder belongs.
    const QString folder = QFileInfo(env.SettingsFile()).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // Creates an empty plain file at the folder's path, so the folder cannot be made and each save
    // fails.
    QFile(folder).open(QIODevice::WriteOnly);
    ScriptedMsgBox box;
    EXPECT_FALSE(reg.SaveSetting("Position", "MainLeft", "1"));
    EXPECT_FALSE(reg.SaveSetting("Position", "MainTop", "2"));
    // Both saves return false, but the second adds no message. The size is asserted first because
    // the next lines index the list.
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].buttons, vbCritical | vbOKOnly);
    EXPECT_TRUE(box.shown[0].prompt.contains("\"" + env.SettingsFile() + "\" cannot be written"))
        << box.shown[0].prompt.toStdString();
}

TEST_F(RegSettings, ValuesOfOtherTypesInTheFileReadAsTheirDefaultsAndGoAtTheNextSave) {
    // A string of 4 GB asked for, a string and a time kept as other types,
    // beside the texts the program wrote.
    QDir().mkpath(QFileInfo(env.SettingsFile()).absolutePath());
    QFile file(env.SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The doubled backslashes put INI escapes such as \0 into the file as characters, not as raw
    // bytes; decoding them is left to the reader under test.
    file.write("[MRU]\n"
               "File1=/home/u/one.qmw\n"
               "File2=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xf0)\n"
               "Connect1=@Variant(\\0\\0\\0\\n\\0\\0\\0\\b\\0t\\0e\\0x\\0t)\n"
               "Type1=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x84\\xe3\\0\\xa8\\x88\\x88\\0)\n"
               "Type2=@@at\n");
    // Closing flushes the text to disk before reg reads the file for the first time.
    file.close();
    EXPECT_EQ(reg.GetSetting("MRU", "File1"), "/home/u/one.qmw");
    EXPECT_EQ(reg.GetSetting("MRU", "File2", "default"), "default");
    EXPECT_EQ(reg.GetSetting("MRU", "Connect1", "default"), "default");
    EXPECT_EQ(reg.GetSetting("MRU", "Type1", "default"), "default");
    // A doubled @ is the escape for a text that begins with @, so this is an ordinary string and
    // no typed value.
    EXPECT_EQ(reg.GetSetting("MRU", "Type2"), "@at");
    // Saving one key rewrites the file: the typed values drop out, while File1 and Type2 stay as
    // they were written.
    EXPECT_TRUE(reg.SaveSetting("MRU", "File3", "three"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_FALSE(saved.contains("@Variant") || saved.contains("@DateTime")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("File1=/home/u/one.qmw\n") && saved.contains("Type2=@@at\n") && saved.contains("File3=three\n"))
        << saved.toStdString();
}
