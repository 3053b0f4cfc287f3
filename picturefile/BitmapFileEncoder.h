#pragma once

// Turns a surface into the bytes of an uncompressed Windows BMP file at the surface's own colour
// depth:
//   - a 14-byte file header and a 40-byte info header (BITMAPINFOHEADER), little-endian;
//   - for 1, 4 and 8 bits, the depth's colour table, each entry blue, green, red, 0;
//   - the rows bottom-up (positive height), each padded with zero bytes to a multiple of 4.
// Pixels: 1, 4 and 8 bits are table indices packed leftmost pixel first in the high bits; 16 bits
// a word with blue in bits 0-4, green 5-9, red 10-14; 24 bits blue, green, red; 32 bits blue,
// green, red, 0. Nothing here touches a file.

#include "TBitmap.h"

#include <cstdint>
#include <vector>

// Raises EOutOfResources when there is no memory for the bytes.
std::vector<std::uint8_t> EncodeBitmapFile(const TBitmap& surface);
