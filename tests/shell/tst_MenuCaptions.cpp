/*
 * Checks how names are shortened and worked into the captions of menu entries. The fixture builds
 * the menus on a bare main window and hands them to the caption object; a test calls a Modify
 * method on that object and reads the outcome back through the menus. One tool can sit in several
 * menus with a different caption in each, so a check names both the menu and the tool. The last
 * test takes an entry away and looks at the message, the error log and the neighbouring captions.
 */
#include "AppPaths.h"
#include "ScriptedMsgBox.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "clsMenuCaptions.h"

#include <QFile>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

// Members are built in the order of declaration: bars needs the address of frame, and captions
// needs bars, so the three must not be reordered.
class MenuCaptions : public ::testing::Test {
protected:
    MenuCaptions() : bars(new TRDunmere(&frame)), captions(bars) {}
    QString Caption(const char* menu, const char* tool) const { return bars->Menu(menu)->Item(tool)->Caption(); }

    QMainWindow frame;
    TRDunmere* bars;
    clsMenuCaptions captions;
};

// The lengths sit on both sides of the two limits: 35 and 36 for ShortName, 45 and 46 for
// ShortDBName. Each string builds on one above it, which works because they are initialised from
// top to bottom.
const QString k35 = QString("Customer Accounts Receivable Ledger");           // 35 characters
const QString k36 = k35 + "s";
const QString k40 = QString("Customer Accounts Receivable Ledger 1999");      // 40
const QString k45 = QString("SalesServer - AccountsReceivableHistory20XXAB"); // 45
const QString k46 = k45 + "C";

} // namespace

TEST(MenuCaptionNames, ShorteningEdges) {
    ASSERT_EQ(k35.size(), 35);
    ASSERT_EQ(k45.size(), 45);
    EXPECT_EQ(clsMenuCaptions::ShortName(k35), k35);
    // A cut name keeps 32 characters and gains the four of " ...", so a name of 36 comes out 36
    // long again.
    EXPECT_EQ(clsMenuCaptions::ShortName(k36), k36.left(32) + " ...");
    EXPECT_EQ(clsMenuCaptions::ShortName(k36).size(), 36);
    // A name of several lines, as a file may give it, shows one.
    EXPECT_EQ(clsMenuCaptions::ShortName("Fruit\r\nShop"), "Fruit ...");
    // Too long and of two lines at once, yet the ellipsis is added a single time.
    EXPECT_EQ(clsMenuCaptions::ShortName(k40 + "\n" + k40), k40.left(32) + " ...");
    EXPECT_EQ(clsMenuCaptions::ShortName("\nShop"), " ...");
    EXPECT_EQ(clsMenuCaptions::ShortDBName(k45), k45);
    // The cut is made in the middle: 7 characters, three dots and the last 35 make 45, so the four
    // characters "rver" give way and the end of the name stays readable.
    EXPECT_EQ(clsMenuCaptions::ShortDBName(k46), "SalesSe... - AccountsReceivableHistory20XXABC");
    EXPECT_EQ(clsMenuCaptions::ShortDBName(k46), k46.left(7) + "..." + k46.right(35));
}

