/*
 * Checks that icon indexes and keys map to each other both ways, and that every index from 1 to
 * Count gives an icon with something drawn on it. Index 0 is the answer for an unknown key and has
 * no icon itself.
 */
#include "TreeImages.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(TreeImages, EveryIndexHasItsKeyAndADrawnIcon) {
    const struct {
        int index;
        const char* key;
    } named[] = {{1, "IMG_FOLDER"}, {4, "IMG_DATABASE"}, {7, "IMG_FIELD"},  {9, "IMG_PARAM"}, {13, "IMG_PROPS"},
                 {15, "IMG_PROJ"},  {16, "IMG_BOBJ"},    {19, "IMG_TMPL_LIB"}, {20, "IMG_TMPL_EDIT"}, {27, "IMG_X"}};
    for (const auto& n : named) {
        EXPECT_EQ(TreeImages::Key(n.index), n.key);
        EXPECT_EQ(TreeImages::IndexOf(n.key), n.index);
    }
    for (int i = 1; i <= TreeImages::Count; ++i) {
        const QImage image = TreeImages::Icon(i).pixmap(16, 16).toImage();
        ASSERT_FALSE(image.isNull()) << i;
        // Something is drawn: not every pixel is transparent.
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(painted) << TreeImages::Key(i).toStdString();
    }
    EXPECT_TRUE(TreeImages::Icon(0).isNull());
    // 28 is written out and not taken from Count, so an icon added at that index makes this line
    // fail.
    EXPECT_TRUE(TreeImages::Icon(28).isNull());
    EXPECT_EQ(TreeImages::IndexOf("IMG_NOPE"), 0);
}
