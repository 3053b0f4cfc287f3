/*
 * Maps screen bit counts to surface depths and reduces colours to what each depth stores. At 16
 * bits each channel keeps five bits, and at 8 bits the channels round to three, three and two
 * bits. At 4 and 1 bits a colour takes the nearest entry of a fixed table by squared RGB distance.
 * The tables are built once, as function statics of ColourTableOf.
 */
#include "ColourDepth.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <cassert>
#include <limits>

TColor DesktopWindowTextColour() {
    return ColourFromQColor(
        QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText));
}

// Rounds up to the next depth a surface can have: 2 to 4 bits give Bits4, 15 gives Bits16,
// anything above 24 gives Bits32, and zero or less gives Bits1.
ColourDepth ColourDepthForScreenBits(int bitsPerPixel) {
    if (bitsPerPixel <= 1)
        return ColourDepth::Bits1;
    if (bitsPerPixel <= 4)
        return ColourDepth::Bits4;
    if (bitsPerPixel <= 8)
        return ColourDepth::Bits8;
    if (bitsPerPixel <= 16)
        return ColourDepth::Bits16;
    if (bitsPerPixel <= 24)
        return ColourDepth::Bits24;
    return ColourDepth::Bits32;
}

namespace {

// The sixteen colours of the standard VGA palette.
std::vector<TColor> MakeSixteenColourTable() {
    return {ColourFromRgb(0, 0, 0),      ColourFromRgb(128, 0, 0),     ColourFromRgb(0, 128, 0),
            ColourFromRgb(128, 128, 0),  ColourFromRgb(0, 0, 128),     ColourFromRgb(128, 0, 128),
            ColourFromRgb(0, 128, 128),  ColourFromRgb(192, 192, 192), ColourFromRgb(128, 128, 128),
            ColourFromRgb(255, 0, 0),    ColourFromRgb(0, 255, 0),     ColourFromRgb(255, 255, 0),
            ColourFromRgb(0, 0, 255),    ColourFromRgb(255, 0, 255),   ColourFromRgb(0, 255, 255),
            ColourFromRgb(255, 255, 255)};
}

// 256 colours: eight levels of red and green, four of blue, so that black is entry 0 and
// white entry 255.
constexpr int ExpandBits(int value, int bits) {
    // Spreads a level back over 0 to 255: with 3 bits, level 7 gives 255 and level 3 gives 765 / 7
    // = 109.
    return value * 255 / ((1 << bits) - 1);
}

std::vector<TColor> MakeTwoHundredFiftySixColourTable() {
    std::vector<TColor> table;
    table.reserve(256);
    // The index bits read rrrgggbb, so 0 is black and 255 is white; for example 150 gives red
    // level 4, green 5 and blue 2.
    for (int index = 0; index < 256; ++index)
        table.push_back(ColourFromRgb(ExpandBits(index >> 5, 3), ExpandBits((index >> 2) & 7, 3),
                                      ExpandBits(index & 3, 2)));
    return table;
}

// Searches the whole table; on a tie the earlier entry wins, since only a strictly smaller
// distance replaces the best.
int NearestIndex(TColor colour, const std::vector<TColor>& table) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t index = 0; index < table.size(); ++index) {
        const int red = RedOf(colour) - RedOf(table[index]);
        const int green = GreenOf(colour) - GreenOf(table[index]);
        const int blue = BlueOf(colour) - BlueOf(table[index]);
        const int distance = red * red + green * green + blue * blue;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(index);
        }
    }
    return best;
}

int ReduceChannel(int value, int bits) {
    const int levels = (1 << bits) - 1;
    // Rounds to the nearest level, then widens it: red 200 at 3 bits gives (1400 + 127) / 255 = 5,
    // and 5 * 255 / 7 = 182.
    return ExpandBits((value * levels + 127) / 255, bits);
}

// Five bits of a channel, widened again so that full intensity stays 255.
int KeepTopFiveBits(int value) {
    // The top bits are copied into the low three, so 255 gives 248 | 7 = 255 and 200 gives 200 | 6
    // = 206.
    const int top = value >> 3;
    return (top << 3) | (top >> 2);
}

} // namespace

const std::vector<TColor>& ColourTableOf(ColourDepth depth) {
    static const std::vector<TColor> none;
    static const std::vector<TColor> two{clBlack, clWhite};
    static const std::vector<TColor> sixteen = MakeSixteenColourTable();
    static const std::vector<TColor> twoHundredFiftySix = MakeTwoHundredFiftySixColourTable();
    switch (depth) {
    case ColourDepth::Bits1:
        return two;
    case ColourDepth::Bits4:
        return sixteen;
    case ColourDepth::Bits8:
        return twoHundredFiftySix;
    default:
        return none;
    }
}

TColor ReduceColourBelowTrueColour(TColor colour, ColourDepth depth) {
    // The top byte is dropped first, so a value with it set, such as clInvalid, reduces as white.
    colour &= 0xFFFFFF;
    switch (depth) {
    case ColourDepth::Bits24:
    case ColourDepth::Bits32:
        return colour;
    case ColourDepth::Bits16:
        return ColourFromRgb(KeepTopFiveBits(RedOf(colour)), KeepTopFiveBits(GreenOf(colour)),
                             KeepTopFiveBits(BlueOf(colour)));
    case ColourDepth::Bits8:
        return ColourFromRgb(ReduceChannel(RedOf(colour), 3), ReduceChannel(GreenOf(colour), 3),
                             ReduceChannel(BlueOf(colour), 2));
    case ColourDepth::Bits4:
    case ColourDepth::Bits1: {
        const auto& table = ColourTableOf(depth);
        return table[static_cast<size_t>(NearestIndex(colour, table))];
    }
    }
    return colour;
}

int ColourTableIndexOf(TColor reducedColour, ColourDepth depth) {
    const auto& table = ColourTableOf(depth);
    // Precondition: the depth is 8 bits or less, the only depths with a table.
    assert(!table.empty());
    return NearestIndex(reducedColour, table);
}
