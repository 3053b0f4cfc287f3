// Saving the drawn picture: the 24-bit 737 × 457 surface of an X server written as a BMP file
// of 1,010,938 bytes to tmpfs, so that the disk's speed does not count. Goal: under 5 ms.

#include "BitmapFileEncoder.h"
#include "WriteBitmapFile.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

// A picture with as many colours as a drawing run leaves.
TBitmap DrawnPicture() {
    TBitmap surface(737, 457, ColourDepth::Bits24);
    std::uint32_t colour = 0x123456;
    for (int y = 0; y < surface.Height(); y += 2)
        for (int x = 0; x < surface.Width(); x += 7) {
            colour = colour * 1103515245u + 12345u;
            surface.FillRect(x, y, x + 2, y + 2, colour & 0xFFFFFF);
        }
    return surface;
}

void EncodeThePicture(benchmark::State& state) {
    const TBitmap picture = DrawnPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeBitmapFile(picture));
    state.SetBytesProcessed(state.iterations() * 1'010'938);
}
BENCHMARK(EncodeThePicture)->Unit(benchmark::kMillisecond);

void WriteThePictureToTmpfs(benchmark::State& state) {
    const TBitmap picture = DrawnPicture();
    const QString path = QStringLiteral("/dev/shm/nubireka-bench-%1.bmp").arg(::getpid());
    for (auto _ : state)
        WriteBitmapFile(picture, path);
    QFile::remove(path);
    state.SetBytesProcessed(state.iterations() * 1'010'938);
}
BENCHMARK(WriteThePictureToTmpfs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
