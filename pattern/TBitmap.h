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
#include <memory>

class TBitmap {
public:
    // A white bitmap; raises EOutOfResources when its pixels cannot be had.
    TBitmap(int width, int height, ColourDepth depth);

    int Width() const { return width_; }
    int Height() const { return height_; }
    ColourDepth Depth() const { return depth_; }

    // The colour at (x, y), or clInvalid outside the bitmap. A negative coordinate, taken as
    // unsigned, lies beyond the width or height, so one comparison per axis tests both sides.
    TColor Pixel(int x, int y) const {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
            return clInvalid;
        return ColourOfWord(
            words_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
    }

    // Whether the pixel at (x, y) reads as black, Pixel(x, y) == clBlack, without turning its
    // word into a colour first: the drawing run asks this 56,000 times a run.
    bool IsBlack(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height_) &&
               (words_[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                       static_cast<size_t>(x)] &
                0xFFFFFFu) == 0;
    }

    // Colours the pixels left <= x < right, top <= y < bottom that lie inside the bitmap.
    void FillRect(int left, int top, int right, int bottom, TColor colour);

    // Colours the 2 × 2 block whose top-left pixel is (x, y), as far as it lies inside the
    // bitmap: the same pixels as FillRect(x, y, x + 2, y + 2), written out here because a
    // drawing run draws 64,000 of them.
    void FillDot(int x, int y, TColor colour) {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_ - 1) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(height_ - 1)) {
            FillRect(x, y, x + 2, y + 2, colour);
            return;
        }
        const std::uint32_t word = WordOfColour(ReduceColour(colour, depth_));
        std::uint32_t* top = words_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_) +
                             static_cast<size_t>(x);
        std::uint32_t* bottom = top + width_;
        top[0] = word;
        top[1] = word;
        bottom[0] = word;
        bottom[1] = word;
    }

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
        return words_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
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
    std::unique_ptr<std::uint32_t[]> words_;
};
