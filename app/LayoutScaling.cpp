/*
 * Scales designed pixel lengths by the ratio of measured to reference text height, and font sizes
 * by the screen's ppi over 96.
 */
#include "LayoutScaling.h"

#include <cmath>

int LayoutScale::Scale(int length) const {
    if (!Changes())
        return length;
    return static_cast<int>(
        std::lround(static_cast<double>(length) * measuredTextHeight / referenceTextHeight));
}

QRect LayoutScale::Scale(const QRect& designed) const {
    const int left = Scale(designed.x());
    const int top = Scale(designed.y());
    // Scaling the edges rather than the width keeps neighbouring controls touching: x=10, width
    // 10, ratio 1.5 gives edges 15 and 30.
    const int right = Scale(designed.x() + designed.width());
    const int bottom = Scale(designed.y() + designed.height());
    return {left, top, right - left, bottom - top};
}

int FontPixelsForScreen(int pixelsAt96, int pixelsPerInch) {
    return static_cast<int>(std::lround(static_cast<double>(pixelsAt96) * pixelsPerInch / 96.0));
}
