#include "BenchSupport.h"

#include <algorithm>

namespace twbench {

void reportRatios(benchmark::State& state, std::vector<double>& ratios) {
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
}

} // namespace twbench
