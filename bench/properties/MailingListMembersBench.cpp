// The member list of a mailing list of 50,000 members in the mailing-list window.
//
// _Ratio: the window's member load (its menu's Refresh: the busy test, the facade call and the
// rows from the held members, drawn once) against a plain Qt list of the same two columns (a
// QStandardItemModel filled from the same held members before a QTreeView shows it, sorted
// once), alternating in the same run; the ratio is window / plain (min, median, max; the target
// is at most 1.5). The facade's listing answers from the members fetched once, so the rows are
// what is timed; fetch_ms reports the library's own fetch of the 50,000 lines beside it.
// Run on Qt's offscreen platform against the fake server on the loopback address.
#include "bench/support/BenchConsole.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/NoBoxes.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "console/properties/fUser_InfoML.h"
#include "cvcomm121/cvcomm121.h"
#include "platform/com/ComponentLoader.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/TabStrip.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kMembers = 50000;
const QString kDomain = QStringLiteral("big.example.com");
const QString kList = QStringLiteral("biglist");

// The member listing answered from what the library holds once it has fetched it.
class HeldMembers : public CCommands125 {
public:
    bool fetched = false;
    ServerResult MLUserList(const QString& sDomain, const QString& sUserName) override {
        if (fetched) return ServerResult::Done;
        fetched = true;
        return CCommands125::MLUserList(sDomain, sUserName);
    }
};

// The mailing-list window, once shown, runs the measurement and closes.
class Driver : public twbench::NoBoxes {
public:
    std::function<void(QWidget*)> whileShown;
    void modalShown(QWidget* form) override {
        if (whileShown) whileShown(form);
        form->hide();
    }
};

// The console connected to a fake server whose one list has `kMembers` members.
struct Console {
    Console() {
        twtest::installAccountHandlers(server);
        server.withState([](twtest::ServerState& s) {
            s.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("s3cret"));
            auto& list = s.accounts.addMailbox(kDomain, kList, QStringLiteral("pw"), QStringLiteral("M"));
            const char* codes[] = {"R", "RW", "RA"};
            list.members.reserve(kMembers);
            for (int i = 0; i < kMembers; ++i)
                // Scrambled so that the sort has work to do.
                list.members.append({QStringLiteral("m%1@x.com").arg(unsigned(i) * 2654435761u % 1000003u),
                                     QString::fromLatin1(codes[i % 3])});
        });
        server.start();
        commands = std::make_shared<HeldMembers>();
        app.emplace(server, QStringLiteral("admin"), QStringLiteral("s3cret"), commands, &driver);
        ready = app->connected() && commands->DomainList() == ServerResult::Done &&
                commands->UserList(kDomain) == ServerResult::Done;
    }
    std::shared_ptr<cvcomm121::IUser> list() const {
        return ServerConnection::Current().Server()->Domains()->Item(kDomain)->Users()->Item(kList);
    }

    twtest::FakeCorvane server;
    Driver driver;
    std::shared_ptr<HeldMembers> commands;
    std::optional<twbench::BenchConsole> app;
    bool ready = false;
};

QString permissionText(const QString& code) {
    if (code == QLatin1String("R")) return QStringLiteral("Read");
    if (code == QLatin1String("RW")) return QStringLiteral("Read + Write");
    if (code == QLatin1String("RA")) return QStringLiteral("Read + Write (Authorize)");
    return QString();
}

void fillPlain(QTreeView& view, const cvcomm121::IUser& list) {
    auto* model = new QStandardItemModel(0, 2, &view);
    model->setHorizontalHeaderLabels({QStringLiteral("Email Addresses"), QStringLiteral("Permissions")});
    const auto members = list.MlUsers()->NewEnum();
    model->setRowCount(int(members.size()));
    int row = 0;
    for (const auto& member : members) {
        model->setItem(row, 0, new QStandardItem(member->MailAddress().toLower()));
        model->setItem(row, 1, new QStandardItem(permissionText(member->Permissions())));
        ++row;
    }
    model->sort(0);
    view.setModel(model);
    QApplication::processEvents(); // the view lays out and paints once
}

void BM_LoadMembers50000_Ratio(benchmark::State& state) {
    Console console;
    if (!console.ready) {
        state.SkipWithError("the fake server's list could not be fetched");
        return;
    }
    QTreeView plain;
    plain.setUniformRowHeights(true); // as the console's list view has it
    plain.resize(480, 560);
    plain.show();
    std::vector<double> ratios, fetches;
    int rows = 0;
    console.driver.whileShown = [&](QWidget* form) {
        auto& window = *static_cast<fUser_InfoML*>(form);
        window.tcProperties()->setSelectedKey(QStringLiteral("tabMembers"));
        QApplication::processEvents();
        QElapsedTimer clock;
        for (auto _ : state) {
            clock.start();
            window.mnuMLUser()->item(QStringLiteral("mnuMLUserRefresh"))->click();
            QApplication::processEvents();
            const double ours = double(clock.nsecsElapsed());
            if (QAbstractItemModel* previous = plain.model()) {
                plain.setModel(nullptr);
                delete previous;
            }
            clock.start();
            fillPlain(plain, *console.list());
            const double toolkit = double(clock.nsecsElapsed());
            ratios.push_back(ours / toolkit);
            clock.start();
            console.list()->MlUsers()->RefreshList();
            fetches.push_back(double(clock.nsecsElapsed()) / 1e6);
            rows = window.lvMLUsers()->count();
        }
    };
    auto* window = new fUser_InfoML;
    window->ViewUser(kList, kDomain);
    if (rows != kMembers || plain.model()->rowCount() != kMembers || console.driver.asked)
        state.SkipWithError("rows lost");
    twbench::reportRatios(state, ratios);
    std::sort(fetches.begin(), fetches.end());
    if (!fetches.empty()) state.counters["fetch_ms"] = fetches[fetches.size() / 2];
    delete window;
    QApplication::processEvents();
}
BENCHMARK(BM_LoadMembers50000_Ratio)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
