/*
 * Turns per-round ratios into counters, and runs the registered benchmarks for the core and GUI
 * entry points.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <string>

namespace twbench {

void reportRatios(benchmark::State& state, std::vector<double>& ratios, const char* name) {
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    const std::string prefix(name);
    state.counters[prefix + "_min"] = ratios.front();
    // The caller's vector stays sorted. Seven ratios give index 3; an even count takes the upper
    // middle value.
    state.counters[prefix + "_median"] = ratios[ratios.size() / 2];
    state.counters[prefix + "_max"] = ratios.back();
}

int runRegisteredBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace twbench
