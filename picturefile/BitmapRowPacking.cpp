/*
 * Packs surface rows into the bytes of BMP rows. Pack reads the row's 0xffRRGGBB words and hands
 * them, by depth, to one packer, which returns where its bytes end. Pack then zero-fills the rest
 * of the padded row. For the indexed depths, each word is mapped to a colour-table index through a
 * cache that lasts across all rows of one packer.
 */
#include "BitmapRowPacking.h"

#include <algorithm>

namespace {

// These take the channels of a 0xffRRGGBB word, one byte each.
std::uint8_t RedOfWord(std::uint32_t word) {
    return static_cast<std::uint8_t>(word >> 16);
}
std::uint8_t GreenOfWord(std::uint32_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}
std::uint8_t BlueOfWord(std::uint32_t word) {
    return static_cast<std::uint8_t>(word);
}

} // namespace

std::size_t BitmapRowSize(int width, ColourDepth depth) {
    // Bits are rounded up to whole 32-bit groups: 737 pixels at 1 bit take (737 + 31) / 32 × 4 =
    // 96 bytes, and at 4 bits (2948 + 31) / 32 × 4 = 372 bytes.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(BitsPerPixel(depth)) + 31) /
           32 * 4;
}

BitmapRowPacker::BitmapRowPacker(int width, ColourDepth depth)
    : width_(width), depth_(depth), rowSize_(BitmapRowSize(width, depth)) {}

void BitmapRowPacker::Pack(const TBitmap& surface, int y, std::uint8_t* out) {
    const std::uint32_t* words = surface.Row(y);
    std::uint8_t* end = out;
    switch (depth_) {
    case ColourDepth::Bits1:
    case ColourDepth::Bits4:
    case ColourDepth::Bits8:
        end = PackIndexed(words, out);
        break;
    case ColourDepth::Bits16:
        end = PackSixteenBits(words, out);
        break;
    case ColourDepth::Bits24:
        end = PackTwentyFourBits(words, out);
        break;
    case ColourDepth::Bits32:
        end = PackThirtyTwoBits(words, out);
        break;
    }
    // Zeroes the bytes from the end of the packed pixels up to the row size, which is the padding
    // and nothing more.
    std::fill(end, out + rowSize_, std::uint8_t{0});
}

std::uint8_t BitmapRowPacker::TableIndexOf(std::uint32_t word) {
    const auto known = tableIndices_.find(word);
    if (known != tableIndices_.end())
        return known->second;
    const auto index =
        static_cast<std::uint8_t>(ColourTableIndexOf(TBitmap::ColourOfWord(word), depth_));
    tableIndices_.emplace(word, index);
    return index;
}

std::uint8_t* BitmapRowPacker::PackIndexed(const std::uint32_t* words, std::uint8_t* out) {
    const int bitsPerPixel = BitsPerPixel(depth_);
    // This gives 8, 2 or 1 pixels per byte for 1, 4 or 8 bits.
    const int pixelsPerByte = 8 / bitsPerPixel;
    // Each byte is gathered whole, the leftmost pixel in its high bits, and then stored; the
    // bits of a last byte that no pixel reaches stay zero.
    std::uint8_t gathered = 0;
    for (int x = 0; x < width_; ++x) {
        const int place = x % pixelsPerByte;
        gathered |=
            static_cast<std::uint8_t>(TableIndexOf(words[x]) << (8 - bitsPerPixel * (place + 1)));
        // A byte is stored when it is full or at the row's last pixel, so a partly filled last
        // byte is still written.
        if (place == pixelsPerByte - 1 || x == width_ - 1) {
            *out++ = gathered;
            gathered = 0;
        }
    }
    return out;
}

std::uint8_t* BitmapRowPacker::PackSixteenBits(const std::uint32_t* words,
                                               std::uint8_t* out) const {
    for (int x = 0; x < width_; ++x) {
        const std::uint32_t word = words[x];
        const auto value =
            static_cast<std::uint16_t>(((RedOfWord(word) >> 3) << 10) |
                                       ((GreenOfWord(word) >> 3) << 5) | (BlueOfWord(word) >> 3));
        *out++ = static_cast<std::uint8_t>(value);
        *out++ = static_cast<std::uint8_t>(value >> 8);
    }
    return out;
}

std::uint8_t* BitmapRowPacker::PackTwentyFourBits(const std::uint32_t* words,
                                                  std::uint8_t* out) const {
    for (int x = 0; x < width_; ++x) {
        const std::uint32_t word = words[x];
        *out++ = BlueOfWord(word);
        *out++ = GreenOfWord(word);
        *out++ = RedOfWord(word);
    }
    return out;
}

std::uint8_t* BitmapRowPacker::PackThirtyTwoBits(const std::uint32_t* words,
                                                 std::uint8_t* out) const {
    for (int x = 0; x < width_; ++x) {
        const std::uint32_t word = words[x];
        *out++ = BlueOfWord(word);
        *out++ = GreenOfWord(word);
        *out++ = RedOfWord(word);
        *out++ = 0;
    }
    return out;
}
