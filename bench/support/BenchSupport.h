#pragma once

#include <benchmark/benchmark.h>
#include <vector>

// What the benchmarks share: the ratio counters of a side-by-side comparison
// (tw_bench_support), the start of a benchmark program that needs an event loop (tw_bench_core)
// and of one that needs windows (tw_bench_gui).
namespace twbench {

// Sorts the per-round ratios (ours / the plain program's) and reports their minimum, median
// and maximum as the counters <name>_min, <name>_median and <name>_max (ratio_min and so on).
void reportRatios(benchmark::State& state, std::vector<double>& ratios, const char* name = "ratio");

// Runs the benchmarks the program registered, with the command line's benchmark options; 1 when
// the command line holds an option it does not know.
int runRegisteredBenchmarks(int& argc, char** argv);

// Runs the program's benchmarks under a core application object, for those that need an event
// loop but no windows.
int runCoreBenchmarks(int argc, char** argv);

// Runs the program's benchmarks under an application object, on the offscreen platform unless
// QT_QPA_PLATFORM names another.
int runGuiBenchmarks(int argc, char** argv);

} // namespace twbench
