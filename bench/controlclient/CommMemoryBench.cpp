// The heap's peak while the exchange takes in a reply of 16 to 64 MB, beside the time: per byte
// of the reply as it travels, and per byte of the text returned (two bytes a character).
//
// A program of its own: counting the heap replaces the process's allocator, which costs every
// allocation a little, so the speed comparisons (bench_controlclient) are not run under it.
// Run: build-bench/bin/bench_controlclient_memory (configure with -DTARNWICK_BENCH=ON).
#include "Commands.h"
#include "PeakMemory.h"
#include "PlainPeers.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

using namespace cvcomm121;
using namespace commbench;

namespace {

void BM_LargeReply_PeakMemory(benchmark::State& state) {
    const qsizetype megabytes = state.range(0);
    QByteArray reply = MailboxListReply(static_cast<int>(megabytes * 1024 * 1024 / 62));
    RawReplyServer raw(reply);
    Commands commands;
    if (!commands.Connect(QStringLiteral("127.0.0.1"), raw.port(), false).startsWith(QLatin1String("+00000")))
        state.SkipWithError("no greeting");
    double worst = 0;
    qsizetype textBytes = 0;
    for (auto _ : state) {
        peakmemory::Start();
        const QString got = commands.UserList();
        const double peak = static_cast<double>(peakmemory::Stop());
        if (got.size() != reply.size()) state.SkipWithError("reply cut short");
        textBytes = got.size() * qsizetype(sizeof(QChar));
        worst = qMax(worst, peak);
    }
    state.counters["reply_MB"] = static_cast<double>(reply.size()) / (1024 * 1024);
    state.counters["peak_MB"] = worst / (1024 * 1024);
    state.counters["peak_per_reply_byte"] = worst / static_cast<double>(reply.size());
    state.counters["peak_per_text_byte"] = worst / static_cast<double>(textBytes);
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_LargeReply_PeakMemory)
    ->ArgName("MB")
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return twbench::runCoreBenchmarks(argc, argv);
}
