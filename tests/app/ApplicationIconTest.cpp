/*
 * Checks the pyramid icon at 32 and 16 pixels. Every opaque pixel must be one of three greys, and
 * all three must appear. More than a quarter of the pixels must be transparent, the top corners
 * clear, and the point at half width, quarter height filled. The icon itself must offer both
 * sizes.
 */
#include "ApplicationIcon.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(ApplicationIcon, IsAGreyAndBlackPyramidOnATransparentGroundAtBothSizes) {
    const std::set<QRgb> pyramidColours{qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(0, 0, 0)};
    for (int size : {32, 16}) {
        const QImage image = PyramidIconImage(size).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size));
        std::set<QRgb> seen;
        int transparent = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Only fully transparent pixels count as ground; a partly transparent pixel must
                // still equal a pyramid colour, alpha included.
                if (qAlpha(pixel) == 0) {
                    ++transparent;
                    continue;
                }
                ASSERT_TRUE(pyramidColours.count(pixel)) << size << ": " << x << ", " << y;
                seen.insert(pixel);
            }
        EXPECT_EQ(seen, pyramidColours) << size;
        // The corners are ground; the apex stands at the top centre.
        EXPECT_GT(transparent, size * size / 4);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size - 1, 0)), 0);
        EXPECT_NE(qAlpha(image.pixel(size / 2, size / 4)), 0);
    }
    EXPECT_EQ(ApplicationIcon().availableSizes().size(), 2);
}

} // namespace
