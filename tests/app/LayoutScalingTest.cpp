#include "LayoutScaling.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutScaling, GrowsEveryEdgeByTheRatioOfTheMeasuredTextHeights) {
    // Where fonts grow by 15/12 the image controls move to (20, 50) and measure 921 × 571.
    const LayoutScale larger{15, 12};
    EXPECT_EQ(larger.Scale(QRect(16, 40, 737, 457)), QRect(20, 50, 921, 571));
    EXPECT_EQ(larger.Scale(QRect(656, 8, 81, 23)), QRect(820, 10, 101, 29));
}

TEST(LayoutScaling, ChangesNothingWhenTheMeasurementMatchesTheReference) {
    // At 96 pixels per inch the window font is 12 pixels high, as the layout was drawn for.
    const LayoutScale same{12, 12};
    EXPECT_FALSE(same.Changes());
    EXPECT_EQ(same.Scale(QRect(16, 40, 737, 457)), QRect(16, 40, 737, 457));
}

TEST(LayoutScaling, RoundsHalvesAwayFromZero) {
    const LayoutScale quarter{5, 4};
    EXPECT_EQ(quarter.Scale(2), 3);   // 2.5
    EXPECT_EQ(quarter.Scale(-2), -3); // -2.5
    EXPECT_EQ(quarter.Scale(3), 4);   // 3.75
    EXPECT_EQ(quarter.Scale(1), 1);   // 1.25
}

TEST(LayoutScaling, FontsGrowWithTheScreensPixelsPerInch) {
    EXPECT_EQ(FontPixelsForScreen(12, 96), 12);
    EXPECT_EQ(FontPixelsForScreen(12, 120), 15);
    EXPECT_EQ(FontPixelsForScreen(15, 144), 23); // 22.5
}

} // namespace
