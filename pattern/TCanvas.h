#pragma once

// The drawing operations of a surface with their exact pixel rules. A rectangle or an ellipse
// (x1, y1, x2, y2) covers columns x1 to x2 − 1 and rows y1 to y2 − 1; whatever falls outside the
// bitmap is dropped.

#include "DrawingState.h"
#include "TBitmap.h"

#include <cstdint>
#include <functional>
#include <string>

class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // Called after every operation that changes pixels.
    std::function<void()> OnChange;

    // Text in code page 932, its box's top-left corner at (x, y): the box is filled with the
    // brush colour and the glyphs drawn in the font colour; nothing outside the box changes.
    void TextOut(int x, int y, const std::string& codePage932Text);

    // Outline in the pen colour, inside in the brush colour. A box two pixels square, the dot of
    // a drawing run, is all outline and takes a short way to its four pixels.
    void Rectangle(int x1, int y1, int x2, int y2) {
        if (std::int64_t{x2} - x1 == 2 && std::int64_t{y2} - y1 == 2) {
            bitmap_.FillDot(x1, y1, Pen.Color);
            Changed();
            return;
        }
        RectangleOfAnySize(x1, y1, x2, y2);
    }

    // The ellipse inscribed in the box: a one-pixel outline in the pen colour around an inside
    // in the brush colour; pixels of the box outside the ellipse stay.
    void Ellipse(int x1, int y1, int x2, int y2);

    // The colour at (x, y), or clInvalid outside the surface.
    TColor Pixels(int x, int y) const { return bitmap_.Pixel(x, y); }

    const TBitmap& Bitmap() const { return bitmap_; }

    // Width and height of a text's box with the current font.
    QSize TextExtent(const std::string& codePage932Text) const;

private:
    void RectangleOfAnySize(int x1, int y1, int x2, int y2);

    void Changed() {
        if (OnChange)
            OnChange();
    }

    TBitmap& bitmap_;
};
