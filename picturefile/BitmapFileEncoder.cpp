/*
 * Builds a BMP file in memory in one pass. BitmapFileLayout derives every size and offset from the
 * surface once, and BufferFor allocates exactly the file's bytes. The file header, info header,
 * colour table and rows are then written in that order through one LittleEndianWriter. The
 * assertions check that the written positions match the layout's offsets.
 */
#include "BitmapFileEncoder.h"

#include "BitmapRowPacking.h"
#include "Exception.h"
#include "LittleEndianWriter.h"
#include "SystemMessages.h"

#include <cassert>
#include <limits>
#include <new>

namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t ColourTableEntrySize = 4;
constexpr std::uint32_t NoCompression = 0; // BI_RGB

// The sizes and offsets of one surface's file, each computed once.
struct BitmapFileLayout {
    // Members are initialised in declaration order, and each later initialiser reads earlier
    // members: colourCount reads the table, rowSize the width and depth, and fileSize the offset
    // and image size.
    explicit BitmapFileLayout(const TBitmap& surface)
        : depth(surface.Depth()), width(surface.Width()), height(surface.Height()),
          colourTable(ColourTableOf(depth)),
          colourCount(static_cast<std::uint32_t>(colourTable.size())),
          rowSize(BitmapRowSize(width, depth)),
          imageSize(static_cast<std::uint64_t>(rowSize) * static_cast<std::uint64_t>(height)),
          pixelArrayOffset(FileHeaderSize + InfoHeaderSize + ColourTableEntrySize * colourCount),
          fileSize(pixelArrayOffset + imageSize) {}

    ColourDepth depth;
    int width;
    int height;
    const std::vector<TColor>& colourTable;
    std::uint32_t colourCount;
    std::size_t rowSize;
    std::uint64_t imageSize;
    std::uint32_t pixelArrayOffset;
    std::uint64_t fileSize;
};

std::vector<std::uint8_t> BufferFor(const BitmapFileLayout& layout) {
    // bfSize holds only 32 bits, so a larger file is refused before any allocation.
    if (layout.fileSize > std::numeric_limits<std::uint32_t>::max())
        throw EOutOfResources(SystemMessages::OutOfResources);
    try {
        // The vector's bytes start at zero, and a failed allocation is reported as the program's
        // own out-of-resources error.
        return std::vector<std::uint8_t>(static_cast<std::size_t>(layout.fileSize));
    } catch (const std::bad_alloc&) {
        throw EOutOfResources(SystemMessages::OutOfResources);
    }
}

void WriteFileHeader(LittleEndianWriter& out, const BitmapFileLayout& layout) {
    out.U8('B');                                          // bfType
    out.U8('M');                                          // bfType
    // The narrowing keeps the value because BufferFor refused anything above 32 bits; biSizeImage,
    // never more than the file size, fits likewise.
    out.U32(static_cast<std::uint32_t>(layout.fileSize)); // bfSize
    out.U16(0);                                           // bfReserved1
    out.U16(0);                                           // bfReserved2
    out.U32(layout.pixelArrayOffset);                     // bfOffBits
}

void WriteInfoHeader(LittleEndianWriter& out, const BitmapFileLayout& layout) {
    out.U32(InfoHeaderSize);                                         // biSize
    out.I32(layout.width);                                           // biWidth
    out.I32(layout.height);                                          // biHeight: bottom-up
    out.U16(1);                                                      // biPlanes
    out.U16(static_cast<std::uint16_t>(BitsPerPixel(layout.depth))); // biBitCount
    out.U32(NoCompression);                                          // biCompression
    out.U32(static_cast<std::uint32_t>(layout.imageSize));           // biSizeImage
    out.I32(0);                                                      // biXPelsPerMeter
    out.I32(0);                                                      // biYPelsPerMeter
    out.U32(layout.colourCount);                                     // biClrUsed
    out.U32(0);                                                      // biClrImportant
}

void WriteColourTable(LittleEndianWriter& out, const BitmapFileLayout& layout) {
    for (const TColor colour : layout.colourTable) {
        out.U8(static_cast<std::uint8_t>(BlueOf(colour)));
        out.U8(static_cast<std::uint8_t>(GreenOf(colour)));
        out.U8(static_cast<std::uint8_t>(RedOf(colour)));
        // The fourth byte of each entry is reserved and written as zero.
        out.U8(0);
    }
}

// The bottom row first: the height is positive.
void WriteRows(LittleEndianWriter& out, const TBitmap& surface, const BitmapFileLayout& layout) {
    BitmapRowPacker packer(layout.width, layout.depth);
    for (int y = layout.height - 1; y >= 0; --y)
        packer.Pack(surface, y, out.Next(layout.rowSize));
}

} // namespace

std::vector<std::uint8_t> EncodeBitmapFile(const TBitmap& surface) {
    const BitmapFileLayout layout(surface);
    std::vector<std::uint8_t> bytes = BufferFor(layout);
    LittleEndianWriter out(bytes);
    WriteFileHeader(out, layout);
    WriteInfoHeader(out, layout);
    WriteColourTable(out, layout);
    // In builds without NDEBUG, checks that the headers and table ended exactly where the layout
    // put the pixels, and that the rows end exactly at the buffer's end.
    assert(out.Position() == layout.pixelArrayOffset);
    WriteRows(out, surface, layout);
    assert(out.Position() == bytes.size());
    return bytes;
}
