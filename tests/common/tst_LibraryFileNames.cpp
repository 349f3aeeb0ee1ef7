/*
 * Checks how a file name is made from an item's name: cleaned of forbidden characters, cut to fit
 * a path limit and joined to a folder.
 */
#include "LibraryFileNames.h"

#include <gtest/gtest.h>

TEST(LibraryFileNames, CleanFileNameDropsTheNineForbiddenCharacters) {
    // The second case sets the nine characters between ten letters, so each has to go by itself;
    // spaces, apostrophes, percent signs and non-ASCII letters stay.
    const struct {
        QString in, out;
    } cases[] = {
        {"Orders", "Orders"},     {"a<b>c\\d/e:f\"g?h|i*j", "abcdefghij"},
        {"Grid: a/b", "Grid ab"}, {"it's 100% – größe.v2", "it's 100% – größe.v2"},
        {"<>\\/:\"?|*", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanFileName(c.in), c.out) << qPrintable(c.in);
}

TEST(LibraryFileNames, DefaultNameKeepsTheWholePathWithinTheLimit) {
    const QString folder40 = "/" + QString(39, 'f');
    const QString name300 = QString(300, 'n');
    // 40 for the folder, 1 for the slash, 210 for the name and 4 for the extension make 255; the
    // suffix " (2)" below takes 4 more from the name, leaving 206.
    EXPECT_EQ(DefaultSaveFileName(folder40, name300, ".qmt"), folder40 + "/" + QString(210, 'n') + ".qmt");
    // The name is cut before it is cleaned; the folder is never cleaned.
    EXPECT_EQ(DefaultSaveFileName("/a:b", "x/y", ".qtl"), "/a:b/xy.qtl");
    // The folder alone is past the limit, so nothing of the name is left, yet folder and extension
    // stay whole.
    EXPECT_EQ(DefaultSaveFileName("/" + QString(299, 'f'), "name", ".qmt"),
              "/" + QString(299, 'f') + "/.qmt");
    EXPECT_EQ(DefaultSaveFileName("", "a/b", ".qmd"), "ab.qmd");
    // A suffix follows the cut name and counts within the limit.
    EXPECT_EQ(DefaultSaveFileName(folder40, name300, ".qmt", " (2)"), folder40 + "/" + QString(206, 'n') + " (2).qmt");
    EXPECT_EQ(DefaultSaveFileName("/d", "a?b", ".qtl", " (3)"), "/d/ab (3).qtl");
}

TEST(LibraryFileNames, FolderOfIsTheTextBeforeTheLastSlash) {
    EXPECT_EQ(FolderOf("/home/u/lib.qtl"), "/home/u");
    EXPECT_EQ(FolderOf("/lib.qtl"), "");
    EXPECT_EQ(FolderOf("lib.qtl"), "");
}
