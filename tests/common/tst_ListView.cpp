/*
 * Checks a list whose columns and rows are counted from 1, whose widths are given in twips and
 * whose rows carry unique keys. Changes go in through its own methods and are read back through
 * them, in one case against Qt's pixel width.
 */
#include "Err.h"
#include "TreeImages.h"
#include "Twips.h"
#include "clsKeyedTree.h"
#include "clsListView.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
QStringList Headers(const clsListView& l) {
    QStringList out;
    for (int c = 1; c <= l.ColumnCount(); ++c)
        out << l.ColumnText(c);
    return out;
}
} // namespace

TEST(ListView, InsertedColumnPushesTheColumnsAfterItRight) {
    clsListView list;
    list.setColumnText(1, "Name");
    // Position 0 appends the column at the end.
    list.AddColumn(0, "Value", 2650);
    const int row = list.AddItem("L0", "a", IMG_PROPS);
    list.setSubItem(row, 1, "1");

    // Inserting at the last column's place moves that column (and its cells) on.
    list.AddColumn(list.ColumnCount(), " ");
    // The new column takes place 2, so "Value" moves to 3 with its width, and its cell from
    // sub-item 1 to 2.
    EXPECT_EQ(Headers(list), (QStringList{"Name", " ", "Value"}));
    EXPECT_EQ(list.SubItem(row, 1), "");
    EXPECT_EQ(list.SubItem(row, 2), "1");
    EXPECT_EQ(list.ColumnWidth(3), 2650);

    list.RemoveColumn(2);
    EXPECT_EQ(Headers(list), (QStringList{"Name", "Value"}));
    EXPECT_EQ(list.SubItem(row, 1), "1");
    EXPECT_THROW(list.RemoveColumn(3), Err);
    EXPECT_THROW(list.AddColumn(4, "x"), Err);
}

TEST(ListView, WidthsInTwipsConvertWithTheScreenFactor) {
    clsListView list;
    list.setColumnWidth(1, 2160);
    EXPECT_EQ(list.ColumnWidth(1), 2160);
    // Qt's own columnWidth counts columns from 0 and answers in pixels, unlike ColumnWidth above.
    EXPECT_EQ(list.columnWidth(0), Twips::ToPixels(2160));
    EXPECT_DOUBLE_EQ(Twips::TwipsPerPixel(), 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInch());
    // At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so 144 pixels become 2160 twips and
    // come back as 144.
    EXPECT_EQ(Twips::ToPixels(Twips::FromPixels(144)), 144);
}

TEST(ListView, RowsKeepKeysTextsIconsAndRefuseARepeatedKey) {
    clsListView list;
    EXPECT_EQ(list.AddItem("L0", "NAME", IMG_PROPS), 1);
    EXPECT_EQ(list.AddItem("L1", "x"), 2);
    // Sub-item n stands in column n + 1, so writing sub-item 3 needs four columns.
    list.setSubItem(2, 3, "far"); // grows the columns it needs
    EXPECT_EQ(list.ColumnCount(), 4);
    EXPECT_EQ(list.ItemKey(1), "L0");
    EXPECT_EQ(list.ItemIcon(1), IMG_PROPS);
    EXPECT_EQ(list.ItemIcon(2), 0);
    EXPECT_EQ(list.SubItem(2, 3), "far");
    try {
        list.AddItem("L1", "again");
        FAIL();
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), ErrNo::TreeKeyNotUnique);
    }
    list.ClearItems();
    EXPECT_EQ(list.ItemCount(), 0);
    // Clearing frees the keys too: "L1" is accepted again, and rows count from 1 anew.
    EXPECT_EQ(list.AddItem("L1", "after clear"), 1);
    EXPECT_THROW(list.ItemText(2), Err);
}
