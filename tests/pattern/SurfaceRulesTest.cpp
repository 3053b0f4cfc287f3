/*
 * Pins down the pixel rules of TBitmap and TCanvas. A new surface is white and reads clInvalid
 * outside its bounds. Rectangle fills an outline and an inside, excludes its right column and
 * bottom row, and clips whatever falls off the surface. Ellipse draws a pen ring around a brush
 * inside, symmetric in its box, and its clipped drawing matches the unclipped one cut to size.
 * Most tests draw on OddSurface, whose ground colour marks every pixel left untouched.
 */
#include "SurfaceTesting.h"
#include "TCanvas.h"

#include <gtest/gtest.h>

namespace {

// Three distinct colours, so each pixel tells whether the pen, the brush or nothing touched it.
constexpr TColor Pen = 0x123456;
constexpr TColor Brush = 0x00FF80;
constexpr TColor Ground = 0x8040C0;

// An odd-sized surface, so that nothing lines up with a power of two, filled with a ground
// colour that no operation under test draws.
struct OddSurface {
    TBitmap bitmap{47, 33, ColourDepth::Bits32};
    TCanvas canvas{bitmap};
    OddSurface() {
        bitmap.FillRect(0, 0, 47, 33, Ground);
        canvas.Pen.Color = Pen;
        canvas.Brush.Color = Brush;
    }
};

TEST(NewSurface, IsWhiteEverywhereAndInvalidOutside) {
    const TBitmap bitmap(737, 457, ColourDepth::Bits24);
    EXPECT_TRUE(EveryPixelIs(bitmap, [](int, int) { return clWhite; }));
    for (auto [x, y] : {std::pair{737, 0}, {0, 457}, {800, 100}, {-1, 0}, {0, -1}})
        EXPECT_EQ(bitmap.Pixel(x, y), clInvalid) << x << ", " << y;
}

struct RectangleCase {
    const char* name;
    int x1, y1, x2, y2;
};

class RectangleRule : public testing::TestWithParam<RectangleCase> {};

// Outline in columns x1 and x2 − 1 and rows y1 and y2 − 1, inside in the brush colour; column x2
// and row y2 untouched; whatever lies beyond the surface dropped.
TEST_P(RectangleRule, ColoursOutlineAndInsideOnly) {
    const auto& box = GetParam();
    OddSurface surface;
    surface.canvas.Rectangle(box.x1, box.y1, box.x2, box.y2);
    EXPECT_TRUE(EveryPixelIs(surface.bitmap, [&](int x, int y) {
        if (x < box.x1 || x >= box.x2 || y < box.y1 || y >= box.y2)
            return Ground;
        // For Box at 3, 4, 20, 15, the outline is columns 3 and 19 and rows 4 and 14, and the
        // brush fills columns 4 to 18 of rows 5 to 13.
        const bool outline = x == box.x1 || x == box.x2 - 1 || y == box.y1 || y == box.y2 - 1;
        return outline ? Pen : Brush;
    }));
}

// NegativeStart's outline at -5 falls off the surface, so pixels 0 to 8 show the brush and column
// and row 9 show the pen. ClearOfTheWholeSurface loses its right outline at column 62, and
// DotWhollyOutside draws nothing.
INSTANTIATE_TEST_SUITE_P(Boxes, RectangleRule,
                         testing::Values(RectangleCase{"Dot", 10, 10, 12, 12},
                                         RectangleCase{"Box", 3, 4, 20, 15},
                                         RectangleCase{"ThreeByThree", 5, 5, 8, 8},
                                         RectangleCase{"BottomRightCornerDot", 45, 31, 47, 33},
                                         RectangleCase{"DotHalfOutsideRight", 46, 10, 48, 12},
                                         RectangleCase{"DotHalfOutsideBottom", 10, 32, 12, 34},
                                         RectangleCase{"DotWhollyOutside", 47, 10, 49, 12},
                                         RectangleCase{"NegativeStart", -5, -5, 10, 10},
                                         RectangleCase{"ClearOfTheWholeSurface", 0, 0, 63, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectangleRule, ClearOnTheFullSurfaceLeavesTopLeftAndBottomEdgesInThePenColour) {
    TBitmap bitmap(737, 457, ColourDepth::Bits24);
    TCanvas canvas(bitmap);
    bitmap.FillRect(0, 0, 737, 457, 0x445566);
    canvas.Brush.Color = clWhite;
    // Ending at 753 on a 737-wide surface puts the right outline at column 752, off the surface.
    // Only the left, top and bottom edges show, in the default black pen.
    canvas.Rectangle(0, 0, 753, 457);
    EXPECT_TRUE(EveryPixelIs(
        bitmap, [](int x, int y) { return (x == 0 || y == 0 || y == 456) ? clBlack : clWhite; }));
}

TEST(RectangleRule, ADotShowsNoBrush) {
    OddSurface surface;
    surface.canvas.Rectangle(10, 10, 12, 12);
    // A 2 by 2 box is all outline: four pen pixels and no inside.
    EXPECT_EQ(CountPixels(surface.bitmap, Pen), 4);
    EXPECT_EQ(CountPixels(surface.bitmap, Brush), 0);
    EXPECT_EQ(surface.bitmap.Pixel(12, 10), Ground);
    EXPECT_EQ(surface.bitmap.Pixel(10, 12), Ground);
}

TEST(EllipseRule, TenPixelDiscIsARingAroundABrushInside) {
    OddSurface surface;
    surface.canvas.Ellipse(20, 10, 30, 20);
    int pen = 0, brush = 0;
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 47; ++x) {
            const TColor colour = surface.bitmap.Pixel(x, y);
            // The box covers columns 20 to 29 and rows 10 to 19, with the right and bottom limits
            // exclusive as for Rectangle.
            const bool inBox = x >= 20 && x < 30 && y >= 10 && y < 20;
            if (!inBox) {
                ASSERT_EQ(colour, Ground) << "outside the box at " << x << ", " << y;
                continue;
            }
            pen += colour == Pen;
            brush += colour == Brush;
            // Every brush pixel is enclosed: its four neighbours are pen or brush.
            if (colour == Brush) {
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    EXPECT_NE(surface.bitmap.Pixel(x + dx, y + dy), Ground) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(brush, 30);
    EXPECT_GT(pen, 20);
    // The disc touches all four sides of its box and leaves the corners alone.
    EXPECT_EQ(surface.bitmap.Pixel(20, 10), Ground);
    EXPECT_EQ(surface.bitmap.Pixel(29, 19), Ground);
    EXPECT_EQ(surface.bitmap.Pixel(20, 15), Pen);
    EXPECT_EQ(surface.bitmap.Pixel(29, 15), Pen);
    EXPECT_EQ(surface.bitmap.Pixel(25, 10), Pen);
    EXPECT_EQ(surface.bitmap.Pixel(25, 19), Pen);
    EXPECT_EQ(surface.bitmap.Pixel(25, 15), Brush);
}

TEST(EllipseRule, IsSymmetricInItsBox) {
    OddSurface surface;
    surface.canvas.Ellipse(3, 2, 40, 23);
    for (int y = 2; y < 23; ++y)
        for (int x = 3; x < 40; ++x) {
            // 3 + 39 − x mirrors column 3 onto 39, the last column of the box, and 2 + 22 − y
            // mirrors row 2 onto 22.
            ASSERT_EQ(surface.bitmap.Pixel(x, y), surface.bitmap.Pixel(3 + 39 - x, y));
            ASSERT_EQ(surface.bitmap.Pixel(x, y), surface.bitmap.Pixel(x, 2 + 22 - y));
        }
}

TEST(EllipseRule, IsClippedWithoutError) {
    OddSurface surface;
    // The box reaches past the 47 by 33 surface. The same ellipse drawn on an 80 by 80 surface,
    // where it fits, must match every pixel that the small surface has.
    surface.canvas.Ellipse(40, 25, 60, 45);
    TBitmap large(80, 80, ColourDepth::Bits32);
    large.FillRect(0, 0, 80, 80, Ground);
    TCanvas largeCanvas(large);
    largeCanvas.Pen.Color = Pen;
    largeCanvas.Brush.Color = Brush;
    largeCanvas.Ellipse(40, 25, 60, 45);
    EXPECT_TRUE(EveryPixelIs(surface.bitmap, [&](int x, int y) { return large.Pixel(x, y); }));
}

} // namespace
