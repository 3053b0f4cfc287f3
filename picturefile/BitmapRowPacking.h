#pragma once

// One row of a surface as the bitmap file stores it: the row's pixels from left to right at the
// surface's depth, then zero bytes up to the row size. Every byte of the row is written, so the
// buffer it goes into may hold anything before.

#include "TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// The number of bytes a row of the width takes at the depth, padded to a multiple of 4.
std::size_t BitmapRowSize(int width, ColourDepth depth);

class BitmapRowPacker {
public:
    BitmapRowPacker(int width, ColourDepth depth);

    // Writes row y of the surface, which has the packer's width and depth, into the
    // BitmapRowSize bytes at out.
    void Pack(const TBitmap& surface, int y, std::uint8_t* out);

private:
    std::uint8_t TableIndexOf(std::uint32_t word);
    // Each packs the row's pixels and returns the end of the bytes it wrote.
    std::uint8_t* PackIndexed(const std::uint32_t* words, std::uint8_t* out);
    std::uint8_t* PackSixteenBits(const std::uint32_t* words, std::uint8_t* out) const;
    std::uint8_t* PackTwentyFourBits(const std::uint32_t* words, std::uint8_t* out) const;
    std::uint8_t* PackThirtyTwoBits(const std::uint32_t* words, std::uint8_t* out) const;

    int width_;
    ColourDepth depth_;
    std::size_t rowSize_;
    // Table indices of the colours met so far: a picture holds few distinct colours, and
    // finding the nearest table entry is slow.
    std::unordered_map<std::uint32_t, std::uint8_t> tableIndices_;
};
