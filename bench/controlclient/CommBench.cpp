// The command exchange against a plain blocking socket client, both talking to the same fake
// server on loopback:
//  - a NOOP round trip;
//  - the processor time a wait on a silent server costs (the reply is held back for a second);
//  - a list reply of 12,500 to 50,000 lines (about 3 MB at the top) sent in random 1-4 KB chunks,
//    assembled into the reply text, against reading the same bytes;
//  - each list of the object model (domains, mailboxes, a mailbox's aliases, domain aliases,
//    custom domains, frozen messages, files) refreshed right after another refresh, at 5,000 to
//    200,000 lines, once as the console refreshes and once with the earlier items held through
//    the refresh: the exchange against a raw read of the same bytes, the refresh against a
//    plain program's records and against one that keeps every field as the library does, then
//    how the cost per line grows with the list;
//  - the domain and mailbox lists filled for the first time on a fresh connection, against the
//    plain program's records.
// The heap's peak under a large reply is bench_controlclient_memory's (CommMemoryBench.cpp).
// The ..._Ratio runs put both sides in one run, alternating, and print the ratio library/plain.
// Run: build-bench/bin/bench_controlclient (configure with -DTARNWICK_BENCH=ON).
#include "CComm.h"
#include "Commands.h"
#include "CustDomains.h"
#include "DomainAliases.h"
#include "Domains.h"
#include "FileServices.h"
#include "FrozList.h"
#include "PlainPeers.h"
#include "UserAliases.h"
#include "Users.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string_view>
#include <sys/resource.h>
#include <time.h>
#include <vector>

using namespace cvcomm121;
using namespace twtest;
using namespace commbench;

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

