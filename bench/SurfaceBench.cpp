// The surface operations a drawing run uses, one at a time: 2 × 2 dots and pixel reads.

#include "BenchmarkMain.h"
#include "TCanvas.h"

namespace {

void TwoByTwoDots(benchmark::State& state) {
    TBitmap bitmap(737, 457, ColourDepth::Bits32);
    TCanvas canvas(bitmap);
    int x = 0, y = 0;
    for (auto _ : state) {
        // The pen colour, x * 977 + y, differs from one iteration to the next; for example x 97
        // and y 13 give 94,782.
        canvas.Pen.Color = static_cast<TColor>(x * 977 + y);
        canvas.Rectangle(x, y, x + 2, y + 2);
        // x wraps at 800, past the 737-pixel width, so some dots and pixel reads fall off the
        // surface's right edge.
        x = (x + 97) % 800;
        y = (y + 13) % 457;
    }
    benchmark::DoNotOptimize(bitmap.Pixel(1, 1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TwoByTwoDots);

void PixelReads(benchmark::State& state) {
    TBitmap bitmap(737, 457, ColourDepth::Bits32);
    TCanvas canvas(bitmap);
    int x = 0, y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(canvas.Pixels(x, y));
        x = (x + 97) % 800;
        y = (y + 13) % 457;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PixelReads);

void ClearOfThePictureSurface(benchmark::State& state) {
    TBitmap bitmap(737, 457, ColourDepth::Bits24);
    TCanvas canvas(bitmap);
    for (auto _ : state)
        canvas.Rectangle(0, 0, 753, 457);
    benchmark::DoNotOptimize(bitmap.Pixel(1, 1));
}
BENCHMARK(ClearOfThePictureSurface);

} // namespace

NUBIREKA_BENCHMARK_MAIN()
