/*
 * Converts between twips and pixels, separately for each axis, asking the primary screen for its
 * DPI at every call. Results are rounded to the nearest whole number.
 */
#include "common/platform/units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {
namespace {

double Dpi(bool horizontal) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, or with a DPI that isn't positive, 96 is used, which also keeps the
  // divisions below from dividing by zero.
  const double dpi = screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
  return dpi > 0 ? dpi : 96.0;
}

}  // namespace

double TwipsPerPixelX() { return 1440.0 / Dpi(true); }
double TwipsPerPixelY() { return 1440.0 / Dpi(false); }

int PixelsToTwipsX(int pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelX())); }
int PixelsToTwipsY(int pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelY())); }
// At 96 DPI, 22 twips give 1 pixel (1.47) and 23 give 2 (1.53).
int TwipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }

}  // namespace platform
