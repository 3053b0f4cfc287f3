// A packed row is the same whatever its buffer held before: every byte of it, the unused bits of
// a last partly filled byte and the padding among them, is written.

#include "BitmapRowPacking.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class RowOfEveryDepth : public testing::TestWithParam<ColourDepth> {};

TEST_P(RowOfEveryDepth, IsTheSameOverABufferOfAnyContent) {
    // 13 pixels: a part-filled last byte at 1 and 4 bits, padding at every depth.
    constexpr int Width = 13;
    TBitmap surface(Width, 1, GetParam());
    for (int x = 0; x < Width; ++x)
        surface.SetPixel(x, 0, x % 3 ? ColourFromRgb(255, 255, 255) : ColourFromRgb(0, 0, 0));
    const std::size_t rowSize = BitmapRowSize(Width, GetParam());
    ASSERT_EQ(rowSize % 4, 0u);

    std::vector<std::uint8_t> overZeros(rowSize, 0x00);
    std::vector<std::uint8_t> overOnes(rowSize, 0xFF);
    BitmapRowPacker(Width, GetParam()).Pack(surface, 0, overZeros.data());
    BitmapRowPacker(Width, GetParam()).Pack(surface, 0, overOnes.data());
    EXPECT_EQ(overOnes, overZeros);
    // Not all zero either: the row holds white pixels.
    EXPECT_NE(overZeros, std::vector<std::uint8_t>(rowSize, 0x00));
}

INSTANTIATE_TEST_SUITE_P(Depths, RowOfEveryDepth,
                         testing::Values(ColourDepth::Bits1, ColourDepth::Bits4, ColourDepth::Bits8,
                                         ColourDepth::Bits16, ColourDepth::Bits24,
                                         ColourDepth::Bits32),
                         [](const auto& info) { return std::to_string(BitsPerPixel(info.param)); });

} // namespace
