// Parse-and-decode speed and peak memory of cvmime10 beside GMime 3 on the same generated
// messages (a 20 MB message of large attachments, one of 10,000 small parts, one of 600,000
// tiny parts), and Base64 decoding throughput; peak memory and time on hostile header blocks. Run through
// scripts/bench.
#include "Base64.h"
#include "BenchMessage.h"
#include "Message.h"

#include <benchmark/benchmark.h>
#include <gmime/gmime.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype kAttachment = 3'000'000; // decoded bytes of each of the five attachments
constexpr qsizetype kText = 2'000'000;       // quoted-printable text

const QByteArray& message20() {
    static const QByteArray m = mimebench::makeMessage(kAttachment, kText);
    return m;
}

constexpr int kManyParts = 10'000;
constexpr qsizetype kManyPartBytes = 100; // decoded bytes of each small part
constexpr int kTinyParts = 600'000;

const QByteArray& manyParts() {
    static const QByteArray m = mimebench::makeManyParts(kManyParts, kManyPartBytes);
    return m;
}

const QByteArray& tinyParts() {
    static const QByteArray m = mimebench::makeTinyParts(kTinyParts);
    return m;
}

// ---- the two parsers, each parsing one message and decoding everything it holds ----

qsizetype parseOurs(const QByteArray& text, std::vector<QByteArray>* keep = nullptr) {
    cvmime10::Message m;
    m.ParseMessage(text);
    const auto files = m.Files();
    files->DecodeAll();
    qsizetype total = m.BodyPlain().size() + m.BodyHTML().size();
    for (const auto& f : files->NewEnum()) {
        const QByteArray d = f->FileData();
        total += d.size();
        if (keep) keep->push_back(d);
    }
    if (keep) {
        keep->push_back(m.BodyPlain());
        keep->push_back(m.BodyHTML());
    }
    return total;
}

struct GmimeWalk {
    qsizetype total = 0;
    std::vector<GMimeStream*>* keep = nullptr;
};

void gmimeDecodePart(GMimeObject*, GMimeObject* part, gpointer data) {
    auto* walk = static_cast<GmimeWalk*>(data);
    if (!GMIME_IS_PART(part)) return;
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
    if (!content) return;
    GMimeStream* out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, out); // decodes the transfer encoding
    walk->total += qsizetype(g_mime_stream_length(out));
    if (walk->keep)
        walk->keep->push_back(out);
    else
        g_object_unref(out);
}

qsizetype parseGmime(GMimeStream* stream, std::vector<GMimeStream*>* keep = nullptr) {
    g_mime_stream_reset(stream);
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    GmimeWalk walk;
    walk.keep = keep;
    if (message) {
        g_mime_message_foreach(message, gmimeDecodePart, &walk);
        g_object_unref(message);
    }
    g_object_unref(parser);
    return walk.total;
}

GMimeStream* gmimeStreamOf(const QByteArray& text) {
    return g_mime_stream_mem_new_with_buffer(text.constData(), size_t(text.size()));
}

// ---- speed ----

void parseDecodeOurs(benchmark::State& state, const QByteArray& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(parseOurs(text));
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["message_MB"] = double(text.size()) / 1e6;
}

void parseDecodeGmime(benchmark::State& state, const QByteArray& text) {
    GMimeStream* stream = gmimeStreamOf(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseGmime(stream));
    g_object_unref(stream);
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["message_MB"] = double(text.size()) / 1e6;
}

void BM_ParseDecode_cvmime10(benchmark::State& state) {
    parseDecodeOurs(state, message20());
}

void BM_ParseDecode_GMime(benchmark::State& state) {
    parseDecodeGmime(state, message20());
}

void BM_ManyParts_cvmime10(benchmark::State& state) {
    parseDecodeOurs(state, manyParts());
}

void BM_ManyParts_GMime(benchmark::State& state) {
    parseDecodeGmime(state, manyParts());
}

// Splitting stops at 10,000 parts, so this costs what the message above does.
void BM_TinyParts_cvmime10(benchmark::State& state) {
    parseDecodeOurs(state, tinyParts());
}

const QByteArray& base64Text() {
    static const QByteArray t = mimebench::makeBase64(16'000'000, 7);
    return t;
}

