// The mailbox import's run at 10,000 and 20,000 rows.
//
// BM_ImportRun_Linear: the wizard's ImportMailboxes over a verification list of 10,000 rows and
// of 20,000 rows, each against a fresh fake server program (a process of its own, so its work
// stays out of the console's process). Every row creates a mailbox in one of the domains of 100
// rows each (the first row of a domain creates it), reads its variables and sets two of them. The
// counters: run_10000_ms and run_20000_ms, the median times, and ratio (20,000 / 10,000; target
// at most 2.2, that is linear).
#include "bench/support/BenchSupport.h"
#include "bench/support/NoBoxes.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "console/import/fImport_Mailbox.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/com/ComponentLoader.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRowsPerDomain = 100;
constexpr int kSmall = 10000;

// The fake server program on an empty root.
class ServerProgram {
public:
    // The server's files go to memory when it can, so the disk's syncs stay out of the figures.
    ServerProgram()
        : dir_(QDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
                   .filePath(QStringLiteral("fake-corvane-XXXXXX"))) {
        process_.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/fake-corvane"));
        process_.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--root"),
                               dir_.path(), QStringLiteral("--account"), QStringLiteral("admin:s3cret")});
        process_.start();
        if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(10000)) return;
        const auto match = QRegularExpression(QStringLiteral(":(\\d+)\\s*$"))
                               .match(QString::fromLatin1(process_.readLine()));
        port_ = match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    ~ServerProgram() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;
    int port() const { return port_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

// The console connected to a fresh server program; false when it could not connect.
bool Connect(const ServerProgram& server) {
    if (server.port() <= 0) return false;
    auto root = platform::com::CreateObjectAs<cvcomm121::IZARivovi>(QStringLiteral("cvcomm121.ZARivovi"));
    root->Address(QStringLiteral("127.0.0.1"));
    root->Port(server.port());
    root->UserName(QStringLiteral("admin"));
    root->Password(QStringLiteral("s3cret"));
    root->KeepAlive(false);
    root->Connect();
    ServerConnection::Current().setServer(root);
    ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
    ServerConnection::Current().ShowIdle();
    ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
    return root->PortStatus() == 7;
}

void Disconnect() {
    if (ServerConnection::Current().Server()) ServerConnection::Current().Server()->Disconnect();
    ServerConnection::Current().setServer(nullptr);
    ServerConnection::Current().setOperations(nullptr);
}

// The verification list as the verification leaves it: `rows` rows in domains of 100.
void FillRows(fImport_Mailbox& wizard, int rows) {
    platform::comctl::ListView& list = *wizard.lvMailboxes();
    list.setRedraw(false);
    list.clear();
    for (int i = 0; i < rows; ++i) {
        const QString mailbox = QStringLiteral("user%1").arg(i);
        const QString domain = QStringLiteral("d%1.example").arg(i / kRowsPerDomain);
        auto* item = list.addItem(mailbox + u'@' + domain, mailbox);
        const QString cells[] = {domain,
                                 QStringLiteral("********"),
                                 QStringLiteral("Standard Mailbox"),
                                 QStringLiteral("2048"),
                                 QStringLiteral("User %1").arg(i),
                                 QStringLiteral("[default]"),
                                 QStringLiteral("[default]")};
        for (int c = 0; c < 7; ++c)
            item->setText(c + 1, cells[c]);
        item->setTag(QStringLiteral("Pw%1x").arg(i));
    }
    list.setRedraw(true);
}

// One run over `rows` rows on a fresh server; its time in ms, or a negative value on failure.
double TimedRun(int rows, twbench::NoBoxes& boxes) {
    ServerProgram server;
    if (!Connect(server)) {
        std::fprintf(stderr, "no connection to the fake server program\n");
        return -1;
    }
    auto* wizard = new fImport_Mailbox;
    wizard->resize(620, 480);
    wizard->show();
    FillRows(*wizard, rows);
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    const int created = wizard->ImportMailboxes();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    platform::ui::unload(wizard);
    QApplication::processEvents();
    Disconnect();
    if (created != rows || boxes.asked) {
        std::fprintf(stderr, "%d of %d rows created\n", created, rows);
        return -1;
    }
    return ms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_ImportRun_Linear(benchmark::State& state) {
    QTemporaryDir registry;
    using platform::registry::Root;
    platform::registry::setStoreFile(Root::CurrentUser, registry.filePath(QStringLiteral("user.registry")));
    platform::registry::setStoreFile(Root::LocalMachine,
                                     registry.filePath(QStringLiteral("machine.registry")));
    modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
    modStartup::AccessSecurity = std::make_shared<Security>();
    twbench::NoBoxes boxes;
    platform::ui::Prompter* previous = platform::ui::setPrompter(&boxes);
    std::vector<double> small, large, ratios;
    for (auto _ : state) {
        const double a = TimedRun(kSmall, boxes);
        const double b = TimedRun(2 * kSmall, boxes);
        if (a <= 0 || b <= 0) {
            state.SkipWithError("a run did not create every mailbox");
            break;
        }
        small.push_back(a);
        large.push_back(b);
        ratios.push_back(b / a);
    }
    state.counters["run_10000_ms"] = Median(small);
    state.counters["run_20000_ms"] = Median(large);
    state.counters["ratio"] = Median(ratios);
    platform::ui::setPrompter(previous);
    modStartup::Preferences.reset();
    modStartup::AccessSecurity.reset();
}
BENCHMARK(BM_ImportRun_Linear)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
