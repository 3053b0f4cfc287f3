#pragma once

// The pixel store of a drawing surface: width × height pixels of one colour depth. Every pixel
// holds a colour already reduced to what the depth can store, so a read returns what a file of
// that depth will hold. The words are laid out as QImage::Format_RGB32 (0xffRRGGBB), so Qt's
// text renderer can draw straight into them.

#include "Colour.h"
#include "ColourDepth.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

class TBitmap {
public:
    // A white bitmap; raises EOutOfResources when its pixels cannot be had.
    TBitmap(int width, int height, ColourDepth depth);

    int Width() const { return width_; }
    int Height() const { return height_; }
    ColourDepth Depth() const { return depth_; }

    // The colour at (x, y), or clInvalid outside the bitmap.
    TColor Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return clInvalid;
        return ColourOfWord(
            words_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
    }

    // Colours the pixels left <= x < right, top <= y < bottom that lie inside the bitmap.
    void FillRect(int left, int top, int right, int bottom, TColor colour);

    // Colours one pixel, when it lies inside the bitmap.
    void SetPixel(int x, int y, TColor colour) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        words_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
            WordOfColour(ReduceColour(colour, depth_));
    }

    // A QImage over the same pixels, for Qt's painter.
    QImage ImageOverPixels();
    QImage ImageOverPixels() const;

    // Brings the pixels of an area that Qt's painter drew back to colours of the bitmap's depth.
    void ReduceColoursIn(const QRect& area);

    // The words of one row, 0xffRRGGBB each.
    const std::uint32_t* Row(int y) const {
        return words_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    }

    static constexpr std::uint32_t WordOfColour(TColor colour) {
        return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    }
    static constexpr TColor ColourOfWord(std::uint32_t word) {
        return ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
    }

private:
    int width_;
    int height_;
    ColourDepth depth_;
    std::vector<std::uint32_t> words_;
};
