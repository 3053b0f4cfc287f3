#include "BitmapFileEncoder.h"

#include "Exception.h"
#include "LittleEndianWriter.h"
#include "SystemMessages.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <new>
#include <unordered_map>

namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t ColourTableEntrySize = 4;
constexpr std::uint32_t NoCompression = 0; // BI_RGB

std::uint8_t RedOfWord(std::uint32_t word) {
    return static_cast<std::uint8_t>(word >> 16);
}
std::uint8_t GreenOfWord(std::uint32_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}
std::uint8_t BlueOfWord(std::uint32_t word) {
    return static_cast<std::uint8_t>(word);
}

// Table indices of the colours met so far: a picture holds few distinct colours, and finding
// the nearest table entry is slow.
class ColourIndexLookup {
public:
    explicit ColourIndexLookup(ColourDepth depth) : depth_(depth) {}

    std::uint8_t IndexOf(std::uint32_t word) {
        const auto known = indices_.find(word);
        if (known != indices_.end())
            return known->second;
        const auto index =
            static_cast<std::uint8_t>(ColourTableIndexOf(TBitmap::ColourOfWord(word), depth_));
        indices_.emplace(word, index);
        return index;
    }

private:
    ColourDepth depth_;
    std::unordered_map<std::uint32_t, std::uint8_t> indices_;
};

void PackIndexedRow(const std::uint32_t* words, int width, int bitsPerPixel,
                    ColourIndexLookup& lookup, std::uint8_t* out) {
    const int pixelsPerByte = 8 / bitsPerPixel;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bitsPerPixel * (x % pixelsPerByte + 1);
        out[x / pixelsPerByte] |= static_cast<std::uint8_t>(lookup.IndexOf(words[x]) << shift);
    }
}

void PackSixteenBitRow(const std::uint32_t* words, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t word = words[x];
        const auto value =
            static_cast<std::uint16_t>(((RedOfWord(word) >> 3) << 10) |
                                       ((GreenOfWord(word) >> 3) << 5) | (BlueOfWord(word) >> 3));
        *out++ = static_cast<std::uint8_t>(value);
        *out++ = static_cast<std::uint8_t>(value >> 8);
    }
}

void PackTwentyFourBitRow(const std::uint32_t* words, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t word = words[x];
        *out++ = BlueOfWord(word);
        *out++ = GreenOfWord(word);
        *out++ = RedOfWord(word);
    }
}

void PackThirtyTwoBitRow(const std::uint32_t* words, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t word = words[x];
        *out++ = BlueOfWord(word);
        *out++ = GreenOfWord(word);
        *out++ = RedOfWord(word);
        *out++ = 0;
    }
}

std::vector<std::uint8_t> ZeroBytes(std::uint64_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw EOutOfResources(SystemMessages::OutOfResources);
    try {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        throw EOutOfResources(SystemMessages::OutOfResources);
    }
}

} // namespace

std::vector<std::uint8_t> EncodeBitmapFile(const TBitmap& surface) {
    const ColourDepth depth = surface.Depth();
    const int bitsPerPixel = BitsPerPixel(depth);
    const int width = surface.Width();
    const int height = surface.Height();
    const std::vector<TColor>& colourTable = ColourTableOf(depth);

    const auto colourCount = static_cast<std::uint32_t>(colourTable.size());
    const std::uint64_t rowSize =
        (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 *
        4;
    const std::uint64_t imageSize = rowSize * static_cast<std::uint64_t>(height);
    const std::uint32_t pixelArrayOffset =
        FileHeaderSize + InfoHeaderSize + ColourTableEntrySize * colourCount;
    const std::uint64_t fileSize = pixelArrayOffset + imageSize;

    std::vector<std::uint8_t> bytes = ZeroBytes(fileSize);
    LittleEndianWriter out(bytes);

    out.U8('B');                                   // bfType
    out.U8('M');                                   // bfType
    out.U32(static_cast<std::uint32_t>(fileSize)); // bfSize
    out.U16(0);                                    // bfReserved1
    out.U16(0);                                    // bfReserved2
    out.U32(pixelArrayOffset);                     // bfOffBits

    out.U32(InfoHeaderSize);                           // biSize
    out.I32(width);                                    // biWidth
    out.I32(height);                                   // biHeight: positive, rows bottom-up
    out.U16(1);                                        // biPlanes
    out.U16(static_cast<std::uint16_t>(bitsPerPixel)); // biBitCount
    out.U32(NoCompression);                            // biCompression
    out.U32(static_cast<std::uint32_t>(imageSize));    // biSizeImage
    out.I32(0);                                        // biXPelsPerMeter
    out.I32(0);                                        // biYPelsPerMeter
    out.U32(colourCount);                              // biClrUsed
    out.U32(0);                                        // biClrImportant

    for (const TColor colour : colourTable) {
        out.U8(static_cast<std::uint8_t>(BlueOf(colour)));
        out.U8(static_cast<std::uint8_t>(GreenOf(colour)));
        out.U8(static_cast<std::uint8_t>(RedOf(colour)));
        out.U8(0);
    }
    assert(out.Position() == pixelArrayOffset);

    const std::size_t pixelBytesPerRow =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 7) / 8;
    ColourIndexLookup lookup(depth);
    for (int y = height - 1; y >= 0; --y) {
        std::uint8_t* row = out.Next(static_cast<std::size_t>(rowSize));
        const std::uint32_t* words = surface.Row(y);
        switch (depth) {
        case ColourDepth::Bits1:
        case ColourDepth::Bits4:
        case ColourDepth::Bits8:
            PackIndexedRow(words, width, bitsPerPixel, lookup, row);
            break;
        case ColourDepth::Bits16:
            PackSixteenBitRow(words, width, row);
            break;
        case ColourDepth::Bits24:
            PackTwentyFourBitRow(words, width, row);
            break;
        case ColourDepth::Bits32:
            PackThirtyTwoBitRow(words, width, row);
            break;
        }
        std::fill(row + pixelBytesPerRow, row + rowSize, std::uint8_t{0});
    }
    assert(out.Position() == bytes.size());
    return bytes;
}
