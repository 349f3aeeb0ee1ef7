/*
 * Checks the table of setting rows together with the clsSettings that reads and writes through it.
 * Each test builds a clsSettings over the fixture's store, then compares what it returns, what
 * reaches the settings file and which messages the scripted box has collected. Bad stored text
 * leads to a message and a default, while misuse of a row or a lost store leads to a thrown Err.
 */
#include "Err.h"
#include "RuntimeText.h"
#include "ScriptedMsgBox.h"
#include "SettingKeys.h"
#include "ShellFixture.h"
#include "clsRegSettings.h"
#include "clsSettings.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class SettingsTable : public ::testing::Test {
protected:
    SettingsTable() { store->setAppName("Trevonic.Quillmaker\\Version1"); }
    // Runs the call and gives the number of the Err it throws, or 0 when it throws none; an
    // exception of another type passes through and fails the test.
    static qint32 Number(auto&& call) {
        try {
            call();
        } catch (const Err& e) {
            return e.Number();
        }
        return 0;
    }
    // Members are built in this order, so the surroundings and the box exist before the store and
    // outlive the fixture's hold on it.
    TempSurroundings env;
    ScriptedMsgBox box;
    std::shared_ptr<clsRegSettings> store = std::make_shared<clsRegSettings>();
};

} // namespace

TEST_F(SettingsTable, EveryRowReadsItsOwnDefaultWithoutAComplaint) {
    clsSettings settings(store, "SubMain");
    QSet<QString> keys;
    for (const SettingKey* row : Settings::All()) {
        const QString name = row->Section() + '/' + row->Key(row->series);
        EXPECT_FALSE(keys.contains(name)) << name.toStdString();
        keys.insert(name);
        // A row lacks a default text exactly when its default is computed.
        EXPECT_EQ(row->defaultText == nullptr, row->base == eSettingDefault::Computed) << name.toStdString();
        const int n = row->series;
        switch (row->kind) {
        case eSettingKind::Text: EXPECT_EQ(settings.Text(*row, n), row->Default()); break;
        case eSettingKind::Flag: EXPECT_EQ(settings.Flag(*row, n), CBool(row->Default())); break;
        case eSettingKind::Number:
            // A computed row has no default in the table, so the caller supplies one as text:
            // "1234" must come back as 1234.
            if (row->base == eSettingDefault::Computed)
                EXPECT_EQ(settings.Number(*row, "1234"), 1234);
            else
                EXPECT_EQ(settings.Number(*row, n), CLng(row->Default()));
            break;
        case eSettingKind::Decimal: EXPECT_EQ(settings.Decimal(*row), row->Default().toDouble()); break;
        case eSettingKind::Value: EXPECT_EQ(settings.Value(*row), Val(row->Default())); break;
        }
    }
    EXPECT_TRUE(box.shown.isEmpty()) << box.shown.value(0).prompt.toStdString();
    // Reading defaults must not create the settings file.
    EXPECT_FALSE(QFileInfo::exists(env.SettingsFile()));
    // Folders lie in the data folder; colours are the numbers of their colours.
    EXPECT_EQ(Settings::Options::Template.Default(), env.DataFolder() + "/Templates");
    // The cast wraps 0x80000008 to -2147483640, since the colour is compared as a signed 32-bit
    // number.
    EXPECT_EQ(CLng(Settings::NormalFont.Color.Default()), static_cast<qint32>(0x80000008u));
    EXPECT_EQ(CLng(Settings::SFFont.Color.Default()), 0x800000);
}

TEST_F(SettingsTable, AMalformedSettingIsReportedOnceAndGivesItsDefault) {
    store->SaveSetting("Code", "Max", "many");
    store->SaveSetting("Position", "DockSide", "9");
    clsSettings settings(store, "SubMain");
    EXPECT_EQ(settings.Number(Settings::Code::Max), 50);
    EXPECT_EQ(settings.Number(Settings::Code::Max), 50);
    EXPECT_EQ(settings.Choice(Settings::Position::DockSide, 4), 3);
    // ASSERT, because the lines below index both entries. Three reads give two messages: the
    // second read of Max adds none.
    ASSERT_EQ(box.shown.size(), 2);
    EXPECT_TRUE(box.shown[0].prompt.contains("\"Code\"/\"Max\""));
    EXPECT_TRUE(box.shown[1].prompt.startsWith("380-"));

    // A reader without a name skips it without a word.
    clsSettings quiet(store, QString());
    EXPECT_EQ(quiet.Number(Settings::Code::Max), 50);
    EXPECT_EQ(box.shown.size(), 2);
}

TEST_F(SettingsTable, WritersStoreTheTablesKeysAndAReleasedStoreIsAnError) {
    clsSettings settings(store, "CloseUp");
    settings.SaveFlag(Settings::Code::Window, false);
    settings.SaveNumber(Settings::Position::DockSide, 4);
    settings.SaveText(Settings::MRU::File, "/home/u/work.qmw", 2);
    EXPECT_EQ(env.Ini()->value("Code/Window").toString(), "False");
    EXPECT_EQ(env.Ini()->value("Position/DockSide").toString(), "4");
    EXPECT_EQ(env.Ini()->value("MRU/File2").toString(), "/home/u/work.qmw");
    EXPECT_FALSE(settings.Flag(Settings::Code::Window));

    // A row is read only in its own way, a numbered one only by its numbers.
    EXPECT_EQ(Number([&] { settings.Flag(Settings::Code::Max); }), 5);
    EXPECT_EQ(Number([&] { settings.Text(Settings::MRU::File); }), 9);
    EXPECT_EQ(Number([&] { settings.SaveNumber(Settings::MRU::Type, 1, 5); }), 9);
    // Drops the fixture's reference; the calls below expect 91, so clsSettings must not keep the
    // store alive itself.
    store.reset();
    EXPECT_EQ(Number([&] { settings.SaveFlag(Settings::Code::Window, true); }), 91);
    EXPECT_EQ(Number([&] { settings.Flag(Settings::Code::Window); }), 91);
    EXPECT_TRUE(box.shown.isEmpty());
}
