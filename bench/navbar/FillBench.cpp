// Tiled backgrounds: a small picture must not cost much more than a large one over the same
// area (the target: a 4 x 4 tile at most four times a 64 x 64 tile, over 300 x 1000 pixels).
#include "BackgroundFill.h"
#include "OBMemDC.h"
#include "bench/support/BenchSupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void TiledFill(benchmark::State& state) {
    const int side = int(state.range(0));
    QImage img(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, (x + y) % 5 == 0 ? qRgb(255, 0, 255) : qRgb(x * 4, y * 4, 90));
    BackgroundFill::FillSettings fill;
    fill.GradientType = 8;
    fill.Picture = platform::ui::OlePicture::fromImage(img, platform::ui::OlePicture::Bitmap);
    fill.TileAbsolutePosition = true;
    OBMemDC surface;
    surface.Init(300, 1000);
    for (auto _ : state) {
        BackgroundFill::pFillGradient(surface, 0, 0, 300, 1000, fill, 0xFF00FF);
        benchmark::DoNotOptimize(surface.GetPixel(299, 999));
    }
    state.SetItemsProcessed(state.iterations() * 300 * 1000);
}

BENCHMARK(TiledFill)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
