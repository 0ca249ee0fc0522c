// Filling the object model from large list replies: a domain's mailboxes (USERLIST into
// Users.RefreshList) and the server's domains (DOMAINLIST into Domains.RefreshList).
//
// The reply text comes from a stand-in for the protocol object, so the figures are the object
// model's own cost: cutting the reply, reading the fields, making the items with their child
// objects and indexing them. Each size runs on a fresh collection; peak_bytes is the highest heap
// use above the start during one refresh (the reply text itself excluded), per_item that divided
// by the item count. The fitted complexity shows whether the time grows linearly.
#include "Domains.h"
#include "PeakMemory.h"
#include "ScriptedCommands.h"
#include "Users.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace cvcomm121;

namespace {

QString UserListReply(int n) {
    QString reply = QStringLiteral("+00000 OK\r\n");
    reply.reserve(n * 48 + 16);
    for (int i = 0; i < n; ++i)
        reply += QStringLiteral("\"bench.example.com\"\t\"user%1\"\t\"pw%2\"\t\"%3\"\r\n")
                     .arg(i)
                     .arg(i * 7919 % 100000)
                     .arg(i % 10 ? u'U' : u'M');
    return reply + QStringLiteral(".\r\n");
}

QString DomainListReply(int n) {
    QString reply = QStringLiteral("+00000 OK\r\n");
    for (int i = 0; i < n; ++i)
        reply += QStringLiteral("\"domain%1.example.com\"\r\n").arg(i);
    return reply + QStringLiteral(".\r\n");
}

template <class Collection>
std::shared_ptr<Collection> Fresh(const std::shared_ptr<ScriptedCommands>& cmd) {
    auto c = std::make_shared<Collection>();
    c->SetCommands(cmd);
    return c;
}

template <class Collection>
void RunRefresh(benchmark::State& state, const QString& reply) {
    const auto n = state.range(0);
    auto cmd = std::make_shared<ScriptedCommands>();
    cmd->defaultReply = reply;

    for (auto _ : state) {
        state.PauseTiming();
        auto collection = Fresh<Collection>(cmd);
        cmd->calls.clear();
        state.ResumeTiming();
        collection->RefreshList();
        benchmark::DoNotOptimize(collection->Count());
        state.PauseTiming();
        if (collection->Count() != n)
            state.SkipWithError("the list was not read whole");
        collection.reset();
        state.ResumeTiming();
    }

    // One more refresh, untimed, to see how much memory it takes at its highest.
    auto collection = Fresh<Collection>(cmd);
    peakmemory::Start();
    collection->RefreshList();
    const double peak = double(peakmemory::Stop());
    state.counters["peak_bytes"] = peak;
    state.counters["per_item"] = peak / double(n);
    state.counters["items/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(n);
}

void BM_UsersRefreshList(benchmark::State& state) {
    RunRefresh<Users>(state, UserListReply(int(state.range(0))));
}

void BM_DomainsRefreshList(benchmark::State& state) {
    RunRefresh<Domains>(state, DomainListReply(int(state.range(0))));
}

} // namespace

BENCHMARK(BM_UsersRefreshList)
    ->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_DomainsRefreshList)
    ->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv) {
    // Keep freed memory in the process: otherwise each run hands the last run's items back to
    // the system and pays for fresh pages again, and the figures show the kernel rather than
    // the object model.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
