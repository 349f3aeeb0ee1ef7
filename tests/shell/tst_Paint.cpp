#include "Err.h"
#include "clsPaint.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 160), kGreen = qRgb(0, 200, 0), kWhite = qRgb(255, 255, 255),
           kBlack = qRgb(0, 0, 0), kYellow = qRgb(255, 255, 0), kGrey = qRgb(128, 128, 128);

// A picture drawn from rows of characters: r red, b blue, w white, k black, . transparent.
QImage Picture(const std::vector<const char*>& rows) {
    QImage img(static_cast<int>(strlen(rows[0])), static_cast<int>(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const char c = rows[static_cast<size_t>(y)][x];
            img.setPixel(x, y, c == 'r' ? kRed : c == 'b' ? kBlue : c == 'w' ? kWhite : c == 'k' ? kBlack : 0u);
        }
    return img;
}

// Paints on a green destination and gives back what it shows.
QImage Paint(int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage dest(w, h, QImage::Format_ARGB32);
    dest.fill(kGreen);
    QPainter p(&dest);
    draw(p);
    p.end();
    return dest;
}

// The destination as rows of characters: g green, b blue, r red, w white, k black, y yellow, ? other.
std::vector<std::string> Rows(const QImage& img) {
    std::vector<std::string> out;
    for (int y = 0; y < img.height(); ++y) {
        std::string row;
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y) | 0xff000000;
            row += px == kGreen ? 'g' : px == kBlue ? 'b' : px == kRed ? 'r' : px == kWhite ? 'w' : px == kBlack ? 'k'
                 : px == kYellow ? 'y' : '?';
        }
        out.push_back(row);
    }
    return out;
}

using Rows_t = std::vector<std::string>;

} // namespace

TEST(Paint, TransparentPicturesShowTheBackgroundThroughTheMaskColour) {
    const QImage knob = Picture({"rrrr", "rbbr", "rbwr", "rrrr"});
    EXPECT_EQ(Rows(Paint(6, 5, [&](QPainter& p) { clsPaint::PaintTransparentPic(p, 1, 1, 4, 4, knob, 0, 0, kRed); })),
              Rows_t({"gggggg", "gggggg", "ggbbgg", "ggbwgg", "gggggg"}));
    // A source corner picks the part drawn; the rectangle bounds it.
    EXPECT_EQ(Rows(Paint(4, 3, [&](QPainter& p) { clsPaint::PaintTransparentDC(p, 0, 0, 2, 2, knob, 1, 1, kRed); })),
              Rows_t({"bbgg", "bwgg", "gggg"}));
    // Unchanged drawing keeps the red.
    EXPECT_EQ(Rows(Paint(4, 4, [&](QPainter& p) { clsPaint::PaintNormalPic(p, 0, 0, 4, 4, knob, 0, 0); })),
              Rows_t({"rrrr", "rbbr", "rbwr", "rrrr"}));
}

TEST(Paint, IconsKeepTheirOwnTransparencyAndLoseTheMaskColour) {
    const QIcon icon(QPixmap::fromImage(Picture({"..rr", ".bbr", "rbw.", "rrrr"})));
    EXPECT_EQ(Rows(Paint(4, 4, [&](QPainter& p) { clsPaint::PaintTransparentPic(p, 0, 0, 4, 4, icon, 0, 0, kRed); })),
              Rows_t({"gggg", "gbbg", "gbwg", "gggg"}));
    EXPECT_EQ(Rows(Paint(4, 4, [&](QPainter& p) { clsPaint::PaintNormalPic(p, 0, 0, 4, 4, icon, 0, 0); })),
              Rows_t({"ggrr", "gbbr", "rbwg", "rrrr"}));
}

