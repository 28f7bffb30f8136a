#pragma once
// Positions and sizes in twips (1/1440 inch), as the program stores and
// compares them, and their conversion to the screen's pixels.

namespace platform {

// Twips per pixel of the primary screen: 1440 / logical DPI (15 at 96 DPI).
double TwipsPerPixelX();
double TwipsPerPixelY();

int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

}  // namespace platform
