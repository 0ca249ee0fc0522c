// A server table file read into rows and written back, with comments and refused records kept
// among them: the cost per line should be the same for 50,000 and 100,000 lines. The counter
// "per_line_ns" is the figure to compare; "growth" (DoubledFile) is the time for twice the lines
// over the time for the lines, which should stay at or below 2.2.
#include "console/settings/ServerTable.h"

#include <QElapsedTimer>
#include <QString>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Records of two fields, one comment and one refused record of three fields in every hundred.
QString FileOf(int lines) {
    QString text;
    text.reserve(lines * 32);
    for (int i = 0; i < lines; ++i) {
        if (i % 100 == 50)
            text += QStringLiteral("# block %1\r\n").arg(i);
        else if (i % 100 == 75)
            text += QStringLiteral("\"x%1\"\t\"y\"\t\"z\"\r\n").arg(i);
        else
            text += QStringLiteral("\"host%1.example.com\"\t\"[10.0.%2.%3]\"\r\n")
                        .arg(i)
                        .arg(i / 256 % 256)
                        .arg(i % 256);
    }
    return text;
}

// One read and one write of the file, the way the editor does them.
qsizetype ReadAndWrite(const QString& text) {
    ServerTable table = ServerTable::Parse(text);
    QList<ServerTable::Row> rows;
    rows.reserve(table.Records().size());
    for (const ServerTable::Record& r : table.Records()) {
        if (r.fields.size() != 2) continue;
        table.Take(r, r.fields.at(0));
        rows << ServerTable::Row{r.fields.at(0), r.fields};
    }
    return table.Write(rows).size();
}

void ReadAndWriteFile(benchmark::State& state) {
    const int lines = int(state.range(0));
    const QString text = FileOf(lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndWrite(text));
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["per_line_ns"] = benchmark::Counter(
        double(lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The best of several rounds for each size, side by side, so both see the same machine.
void DoubledFile(benchmark::State& state) {
    const QString small = FileOf(50000);
    const QString large = FileOf(100000);
    std::vector<double> ratios;
    for (auto _ : state) {
        qint64 best[2] = {-1, -1};
        for (int round = 0; round < 9; ++round) {
            for (int which = 0; which < 2; ++which) {
                QElapsedTimer timer;
                timer.start();
                benchmark::DoNotOptimize(ReadAndWrite(which ? large : small));
                const qint64 ns = timer.nsecsElapsed();
                if (best[which] < 0 || ns < best[which]) best[which] = ns;
            }
        }
        ratios.push_back(double(best[1]) / double(best[0]));
    }
    double lowest = ratios.front();
    for (double r : ratios)
        lowest = std::min(lowest, r);
    state.counters["growth"] = lowest;
}

} // namespace

BENCHMARK(ReadAndWriteFile)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DoubledFile)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
