#pragma once
// Stored layouts give widths in twips; widgets take pixels. One factor joins
// them: 1440 twips per inch over the screen's logical dots per inch.

namespace Twips {
double TwipsPerPixel();             // 15 at 96 dpi; 15 without a screen
int ToPixels(int twips);            // rounded to the nearest pixel
int FromPixels(int pixels);         // rounded to the nearest twip
} // namespace Twips
