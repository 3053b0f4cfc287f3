/*
 * Recomputes the dots a run must draw and the picture they leave. ModelDots replays the generator
 * and the chain rules for a pattern mask and seed. ModelPicture paints the result in order, so
 * later dots cover earlier ones.
 */
#include "StereogramModel.h"

namespace {
constexpr int Width = 737;
constexpr int Height = 457;

struct Generator {
    std::uint64_t state;
    // Keeps bits 32 to 62 of the state, so the draw is never negative before it is reduced by
    // bound.
    std::int32_t Below(std::int32_t bound) {
        state = state * 1486058704437ull + 1;
        return static_cast<std::int32_t>((state >> 32) % 2147483648ull) % bound;
    }
};
} // namespace

std::vector<ModelDot> ModelDots(const PatternMask& pattern, std::uint32_t seed) {
    auto black = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < Width && y < Height && pattern(x, y);
    };
    Generator random{seed};
    std::vector<ModelDot> dots;
    for (int cycle = 1; cycle <= 3999; ++cycle) {
        int x = random.Below(100);
        int y = random.Below(457);
        auto colour = static_cast<std::uint32_t>(random.Below(0xFFFFFF));
        dots.push_back({x, y, colour});
        for (int step = 0; step < 7; ++step) {
            // A step shortens to 96 when the pixel one full step ahead is black; pixels off the
            // surface count as white.
            x += black(x + 100, y) ? 96 : 100;
            dots.push_back({x, y, colour});
        }
        x = random.Below(100) + 700;
        y = random.Below(457);
        colour = static_cast<std::uint32_t>(random.Below(0xFFFFFF));
        dots.push_back({x, y, colour});
        int stride = 100;
        for (int step = 0; step < 7; ++step) {
            x -= stride;
            // The stride is taken after moving, from the pixel 4 right of the new dot, so a left
            // chain's first step is always 100.
            stride = black(x + 4, y) ? 96 : 100;
            dots.push_back({x, y, colour});
        }
    }
    return dots;
}

std::vector<std::uint32_t> ModelPicture(const std::vector<ModelDot>& dots) {
    std::vector<std::uint32_t> picture(static_cast<size_t>(Width) * Height, 0xFFFFFF);
    for (const ModelDot& dot : dots)
        for (int y = dot.y; y < dot.y + 2; ++y)
            for (int x = dot.x; x < dot.x + 2; ++x)
                if (x >= 0 && y >= 0 && x < Width && y < Height)
                    picture[static_cast<size_t>(y) * Width + static_cast<size_t>(x)] = dot.colour;
    return picture;
}
