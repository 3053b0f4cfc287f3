#pragma once

// An independent model of the drawing run for the tests: the dots a run must draw, worked out
// with a plain generator and a boolean mask, and the picture they make on a plain array.

#include <cstdint>
#include <functional>
#include <vector>

struct ModelDot {
    int x;
    int y;
    std::uint32_t colour; // 0x00BBGGRR
    bool operator==(const ModelDot&) const = default;
};

// True where the pattern surface is black.
using PatternMask = std::function<bool(int x, int y)>;

std::vector<ModelDot> ModelDots(const PatternMask& pattern, std::uint32_t seed);

// The picture the dots make on a white 737 × 457 array, row by row.
std::vector<std::uint32_t> ModelPicture(const std::vector<ModelDot>& dots);