TEST(Paint, DisabledLookEmbossesTheDarkPixels) {
    // Dark pixels (blue, black) emboss; white and the mask colour do not; the
    // highlight that falls beyond the rectangle is cut off.
    const QImage pic = Picture({"wwwww", "wbwww", "wwwrk", "wwwww"});
    const QColor hi(kYellow), sh(kBlack);
    const Rows_t expected{"gggggg", "ggkggg", "gggygk", "gggggg"};
    EXPECT_EQ(Rows(Paint(6, 4, [&](QPainter& p) { clsPaint::PaintDisabledPic(p, 1, 0, 5, 4, pic, 0, 0, kRed, hi, sh); })),
              expected);
    // White as the mask colour gives the same as any other for a picture whose clear part is that colour.
    const QImage onWhite = Picture({"wwwww", "wbwww", "wwwwk", "wwwww"});
    const QImage onRed = Picture({"rrrrr", "rbrrr", "rrrrk", "rrrrr"});
    EXPECT_EQ(Rows(Paint(6, 4, [&](QPainter& p) { clsPaint::PaintDisabledDC(p, 1, 0, 5, 4, onWhite, 0, 0, kWhite, hi, sh); })),
              Rows(Paint(6, 4, [&](QPainter& p) { clsPaint::PaintDisabledDC(p, 1, 0, 5, 4, onRed, 0, 0, kRed, hi, sh); })));
    // A dark mask colour is still clear, not embossed.
    const QImage onBlue = Picture({"bbbbb", "bkbbb", "bbbbb", "bbbbb"});
    EXPECT_EQ(Rows(Paint(5, 4, [&](QPainter& p) { clsPaint::PaintDisabledDC(p, 0, 0, 5, 4, onBlue, 0, 0, kBlue, hi, sh); })),
              Rows_t({"ggggg", "gkggg", "ggygg", "ggggg"}));
}

TEST(Paint, EveryHighlightAndShadowColourShows) {
    // Black, red and blue among highlight and shadow: each still lands where it belongs.
    const QImage pic = Picture({"kww", "www", "www"});
    const std::pair<QRgb, QRgb> pairs[] = {{kBlack, kRed}, {kRed, kBlack}, {kBlack, kBlue}, {kBlue, kRed}, {kWhite, kGrey}};
    for (const auto& [hi, sh] : pairs) {
        const QImage out = Paint(3, 3, [&](QPainter& p) { clsPaint::PaintDisabledDC(p, 0, 0, 3, 3, pic, 0, 0, kRed, hi, sh); });
        EXPECT_EQ(out.pixel(0, 0) | 0xff000000, sh);
        EXPECT_EQ(out.pixel(1, 1) | 0xff000000, hi);
        EXPECT_EQ(out.pixel(2, 2) | 0xff000000, kGreen);
    }
}

TEST(Paint, AMissingPictureIsRefusedWith481) {
    const std::function<void(QPainter&)> calls[] = {
        [](QPainter& p) { clsPaint::PaintTransparentPic(p, 0, 0, 2, 2, QImage(), 0, 0, kRed); },
        [](QPainter& p) { clsPaint::PaintTransparentPic(p, 0, 0, 2, 2, QIcon(), 0, 0, kRed); },
        [](QPainter& p) { clsPaint::PaintNormalPic(p, 0, 0, 2, 2, QImage(), 0, 0); },
        [](QPainter& p) { clsPaint::PaintNormalPic(p, 0, 0, 2, 2, QIcon(), 0, 0); },
        [](QPainter& p) { clsPaint::PaintDisabledPic(p, 0, 0, 2, 2, QImage(), 0, 0, kRed, kWhite, kGrey); },
        [](QPainter& p) { clsPaint::PaintDisabledPic(p, 0, 0, 2, 2, QIcon(), 0, 0, kRed, kWhite, kGrey); },
    };
    for (const auto& call : calls) {
        QImage dest(2, 2, QImage::Format_ARGB32);
        dest.fill(kGreen);
        QPainter p(&dest);
        try {
            call(p);
            ADD_FAILURE() << "no error";
        } catch (const Err& e) {
            EXPECT_EQ(e.Number(), 481);
        }
        p.end();
        EXPECT_EQ(Rows(dest), Rows_t({"gg", "gg"}));
    }
}
