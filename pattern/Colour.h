#pragma once

// Colours as the drawing code passes them around: 0x00BBGGRR, red in the low byte.

#include <QColor>
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// What a pixel read outside a surface returns.
constexpr TColor clInvalid = 0xFFFFFFFF;
// Marker for the desktop's window-text colour, resolved when a font is put to use.
constexpr TColor clWindowText = 0x80000008;

constexpr int RedOf(TColor colour) {
    return static_cast<int>(colour & 0xFF);
}
constexpr int GreenOf(TColor colour) {
    return static_cast<int>((colour >> 8) & 0xFF);
}
constexpr int BlueOf(TColor colour) {
    return static_cast<int>((colour >> 16) & 0xFF);
}
constexpr TColor ColourFromRgb(int red, int green, int blue) {
    return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) |
           (static_cast<TColor>(blue) << 16);
}

inline TColor ColourFromQColor(const QColor& colour) {
    return ColourFromRgb(colour.red(), colour.green(), colour.blue());
}

// The desktop's window-text colour, read from the application palette each time.
TColor DesktopWindowTextColour();