TEST_F(MenuCaptions, NamedAndPlainCaptionsGoToSingleEntries) {
    captions.ModifyContextMenu(k36);
    EXPECT_EQ(Caption("ID_mnuFile", "ID_Rename"), "&Rename " + k36.left(32) + " ...");
    EXPECT_EQ(Caption("ID_mnuFile", "ID_Save"), "&Save " + k36.left(32) + " ...");
    EXPECT_EQ(Caption("ID_mnuFile", "ID_SaveAs"), "Save " + k36.left(32) + " ... &As...");
    EXPECT_EQ(Caption("ID_mnuVexa", "ID_Rename"), "&Rename");   // the same tool elsewhere keeps its own

    captions.ModifyRenameVexaItemMenu(" Orders");   // blanks around a name are kept
    EXPECT_EQ(Caption("ID_mnuVexaItem", "ID_RemoveDataObject"), "Remo&ve  Orders");
    EXPECT_EQ(Caption("ID_mnuVexaItem", "ID_SaveAs"), "Save  Orders &As...");
    // A name of blanks alone counts as no name, and the plain captions come back without a
    // trailing blank.
    captions.ModifyRenameVexaItemMenu("   ");
    EXPECT_EQ(Caption("ID_mnuVexaItem", "ID_RemoveDataObject"), "Remo&ve");
    EXPECT_EQ(Caption("ID_mnuVexaItem", "ID_Save"), "&Save");
    EXPECT_EQ(Caption("ID_mnuVexaItem", "ID_SaveAs"), "Save &As...");

    captions.ModifyRemoveVexaMenu("R&D");
    // In Qt menu text a single ampersand marks the shortcut letter, so one within a name is
    // doubled to show as itself.
    EXPECT_EQ(Caption("ID_mnuView", "ID_ViewDataObject"), "&Data Object R&&D");
    EXPECT_EQ(Caption("ID_mnuOpen", "ID_ViewDataObject"), "View &Data Object R&&D");
    EXPECT_EQ(Caption("ID_mnuLibrary", "ID_RemoveDataObject"), "Remo&ve Data Object R&&D");
    captions.ModifyRemoveVexaLibMenu("");
    EXPECT_EQ(Caption("ID_mnuRemove", "ID_RemoveDataObjectLibrary"), "Re&move Data Object Library");
    EXPECT_EQ(Caption("ID_mnuVexa", "ID_RemoveDataObjectLibrary"), "Re&move Data Object Library");
    captions.ModifyRemoveTmplMenu("Header");
    EXPECT_EQ(Caption("ID_mnuView", "ID_ViewTemplate"), "&Template Header");
    EXPECT_EQ(Caption("ID_mnuTmpl", "ID_RemoveTemplate"), "Rem&ove Template Header");
    captions.ModifyRemoveTmplLibMenu("Shared");
    EXPECT_EQ(Caption("ID_mnuTmpl", "ID_RemoveTemplateLibrary"), "Remove Template Li&brary Shared");
}

TEST_F(MenuCaptions, DatabaseNamesHaveTheirOwnLimit) {
    captions.ModifyRemoveDBMenu(k45);
    EXPECT_EQ(Caption("ID_mnuDB", "ID_RemoveDatabase"), "Remove &Database " + k45);
    captions.ModifyRemoveDBMenu(k46);
    EXPECT_EQ(Caption("ID_mnuRemove", "ID_RemoveDatabase"), "Remove &Database SalesSe... - AccountsReceivableHistory20XXABC");
    // The flag picks the limit: these 40 characters are cut to 32 under the first one but fit
    // whole under the database limit of 45.
    captions.ModifyRemoveMenu(false, k40);
    EXPECT_EQ(Caption("ID_mnuFile", "ID_RemoveLibrary"), "Re&move " + k40.left(32) + " ...");
    captions.ModifyRemoveMenu(true, k40);
    EXPECT_EQ(Caption("ID_mnuFile", "ID_RemoveLibrary"), "Re&move " + k40);
    captions.ModifyRemoveMenu(true, "");
    EXPECT_EQ(Caption("ID_mnuFile", "ID_RemoveLibrary"), "Re&move");
}

TEST_F(MenuCaptions, AMissingEntryIsReportedAndEarlierCaptionsStay) {
    bars->Menu("ID_mnuView")->Remove("ID_ViewDataObject");
    // Clears what earlier tests logged, so that the line found below comes from this call.
    QFile::remove(AppPaths::ErrorLogPath());
    ScriptedMsgBox box;
    captions.ModifyRemoveVexaMenu("Orders");
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].prompt.startsWith("5-"));
    QFile log(AppPaths::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(" mdfMain_ModifyRemoveVexaMenu - 5-"));
    // The Open menu was changed before the failure and keeps its new caption; the Library menu was
    // not reached. Nothing is rolled back.
    EXPECT_EQ(Caption("ID_mnuOpen", "ID_ViewDataObject"), "View &Data Object Orders");
    EXPECT_EQ(Caption("ID_mnuLibrary", "ID_RemoveDataObject"), "Remo&ve Data Object");
}
