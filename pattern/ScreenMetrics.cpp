/*
 * Caches the primary screen's vertical logical pixels per inch and its depth on first request, and
 * scales integers with rounding.
 */
#include "ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdint>
#include <cstdlib>

int ScreenPixelsPerInch() {
    // Computed on the first call only; a later change of screen is not seen.
    static const int pixelsPerInch = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    }();
    return pixelsPerInch;
}

ColourDepth ScreenColourDepth() {
    static const ColourDepth depth = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return ColourDepthForScreenBits(screen ? screen->depth() : 24);
    }();
    return depth;
}

int MulDiv(int number, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Half the divisor is added before the magnitudes are divided: MulDiv(5, 3, 2) is (15 + 1) / 2
    // = 8, and MulDiv(-5, 3, 2) is -8.
    const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}
