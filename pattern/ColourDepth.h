#pragma once

// The colour depths a surface can have, and how colours are reduced to what each depth holds.
// At 24 and 32 bits every colour is kept. At 16 bits each channel keeps its top five bits. At 8,
// 4 and 1 bits a colour becomes the nearest entry of the depth's colour table.

#include "Colour.h"

#include <vector>

enum class ColourDepth { Bits1 = 1, Bits4 = 4, Bits8 = 8, Bits16 = 16, Bits24 = 24, Bits32 = 32 };

constexpr int BitsPerPixel(ColourDepth depth) {
    return static_cast<int>(depth);
}

// The depth for a screen with this many bits per pixel.
ColourDepth ColourDepthForScreenBits(int bitsPerPixel);

// The colour table of a depth of 8 bits or less (empty for the others).
const std::vector<TColor>& ColourTableOf(ColourDepth depth);

// The colour that a pixel of a depth below 24 bits stores for the given colour.
TColor ReduceColourBelowTrueColour(TColor colour, ColourDepth depth);

// The colour that a pixel of this depth stores for the given colour. Inline, since every pixel a
// drawing run writes passes through it, and at 24 and 32 bits it only drops the top byte.
inline TColor ReduceColour(TColor colour, ColourDepth depth) {
    if (BitsPerPixel(depth) >= 24)
        return colour & 0xFFFFFF;
    return ReduceColourBelowTrueColour(colour, depth);
}

// The index of a reduced colour in the depth's colour table.
int ColourTableIndexOf(TColor reducedColour, ColourDepth depth);
