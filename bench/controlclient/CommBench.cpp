// The command exchange against a plain blocking socket client, both talking to the same fake
// server on loopback:
//  - a NOOP round trip;
//  - the processor time a wait on a silent server costs (the reply is held back for a second);
//  - a list reply of 12,500 to 50,000 lines (about 3 MB at the top) sent in random 1-4 KB chunks,
//    assembled into the reply text, against reading the same bytes;
//  - a reply of 16 to 64 MB, with the heap's peak during the call beside the time: per byte of
//    the reply as it travels, and per byte of the text returned (two bytes a character).
// The ..._Ratio runs put both sides in one run, alternating, and print the ratio library/plain.
// Run: build-bench/bin/bench_controlclient (configure with -DTARNWICK_BENCH=ON).
#include "CComm.h"
#include "Commands.h"
#include "Domains.h"
#include "PeakMemory.h"
#include "Users.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <functional>
#include <netinet/in.h>
#include <random>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace cvcomm121;
using namespace twtest;

namespace {

FakeCorvane& server() {
    static FakeCorvane fake;
    static const bool started = fake.start();
    if (!started) qFatal("bench: the fake server did not start");
    return fake;
}

// Connected with the keep-alive on, as the console connects.
std::shared_ptr<Commands> connectedCommands(bool keepAlive = true) {
    auto commands = std::make_shared<Commands>();
    const QString greeting = commands->Connect(FakeCorvane::address(), server().port(), keepAlive);
    if (!greeting.startsWith(QLatin1String("+00000"))) qFatal("bench: no greeting: %s", qPrintable(greeting));
    return commands;
}

// A plain blocking client: one send per command, reads until the reply's end is in.
class PlainClient {
public:
    explicit PlainClient(quint16 port = server().port()) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            qFatal("bench: plain connect failed");
        readUntil("\r\n");
    }
    ~PlainClient() { ::close(fd_); }

    QByteArray exchange(const QByteArray& line, const char* end) {
        ::send(fd_, line.constData(), static_cast<size_t>(line.size()), 0);
        return readUntil(end);
    }

private:
    QByteArray readUntil(const char* end) {
        QByteArray got;
        char buffer[65536];
        while (!got.endsWith(end)) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, n);
        }
        return got;
    }

    int fd_ = -1;
};

double threadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Times the library and the plain program side by side: rounds alternate the two, each round
// running both on the same work, and the counters give the ratio library/plain over the rounds
// (min, median, max), so a load that comes and goes on the machine hits both sides alike.
// Returns the library side's total time in nanoseconds.
template <class Library, class Plain>
double alternate(benchmark::State& state, int perRound, Library library, Plain plain) {
    std::vector<double> ratios;
    double libraryNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        for (int i = 0; i < perRound; ++i)
            library();
        const double lib = static_cast<double>(clock.nsecsElapsed());
        libraryNs += lib;
        clock.start();
        for (int i = 0; i < perRound; ++i)
            plain();
        const double raw = static_cast<double>(clock.nsecsElapsed());
        ratios.push_back(lib / raw);
    }
    twbench::reportRatios(state, ratios);
    return libraryNs;
}

// The process's minor page faults so far: each is a fresh page the kernel had to hand over.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The thread's voluntary context switches: each one is a wake-up after the thread blocked.
long threadWakeUps() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// The console issues its commands from event handlers and returns to its event loop, where
// objects released with deleteLater (the keep-alive timer's system timers among them) go; the
// benchmark does the same every few commands, inside the timing.
void returnToEventLoop() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_NoopRoundTrip_Commands(benchmark::State& state) {
    auto commands = connectedCommands(state.range(0) != 0);
    qint64 n = 0;
    for (auto _ : state) {
        if (commands->NoOp() != QLatin1String("+00000 OK\r\n")) state.SkipWithError("unexpected reply");
        if (++n % 16 == 0) returnToEventLoop();
        if (n % 10000 == 0) server().clearJournal();
    }
}
BENCHMARK(BM_NoopRoundTrip_Commands)->ArgName("keepAlive")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_NoopRoundTrip_PlainSocket(benchmark::State& state) {
    PlainClient client;
    qint64 n = 0;
    for (auto _ : state) {
        if (client.exchange("NOOP\r\n", "\r\n") != "+00000 OK\r\n") state.SkipWithError("unexpected reply");
        if (++n % 10000 == 0) server().clearJournal();
    }
}
BENCHMARK(BM_NoopRoundTrip_PlainSocket)->Unit(benchmark::kMicrosecond);

