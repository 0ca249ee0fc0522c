// The mailbox import's verification at 100,000 lines.
//
// BM_VerifyImportFile100000: the wizard, on its options page with a file of 100,000 addresses
// (a full name and a size in kilobytes each, random passwords), verifies the file against a
// fake server that holds 100,000 mailboxes in ten domains (every other line names one of them).
// Alternating in the same run with a plain parse of the same file (QFile lines decoded and cut
// at the commas). Reported: ratio = file pass / plain parse (target at most 4); file_ms the
// file pass, fetch_ms the server's domain and mailbox lists (requests and replies), scan_ms the
// marking of the rows, whole_ms all of it (target under 5 s), as medians. The file pass ends
// when the first server request starts.
#include "PlainParse.h"
#include "bench/support/BenchConsole.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/NoBoxes.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/modStartup.h"
#include "console/import/fImport_Mailbox.h"
#include "console/shell/fApp_Progress.h"
#include "platform/codepage/CodePage.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kLines = 100000;
constexpr int kDomains = 10;

QString domainOf(int i) {
    return QStringLiteral("d%1.example.com").arg(i % kDomains);
}

// Line i names mailbox m<i> (on the server) when i is even, n<i> (new) when it is odd.
QString writeImportFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("mailboxes.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    QByteArray bytes;
    bytes.reserve(kLines * 48);
    for (int i = 0; i < kLines; ++i)
        bytes += (i % 2 == 0 ? "m" : "n") + QByteArray::number(i) + '@' + domainOf(i).toLatin1() +
                 ",Person Number " + QByteArray::number(i) + ',' + QByteArray::number(1000 + i % 500) +
                 "\r\n";
    f.write(bytes);
    return path;
}

// The server operations with the list requests timed.
class TimedCommands : public CCommands125 {
public:
    QElapsedTimer* clock = nullptr;
    qint64 firstCall = -1; // ns on the clock when the first request started
    qint64 fetch = 0;      // ns spent in the requests
    ServerResult DomainList() override {
        return timed([&] { return CCommands125::DomainList(); });
    }
    ServerResult UserSearch(const QString& domain, const QString& mailbox,
                            cvcomm121::SearchResults& results) override {
        return timed([&] { return CCommands125::UserSearch(domain, mailbox, results); });
    }

private:
    template <class Call> ServerResult timed(Call call) {
        const qint64 start = clock->nsecsElapsed();
        if (firstCall < 0) firstCall = start;
        const ServerResult result = call();
        fetch += clock->nsecsElapsed() - start;
        return result;
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_VerifyImportFile100000(benchmark::State& state) {
    twtest::FakeCorvane server;
    twtest::installAccountHandlers(server);
    server.withState([](twtest::ServerState& s) {
        s.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("s3cret"));
        for (int i = 0; i < kLines; ++i)
            s.accounts.addMailbox(domainOf(i), QStringLiteral("m%1").arg(i), QStringLiteral("pw"));
    });
    server.start();
    QTemporaryDir dir;
    const QString path = writeImportFile(dir);
    twbench::NoBoxes boxes;
    auto commands = std::make_shared<TimedCommands>();
    twbench::BenchConsole console(server, QStringLiteral("admin"), QStringLiteral("s3cret"), commands,
                                  &boxes);
    platform::ui::registerFormCreator(QStringLiteral("fApp_Progress"), [] { return new fApp_Progress; });
    QElapsedTimer clock;
    clock.start();
    commands->clock = &clock;
    if (!console.connected() || commands->DomainList() != ServerResult::Done) {
        state.SkipWithError("not connected");
        return;
    }

    // The wizard on its options page: addresses, full names and sizes in kilobytes, random
    // passwords, missing domains reported.
    auto* wizard = new fImport_Mailbox;
    wizard->show();
    wizard->txtFileLoc()->setText(path);
    wizard->cmdNext()->click();
    wizard->cmdNext()->click();
    wizard->lvFields()->column(0)->setTag(QString::number(MailboxImport::FieldAddress));
    wizard->lvFields()->column(1)->setTag(QString::number(MailboxImport::FieldFullName));
    wizard->lvFields()->column(2)->setTag(QString::number(MailboxImport::FieldSizeKB));
    wizard->cmdNext()->click();
    wizard->chkBuildDomain()->setChecked(false);
    QApplication::processEvents();
    if (wizard->CurrentPage() != 3) {
        state.SkipWithError("the wizard did not reach its options page");
        return;
    }

    std::vector<double> ratios, files, fetches, scans, wholes;
    int rows = 0, red = 0;
    bool verified = true;
    for (auto _ : state) {
        // The first verification meets an empty list; the rows of the last round go untimed.
        state.PauseTiming();
        wizard->lvMailboxes()->clear();
        state.ResumeTiming();
        commands->firstCall = -1;
        commands->fetch = 0;
        clock.start();
        verified = wizard->VerifyImportFile();
        QApplication::processEvents(); // the list lays out and paints once
        const double whole = double(clock.nsecsElapsed());
        const double file = double(commands->firstCall);
        const double fetch = double(commands->fetch);
        clock.start();
        const qsizetype fields = importbench::plainParse(path, QLatin1Char(','));
        const double plain = double(clock.nsecsElapsed());
        if (fields != 3 * kLines) state.SkipWithError("the file was not read");
        ratios.push_back(file / plain);
        files.push_back(file / 1e6);
        fetches.push_back(fetch / 1e6);
        scans.push_back((whole - file - fetch) / 1e6);
        wholes.push_back(whole / 1e6);
        rows = wizard->lvMailboxes()->count();
        red = 0;
        for (int r = 0; r < rows; ++r)
            if (wizard->lvMailboxes()->item(r)->foreColor() == QColor(255, 0, 0)) ++red;
    }
    if (rows != kLines || red != kLines / 2 || verified || boxes.asked)
        state.SkipWithError("wrong rows or marks");
    twbench::reportRatios(state, ratios);
    state.counters["file_ms"] = median(files);
    state.counters["fetch_ms"] = median(fetches);
    state.counters["scan_ms"] = median(scans);
    state.counters["whole_ms"] = median(wholes);
    delete wizard;
    platform::ui::registerFormCreator(QStringLiteral("fApp_Progress"), {});
    QApplication::processEvents();
}
BENCHMARK(BM_VerifyImportFile100000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
