/*
 * Converts between twips and pixels through one factor, read from the primary screen at each call.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace Twips {

double TwipsPerPixel() {
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// At 96 dpi 100 twips make 7 pixels, which turn back into 105 twips.
int ToPixels(int twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel())); }

int FromPixels(int pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixel())); }

} // namespace Twips
