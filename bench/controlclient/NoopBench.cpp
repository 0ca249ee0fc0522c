// The NOOP round trip of the library against a plain blocking client, in every pairing: the
// keep-alive on and off, against the fake server program and against the minimal server
// program (each a process of its own, so that the server's work stays out of this process).
// Both clients log in first. Each of 21 rounds runs 200 round trips a side, the two sides
// alternating; the counters give the ratio library/plain (min, median, max) and the median
// round trip of each side in microseconds.
// Run: build-bench/bin/bench_noop (configure with -DTARNWICK_BENCH=ON).
#include "BenchProcess.h"
#include "Commands.h"
#include "PlainPeers.h"
#include "bench/support/BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <vector>

using namespace cvcomm121;
using namespace benchprocess;

namespace {

constexpr int kPerRound = 200;

ServerProcess& fakeServer() {
    static ServerProcess server("fake-corvane", {"--port", "0", "--account", "bench:secret"});
    return server;
}

ServerProcess& minimalServer() {
    static ServerProcess server("bench-minimal-server", {"--mailboxes", "0"});
    return server;
}

ServerProcess& serverOf(const benchmark::State& state) {
    return state.range(0) == 0 ? fakeServer() : minimalServer();
}

// A plain blocking client that logs in: one send per command, reads until the line end is in.
class PlainClient {
public:
    explicit PlainClient(int port) : fd_(commbench::ConnectLoopback(static_cast<quint16>(port))) {
        if (fd_ >= 0) ok_ = exchange(commbench::LoginLine(commbench::ReadUntil(fd_, "\r\n"))).startsWith('+');
    }
    ~PlainClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    int fd() const { return fd_; }

    QByteArray exchange(const QByteArray& line) {
        ::send(fd_, line.constData(), static_cast<size_t>(line.size()), 0);
        return commbench::ReadUntil(fd_, "\r\n");
    }
    // As a client that waits in an event loop must: it sleeps in poll until the socket is
    // readable, then reads what is there.
    QByteArray exchangeAfterPoll(const QByteArray& line) {
        ::send(fd_, line.constData(), static_cast<size_t>(line.size()), 0);
        return commbench::ReadUntil(fd_, "\r\n", true);
    }

private:
    int fd_ = -1;
    bool ok_ = false;
};

// The least a client does that waits in the toolkit's event loop, as the library must (window
// events run while it waits): the plain client's socket watched by a socket notifier, the
// reply read once the loop has reported it readable.
class EventLoopClient {
public:
    explicit EventLoopClient(int port) : plain_(port), notifier_(plain_.fd(), QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { readable_ = true; });
    }
    bool ok() const { return plain_.ok(); }

    QByteArray exchange(const QByteArray& line) {
        ::send(plain_.fd(), line.constData(), static_cast<size_t>(line.size()), 0);
        QByteArray got;
        char buffer[4096];
        while (!got.endsWith("\r\n")) {
            while (!readable_)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            readable_ = false;
            const ssize_t n = ::recv(plain_.fd(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0) break;
            if (n > 0) got.append(buffer, n);
        }
        return got;
    }

private:
    PlainClient plain_;
    QSocketNotifier notifier_;
    bool readable_ = false;
};

// The library connected and logged in as the console does.
std::shared_ptr<Commands> loggedIn(int port, bool keepAlive) {
    auto commands = std::make_shared<Commands>();
    const QString greeting = commands->Connect(QStringLiteral("127.0.0.1"), port, keepAlive);
    const qsizetype open = greeting.indexOf(u'<');
    const qsizetype close = greeting.indexOf(u'>', open);
    if (open < 0 || close < 0) return nullptr;
    const QString stamp = greeting.mid(open + 1, close - open - 1);
    if (!commands->Login(QStringLiteral("bench"), QStringLiteral("secret"), stamp).startsWith(u'+'))
        return nullptr;
    return commands;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// range(0): 0 the fake server, 1 the minimal server; range(1): keep-alive on (1) or off (0).
void BM_Noop_Ratio(benchmark::State& state) {
    const int port = serverOf(state).port();
    const auto commands = port > 0 ? loggedIn(port, state.range(1) != 0) : nullptr;
    PlainClient plain(port);
    if (!commands || !plain.ok()) {
        state.SkipWithError("no session with the server program");
        return;
    }
    std::vector<double> ratios, libraryUs, plainUs;
    QElapsedTimer clock;
    qint64 n = 0;
    for (auto _ : state) {
        clock.start();
        for (int i = 0; i < kPerRound; ++i) {
            if (commands->NoOp() != QLatin1String("+00000 OK\r\n")) state.SkipWithError("unexpected reply");
            // The console returns to its event loop between commands; deleted objects go there.
            if (++n % 16 == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const double lib = static_cast<double>(clock.nsecsElapsed());
        clock.start();
        for (int i = 0; i < kPerRound; ++i)
            if (plain.exchange("NOOP\r\n") != "+00000 OK\r\n") state.SkipWithError("unexpected reply");
        const double raw = static_cast<double>(clock.nsecsElapsed());
        ratios.push_back(lib / raw);
        libraryUs.push_back(lib / kPerRound / 1e3);
        plainUs.push_back(raw / kPerRound / 1e3);
    }
    state.counters["library_us"] = median(libraryUs);
    state.counters["plain_us"] = median(plainUs);
    twbench::reportRatios(state, ratios);
    state.SetLabel(std::string(state.range(0) == 0 ? "fake server" : "minimal server") +
                   (state.range(1) != 0 ? ", keep-alive on" : ", keep-alive off"));
}
// The floor of a client that waits for its reply rather than blocking in the read, against the
// plain client, the three alternating: ratio_* for the plain client that first sleeps in poll,
// event_loop_ratio_median for the one that waits in the toolkit's event loop (EventLoopClient).
void BM_Noop_PollFloor(benchmark::State& state) {
    const int port = serverOf(state).port();
    PlainClient polling(port);
    EventLoopClient looping(port);
    PlainClient plain(port);
    if (!polling.ok() || !looping.ok() || !plain.ok()) {
        state.SkipWithError("no session with the server program");
        return;
    }
    std::vector<double> ratios, loopRatios;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        for (int i = 0; i < kPerRound; ++i)
            if (polling.exchangeAfterPoll("NOOP\r\n") != "+00000 OK\r\n")
                state.SkipWithError("unexpected reply");
        const double poll = static_cast<double>(clock.nsecsElapsed());
        clock.start();
        for (int i = 0; i < kPerRound; ++i)
            if (looping.exchange("NOOP\r\n") != "+00000 OK\r\n") state.SkipWithError("unexpected reply");
        const double loop = static_cast<double>(clock.nsecsElapsed());
        clock.start();
        for (int i = 0; i < kPerRound; ++i)
            if (plain.exchange("NOOP\r\n") != "+00000 OK\r\n") state.SkipWithError("unexpected reply");
        const double raw = static_cast<double>(clock.nsecsElapsed());
        ratios.push_back(poll / raw);
        loopRatios.push_back(loop / raw);
    }
    std::sort(loopRatios.begin(), loopRatios.end());
    state.counters["event_loop_ratio_median"] = loopRatios[loopRatios.size() / 2];
    twbench::reportRatios(state, ratios);
    state.SetLabel(state.range(0) == 0 ? "fake server" : "minimal server");
}
BENCHMARK(BM_Noop_PollFloor)
    ->ArgName("minimal")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Noop_Ratio)
    ->ArgNames({"minimal", "keepAlive"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runCoreBenchmarks(argc, argv);
}