// Processor time from the kernel's scheduler clock: exact to the nanosecond, where the user and
// system times of getrusage are estimated from ticks and go wrong for spans of a few milliseconds.
double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double threadCpuSeconds() {
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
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
    PlainClient client(server().port());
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
    PlainClient client(server().port());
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
    const QByteArray reply = MailboxListReply(static_cast<int>(state.range(0)));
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
    PlainClient client(server().port());
    const QByteArray reply = MailboxListReply(static_cast<int>(state.range(0)));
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

// The list reply served by a plain program (no fake server in the way), assembled by the
// exchange against a raw read of the same bytes, the two sides alternating: 5,000 to 200,000
// lines. ns_per_line shows whether the exchange stays linear.
void BM_ListReply_Ratio(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const QByteArray reply = MailboxListReply(lines);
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

// --- the lists, each refreshed right after another refresh ------------------------------------

// A reply of `lines` data lines, line i made by lineOf from i's six digits.
QByteArray ListReplyOf(int lines, QByteArray (*lineOf)(const QByteArray& n)) {
    QByteArray reply = "+00000 OK\r\n";
    for (int i = 0; i < lines; ++i)
        reply += lineOf(QByteArray::number(i).rightJustified(6, '0')) + "\r\n";
    return reply + ".\r\n";
}

// The library's refresh of one list on a connection: it fills its collection and returns how
// many entries it holds. With holdItems the caller keeps the items of the refresh before until
// the refresh is done, as a window that shows them would: the collection can take none of them
// over, so each line makes a new item and the old ones are let go.
using Refresh = std::function<qsizetype()>;
using RefreshOn = std::function<Refresh(const std::shared_ptr<Commands>&, bool holdItems)>;

template <class Collection> RefreshOn Collected(std::function<void(Collection&)> setUp = {}) {
    return [setUp](const std::shared_ptr<Commands>& commands, bool holdItems) -> Refresh {
        auto collection = std::make_shared<Collection>();
        collection->SetCommands(commands);
        if (setUp) setUp(*collection);
        return [collection, holdItems] {
            const auto held = holdItems ? collection->NewEnum() : decltype(collection->NewEnum())();
            collection->RefreshList();
            return qsizetype(collection->Count());
        };
    };
}

// One list: its reply as the server writes it, the command line(s) the library sends for a
// refresh (the plain program sends the same), the exchange alone, and the refresh. A refresh
// of two passes (the mailbox's aliases) gets the list in the first; the second pass's command
// holds `otherMarker` and is answered with an empty list. The plain program files each line in
// a hash under field keyField's folded text, or (keyField -1, the file list) in a list of name
// and size, as the library's result is.
struct ListCase {
    const char* name;
    QByteArray (*lineOf)(const QByteArray& n);
    QList<QByteArray> commandLines;
    QByteArray otherMarker;
    qsizetype keyField;
    std::function<QString(Commands&)> exchange;
    RefreshOn refreshOn;
};

const QList<ListCase>& ListCases() {
    static const QList<ListCase> cases = {
        {"domains",
         [](const QByteArray& n) { return "\"domain" + n + ".example.com\""; },
         {"DOMAINLIST\t*\r\n"},
         {},
         0,
         [](Commands& c) { return c.DomainList(QStringLiteral("*")); },
         Collected<Domains>()},
        {"mailboxes",
         [](const QByteArray& n) {
             return "\"domain" + n + ".example.com\"\t\"mailbox" + n + "\"\t\"secret" + n + "\"\t\"U\"";
         },
         {"USERLIST\t*\t*\r\n"},
         {},
         1,
         [](Commands& c) { return c.UserList(QString(), QStringLiteral("*")); },
         Collected<Users>([](Users& users) { users.SetDomain(QString()); })},
        {"mailbox_aliases",
         [](const QByteArray& n) { return "\"example.com\"\t\"alias" + n + "\"\t\"joe\""; },
         {"ALIASLIST\texample.com\t*\tjoe\r\n", "ALIASLIST\t*\t*\tjoe@example.com\r\n"},
         "@",
         1,
         [](Commands& c) {
             return c.AliasList(QStringLiteral("example.com"), QStringLiteral("*"), QStringLiteral("joe"));
         },
         Collected<UserAliases>([](UserAliases& aliases) {
             aliases.SetDomain(QStringLiteral("example.com"));
             aliases.SetUserName(QStringLiteral("joe"));
         })},
        {"domain_aliases",
         [](const QByteArray& n) { return "\"example.com\"\t\"alias" + n + ".example.net\""; },
         {"ALIASDOMAINLIST\texample.com\r\n"},
         {},
         1,
         [](Commands& c) { return c.AliasDomainList(QStringLiteral("example.com"), QStringLiteral("*")); },
         Collected<DomainAliases>(
             [](DomainAliases& aliases) { aliases.SetDomain(QStringLiteral("example.com")); })},
        {"custom_domains",
         [](const QByteArray& n) { return "\"list" + n + ".example.com\""; },
         {"\"CUSTDOMLIST\"\r\n"},
         {},
         0,
         [](Commands& c) { return c.CustDomList(); },
         Collected<CustDomains>()},
        {"frozen",
         [](const QByteArray& n) {
             return "\"frozen" + n + ".tmp\"\t\"0\"\t\"3\"\t\"<sender" + n +
                    "@example.org>\"\t\"<joe@example.com>\"\t\"2026-12-14 10:00:00\"\t\"1" + n +
                    "\"\t\"1\"\t\"froz\"";
         },
         {"FROZLIST\r\n"},
         {},
         0,
         [](Commands& c) { return c.FrozList(); },
         Collected<FrozList>()},
        {"files",
         [](const QByteArray& n) { return "\"file" + n + ".tab\"\t\"1" + n + "\""; },
         {"\"FILELIST\"\t\"domains\"\t\"*\"\r\n"},
         {},
         -1,
         [](Commands& c) { return c.FileList(QStringLiteral("domains"), QStringLiteral("*")); },
         [](const std::shared_ptr<Commands>& commands, bool) -> Refresh {
             auto files = std::make_shared<FileServices>();
             files->SetCommands(commands);
             return [files] {
                 QList<DirectoryList> results;
                 files->FileList(QStringLiteral("*"), QStringLiteral("domains"), results);
                 return results.size() - 1; // element 0 stays empty
             };
         }},
    };
    return cases;
}

// A list's reply of `lines` lines and the two plain programs that serve it, one to each side; a
// second pass's command (see ListCase) is answered with an empty list.
struct ListServers {
    ListServers(const ListCase& list, int lines)
        : reply(ListReplyOf(lines, list.lineOf)), forLibrary(reply, list.otherMarker, kEmptyList),
          forPlain(reply, list.otherMarker, kEmptyList) {}

    static constexpr char kEmptyList[] = "+00000 OK\r\n.\r\n";
    const QByteArray reply;
    RawReplyServer forLibrary;
    RawReplyServer forPlain;
};

// The plain program's records of a list: each line filed in a hash under field keyField's
// folded text, or (keyField -1, the file list) in a list of name and size.
struct PlainRecordSet {
    QHash<QString, QString> keyed;
    QList<std::pair<QString, double>> files;
    qsizetype size() const { return keyed.size() + files.size(); }
};

// Files the lines of a list reply (see ListCase) into `records`.
void FilePlainRecords(const QByteArray& bytes, qsizetype keyField, PlainRecordSet& records) {
    const QString text = QString::fromLatin1(bytes);
    const auto lines = QStringView(text).tokenize(u"\r\n", Qt::SkipEmptyParts);
    const auto unquoted = [](QStringView f) {
        return f.size() >= 2 && f.front() == u'"' ? f.sliced(1, f.size() - 2) : f;
    };
    if (keyField < 0) {
        records.files.reserve(records.files.size() + bytes.count('\n'));
        for (QStringView line : lines) {
            if (line.startsWith(u'+') || line == u".") continue;
            const qsizetype tab = line.indexOf(u'\t');
            records.files.append(
                {unquoted(line.first(tab)).toString(), unquoted(line.sliced(tab + 1)).toDouble()});
        }
        return;
    }
    records.keyed.reserve(records.keyed.size() + bytes.count('\n'));
    for (QStringView line : lines) {
        if (line.startsWith(u'+') || line == u".") continue;
        qsizetype field = 0;
        for (QStringView f : line.tokenize(u'\t')) {
            if (field++ == keyField) {
                records.keyed.insert(unquoted(f).toString().toCaseFolded(), line.toString());
                break;
            }
        }
    }
}

// The plain program's records of a list reply, let go at once; returns how many it held.
qsizetype PlainRecords(const QByteArray& bytes, qsizetype keyField) {
    PlainRecordSet records;
    FilePlainRecords(bytes, keyField, records);
    return records.size();
}

// What the library keeps, kept by a plain program: each entry's fields (unquoted, as texts) in
// one object of its own, held in order in a list and (unless keyField is -1, the file list)
// found by the folded key field in a hash.
// Returns how many it holds. The floor for a collection whose items hold every field.
qsizetype PlainObjects(const QByteArray& bytes, qsizetype keyField) {
    const QString text = QString::fromLatin1(bytes);
    using Entry = std::shared_ptr<QStringList>;
    QList<Entry> order;
    QHash<QString, Entry> index;
    const qsizetype n = bytes.count('\n');
    order.reserve(n);
    index.reserve(n);
    for (QStringView line : QStringView(text).tokenize(u"\r\n", Qt::SkipEmptyParts)) {
        if (line.startsWith(u'+') || line == u".") continue;
        auto entry = std::make_shared<QStringList>();
        for (QStringView f : line.tokenize(u'\t'))
            entry->append((f.size() >= 2 && f.front() == u'"' ? f.sliced(1, f.size() - 2) : f).toString());
        if (keyField >= 0) {
            Entry& slot = index[entry->at(keyField).toCaseFolded()];
            if (slot) continue;
            slot = entry;
        }
        order.append(std::move(entry));
    }
    return order.size();
}

// The refresh's time per line at each length, by list, for the flatness summary after the run.
std::map<std::string, std::map<int, std::pair<double, double>>>& PerLine() {
    static std::map<std::string, std::map<int, std::pair<double, double>>> perLine;
    return perLine;
}

// A refresh right after another refresh, as the console refreshes its lists: the exchange of
// the second refresh (the list command and its whole reply) timed on its own, against a raw
// read of the same bytes and against that raw read with the bytes then made one text, and the whole refresh
// against a plain program that reads the same bytes and files its records, then against one that keeps each
// entry's fields as the library does (PlainObjects). The sides alternate in each round; both servers are
// plain programs answering from a prepared buffer. Counters: exchange_ratio_*, exchange_vs_decoded_*,
// refresh_ratio_*, objects_ratio_* (library/plain), ns_per_line of the refresh and plain_ns_per_line of the
// plain records, and the page faults each exchange and refresh took.
void BM_RefreshAfterRefresh(benchmark::State& state, const ListCase& list, bool holdItems) {
    const int lines = static_cast<int>(state.range(0));
    const ListServers servers(list, lines);
    const QByteArray& reply = servers.reply;
    auto commands = std::make_shared<Commands>();
    if (!commands->Connect(FakeCorvane::address(), servers.forLibrary.port(), false)
             .startsWith(QLatin1String("+00000")))
        state.SkipWithError("no greeting");
    const Refresh refresh = list.refreshOn(commands, holdItems);
    PlainClient client(servers.forPlain.port());
    const auto plainRefresh = [&](qsizetype (*keep)(const QByteArray&, qsizetype)) {
        qsizetype records = 0;
        for (const QByteArray& line : list.commandLines)
            records += keep(client.exchange(line, "\r\n.\r\n"), list.keyField);
        return records;
    };
    refresh(); // the refresh the measured ones follow
    std::vector<double> exchangeRatios;
    std::vector<double> decodedRatios;
    std::vector<double> exchangeMs; // each side's own time, for the medians beside the ratios
    std::vector<double> rawMs;
    std::vector<double> decodedMs;
    std::vector<double> refreshRatios;
    std::vector<double> objectRatios;
    double refreshNs = 0;
    double plainNs = 0;
    long exchangeFaults = 0;
    long refreshFaults = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        // The exchange right after a refresh, then the raw read.
        refresh();
        const long faultsBefore = minorFaults();
        clock.start();
        const qsizetype got = list.exchange(*commands).size();
        const double lib = static_cast<double>(clock.nsecsElapsed());
        exchangeFaults += minorFaults() - faultsBefore;
        clock.start();
        const qsizetype raw = client.exchange(list.commandLines.first(), "\r\n.\r\n").size();
        const double rawNs = static_cast<double>(clock.nsecsElapsed());
        exchangeRatios.push_back(lib / rawNs);
        exchangeMs.push_back(lib / 1e6);
        rawMs.push_back(rawNs / 1e6);
        // The exchange hands back text: the raw read with its bytes then made one text is the floor
        // for that.
        clock.start();
        const qsizetype decoded =
            QString::fromLatin1(client.exchange(list.commandLines.first(), "\r\n.\r\n")).size();
        const double decodedNs = static_cast<double>(clock.nsecsElapsed());
        decodedRatios.push_back(lib / decodedNs);
        decodedMs.push_back(decodedNs / 1e6);
        if (got != reply.size() || raw != reply.size() || decoded != reply.size())
            state.SkipWithError("reply cut short");
        // A whole refresh after a refresh, then the plain records.
        const long refreshFaultsBefore = minorFaults();
        clock.start();
        const qsizetype held = refresh();
        const double ours = static_cast<double>(clock.nsecsElapsed());
        refreshFaults += minorFaults() - refreshFaultsBefore;
        refreshNs += ours;
        clock.start();
        const qsizetype records = plainRefresh(PlainRecords);
        const double plain = static_cast<double>(clock.nsecsElapsed());
        plainNs += plain;
        refreshRatios.push_back(ours / plain);
        // The same refresh against the plain program that keeps what the library keeps.
        clock.start();
        const qsizetype objects = plainRefresh(PlainObjects);
        objectRatios.push_back(ours / static_cast<double>(clock.nsecsElapsed()));
        if (held != lines || records != lines || objects != lines)
            state.SkipWithError("the list was not read whole");
    }
    twbench::reportRatios(state, exchangeRatios, "exchange_ratio");
    twbench::reportRatios(state, decodedRatios, "exchange_vs_decoded");
    const auto median = [](std::vector<double>& times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    state.counters["exchange_ms_median"] = median(exchangeMs);
    state.counters["raw_read_ms_median"] = median(rawMs);
    state.counters["decoded_read_ms_median"] = median(decodedMs);
    twbench::reportRatios(state, refreshRatios, "refresh_ratio");
    twbench::reportRatios(state, objectRatios, "objects_ratio");
    const double perLine = static_cast<double>(state.iterations()) * lines;
    state.counters["ns_per_line"] = refreshNs / perLine;
    state.counters["plain_ns_per_line"] = plainNs / perLine;
    PerLine()[std::string(list.name) + (holdItems ? "_held" : "")][lines] = {refreshNs / perLine,
                                                                             plainNs / perLine};
    state.counters["page_faults_per_exchange"] =
        static_cast<double>(exchangeFaults) / static_cast<double>(state.iterations());
    state.counters["page_faults_per_refresh"] =
        static_cast<double>(refreshFaults) / static_cast<double>(state.iterations());
}

// Each list as the console refreshes it (nobody holds the items in between), then, but for the
// file list, which keeps no items, with its items held through the refresh (..._held).
void RegisterListBenchmarks() {
    for (const bool held : {false, true})
        for (const ListCase& list : ListCases()) {
            if (held && list.keyField < 0) continue;
            const std::string name =
                std::string("BM_RefreshAfterRefresh/") + list.name + (held ? "_held" : "");
            benchmark::RegisterBenchmark(name.c_str(), BM_RefreshAfterRefresh, list, held)
                ->Arg(5000)
                ->Arg(50000)
                ->Arg(200000)
                ->Iterations(21)
                ->Unit(benchmark::kMillisecond);
        }
}

// A list filled for the first time on a fresh connection, as the console fills the domain list
// when it connects and a domain's mailboxes when it first opens the domain: each round the
// library gets a new protocol object on a new connection (no block of an earlier reply to write
// into) and a new collection holding nothing, and the plain program a new connection; the
// connects stay outside the timing. The library's fill against the plain program's records,
// the sides alternating; each side's result is let go after its own timing, as a console keeps
// what it read. Besides the clock, the calling thread's processor time of each side, which a
// loaded machine does not stretch (the server is the same plain program for both, and its
// thread's time is left out). Counters: ratio_* (library/plain), cpu_ratio_*, ns_per_line and
// plain_ns_per_line, and the page faults of each side's fill.
void BM_FirstFill(benchmark::State& state, const ListCase& list) {
    const int lines = static_cast<int>(state.range(0));
    const ListServers servers(list, lines);
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    double libraryNs = 0;
    double plainNs = 0;
    long libraryFaults = 0;
    long plainFaults = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        qsizetype held = 0;
        double ours = 0;
        double oursCpu = 0;
        {
            auto commands = std::make_shared<Commands>();
            if (!commands->Connect(FakeCorvane::address(), servers.forLibrary.port(), false)
                     .startsWith(QLatin1String("+00000")))
                state.SkipWithError("no greeting");
            const Refresh fill = list.refreshOn(commands, false);
            const long faultsBefore = minorFaults();
            const double cpuBefore = threadCpuSeconds();
            clock.start();
            held = fill();
            ours = static_cast<double>(clock.nsecsElapsed());
            oursCpu = threadCpuSeconds() - cpuBefore;
            libraryFaults += minorFaults() - faultsBefore;
        }
        returnToEventLoop();
        qsizetype records = 0;
        double plain = 0;
        double plainCpu = 0;
        {
            PlainClient client(servers.forPlain.port());
            PlainRecordSet kept;
            const long faultsBefore = minorFaults();
            const double cpuBefore = threadCpuSeconds();
            clock.start();
            for (const QByteArray& line : list.commandLines)
                FilePlainRecords(client.exchange(line, "\r\n.\r\n"), list.keyField, kept);
            plain = static_cast<double>(clock.nsecsElapsed());
            plainCpu = threadCpuSeconds() - cpuBefore;
            plainFaults += minorFaults() - faultsBefore;
            records = kept.size();
        }
        libraryNs += ours;
        plainNs += plain;
        ratios.push_back(ours / plain);
        cpuRatios.push_back(oursCpu / plainCpu);
        if (held != lines || records != lines) state.SkipWithError("the list was not read whole");
    }
    twbench::reportRatios(state, ratios);
    twbench::reportRatios(state, cpuRatios, "cpu_ratio");
    const double perLine = static_cast<double>(state.iterations()) * lines;
    state.counters["ns_per_line"] = libraryNs / perLine;
    state.counters["plain_ns_per_line"] = plainNs / perLine;
    const auto n = static_cast<double>(state.iterations());
    state.counters["page_faults_per_fill"] = static_cast<double>(libraryFaults) / n;
    state.counters["plain_page_faults_per_fill"] = static_cast<double>(plainFaults) / n;
}

// The first fill of the two lists the console fills on connecting and on opening a domain.
void RegisterFirstFillBenchmarks() {
    for (const ListCase& list : ListCases()) {
        if (std::string_view(list.name) != "domains" && std::string_view(list.name) != "mailboxes") continue;
        benchmark::RegisterBenchmark((std::string("BM_FirstFill/") + list.name).c_str(), BM_FirstFill, list)
            ->Arg(5000)
            ->Arg(50000)
            ->Arg(200000)
            ->Iterations(21)
            ->Unit(benchmark::kMillisecond);
    }
}

// Whether each list's cost per line stays flat: the refresh's time per line at the longest
// list over that at the shortest, the library's and the plain program's.
void PrintFlatness() {
    for (const auto& [name, byLength] : PerLine()) {
        if (byLength.size() < 2) continue;
        const auto& [shortest, first] = *byLength.begin();
        const auto& [longest, last] = *byLength.rbegin();
        std::printf("per line, %s: %d lines over %d lines: library %.2fx, plain %.2fx\n", name.c_str(),
                    longest, shortest, last.first / first.first, last.second / first.second);
    }
}

double processCpuSeconds() {
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterListBenchmarks();
    RegisterFirstFillBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    PrintFlatness();
    benchmark::Shutdown();
    server().stop();
    return 0;
}
