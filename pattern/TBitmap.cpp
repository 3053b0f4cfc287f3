#include "TBitmap.h"

#include "Exception.h"
#include "PresentPages.h"
#include "SystemMessages.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Pixels in one bitmap: QImage cannot address more bytes than an int holds.
size_t CheckedPixelCount(int width, int height) {
    if (width <= 0 || height <= 0)
        throw EOutOfResources(SystemMessages::OutOfResources);
    const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > static_cast<size_t>(std::numeric_limits<int>::max()) / 4)
        throw EOutOfResources(SystemMessages::OutOfResources);
    return count;
}

// The words are left unset by the allocation and filled with Qt's fill, which writes them in
// vector stores as Qt fills its own images. At this size the C library's memset is a string
// instruction repeated once per byte: a million and a half instructions counted at start.
std::unique_ptr<std::uint32_t[]> WhitePixels(int width, int height) {
    const size_t count = CheckedPixelCount(width, height);
    try {
        std::unique_ptr<std::uint32_t[]> words(new std::uint32_t[count]);
        MakePagesPresent(words.get(), count * sizeof(std::uint32_t));
        const std::uint32_t white = TBitmap::WordOfColour(clWhite);
        QImage image(reinterpret_cast<uchar*>(words.get()), width, height, width * 4,
                     QImage::Format_RGB32);
        if (image.isNull())
            std::fill_n(words.get(), count, white);
        else
            image.fill(white);
        return words;
    } catch (const std::bad_alloc&) {
        throw EOutOfResources(SystemMessages::OutOfResources);
    }
}

} // namespace

TBitmap::TBitmap(int width, int height, ColourDepth depth)
    : width_(width), height_(height), depth_(depth), words_(WhitePixels(width, height)) {}

void TBitmap::FillRect(int left, int top, int right, int bottom, TColor colour) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom)
        return;
    const std::uint32_t word = WordOfColour(ReduceColour(colour, depth_));
    for (int y = top; y < bottom; ++y) {
        auto* row = words_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        std::fill(row + left, row + right, word);
    }
}

QImage TBitmap::ImageOverPixels() {
    return QImage(reinterpret_cast<uchar*>(words_.get()), width_, height_, width_ * 4,
                  QImage::Format_RGB32);
}

QImage TBitmap::ImageOverPixels() const {
    return QImage(reinterpret_cast<const uchar*>(words_.get()), width_, height_, width_ * 4,
                  QImage::Format_RGB32);
}

void TBitmap::ReduceColoursIn(const QRect& area) {
    const QRect inside = area.intersected(QRect(0, 0, width_, height_));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        auto* row = words_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int x = inside.left(); x <= inside.right(); ++x)
            row[x] = WordOfColour(ReduceColour(ColourOfWord(row[x]), depth_));
    }
}
