// A whole program that connects, refreshes the 50,000-mailbox list ten times and exits, written
// with the control client library (bench-list-library, loading the component as the console
// does) and written plainly (bench-list-plain: a blocking socket, split and hash), both run as
// processes against the minimal server program, alternating in each of 21 rounds.
//  - BM_WholeProgram_Ratio: the two whole runs; ratio library/plain (clock), cpu_ratio_median
//    (processor time, which a load on the machine disturbs less), and the medians in ms.
//  - BM_WholeProgram_Parts: where a run's time goes. Each program also runs cut short at each
//    stage (see the programs), and every run is split at the marks the program prints into the
//    start before main, main's work and the end after main. Medians in ms, printed as a table.
// Run: build-bench/bin/bench_whole_program (configure with -DTARNWICK_BENCH=ON).
#include "BenchProcess.h"
#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

using namespace benchprocess;

namespace {

constexpr int kMailboxes = 50000;
constexpr int kRefreshes = 10;

ServerProcess& listServer() {
    static ServerProcess server("bench-minimal-server", {"--mailboxes", std::to_string(kMailboxes)});
    return server;
}

ProgramRun run(const char* program, const char* stage) {
    return runProgram(program, {stage, std::to_string(listServer().port()), std::to_string(kRefreshes),
                                std::to_string(kMailboxes)});
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_WholeProgram_Ratio(benchmark::State& state) {
    if (listServer().port() <= 0) state.SkipWithError("the minimal server did not start");
    std::vector<double> ratios, cpuRatios, library, plain;
    for (auto _ : state) {
        const ProgramRun lib = run("bench-list-library", "full");
        const ProgramRun raw = run("bench-list-plain", "full");
        if (!lib.ok || !raw.ok) {
            state.SkipWithError("a program run failed");
            break;
        }
        ratios.push_back(lib.wallMs / raw.wallMs);
        cpuRatios.push_back(lib.cpuMs / raw.cpuMs);
        library.push_back(lib.wallMs);
        plain.push_back(raw.wallMs);
    }
    if (ratios.empty()) return;
    state.counters["cpu_ratio_median"] = median(cpuRatios);
    state.counters["library_ms"] = median(library);
    state.counters["plain_ms"] = median(plain);
    twbench::reportRatios(state, ratios);
}
BENCHMARK(BM_WholeProgram_Ratio)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeProgram_Parts(benchmark::State& state) {
    if (listServer().port() <= 0) state.SkipWithError("the minimal server did not start");
    struct Case {
        const char* program;
        const char* stage;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"bench-list-library", "empty", "library: main returns at once"},
        {"bench-list-library", "app", "library: + application object"},
        {"bench-list-library", "load", "library: + component loaded, root made"},
        {"bench-list-library", "connect", "library: + connect, login, disconnect"},
        {"bench-list-library", "full", "library: + domain list, 10 refreshes"},
        {"bench-list-plain", "empty", "plain: main returns at once"},
        {"bench-list-plain", "connect", "plain: + connect, login, quit"},
        {"bench-list-plain", "full", "plain: + domain list, 10 refreshes"},
    };
    std::map<std::string, std::vector<ProgramRun>> runs;
    for (auto _ : state) {
        for (const Case& c : cases) {
            const ProgramRun r = run(c.program, c.stage);
            if (!r.ok) state.SkipWithError("a program run failed");
            runs[c.label].push_back(r);
        }
    }
    std::printf("\n%-42s %9s %9s %9s %9s %9s\n", "median of 21 runs, ms", "whole", "to main", "in main",
                "after", "cpu");
    for (const Case& c : cases) {
        const auto& r = runs[c.label];
        const auto pick = [&](double ProgramRun::*field) {
            std::vector<double> v;
            for (const ProgramRun& one : r)
                v.push_back(one.*field);
            return median(v);
        };
        std::printf("%-42s %9.2f %9.2f %9.2f %9.2f %9.2f\n", c.label, pick(&ProgramRun::wallMs),
                    pick(&ProgramRun::startMs), pick(&ProgramRun::mainMs), pick(&ProgramRun::endMs),
                    pick(&ProgramRun::cpuMs));
        state.counters[std::string(c.program).substr(11) + "_" + c.stage + "_ms"] = pick(&ProgramRun::wallMs);
    }
    std::fflush(stdout);
}
BENCHMARK(BM_WholeProgram_Parts)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