// Both sides in one run, 200 round trips a side per round, 21 rounds.
void BM_NoopRoundTrip_Ratio(benchmark::State& state) {
    auto commands = connectedCommands(state.range(0) != 0);
    PlainClient client;
    qint64 n = 0;
    alternate(
        state, 200,
        [&] {
            if (commands->NoOp() != QLatin1String("+00000 OK\r\n")) state.SkipWithError("unexpected reply");
            if (++n % 16 == 0) returnToEventLoop();
        },
        [&] {
            if (client.exchange("NOOP\r\n", "\r\n") != "+00000 OK\r\n")
                state.SkipWithError("unexpected reply");
        });
    server().clearJournal();
}
BENCHMARK(BM_NoopRoundTrip_Ratio)
    ->ArgName("keepAlive")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

// The reply is held back for a second; the counters give the waiting thread's processor time
// as a share of one core and how often a second it woke up.
void BM_WaitOnSilentServer(benchmark::State& state) {
    auto commands = connectedCommands();
    double cpu = 0;
    double wall = 0;
    long wakeUps = 0;
    for (auto _ : state) {
        server().setGated(true);
        QTimer::singleShot(1000, [] { server().setGated(false); });
        QElapsedTimer clock;
        clock.start();
        const double before = threadCpuSeconds();
        const long wokenBefore = threadWakeUps();
        if (commands->NoOp() != QLatin1String("+00000 OK\r\n")) state.SkipWithError("unexpected reply");
        cpu += threadCpuSeconds() - before;
        wakeUps += threadWakeUps() - wokenBefore;
        wall += static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    state.counters["wake_ups_per_second"] = static_cast<double>(wakeUps) / wall;
}
BENCHMARK(BM_WaitOnSilentServer)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

QByteArray listReply(int lines) {
    QByteArray reply = "+00000 OK\r\n";
    reply.reserve(lines * 62 + 16);
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(6, '0');
        reply += "\"domain" + n + ".example.com\"\t\"mailbox" + n + "\"\t\"secret" + n + "\"\t\"U\"\r\n";
    }
    return reply + ".\r\n";
}

Reply chunked(const QByteArray& bytes) {
    static std::mt19937 rng(1234);
    std::uniform_int_distribution<qsizetype> size(1024, 4096);
    QList<qsizetype> splits;
    for (qsizetype at = size(rng); at < bytes.size(); at += size(rng))
        splits.append(at);
    return Reply::text(bytes).split(splits);
}

