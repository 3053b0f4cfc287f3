// The drawing run on the real あい pattern: the run alone, on the program's own window not shown
// (its progress bar as the program sets it up, repainting nothing), the whole draw click with the
// window shown and the progress bar repainting, and a bare loop doing the same dot and pixel work
// on a plain array, the floor the run is measured against.

#include "BenchmarkMain.h"
#include "PatternCheck.h"
#include "StereogramRun.h"
#include "TForm1.h"
#include "WindowStyle.h"

#include <QCoreApplication>
#include <vector>

namespace {

constexpr int Width = 737;
constexpr int Height = 457;

void SeedOne() {
    SetRandomSeed(1);
}

// The application in the program's style, which its progress bar is drawn and measured in.
QObject* StyledApplication() {
    UseWindowStyle();
    return qApp;
}

// The program's window with あい checked, as after a pattern check.
struct CheckedPattern {
    TForm1 form{StyledApplication()};
    CheckedPattern() {
        form.Edit1->setText(QStringLiteral("あい"));
        form.Button1Click(form.Button1);
    }
    StereogramControls Controls() { return {*form.Image1, *form.Image2, *form.ProgressBar1}; }
};

void DrawingRun(benchmark::State& state) {
    CheckedPattern pattern;
    for (auto _ : state)
        DrawStereogram(pattern.Controls(), SeedOne);
    benchmark::DoNotOptimize(pattern.form.Image2->Picture()->Pixel(1, 1));
}
BENCHMARK(DrawingRun)->Unit(benchmark::kMillisecond);

// The same 63,984 dots and 55,986 pixel reads on plain arrays of 32-bit pixels, as large as the
// surfaces, with the same generator. A function of its own, so that an instruction count
// (valgrind --tool=callgrind) gives its cost per run beside DrawStereogram's.
[[gnu::noinline]] void BareLoop(const std::vector<std::uint32_t>& patternPixels,
                                std::vector<std::uint32_t>& picture) {
    auto black = [&](int x, int y) {
        return x >= 0 && x < Width && y >= 0 && y < Height &&
               patternPixels[static_cast<size_t>(y) * Width + static_cast<size_t>(x)] == 0;
    };
    auto dot = [&](int x, int y, std::uint32_t colour) {
        for (int row = y; row < y + 2 && row < Height; ++row)
            for (int column = x; column < x + 2 && column < Width; ++column)
                picture[static_cast<size_t>(row) * Width + static_cast<size_t>(column)] = colour;
    };
    SetRandomSeed(1);
    for (int cycle = 1; cycle <= 3999; ++cycle) {
        int x = RandomBelow(100);
        int y = RandomBelow(457);
        auto colour = static_cast<std::uint32_t>(RandomBelow(0xFFFFFF));
        dot(x, y, colour);
        for (int step = 0; step < 7; ++step) {
            x += black(x + 100, y) ? 96 : 100;
            dot(x, y, colour);
        }
        x = RandomBelow(100) + 700;
        y = RandomBelow(457);
        colour = static_cast<std::uint32_t>(RandomBelow(0xFFFFFF));
        dot(x, y, colour);
        int stride = 100;
        for (int step = 0; step < 7; ++step) {
            x -= stride;
            stride = black(x + 4, y) ? 96 : 100;
            dot(x, y, colour);
        }
    }
}

void BareLoopFloor(benchmark::State& state) {
    CheckedPattern pattern;
    std::vector<std::uint32_t> patternPixels(static_cast<size_t>(Width) * Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            patternPixels[static_cast<size_t>(y) * Width + static_cast<size_t>(x)] =
                pattern.form.Image1->Picture()->Pixel(x, y);
    std::vector<std::uint32_t> picture(static_cast<size_t>(Width) * Height, 0xFFFFFF);
    for (auto _ : state) {
        BareLoop(patternPixels, picture);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BareLoopFloor)->Unit(benchmark::kMillisecond);

// The draw click as the user meets it: the window shown, the progress bar repainting as it moves.
void DrawClickWithProgressBar(benchmark::State& state) {
    TForm1 form(qApp);
    form.show();
    form.Edit1->setText(QStringLiteral("あい"));
    form.Button1Click(form.Button1);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.Button2Click(form.Button2);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(DrawClickWithProgressBar)->Unit(benchmark::kMillisecond);

} // namespace

NUBIREKA_BENCHMARK_MAIN()
