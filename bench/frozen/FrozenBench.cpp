// A 20 MB frozen message fetched and cut out of its reply.
//
// BM_FrozenGetMessage asks the fake server program (a process of its own, so that its buffers
// stay out of the figures) for the message through FrozList and Message.GetMessage: sending,
// assembling the reply, turning it into text and cutting the message out of it. BM_FrozenSplit
// hands the same reply text to GetMessage from a stand-in for the protocol object, so it shows
// the cutting alone. peak_bytes is the highest heap use of this process above the start during
// one GetMessage; peak_ratio is that divided by the message's size in bytes.
#include "Commands.h"
#include "FrozList.h"
#include "PeakMemory.h"
#include "ScriptedCommands.h"
#include "ServerProgram.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"
#include "tests/support/fakeserver/ServerState.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace cvcomm121;

namespace {

constexpr qsizetype kMessageBytes = 20 * 1024 * 1024;

// A plain text message of about `bytes` bytes in 76-character lines, no line holding only ".".
QByteArray MessageOfSize(qsizetype bytes) {
    QByteArray message = "From: sender@example.com\r\nTo: joe@example.com\r\nSubject: big\r\n\r\n";
    message.reserve(bytes + 80);
    const QByteArray line = QByteArray(74, 'x') + "\r\n";
    qsizetype i = 0;
    while (message.size() + line.size() <= bytes) {
        message += line;
        message[message.size() - 3] = char('a' + (i++ % 26));
    }
    return message;
}

void Report(benchmark::State& state, double peak, qsizetype messageBytes) {
    state.counters["peak_bytes"] = peak;
    state.counters["peak_ratio"] = peak / double(messageBytes);
    state.counters["bytes/s"] = benchmark::Counter(
        double(messageBytes), benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1024);
}

void BM_FrozenGetMessage(benchmark::State& state) {
    const QByteArray message = MessageOfSize(kMessageBytes);
    ServerProgram program({"0", "0", "big", "sender@example.com", "joe@example.com", message, ""});
    if (!program.ok()) {
        state.SkipWithError("cannot start the fake server program");
        return;
    }
    auto commands = std::make_shared<Commands>();
    if (!commands->Connect(QStringLiteral("127.0.0.1"), program.port(), false).startsWith(u'+')) {
        state.SkipWithError("no greeting from the fake server program");
        return;
    }
    auto frozen = std::make_shared<FrozList>();
    frozen->SetCommands(commands);
    frozen->RefreshList();
    if (frozen->Count() != 1) {
        state.SkipWithError("the frozen message is not listed");
        return;
    }
    const auto item = frozen->Item(QStringLiteral("big"));

    for (auto _ : state) {
        item->GetMessage();
        state.PauseTiming();
        if (item->MessageText().size() != message.size())
            state.SkipWithError("the message did not come whole");
        item->ClearMessage();
        state.ResumeTiming();
    }

    peakmemory::Start();
    item->GetMessage();
    const double peak = double(peakmemory::Stop());
    Report(state, peak, message.size());
    commands->Quit();
}

void BM_FrozenSplit(benchmark::State& state) {
    const QByteArray message = MessageOfSize(kMessageBytes);
    const QString reply =
        QString::fromLatin1("+00000 OK\r\nMAIL FROM:<sender@example.com>\r\nRCPT TO:<joe@example.com>\r\n"
                            "<<MAIL-DATA>>\r\n" +
                            message + ".\r\n");
    auto cmd = std::make_shared<ScriptedCommands>();
    auto frozen = std::make_shared<FrozList>();
    frozen->SetCommands(cmd);
    cmd->Script(
        QStringLiteral("+00000 OK\r\n\"big\"\t\"0\"\t\"0\"\t\"<a@b>\"\t\"<c@d>\"\t\"t\"\t\"1\"\r\n.\r\n"));
    frozen->RefreshList();
    const auto item = frozen->Item(QStringLiteral("big"));
    // Each run gets a reply of its own, as the exchange hands out.
    auto script = [&] { cmd->Script(QString(reply.constData(), reply.size())); };

    for (auto _ : state) {
        state.PauseTiming();
        item->ClearMessage();
        script();
        state.ResumeTiming();
        item->GetMessage();
    }
    if (item->MessageText().size() != message.size())
        state.SkipWithError("the message was not cut out whole");

    item->ClearMessage();
    script();
    peakmemory::Start();
    item->GetMessage();
    const double peak = double(peakmemory::Stop());
    // The reply text handed in is the exchange's part; what is counted here is the cutting.
    Report(state, peak, message.size());
}

} // namespace

BENCHMARK(BM_FrozenGetMessage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FrozenSplit)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    return twbench::runCoreBenchmarks(argc, argv);
}