void BM_Base64Decode_cvmime10(benchmark::State& state) {
    const QByteArray& text = base64Text();
    const cvmime10::Base64 decoder;
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.Decode(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Base64Decode_GMime(benchmark::State& state) {
    const QByteArray& text = base64Text();
    std::vector<unsigned char> out(size_t(text.size()));
    for (auto _ : state) {
        int st = 0;
        guint32 save = 0;
        benchmark::DoNotOptimize(
            g_mime_encoding_base64_decode_step(reinterpret_cast<const unsigned char*>(text.constData()),
                                               size_t(text.size()), out.data(), &st, &save));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Memcpy(benchmark::State& state) { // the memory-bandwidth yardstick for the figure above
    const QByteArray& text = base64Text();
    std::vector<char> out(size_t(text.size()));
    for (auto _ : state) {
        std::memcpy(out.data(), text.constData(), size_t(text.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

BENCHMARK(BM_ParseDecode_cvmime10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDecode_GMime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyParts_cvmime10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyParts_GMime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyParts_cvmime10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode_cvmime10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode_GMime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// ---- peak memory ----
// Each measurement runs in a child process of its own: the child builds the message, notes its
// resident size, resets the peak, parses and decodes while keeping every result, and reports the
// peak. The figure is the peak over the process before the message existed, so the message
// itself counts once.

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Peak {
    double messageMB = 0;
    double peakMB = 0;
};

// Runs work in a child process of its own and returns what it hands back (plain data), or a
// value-initialised T when the child failed.
template <class T> T inChild(const std::function<T()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const T result = work();
        if (write(fds[1], &result, sizeof result) != ssize_t(sizeof result)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    T result{};
    if (read(fds[0], &result, sizeof result) != ssize_t(sizeof result)) result = T{};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return result;
}

Peak measureInChild(bool gmime, const std::function<QByteArray()>& makeMessage) {
    return inChild<Peak>([&] {
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        QByteArray text = makeMessage();
        const double messageMB = double(text.size()) / 1e6;
        GMimeStream* stream = nullptr;
        if (gmime) { // GMime reads from its own memory stream: the message lives there alone
            stream = gmimeStreamOf(text);
            text = QByteArray();
        }
        malloc_trim(0);
        resetPeak();
        std::vector<QByteArray> keepOurs;
        std::vector<GMimeStream*> keepGmime;
        if (gmime)
            parseGmime(stream, &keepGmime);
        else
            parseOurs(text, &keepOurs);
        return Peak{messageMB, double(statusKb("VmHWM:") - before) * 1024 / 1e6};
    });
}

void printPeakRow(const char* what, bool withGmime, const std::function<QByteArray()>& makeMessage) {
    const Peak ours = measureInChild(false, makeMessage);
    std::printf("%22s %10.1f %14.1f %8.2f", what, ours.messageMB, ours.peakMB, ours.peakMB / ours.messageMB);
    if (withGmime) {
        const Peak theirs = measureInChild(true, makeMessage);
        std::printf(" %14.1f %8.2f", theirs.peakMB, theirs.peakMB / theirs.messageMB);
    }
    std::printf("\n");
    std::fflush(stdout);
}

void reportPeakMemory() {
    std::printf("Peak memory of parse + decode all (resident set over the process before the message):\n");
    std::printf("%22s %10s %14s %8s %14s %8s\n", "message", "msg MB", "cvmime10 MB", "x msg", "GMime MB",
                "x msg");
    for (const double scale : {0.25, 1.0, 4.0}) {
        const auto att = qsizetype(double(kAttachment) * scale), txt = qsizetype(double(kText) * scale);
        char what[32];
        std::snprintf(what, sizeof what, "attachments x%.2f", scale);
        printPeakRow(what, true, [=] { return mimebench::makeMessage(att, txt); });
    }
    printPeakRow("10,000 small parts", true,
                 [] { return mimebench::makeManyParts(kManyParts, kManyPartBytes); });
    // GMime builds every one of these parts; its figure is left out to keep the run short.
    printPeakRow("600,000 tiny parts", false, [] { return mimebench::makeTinyParts(kTinyParts); });
    std::printf("\n");
    std::fflush(stdout);
}

// ---- one parse in a fresh process ----
// What the console does: one message, parsed once, into memory the process has not used before,
// so page faults for the results count. The timed runs above use warm memory instead.

double coldRunMs(bool gmime) {
    return inChild<double>([&] {
        // The message is made here, so that no page of it is shared with the parent.
        QByteArray text = mimebench::makeMessage(kAttachment, kText);
        GMimeStream* stream = nullptr;
        if (gmime) {
            stream = gmimeStreamOf(text);
            text = QByteArray();
        }
        std::vector<QByteArray> keepOurs;
        std::vector<GMimeStream*> keepGmime;
        rusage r0{}, r1{};
        getrusage(RUSAGE_SELF, &r0);
        const auto start = std::chrono::steady_clock::now();
        if (gmime)
            parseGmime(stream, &keepGmime);
        else
            parseOurs(text, &keepOurs);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        getrusage(RUSAGE_SELF, &r1);
        if (getenv("MIME_BENCH_FAULTS"))
            std::fprintf(stderr, "%s: %.1f ms, %ld page faults\n", gmime ? "GMime" : "cvmime10", ms,
                         r1.ru_minflt - r0.ru_minflt);
        return ms;
    });
}

// ---- hostile header blocks ----
// Peak memory and time of one parse of header shapes that would cost a naive parse many times
// their size, at three sizes: the peak stays within three times the message, the time grows with
// the size. The second peak adds reading every header field once, as the console lists them,
// whose text a client gets as UTF-16 (two bytes per byte of the field).

struct HostileRun {
    double messageMB = 0, parsePeakMB = 0, readPeakMB = 0, ms = 0;
};

void reportHostileHeaders() {
    std::printf("Hostile header blocks (resident set over the process before the message):\n");
    std::printf("%34s %8s %10s %7s %10s %7s %9s\n", "shape", "msg MB", "parse MB", "x msg", "+read MB",
                "x msg", "parse ms");
    for (const auto shape :
         {mimebench::Hostile::HeaderWithoutColon, mimebench::Hostile::ContentTypeBoundaryAtEnd,
          mimebench::Hostile::PartHeaderWithoutColon, mimebench::Hostile::FoldedSubject}) {
        for (const qsizetype mb : {12, 25, 50}) {
            const HostileRun r = inChild<HostileRun>([&] {
                malloc_trim(0);
                const long before = statusKb("VmRSS:");
                const QByteArray text = mimebench::makeHostile(shape, mb << 20);
                malloc_trim(0);
                resetPeak();
                const auto start = std::chrono::steady_clock::now();
                cvmime10::Message m;
                m.ParseMessage(text);
                HostileRun run;
                run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                             .count();
                run.messageMB = double(text.size()) / 1e6;
                run.parsePeakMB = double(statusKb("VmHWM:") - before) * 1024 / 1e6;
                qsizetype total = 0;
                for (const auto& h : m.Headers()->NewEnum())
                    total += h->Name().size() + h->Value().size();
                benchmark::DoNotOptimize(total);
                run.readPeakMB = double(statusKb("VmHWM:") - before) * 1024 / 1e6;
                return run;
            });
            std::printf("%34s %8.1f %10.1f %7.2f %10.1f %7.2f %9.1f\n", mimebench::hostileName(shape),
                        r.messageMB, r.parsePeakMB, r.parsePeakMB / r.messageMB, r.readPeakMB,
                        r.readPeakMB / r.messageMB, r.ms);
            std::fflush(stdout);
        }
    }
    std::printf("\n");
}

void reportColdRuns() {
    std::vector<double> ours, theirs;
    for (int i = 0; i < 9; ++i) {
        ours.push_back(coldRunMs(false));
        theirs.push_back(coldRunMs(true));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    std::printf("One parse + decode all in a fresh process (median of 9, %.1f MB message):\n",
                double(message20().size()) / 1e6);
    std::printf("  cvmime10 %.1f ms (min %.1f), GMime %.1f ms (min %.1f)\n\n", ours[4], ours[0], theirs[4],
                theirs[0]);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    g_mime_init();
    // --no_memory skips the memory and fresh-process tables (for profiling the timed runs alone).
    bool tables = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no_memory") == 0) {
            tables = false;
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * size_t(argc - i));
            --argc;
            break;
        }
    if (tables) {
        reportPeakMemory();
        reportHostileHeaders();
        reportColdRuns();
    }

    // Both parsers must agree on what they decode before their speed means anything.
    for (const QByteArray* text : {&message20(), &manyParts()}) {
        GMimeStream* stream = gmimeStreamOf(*text);
        const qsizetype ours = parseOurs(*text);
        const qsizetype theirs = parseGmime(stream);
        g_object_unref(stream);
        std::printf("Message: %.1f MB; decoded bytes: cvmime10 %lld, GMime %lld\n",
                    double(text->size()) / 1e6, static_cast<long long>(ours), static_cast<long long>(theirs));
    }
    std::printf("\n");
    // The timed runs repeat one parse many times. Left to itself, glibc hands the results' memory
    // back to the system after every run for one parser and keeps it for the other, and on this
    // kind of virtual machine a fresh page costs more than decoding it; the same fixed settings
    // for both make the runs measure the parsers. The fresh-process table above has the cost of
    // fresh memory in it.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_mime_shutdown();
    return 0;
}
