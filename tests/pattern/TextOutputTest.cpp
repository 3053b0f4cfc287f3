/*
 * Checks TCanvas text output on a 737 by 457 surface with the pattern font at 200 points. Font
 * sizes become negative pixel heights, and TextOut fills its text box with the brush and touches
 * nothing outside it. A shorter text leaves a longer one's tail, and empty text and lone lead
 * bytes add nothing. Bold is heavier, and glyphs take the application palette's window text
 * colour. Text is converted to code page 932 bytes before drawing.
 */
#include "CodePage932.h"
#include "ScreenMetrics.h"
#include "SurfaceTesting.h"
#include "TCanvas.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

constexpr TColor Ground = 0x3366CC;

struct PatternSurface {
    TBitmap bitmap{737, 457, ColourDepth::Bits32};
    TCanvas canvas{bitmap};
    PatternSurface() {
        bitmap.FillRect(0, 0, 737, 457, Ground);
        canvas.Font.Name = QStringLiteral("ＭＳ ゴシック");
        // At 96 pixels per inch, 200 points is 200 × 96 / 72 = 266.67, which rounds to a height of
        // −267.
        canvas.Font.SetSize(200);
    }
    void Write(const QString& text, int x = 130, int y = 100) {
        canvas.TextOut(x, y, ToCodePage932(text));
    }
};

TEST(FontSize, PointsBecomeNegativePixelHeights) {
    EXPECT_EQ(ScreenPixelsPerInch(), 96);
    TFont font;
    EXPECT_EQ(font.Height, -12);
    font.SetSize(200);
    EXPECT_EQ(font.Height, -267);
    EXPECT_EQ(-MulDiv(200, 120, 72), -333);
    EXPECT_EQ(-MulDiv(200, 144, 72), -400);
    // −15 / 2 is −7.5, and MulDiv gives −8, so halves round away from zero.
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
}

TEST(TextOutput, FillsItsBoxWithTheBrushAndTouchesNothingOutside) {
    PatternSurface surface;
    surface.Write(QStringLiteral("あい"));
    const QSize box = surface.canvas.TextExtent(ToCodePage932(QStringLiteral("あい")));
    ASSERT_GT(box.width(), 400);
    ASSERT_GT(box.height(), 267);
    int glyph = 0;
    for (int y = 0; y < 457; ++y) {
        for (int x = 0; x < 737; ++x) {
            const TColor colour = surface.bitmap.Pixel(x, y);
            const bool inBox =
                x >= 130 && x < 130 + box.width() && y >= 100 && y < 100 + box.height();
            // Every pixel outside the box keeps the ground and every pixel inside changes, so the
            // brush covers the whole box around the glyphs.
            if (!inBox)
                ASSERT_EQ(colour, Ground) << x << ", " << y;
            else
                ASSERT_NE(colour, Ground) << x << ", " << y;
            glyph += colour == clBlack;
        }
    }
    EXPECT_GT(glyph, 10000);
    // The corners of the box hold no glyph: they show the brush.
    EXPECT_EQ(surface.bitmap.Pixel(130, 100), clWhite);
    EXPECT_EQ(surface.bitmap.Pixel(130 + box.width() - 1, 100 + box.height() - 1), clWhite);
}

TEST(TextOutput, ShorterTextLeavesTheTailOfALongerOneStanding) {
    PatternSurface first;
    first.Write(QStringLiteral("ABCD"));
    PatternSurface second;
    second.Write(QStringLiteral("ABCD"));
    second.Write(QStringLiteral("X"));
    // Measured with the same 200 point font, so the compared columns begin right after the X.
    const int xWidth = second.canvas.TextExtent("X").width();
    for (int y = 0; y < 457; ++y)
        for (int x = 130 + xWidth; x < 737; ++x)
            ASSERT_EQ(second.bitmap.Pixel(x, y), first.bitmap.Pixel(x, y)) << x << ", " << y;
    // Keeping over half of the full text's black pixels shows that the tail of BCD was not
    // blanked.
    EXPECT_GT(CountPixels(second.bitmap, clBlack), CountPixels(first.bitmap, clBlack) / 2);
}

TEST(TextOutput, EmptyTextAndALoneLeadByteDrawNothing) {
    for (const std::string& text : {std::string(), std::string("\x82")}) {
        PatternSurface surface;
        surface.canvas.TextOut(130, 100, text);
        EXPECT_TRUE(EveryPixelIs(surface.bitmap, [](int, int) { return Ground; }));
    }
}

TEST(TextOutput, ALoneLeadByteAtTheEndAddsNothingToWhatComesBefore) {
    PatternSurface complete;
    complete.canvas.TextOut(130, 100, "a\x82\xA0");
    PatternSurface cut;
    cut.canvas.TextOut(130, 100, "a\x82\xA0\x82");
    EXPECT_TRUE(
        EveryPixelIs(cut.bitmap, [&](int x, int y) { return complete.bitmap.Pixel(x, y); }));
}

TEST(TextOutput, BoldCoversClearlyMoreThanRegularEvenWithoutABoldFace) {
    PatternSurface regular;
    regular.Write(QStringLiteral("あい"));
    PatternSurface bold;
    bold.canvas.Font.Style = TFontStyle::fsBold;
    bold.Write(QStringLiteral("あい"));
    const int regularBlack = CountPixels(regular.bitmap, clBlack);
    const int boldBlack = CountPixels(bold.bitmap, clBlack);
    // Bold must cover more than 1.25 times the regular black pixel count.
    EXPECT_GT(boldBlack, regularBlack * 5 / 4)
        << regularBlack << " regular, " << boldBlack << " bold";
}

TEST(TextOutput, GlyphsTakeTheDesktopsWindowTextColour) {
    const QPalette original = QApplication::palette();
    QPalette red = original;
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    QApplication::setPalette(red);
    PatternSurface surface;
    surface.Write(QStringLiteral("あ"));
    // Restored as soon as drawing ends, so later tests see the original palette.
    QApplication::setPalette(original);
    EXPECT_EQ(CountPixels(surface.bitmap, clBlack), 0);
    EXPECT_GT(CountPixels(surface.bitmap, ColourFromRgb(200, 0, 0)), 3000);
}

} // namespace
