// Filling the object model from large list replies: a domain's mailboxes (USERLIST into
// Users.RefreshList) and the server's domains (DOMAINLIST into Domains.RefreshList).
//
// BM_UsersRefreshList and BM_DomainsRefreshList take the reply text from a stand-in for the
// protocol object, so the figures are the object model's own cost: cutting the reply, reading
// the fields, making the items and indexing them. The ...OverLoopback runs ask the fake server
// over TCP, so they add the exchange (sending, chunking, assembling the reply). Each size runs
// on a fresh collection; peak_bytes is the highest heap use above the start during one refresh
// (for the stand-in runs the reply text itself excluded), per_item that divided by the item
// count. The fitted complexity shows whether the time grows linearly. BM_UsersRefreshList_Ratio
// sets a refresh against a plain program doing the same work, and the first line printed is a
// refresh in a fresh process beside a warm one.
#include "Domains.h"
#include "PeakMemory.h"
#include "ScriptedCommands.h"
#include "Users.h"
#include "ZARivovi.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <vector>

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

template <class Collection> std::shared_ptr<Collection> Fresh(const std::shared_ptr<ScriptedCommands>& cmd) {
    auto c = std::make_shared<Collection>();
    c->SetCommands(cmd);
    return c;
}

template <class Collection> void RunRefresh(benchmark::State& state, const QString& reply) {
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
        if (collection->Count() != n) state.SkipWithError("the list was not read whole");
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

// The same reply split into lines by a plain program that fills a hash under the same keys
// (the account name, letter case folded), the two sides alternating in rounds; the counters give
// the ratio refresh/plain.
void BM_UsersRefreshList_Ratio(benchmark::State& state) {
    const auto n = state.range(0);
    const QString reply = UserListReply(int(n));
    auto cmd = std::make_shared<ScriptedCommands>();
    cmd->defaultReply = reply;
    std::vector<double> ratios;
    QElapsedTimer clock;
    for (auto _ : state) {
        auto users = Fresh<Users>(cmd);
        cmd->calls.clear();
        clock.start();
        users->RefreshList();
        const double library = double(clock.nsecsElapsed());
        if (users->Count() != n) state.SkipWithError("the list was not read whole");
        users.reset();

        clock.start();
        QHash<QString, QString> plain;
        plain.reserve(reply.count(u'\n'));
        const QString fetched = reply; // the plain side receives its reply too
        for (QStringView line : QStringView(fetched).tokenize(u"\r\n", Qt::SkipEmptyParts)) {
            if (line.startsWith(u'+') || line == u".") continue;
            qsizetype field = 0;
            QStringView name;
            for (QStringView f : line.tokenize(u'\t')) {
                if (field++ == 1) {
                    name =
                        f.size() >= 2 && f.front() == u'"' && f.back() == u'"' ? f.mid(1, f.size() - 2) : f;
                    break;
                }
            }
            plain.insert(name.toString().toCaseFolded(), line.toString());
        }
        const double raw = double(clock.nsecsElapsed());
        if (plain.size() != n) state.SkipWithError("the plain side lost lines");
        ratios.push_back(library / raw);
    }
    twbench::reportRatios(state, ratios);
}

// A fake server holding one domain with `mailboxes` mailboxes and `domains` domains in all,
// and a root object logged in.
struct Loopback {
    Loopback(int mailboxes, int domains) {
        twtest::installAccountHandlers(server);
        server.withState([=](twtest::ServerState& s) {
            s.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("secret"));
            auto& d = s.accounts.addDomain(QStringLiteral("bench.example.com"));
            d.mailboxes.reserve(mailboxes);
            for (int i = 0; i < mailboxes; ++i)
                d.mailboxes.append({QStringLiteral("user%1").arg(i), QStringLiteral("pw%1").arg(i),
                                    QString(i % 10 ? QStringLiteral("U") : QStringLiteral("M"))});
            for (int i = 1; i < domains; ++i)
                s.accounts.domains.append({QStringLiteral("domain%1.example.com").arg(i), {}});
        });
        server.start();
        root = std::make_shared<ZARivovi>();
        root->Address(twtest::FakeCorvane::address());
        root->Port(server.port());
        root->UserName(QStringLiteral("admin"));
        root->Password(QStringLiteral("secret"));
        root->KeepAlive(false);
        root->Connect();
    }
    twtest::FakeCorvane server;
    std::shared_ptr<ZARivovi> root;
};

template <class Make> void RunOverLoopback(benchmark::State& state, bool mailboxes, Make make) {
    const auto n = state.range(0);
    Loopback loopback{mailboxes ? int(n) : 0, mailboxes ? 1 : int(n)};
    if (!loopback.root->Response().isEmpty()) {
        state.SkipWithError("cannot log in to the fake server");
        return;
    }
    const auto commands = loopback.root->Commands();
    for (auto _ : state) {
        state.PauseTiming();
        auto collection = make(commands);
        state.ResumeTiming();
        collection->RefreshList();
        state.PauseTiming();
        if (collection->Count() != n) state.SkipWithError("the list was not read whole");
        collection.reset();
        state.ResumeTiming();
    }
    auto collection = make(commands);
    peakmemory::Start();
    collection->RefreshList();
    const double peak = double(peakmemory::Stop());
    state.counters["peak_bytes"] = peak;
    state.counters["per_item"] = peak / double(n);
    state.counters["items/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(n);
}

void BM_UsersRefreshListOverLoopback(benchmark::State& state) {
    RunOverLoopback(state, true, [](const std::shared_ptr<ICommands>& cmd) {
        auto users = std::make_shared<Users>();
        users->SetCommands(cmd);
        users->SetDomain(QStringLiteral("bench.example.com"));
        return users;
    });
}

void BM_DomainsRefreshListOverLoopback(benchmark::State& state) {
    RunOverLoopback(state, false, [](const std::shared_ptr<ICommands>& cmd) {
        auto domains = std::make_shared<Domains>();
        domains->SetCommands(cmd);
        return domains;
    });
}

} // namespace

BENCHMARK(BM_UsersRefreshListOverLoopback)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_DomainsRefreshListOverLoopback)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_UsersRefreshList_Ratio)->Arg(50000)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsersRefreshList)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_DomainsRefreshList)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

namespace {

// The first refresh of a process meets fresh pages everywhere; printed before any benchmark
// has run (and before the allocator is told to keep its memory), beside a second, warm one.
void FirstRefreshInFreshProcess() {
    auto cmd = std::make_shared<ScriptedCommands>();
    cmd->defaultReply = UserListReply(50000);
    double ms[2] = {0, 0};
    for (double& m : ms) {
        auto users = Fresh<Users>(cmd);
        QElapsedTimer clock;
        clock.start();
        users->RefreshList();
        m = double(clock.nsecsElapsed()) / 1e6;
    }
    std::printf("Users.RefreshList of 50000 lines: first in a fresh process %.1f ms, warm %.1f ms (%.2fx)\n",
                ms[0], ms[1], ms[0] / ms[1]);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FirstRefreshInFreshProcess();
    // Keep freed memory in the process: otherwise each run hands the last run's items back to
    // the system and pays for fresh pages again, and the figures show the kernel rather than
    // the object model.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
