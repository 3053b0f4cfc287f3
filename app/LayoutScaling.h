#pragma once

// The window's layout is given for a 96-ppi screen. Where the window font measures differently,
// every control's edges grow by the same ratio as the font.

#include <QRect>

struct LayoutScale {
    // Height of "0" in the window font as the screen realises it.
    int measuredTextHeight;
    // The same measurement for the window font at 96 pixels per inch.
    int referenceTextHeight;

    bool Changes() const { return measuredTextHeight != referenceTextHeight; }
    // A length or coordinate scaled and rounded, halves away from zero.
    int Scale(int length) const;
    // A control's rectangle with each of its four edges scaled.
    QRect Scale(const QRect& designed) const;
};

// Pixel size of a font whose height is given for 96 pixels per inch, on a screen of ppi.
int FontPixelsForScreen(int pixelsAt96, int pixelsPerInch);
