#pragma once
// Draws small pictures (bitmaps and icons): unchanged, with one colour
// transparent, or in an embossed disabled look: the picture's dark pixels in
// the shadow colour with a highlight-coloured copy one pixel right and down.
// Each result is composed off-screen and written to the destination once.
// A picture that is missing (null) raises 481.

#include <QColor>

class QIcon;
class QImage;
class QPainter;

class clsPaint {
public:
    // The destination rectangle is (x, y, width, height); the source
    // rectangle of the same size starts at (srcX, srcY). An icon is drawn at
    // its own size from the rectangle's corner, except by PaintNormalPic,
    // which stretches it over the rectangle.
    static void PaintDisabledPic(QPainter& dest, int x, int y, int width, int height, const QImage& picture, int srcX,
                                 int srcY, const QColor& mask, const QColor& highlight, const QColor& shadow);
    static void PaintDisabledPic(QPainter& dest, int x, int y, int width, int height, const QIcon& picture, int srcX,
                                 int srcY, const QColor& mask, const QColor& highlight, const QColor& shadow);
    static void PaintDisabledDC(QPainter& dest, int x, int y, int width, int height, const QImage& source, int srcX,
                                int srcY, const QColor& mask, const QColor& highlight, const QColor& shadow);
    static void PaintNormalPic(QPainter& dest, int x, int y, int width, int height, const QImage& picture, int srcX,
                               int srcY);
    static void PaintNormalPic(QPainter& dest, int x, int y, int width, int height, const QIcon& picture, int srcX,
                               int srcY);
    static void PaintTransparentDC(QPainter& dest, int x, int y, int width, int height, const QImage& source, int srcX,
                                   int srcY, const QColor& mask);
    static void PaintTransparentPic(QPainter& dest, int x, int y, int width, int height, const QImage& picture,
                                    int srcX, int srcY, const QColor& mask);
    static void PaintTransparentPic(QPainter& dest, int x, int y, int width, int height, const QIcon& picture, int srcX,
                                    int srcY, const QColor& mask);
};
