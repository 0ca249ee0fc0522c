// A whole repaint of the bar: a long open group must not cost much more than a short one (the
// target: 2,000 wrapped, large-icon items at most three times 200, in a 300 x 800 bar with 20
// groups).
#include "ctxOutlookBar.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void FullRepaint(benchmark::State& state) {
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(qRgb(40, 90, 160));
    const auto picture = platform::ui::OlePicture::fromImage(icon, platform::ui::OlePicture::Icon);
    ctxOutlookBar bar;
    bar.InitProperties();
    bar.resize(300, 800);
    bar.setWrapText(true);
    for (int g = 2; g <= 20; ++g)
        bar.Groups()->Add(QStringLiteral("Group %1").arg(g));
    const auto open = bar.Groups()->Item(10);
    open->setIconsType(1);
    for (int i = 1; i <= state.range(0); ++i)
        open->GroupItems()->Add(QStringLiteral("Mailbox number %1 of the server").arg(i), picture, picture);
    bar.setSelectedGroup(open);
    for (auto _ : state) {
        bar.pPaintControl(0, nullptr);
        benchmark::DoNotOptimize(bar.persistentImage().pixel(150, 400));
    }
}

BENCHMARK(FullRepaint)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
