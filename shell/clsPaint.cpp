/*
 * Paints part of a picture through a QPainter, either as it is, with a mask colour left out, or as
 * a two-colour relief. The Pic functions first refuse a null picture; the masked and disabled ones
 * then pass their pixels to the DC function of the same kind, which cuts out and masks the source
 * with Keyed. Icons are first rendered by IconImage to an image of the wanted size, so their
 * source offset is ignored and 0, 0 is passed on.
 */
#include "clsPaint.h"

#include "Err.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {
constexpr qint32 kInvalidPicture = 481;

// Runs before anything is drawn, so a null picture leaves the destination untouched.
void CheckPicture(bool isNull) {
    if (isNull)
        Raise(kInvalidPicture, QStringLiteral("Invalid picture"));
}

// The source rectangle with every pixel of the mask colour made transparent.
QImage Keyed(const QImage& source, int srcX, int srcY, int width, int height, const QColor& mask) {
    // ARGB32 gives one QRgb per pixel with colours not multiplied by alpha, which the comparison
    // and the scan line cast below rely on.
    QImage img = source.copy(srcX, srcY, width, height).convertToFormat(QImage::Format_ARGB32);
    // Only the 24 colour bits count: mask (255, 0, 255) gives 0xFF00FF, which also matches a
    // half-transparent pixel 0x80FF00FF.
    const QRgb key = mask.rgb() & RGB_MASK;
    for (int row = 0; row < img.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
        for (int col = 0; col < img.width(); ++col)
            if ((line[col] & RGB_MASK) == key)
                line[col] = 0;
    }
    return img;
}

// An icon drawn at its own size on a transparent picture of width x height.
QImage IconImage(const QIcon& icon, int width, int height) {
    QImage img(qMax(width, 0), qMax(height, 0), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // An icon that yields only 16 x 16 for a 32 x 32 request fills the upper left quarter; the
    // rest stays transparent.
    p.drawPixmap(0, 0, icon.pixmap(QSize(width, height)));
    return img;
}

// Dark is nearer to black than to white; transparent pixels are never dark.
bool IsDark(QRgb px) { return qAlpha(px) >= 128 && qRed(px) + qGreen(px) + qBlue(px) < 383; }
} // namespace

// Has no null check of its own: a null source stays null through Keyed and nothing is drawn.
void clsPaint::PaintTransparentDC(QPainter& dest, int x, int y, int width, int height, const QImage& source, int srcX,
                                  int srcY, const QColor& mask) {
    dest.drawImage(QPoint(x, y), Keyed(source, srcX, srcY, width, height, mask));
}

void clsPaint::PaintTransparentPic(QPainter& dest, int x, int y, int width, int height, const QImage& picture,
                                   int srcX, int srcY, const QColor& mask) {
    CheckPicture(picture.isNull());
    PaintTransparentDC(dest, x, y, width, height, picture, srcX, srcY, mask);
}

void clsPaint::PaintTransparentPic(QPainter& dest, int x, int y, int width, int height, const QIcon& picture,
                                   int /*srcX*/, int /*srcY*/, const QColor& mask) {
    CheckPicture(picture.isNull());
    PaintTransparentDC(dest, x, y, width, height, IconImage(picture, width, height), 0, 0, mask);
}

void clsPaint::PaintNormalPic(QPainter& dest, int x, int y, int width, int height, const QImage& picture, int srcX,
                              int srcY) {
    CheckPicture(picture.isNull());
    dest.drawImage(QRect(x, y, width, height), picture, QRect(srcX, srcY, width, height));
}

void clsPaint::PaintNormalPic(QPainter& dest, int x, int y, int width, int height, const QIcon& picture, int /*srcX*/,
                              int /*srcY*/) {
    CheckPicture(picture.isNull());
    dest.drawPixmap(QRect(x, y, width, height), picture.pixmap(QSize(width, height)));
}

void clsPaint::PaintDisabledDC(QPainter& dest, int x, int y, int width, int height, const QImage& source, int srcX,
                               int srcY, const QColor& mask, const QColor& highlight, const QColor& shadow) {
    // Masked pixels have alpha 0 from here on, so IsDark passes over them even when the mask
    // colour is black.
    const QImage src = Keyed(source, srcX, srcY, width, height, mask);
    // The result is no larger than the source, so a dark pixel in the last column or row gets no
    // highlight. Pixels that receive neither colour stay transparent.
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const QRgb hi = highlight.rgb(), sh = shadow.rgb();
    // The highlight first, one pixel right and down; the shadow over it in place.
    for (int row = 0; row < src.height(); ++row)
        for (int col = 0; col < src.width(); ++col)
            if (IsDark(src.pixel(col, row)) && col + 1 < out.width() && row + 1 < out.height())
                out.setPixel(col + 1, row + 1, hi);
    // With dark pixels at (3, 3) and (4, 4), the first pass puts highlights at (4, 4) and (5, 5);
    // this pass covers (4, 4) again, so only (5, 5) still shows the highlight.
    for (int row = 0; row < src.height(); ++row)
        for (int col = 0; col < src.width(); ++col)
            if (IsDark(src.pixel(col, row)))
                out.setPixel(col, row, sh);
    dest.drawImage(QPoint(x, y), out);
}

void clsPaint::PaintDisabledPic(QPainter& dest, int x, int y, int width, int height, const QImage& picture, int srcX,
                                int srcY, const QColor& mask, const QColor& highlight, const QColor& shadow) {
    CheckPicture(picture.isNull());
    PaintDisabledDC(dest, x, y, width, height, picture, srcX, srcY, mask, highlight, shadow);
}

void clsPaint::PaintDisabledPic(QPainter& dest, int x, int y, int width, int height, const QIcon& picture,
                                int /*srcX*/, int /*srcY*/, const QColor& mask, const QColor& highlight,
                                const QColor& shadow) {
    // The mask applies to icons too: an opaque icon pixel of that colour drops out along with the
    // icon's own transparent parts.
    CheckPicture(picture.isNull());
    PaintDisabledDC(dest, x, y, width, height, IconImage(picture, width, height), 0, 0, mask, highlight, shadow);
}
