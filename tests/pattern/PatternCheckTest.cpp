/*
 * Runs CheckPattern against two image controls laid out as in the window and checks its effects.
 * The text is cut to at most four code page 932 bytes in PatternText, and PatternAccepted records
 * whether the cut is accepted. The pattern preview in Image1 is shown while Image2 is hidden, and
 * Image2's picture surface is made and cleared. The pattern surface is drawn over rather than
 * cleared. PatternText and PatternAccepted are shared state that each check overwrites.
 */
#include "PatternCheck.h"

#include "CodePage932.h"
#include "SurfaceTesting.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The two image controls as the window lays them out, with the pattern surface made and given
// its font as the window's constructor does.
struct ImageArea {
    QWidget window;
    TImage* Image1 = new TImage(&window);
    TImage* Image2 = new TImage(&window);
    ImageArea() {
        Image1->setGeometry(16, 40, 737, 457);
        Image2->setGeometry(16, 40, 737, 457);
        // Reaching Canvas() here makes Image1's surface, so only Image2 starts without one.
        Image1->Canvas().Font.Name = QStringLiteral("ＭＳ ゴシック");
        Image1->Canvas().Font.Style = TFontStyle::fsBold;
    }
    void Check(const QString& text) {
        CheckPattern(text, *Image1, *Image2);
        // TImage applies a requested show or hide only when events run, so events are processed
        // here before the test looks at the controls.
        QCoreApplication::processEvents();
    }
    int PatternBlack() const { return CountPixels(*Image1->Picture(), clBlack); }
};

struct CutCase {
    const char* name;
    QString text;
    std::string pattern;
    bool accepted;
};

class PatternCut : public testing::TestWithParam<CutCase> {};

TEST_P(PatternCut, KeepsTheFirstFourBytesAndRefusesOnlyBlankPatterns) {
    ImageArea area;
    // The flag is preset to the opposite of the expected result, so the test fails unless
    // CheckPattern itself writes it.
    PatternAccepted = !GetParam().accepted;
    area.Check(GetParam().text);
    EXPECT_EQ(PatternText, GetParam().pattern);
    EXPECT_EQ(PatternAccepted, GetParam().accepted);
}

// By these cases, a cut is refused when it is empty or is four bytes of blanks, ASCII or
// ideographic. Shorter blank cuts are accepted, and each character outside the code page becomes a
// question mark.
INSTANTIATE_TEST_SUITE_P(
    Texts, PatternCut,
    testing::Values(
        CutCase{"StartText", QStringLiteral("ﾊﾟﾀｰﾝ入力"), "\xCA\xDF\xC0\xB0", true},
        CutCase{"ThreeHiragana", QStringLiteral("あいう"), "\x82\xA0\x82\xA2", true},
        CutCase{"EndsOnALeadByte", QStringLiteral("aあい"), "\x61\x82\xA0\x82", true},
        CutCase{"Empty", QString(), "", false},
        CutCase{"SixSpaces", QStringLiteral("      "), "    ", false},
        CutCase{"ThreeIdeographicSpaces", QStringLiteral("　　　"), "\x81\x40\x81\x40", false},
        CutCase{"OneSpace", QStringLiteral(" "), " ", true},
        CutCase{"TwoSpaces", QStringLiteral("  "), "  ", true},
        CutCase{"ThreeSpaces", QStringLiteral("   "), "   ", true},
        CutCase{"OneIdeographicSpace", QStringLiteral("　"), "\x81\x40", true},
        CutCase{"TwoSpacesAndAnIdeographicSpace", QStringLiteral("  　"), "  \x81\x40", true},
        CutCase{"ThreeHundredBytes", QString(300, u'Z'), "ZZZZ", true},
        CutCase{"Emoji", QString::fromUcs4(U"\U0001F600\U0001F601あ"), "??\x82\xA0", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PatternCheck, ShowsThePreviewAndHidesThePicture) {
    ImageArea area;
    area.Image1->SetVisible(false);
    area.Check(QStringLiteral("あい"));
    EXPECT_TRUE(area.Image1->Visible());
    EXPECT_FALSE(area.Image2->Visible());
    EXPECT_GT(area.PatternBlack(), 10000);
}

TEST(PatternCheck, MakesThePictureSurfaceAndClearsItWithThePenOutlineOnThreeSides) {
    ImageArea area;
    ASSERT_EQ(area.Image2->Picture(), nullptr);
    area.Check(QStringLiteral("あい"));
    ASSERT_NE(area.Image2->Picture(), nullptr);
    EXPECT_TRUE(EveryPixelIs(*area.Image2->Picture(), [](int x, int y) {
        return (x == 0 || y == 0 || y == 456) ? clBlack : clWhite;
    }));

    // After a run the pen holds the last chain's colour and the brush is black.
    area.Image2->Canvas().Pen.Color = 0x00AB12;
    area.Image2->Canvas().Brush.Color = clBlack;
    area.Image2->Canvas().Rectangle(100, 100, 200, 200);
    area.Check(QStringLiteral("あい"));
    EXPECT_TRUE(EveryPixelIs(*area.Image2->Picture(), [](int x, int y) {
        return (x == 0 || y == 0 || y == 456) ? TColor{0x00AB12} : clWhite;
    }));
}

TEST(PatternCheck, RefusedPatternIsPreviewedAndClearsThePictureAllTheSame) {
    ImageArea area;
    area.Check(QStringLiteral("あい"));
    area.Image2->Canvas().Rectangle(300, 300, 310, 310);
    const int before = area.PatternBlack();
    area.Check(QStringLiteral("    "));
    EXPECT_FALSE(PatternAccepted);
    EXPECT_FALSE(area.Image2->Visible());
    // Four spaces whiten their own box: part of あい is gone.
    EXPECT_LT(area.PatternBlack(), before);
    // This pixel lies inside the square drawn before the refused check, so white here shows that
    // the picture was cleared.
    EXPECT_EQ(area.Image2->Picture()->Pixel(305, 305), clWhite);
}

TEST(PatternCheck, EmptyTextLeavesTheEarlierPatternStanding) {
    ImageArea area;
    area.Check(QStringLiteral("あい"));
    const int before = area.PatternBlack();
    area.Check(QString());
    EXPECT_FALSE(PatternAccepted);
    EXPECT_EQ(area.PatternBlack(), before);
}

TEST(PatternCheck, NeverClearsThePatternSurface) {
    ImageArea abcd;
    abcd.Check(QStringLiteral("ABCD"));
    ImageArea x;
    x.Check(QStringLiteral("X"));
    ImageArea xOverAbcd;
    xOverAbcd.Check(QStringLiteral("ABCD"));
    xOverAbcd.Check(QStringLiteral("X"));
    // X followed by what is left of BCD.
    const int xRight = 130 + xOverAbcd.Image1->Canvas().TextExtent("X").width();
    int tail = 0;
    for (int y = 0; y < 457; ++y)
        for (int col = 0; col < 737; ++col) {
            const TColor shown = xOverAbcd.Image1->Picture()->Pixel(col, y);
            const TColor expected = col < xRight ? x.Image1->Picture()->Pixel(col, y)
                                                 : abcd.Image1->Picture()->Pixel(col, y);
            ASSERT_EQ(shown, expected) << col << ", " << y;
            tail += col >= xRight && shown == clBlack;
        }
    // Over 5000 black pixels in the tail show that part of BCD is really there, not only white on
    // both sides.
    EXPECT_GT(tail, 5000);
}

} // namespace