void BM_ListReply_Commands(benchmark::State& state) {
    auto commands = connectedCommands();
    const QByteArray reply = listReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        server().scriptReply("USERLIST", chunked(reply));
        state.ResumeTiming();
        const QString got = commands->UserList();
        if (got.size() != reply.size()) state.SkipWithError("reply cut short");
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListReply_Commands)
    ->RangeMultiplier(2)
    ->Range(12500, 50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ListReply_PlainSocket(benchmark::State& state) {
    PlainClient client;
    const QByteArray reply = listReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        server().scriptReply("USERLIST", chunked(reply));
        state.ResumeTiming();
        if (client.exchange("USERLIST\t*\t*\r\n", "\r\n.\r\n").size() != reply.size())
            state.SkipWithError("reply cut short");
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListReply_PlainSocket)
    ->RangeMultiplier(2)
    ->Range(12500, 50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A server of its own for the memory figure: it answers every line with the same prepared reply
// straight from one buffer, so that nothing it does shows in the heap being measured.
class RawReplyServer {
public:
    explicit RawReplyServer(QByteArray reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0)
            qFatal("bench: raw server cannot listen");
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawReplyServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    quint16 port() const { return port_; }

private:
    void Serve() {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        const char greeting[] = "+00000 <1.1@bench> Corvane 1.25 CTRL Server\r\n";
        ::send(fd, greeting, sizeof greeting - 1, 0);
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            for (qsizetype at = 0; at < reply_.size();) {
                const ssize_t sent =
                    ::send(fd, reply_.constData() + at,
                           static_cast<size_t>(qMin<qsizetype>(reply_.size() - at, 1 << 16)), 0);
                if (sent <= 0) break;
                at += sent;
            }
        }
        ::close(fd);
    }

    QByteArray reply_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
};

// The list reply served by a plain program (no fake server in the way), assembled by the
// exchange against a raw read of the same bytes, the two sides alternating: 5,000 to 200,000
// lines. ns_per_line shows whether the exchange stays linear.
void BM_ListReply_Ratio(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const QByteArray reply = listReply(lines);
    RawReplyServer forLibrary(reply);
    RawReplyServer forPlain(reply);
    Commands commands;
    if (!commands.Connect(FakeCorvane::address(), forLibrary.port(), false)
             .startsWith(QLatin1String("+00000")))
        state.SkipWithError("no greeting");
    PlainClient client(forPlain.port());
    const int perRound = qMax(1, 50000 / lines);
    const double libraryNs = alternate(
        state, perRound,
        [&] {
            if (commands.UserList().size() != reply.size()) state.SkipWithError("reply cut short");
        },
        [&] {
            if (client.exchange("USERLIST\t*\t*\r\n", "\r\n.\r\n").size() != reply.size())
                state.SkipWithError("reply cut short");
        });
    state.counters["ns_per_line"] = libraryNs / static_cast<double>(state.iterations() * perRound * lines);
}
BENCHMARK(BM_ListReply_Ratio)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(200000)
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

QByteArray domainListReply(int lines) {
    QByteArray reply = "+00000 OK\r\n";
    reply.reserve(lines * 28 + 16);
    for (int i = 0; i < lines; ++i)
        reply += "\"domain" + QByteArray::number(i).rightJustified(6, '0') + ".example.com\"\r\n";
    return reply + ".\r\n";
}

// A refresh right after another refresh, as the console refreshes its lists: the exchange of the
// second refresh (the list command and its whole reply) timed on its own, against a raw read of
// the same bytes, and the whole refresh against a plain program that reads the same bytes and
// files each line in a hash under its folded name. Both pairs alternate in each round.
// Counters: exchange_ratio_*, refresh_ratio_* (library/plain) and ns_per_line of the refresh.
template <class Collection, class ListCall>
void RefreshAfterRefresh(benchmark::State& state, const QByteArray& reply, const QByteArray& plainCommand,
                         qsizetype keyField, ListCall listCall,
                         const std::function<void(Collection&)>& setUp = {}) {
    const int lines = static_cast<int>(state.range(0));
    RawReplyServer forLibrary(reply);
    RawReplyServer forPlain(reply);
    auto commands = std::make_shared<Commands>();
    if (!commands->Connect(FakeCorvane::address(), forLibrary.port(), false)
             .startsWith(QLatin1String("+00000")))
        state.SkipWithError("no greeting");
    auto collection = std::make_shared<Collection>();
    collection->SetCommands(commands);
    if (setUp) setUp(*collection);
    PlainClient client(forPlain.port());
    collection->RefreshList(); // the refresh the measured ones follow
    std::vector<double> exchangeRatios;
    std::vector<double> refreshRatios;
    double refreshNs = 0;
    long exchangeFaults = 0;
    long refreshFaults = 0;
    QElapsedTimer clock;
    const auto plainRecords = [&] {
        const QByteArray bytes = client.exchange(plainCommand, "\r\n.\r\n");
        QHash<QString, QString> records;
        records.reserve(bytes.count('\n'));
        const QString text = QString::fromLatin1(bytes);
        for (QStringView line : QStringView(text).tokenize(u"\r\n", Qt::SkipEmptyParts)) {
            if (line.startsWith(u'+') || line == u".") continue;
            qsizetype field = 0;
            for (QStringView f : line.tokenize(u'\t')) {
                if (field++ == keyField) {
                    if (f.size() >= 2 && f.front() == u'"') f = f.sliced(1, f.size() - 2);
                    records.insert(f.toString().toCaseFolded(), line.toString());
                    break;
                }
            }
        }
        return records.size();
    };
    for (auto _ : state) {
        // The exchange right after a refresh, then the raw read.
        collection->RefreshList();
        const long faultsBefore = minorFaults();
        clock.start();
        const qsizetype got = listCall(*commands).size();
        const double lib = static_cast<double>(clock.nsecsElapsed());
        exchangeFaults += minorFaults() - faultsBefore;
        clock.start();
        const qsizetype raw = client.exchange(plainCommand, "\r\n.\r\n").size();
        exchangeRatios.push_back(lib / static_cast<double>(clock.nsecsElapsed()));
        if (got != reply.size() || raw != reply.size()) state.SkipWithError("reply cut short");
        // A whole refresh after a refresh, then the plain records.
        const long refreshFaultsBefore = minorFaults();
        clock.start();
        collection->RefreshList();
        const double refresh = static_cast<double>(clock.nsecsElapsed());
        refreshFaults += minorFaults() - refreshFaultsBefore;
        refreshNs += refresh;
        clock.start();
        const qsizetype records = plainRecords();
        refreshRatios.push_back(refresh / static_cast<double>(clock.nsecsElapsed()));
        if (collection->Count() != lines || records != lines)
            state.SkipWithError("the list was not read whole");
    }
    const auto report = [&](const char* name, std::vector<double>& ratios) {
        std::sort(ratios.begin(), ratios.end());
        state.counters[std::string(name) + "_min"] = ratios.front();
        state.counters[std::string(name) + "_median"] = ratios[ratios.size() / 2];
        state.counters[std::string(name) + "_max"] = ratios.back();
    };
    report("exchange_ratio", exchangeRatios);
    report("refresh_ratio", refreshRatios);
    state.counters["ns_per_line"] = refreshNs / static_cast<double>(state.iterations() * lines);
    state.counters["page_faults_per_exchange"] =
        static_cast<double>(exchangeFaults) / static_cast<double>(state.iterations());
    state.counters["page_faults_per_refresh"] =
        static_cast<double>(refreshFaults) / static_cast<double>(state.iterations());
}

void BM_DomainsRefreshAfterRefresh(benchmark::State& state) {
    RefreshAfterRefresh<Domains>(state, domainListReply(static_cast<int>(state.range(0))),
                                 "DOMAINLIST\t*\r\n", 0,
                                 [](Commands& c) { return c.DomainList(QStringLiteral("*")); });
}
BENCHMARK(BM_DomainsRefreshAfterRefresh)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(200000)
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

void BM_UsersRefreshAfterRefresh(benchmark::State& state) {
    RefreshAfterRefresh<Users>(
        state, listReply(static_cast<int>(state.range(0))), "USERLIST\t*\t*\r\n", 1,
        [](Commands& c) { return c.UserList(QString(), QStringLiteral("*")); },
        [](Users& users) { users.SetDomain(QString()); });
}
BENCHMARK(BM_UsersRefreshAfterRefresh)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(200000)
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Where the time of a DOMAINLIST exchange against the fake server (holding the domains, as the
// domain views use it) goes, right after a refresh of Domains: the processor time of the
// calling thread (the library) and of the rest of the process (the fake server's thread making
// the reply), per exchange. Processor time, not the clock, so a loaded machine does not hide it.
void BM_DomainListFromFake_CpuSplit(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    FakeCorvane fake;
    installAccountHandlers(fake);
    fake.withState([=](ServerState& s) {
        s.accounts.domains.reserve(lines);
        for (int i = 0; i < lines; ++i)
            s.accounts.domains.append({QStringLiteral("domain%1.example.com").arg(i), {}});
    });
    if (!fake.start()) state.SkipWithError("the fake server did not start");
    auto commands = std::make_shared<Commands>();
    if (!commands->Connect(FakeCorvane::address(), fake.port(), false).startsWith(QLatin1String("+00000")))
        state.SkipWithError("no greeting");
    auto domains = std::make_shared<Domains>();
    domains->SetCommands(commands);
    domains->RefreshList();
    double client = 0;
    double all = 0;
    for (auto _ : state) {
        domains->RefreshList();
        const double processBefore = processCpuSeconds();
        const double threadBefore = threadCpuSeconds();
        if (commands->DomainList(QStringLiteral("*")).count(u'\n') != lines + 2)
            state.SkipWithError("reply cut short");
        client += threadCpuSeconds() - threadBefore;
        all += processCpuSeconds() - processBefore;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["library_cpu_ms"] = 1000 * client / n;
    state.counters["server_cpu_ms"] = 1000 * (all - client) / n;
    fake.stop();
}
BENCHMARK(BM_DomainListFromFake_CpuSplit)->Arg(50000)->Iterations(21)->Unit(benchmark::kMillisecond);

void BM_LargeReply_PeakMemory(benchmark::State& state) {
    const qsizetype megabytes = state.range(0);
    QByteArray reply = listReply(static_cast<int>(megabytes * 1024 * 1024 / 62));
    RawReplyServer raw(reply);
    Commands commands;
    if (!commands.Connect(FakeCorvane::address(), raw.port(), false).startsWith(QLatin1String("+00000")))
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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server().stop();
    return 0;
}
