#pragma once

// Small helpers for tests that compare surfaces pixel by pixel.

#include "TBitmap.h"

#include <functional>
#include <gtest/gtest.h>

// Every pixel of the bitmap must have the colour the rule gives for it; reports the first few
// that do not.
inline testing::AssertionResult EveryPixelIs(const TBitmap& bitmap,
                                             const std::function<TColor(int, int)>& expected) {
    int wrong = 0;
    testing::AssertionResult result = testing::AssertionFailure();
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.Pixel(x, y) == expected(x, y))
                continue;
            if (++wrong <= 5)
                result << "(" << x << ", " << y << ") is 0x" << std::hex << bitmap.Pixel(x, y)
                       << ", expected 0x" << expected(x, y) << std::dec << "; ";
        }
    }
    if (wrong == 0)
        return testing::AssertionSuccess();
    return result << wrong << " pixels differ";
}

inline int CountPixels(const TBitmap& bitmap, TColor colour) {
    int count = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            count += bitmap.Pixel(x, y) == colour;
    return count;
}
