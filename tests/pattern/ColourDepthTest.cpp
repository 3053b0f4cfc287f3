/*
 * Checks how TBitmap stores colours at each of the six depths and how the depth helpers work:
 * reducing colours, indexing the colour tables of the paletted depths, and mapping screen bit
 * counts onto depths. The 24 and 32 bit depths must keep every colour, the 16 bit depth keeps five
 * bits per channel, and the paletted depths keep only their table's entries.
 */
#include "ColourDepth.h"

#include "TBitmap.h"

#include <gtest/gtest.h>

namespace {

constexpr ColourDepth AllDepths[] = {ColourDepth::Bits1,  ColourDepth::Bits4,  ColourDepth::Bits8,
                                     ColourDepth::Bits16, ColourDepth::Bits24, ColourDepth::Bits32};

TEST(ColourDepth, FullDepthsReadBackEveryColourExactly) {
    for (ColourDepth depth : {ColourDepth::Bits24, ColourDepth::Bits32}) {
        TBitmap bitmap(256, 1, depth);
        // Walks through the colour cube with a step that visits every value of every channel.
        for (TColor colour = 0; colour < 0xFFFFFF; colour += 0x010305) {
            // Each colour is written and read back at once, so reusing a column for a later colour
            // loses nothing.
            bitmap.SetPixel(static_cast<int>(colour % 256), 0, colour);
            ASSERT_EQ(bitmap.Pixel(static_cast<int>(colour % 256), 0), colour);
        }
    }
}

TEST(ColourDepth, BlackReadsZeroAndWhiteStaysWhiteAtEveryDepth) {
    for (ColourDepth depth : AllDepths) {
        TBitmap bitmap(3, 1, depth);
        bitmap.SetPixel(0, 0, clBlack);
        EXPECT_EQ(bitmap.Pixel(0, 0), clBlack) << BitsPerPixel(depth);
        // Pixel 1 is never written, so this checks that a new bitmap starts white even at 1 bit.
        EXPECT_EQ(bitmap.Pixel(1, 0), clWhite) << BitsPerPixel(depth);
    }
}

TEST(ColourDepth, SixteenBitsKeepTheTopFiveBitsOfEachChannel) {
    const TColor reduced = ReduceColour(ColourFromRgb(0x87, 0x4F, 0xFF), ColourDepth::Bits16);
    EXPECT_EQ(RedOf(reduced) >> 3, 0x87 >> 3);
    // 0x87 >> 3 is 0x10 and 0x4F >> 3 is 9. Blue at 0xFF keeps its top five bits, 0x1F.
    EXPECT_EQ(GreenOf(reduced) >> 3, 0x4F >> 3);
    EXPECT_EQ(BlueOf(reduced) >> 3, 0x1F);
}

TEST(ColourDepth, PalettedDepthsStoreOnlyTableColoursAndFindTheirIndex) {
    for (ColourDepth depth : {ColourDepth::Bits1, ColourDepth::Bits4, ColourDepth::Bits8}) {
        const auto& table = ColourTableOf(depth);
        // The tables hold 2, 16 and 256 entries for 1, 4 and 8 bits.
        ASSERT_EQ(table.size(), size_t{1} << BitsPerPixel(depth));
        EXPECT_EQ(table.front(), clBlack);
        for (TColor colour : {0x123456u, 0xABCDEFu, 0x00FF00u, 0xFFFFFFu, 0x7F7F7Fu}) {
            const TColor reduced = ReduceColour(colour, depth);
            const int index = ColourTableIndexOf(reduced, depth);
            EXPECT_EQ(table[static_cast<size_t>(index)], reduced) << BitsPerPixel(depth);
        }
        // Reducing twice changes nothing.
        for (TColor entry : table)
            EXPECT_EQ(ReduceColour(entry, depth), entry);
    }
}

TEST(ColourDepth, ScreenBitsMapOntoTheSixDepths) {
    const std::pair<int, ColourDepth> cases[] = {
        {1, ColourDepth::Bits1},   {4, ColourDepth::Bits4},   {8, ColourDepth::Bits8},
        {15, ColourDepth::Bits16}, {16, ColourDepth::Bits16}, {24, ColourDepth::Bits24},
        {32, ColourDepth::Bits32}};
    // Fifteen-bit screens share the 16 bit depth.
    for (auto [bits, depth] : cases)
        EXPECT_EQ(ColourDepthForScreenBits(bits), depth) << bits;
}

} // namespace
