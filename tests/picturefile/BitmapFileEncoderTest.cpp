/*
 * Checks the bitmap file encoding byte by byte, in three ways. A 5 by 3 surface at each of the six
 * depths must encode to hand-built file and info headers, the depth's colour table and a bottom-up
 * padded pixel array. A 737 by 457 surface must give the right size fields at each depth. A file
 * written by WriteBitmapFile at 24 and 32 bits must decode in ImageMagick to the same pixels. The
 * header layout follows the standard BMP file and info headers.
 */
#include "BitmapFileEncoder.h"

#include "WriteBitmapFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr TColor Black = ColourFromRgb(0, 0, 0);
constexpr TColor White = ColourFromRgb(255, 255, 255);
constexpr TColor Red = ColourFromRgb(255, 0, 0);
constexpr TColor Green = ColourFromRgb(0, 255, 0);
constexpr TColor Blue = ColourFromRgb(0, 0, 255);
// A colour off every grid: each depth keeps something different of it.
constexpr TColor Slate = ColourFromRgb(0x12, 0x34, 0x56);

// Five columns and three rows, so that every depth has row padding and the row order shows.
TBitmap SmallSurface(ColourDepth depth) {
    const TColor rows[3][5] = {{Black, White, Red, Green, Blue},
                               {White, Slate, White, Black, White},
                               {Blue, Green, Red, White, Slate}};
    TBitmap surface(5, 3, depth);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            surface.SetPixel(x, y, rows[y][x]);
    return surface;
}

void AppendLittleEndian(Bytes& bytes, std::uint32_t value, int width) {
    // Pushes the lowest byte first, width bytes in all; 74 at width 4 gives 4A 00 00 00.
    for (int byte = 0; byte < width; ++byte)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
}

struct DepthCase {
    const char* name;
    ColourDepth depth;
    // Bytes per stored row, rounded up to a multiple of four. Five pixels take 5 bits at 1 bit, 20
    // bits at 4 bits, and 5, 10, 15 and 20 bytes at 8 to 32 bits, padded to 4, 4, 8, 12, 16 and 20
    // bytes.
    std::uint32_t rowSize;
    // 54 header bytes, plus four per table entry, plus three rows: 1 bit gives 54 + 8 + 12 = 74,
    // and 8 bits give 54 + 1024 + 24 = 1102.
    std::uint32_t fileSize;
    // The pixel array as it must stand in the file: the bottom row first.
    Bytes pixelArray;
};

// Lets gtest name a failing case instead of dumping its bytes.
void PrintTo(const DepthCase& test, std::ostream* out) {
    *out << test.name;
}

// The file header, the info header and the depth's colour table, field by field.
Bytes ExpectedHeadersAndTable(const DepthCase& test) {
    const auto& table = ColourTableOf(test.depth);
    const auto colourCount = static_cast<std::uint32_t>(table.size());
    Bytes bytes{'B', 'M'};
    AppendLittleEndian(bytes, test.fileSize, 4);
    AppendLittleEndian(bytes, 0, 2);
    AppendLittleEndian(bytes, 0, 2);
    // Pixel data starts after the 14-byte file header, the 40-byte info header and the four-byte
    // table entries.
    AppendLittleEndian(bytes, 54 + 4 * colourCount, 4);
    AppendLittleEndian(bytes, 40, 4);
    AppendLittleEndian(bytes, 5, 4);
    // A positive height of 3 marks rows stored bottom up.
    AppendLittleEndian(bytes, 3, 4);
    AppendLittleEndian(bytes, 1, 2);
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(BitsPerPixel(test.depth)), 2);
    // Compression 0 means uncompressed pixels; it is followed by the pixel array size and two zero
    // resolutions.
    AppendLittleEndian(bytes, 0, 4);
    AppendLittleEndian(bytes, test.rowSize * 3, 4);
    AppendLittleEndian(bytes, 0, 4);
    AppendLittleEndian(bytes, 0, 4);
    // The used-colour count is the table's size, 0 for the depths without a table, followed by a
    // zero important-colour count.
    AppendLittleEndian(bytes, colourCount, 4);
    AppendLittleEndian(bytes, 0, 4);
    // Each table entry is stored as blue, green, red and a zero byte.
    for (TColor colour : table)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(BlueOf(colour)),
                                   static_cast<std::uint8_t>(GreenOf(colour)),
                                   static_cast<std::uint8_t>(RedOf(colour)), 0});
    return bytes;
}

class BitmapFileAtEachDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(BitmapFileAtEachDepth, HoldsEveryByteOfTheSurfaceInTheFileLayout) {
    const DepthCase& test = GetParam();
    Bytes expected = ExpectedHeadersAndTable(test);
    expected.insert(expected.end(), test.pixelArray.begin(), test.pixelArray.end());
    // Guards the hand-built expectation itself before it is compared with the encoder.
    ASSERT_EQ(expected.size(), test.fileSize);

    const Bytes encoded = EncodeBitmapFile(SmallSurface(test.depth));

    ASSERT_EQ(encoded.size(), expected.size());
    // Compared byte by byte so that a failure names the offset instead of dumping both vectors.
    for (std::size_t offset = 0; offset < expected.size(); ++offset)
        EXPECT_EQ(encoded[offset], expected[offset]) << "at byte " << offset;
}

// Indices at 1, 4 and 8 bits are those of the depths' tables: black and white at 1 bit (every
// other colour here is nearer black); the VGA order at 4 bits (red 9, green 10, blue 12, slate
// becomes navy 4, white 15); three bits of red, three of green and two of blue at 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Depths, BitmapFileAtEachDepth,
    testing::Values(
        DepthCase{"OneBit",
                  ColourDepth::Bits1,
                  4,
                  74,
                  {0x10, 0, 0, 0, /**/ 0xA8, 0, 0, 0, /**/ 0x40, 0, 0, 0}},
        DepthCase{"FourBits",
                  ColourDepth::Bits4,
                  4,
                  130,
                  {0xCA, 0x9F, 0x40, 0, /**/ 0xF4, 0xF0, 0xF0, 0, /**/ 0x0F, 0x9A, 0xC0, 0}},
        DepthCase{
            "EightBits", ColourDepth::Bits8, 8, 1102, {0x03, 0x1C, 0xE0, 0xFF, 0x05, 0, 0, 0, //
                                                       0xFF, 0x05, 0xFF, 0x00, 0xFF, 0, 0, 0, //
                                                       0x00, 0xFF, 0xE0, 0x1C, 0x03, 0, 0, 0}},
        DepthCase{"SixteenBits", ColourDepth::Bits16, 12, 90, {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C,
                                                               0xFF, 0x7F, 0xCA, 0x08, 0,    0, //
                                                               0xFF, 0x7F, 0xCA, 0x08, 0xFF, 0x7F,
                                                               0x00, 0x00, 0xFF, 0x7F, 0,    0, //
                                                               0x00, 0x00, 0xFF, 0x7F, 0x00, 0x7C,
                                                               0xE0, 0x03, 0x1F, 0x00, 0,    0}},
        DepthCase{"TwentyFourBits",
                  ColourDepth::Bits24,
                  16,
                  102,
                  {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
                   0xFF, 0xFF, 0xFF, 0xFF, 0x56, 0x34, 0x12, 0, //
                   0xFF, 0xFF, 0xFF, 0x56, 0x34, 0x12, 0xFF, 0xFF,
                   0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, //
                   0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                   0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0}},
        DepthCase{"ThirtyTwoBits",
                  ColourDepth::Bits32,
                  20,
                  114,
                  {0xFF, 0x00, 0x00, 0,    0x00, 0xFF, 0x00, 0,    0x00, 0x00,
                   0xFF, 0,    0xFF, 0xFF, 0xFF, 0,    0x56, 0x34, 0x12, 0, //
                   0xFF, 0xFF, 0xFF, 0,    0x56, 0x34, 0x12, 0,    0xFF, 0xFF,
                   0xFF, 0,    0x00, 0x00, 0x00, 0,    0xFF, 0xFF, 0xFF, 0, //
                   0x00, 0x00, 0x00, 0,    0xFF, 0xFF, 0xFF, 0,    0x00, 0x00,
                   0xFF, 0,    0x00, 0xFF, 0x00, 0,    0xFF, 0x00, 0x00, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads a little-endian field, most significant byte first: bytes 4A 00 00 00 give 74. at() throws
// on an offset past the end.
std::uint32_t FieldAt(const Bytes& bytes, std::size_t offset, int width) {
    std::uint32_t value = 0;
    for (int byte = width - 1; byte >= 0; --byte)
        value = (value << 8) | bytes.at(offset + static_cast<std::size_t>(byte));
    return value;
}

TEST(BitmapFileOfThePicture, HasTheSizesOfEachDepth) {
    struct PictureSizes {
        ColourDepth depth;
        std::uint32_t colourCount, imageSize, pixelOffset, fileSize;
    };
    // Each image size is a row padded to four bytes times 457. At 1 bit, 737 bits take 93 bytes,
    // padded to 96, and 96 × 457 = 43,872; at 24 bits, 2211 bytes pad to 2212. The pixel offset is
    // 54 plus four bytes per table entry, and the file size adds the two.
    const PictureSizes table[] = {
        {ColourDepth::Bits1, 2, 43'872, 62, 43'934},
        {ColourDepth::Bits4, 16, 170'004, 118, 170'122},
        {ColourDepth::Bits8, 256, 338'180, 1078, 339'258},
        {ColourDepth::Bits16, 0, 674'532, 54, 674'586},
        {ColourDepth::Bits24, 0, 1'010'884, 54, 1'010'938},
        {ColourDepth::Bits32, 0, 1'347'236, 54, 1'347'290},
    };
    for (const PictureSizes& sizes : table) {
        SCOPED_TRACE(BitsPerPixel(sizes.depth));
        const Bytes file = EncodeBitmapFile(TBitmap(737, 457, sizes.depth));
        EXPECT_EQ(file.size(), sizes.fileSize);
        EXPECT_EQ(FieldAt(file, 2, 4), sizes.fileSize);     // bfSize
        EXPECT_EQ(FieldAt(file, 10, 4), sizes.pixelOffset); // bfOffBits
        EXPECT_EQ(FieldAt(file, 18, 4), 737u);              // biWidth
        EXPECT_EQ(FieldAt(file, 22, 4), 457u);              // biHeight
        EXPECT_EQ(FieldAt(file, 28, 2), static_cast<std::uint32_t>(BitsPerPixel(sizes.depth)));
        EXPECT_EQ(FieldAt(file, 34, 4), sizes.imageSize);   // biSizeImage
        EXPECT_EQ(FieldAt(file, 46, 4), sizes.colourCount); // biClrUsed
    }
}

// ImageMagick reads the file back as plain red, green, blue bytes, top row first.
Bytes DecodedByImageMagick(const QString& path) {
    QProcess convert;
    // rgb:- makes convert write raw red, green and blue bytes to standard output.
    convert.start(QStringLiteral("convert"), {path, QStringLiteral("rgb:-")});
    // A timeout of 30 seconds or a failing exit gives an empty result, which the caller's size
    // check reports.
    if (!convert.waitForFinished(30'000) || convert.exitCode() != 0)
        return {};
    const QByteArray output = convert.readAllStandardOutput();
    return Bytes(output.begin(), output.end());
}

TEST(BitmapFileOfThePicture, ReadsBackPixelForPixelInAnIndependentDecoder) {
    // Only the full depths keep every colour, so the decoded bytes can match the surface exactly.
    for (ColourDepth depth : {ColourDepth::Bits24, ColourDepth::Bits32}) {
        SCOPED_TRACE(BitsPerPixel(depth));
        TBitmap surface(47, 33, depth);
        // Across the 47 by 33 surface, red runs from 0 to 230 and green from 0 to 224, and blue is
        // masked to a byte.
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                surface.SetPixel(x, y, ColourFromRgb(x * 5, y * 7, (x * y + 3 * x) & 0xFF));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("picture.bmp"));
        WriteBitmapFile(surface, path);

        const Bytes decoded = DecodedByImageMagick(path);
        ASSERT_EQ(decoded.size(), std::size_t{47 * 33 * 3}) << "convert failed or misread";
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) {
                // The offset of pixel x, y in the output, which is top row first with three bytes
                // per pixel.
                const std::size_t at = (static_cast<std::size_t>(y) * 47 + x) * 3;
                const TColor colour = ColourFromRgb(decoded[at], decoded[at + 1], decoded[at + 2]);
                ASSERT_EQ(colour, surface.Pixel(x, y)) << "at " << x << ", " << y;
            }
    }
}

} // namespace
