// The domain list view with many domains. _Ratio: RefreshList(false) of 10,000 domains held by
// the control client library against the toolkit's own model and tree view filled with the same
// rows before the view shows them and sorted once, alternating in the same run; the ratio is
// view/toolkit (min, median, max). _Linear: ShowExtra("*") over 100,000 and 200,000 search
// records, alternating; the ratio is the time of the larger over the smaller.
// Run on Qt's offscreen platform against the fake server on the loopback address.
#include "bench/support/BenchConsole.h"
#include "bench/support/BenchSupport.h"
#include "console/domains/fDomain_List.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/cvcomm121.h"
#include "platform/com/ComponentLoader.h"
#include "platform/comctl/ListView.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Forms.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <vector>

namespace {

constexpr int Domains = 10000;

QString domainOf(int i) {
    // Scrambled so that the sort has work to do; every tenth begins with a digit.
    const unsigned v = unsigned(i) * 2654435761u % 1000003u;
    return (i % 10 ? QStringLiteral("d%1.com") : QStringLiteral("%1x.net")).arg(v);
}

// The search answered from a prepared list, so the view's own counting is what is timed.
class PreparedSearch : public CCommands125 {
public:
    cvcomm121::SearchResults results;
    ServerResult UserSearch(const QString&, const QString&, cvcomm121::SearchResults& out) override {
        out = results;
        return ServerResult::Done;
    }
};

// The console connected to a fake server that lists `Domains` domains, fetched once.
struct Console {
    Console() {
        twtest::installAccountHandlers(server);
        server.withState([](twtest::ServerState& s) {
            s.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("s3cret"));
            for (int i = 0; i < Domains; ++i)
                s.accounts.addDomain(domainOf(i));
        });
        server.start();
        search = std::make_shared<PreparedSearch>();
        app.emplace(server, QStringLiteral("admin"), QStringLiteral("s3cret"), search);
        ready = app->connected() && search->DomainList() == ServerResult::Done &&
                ServerConnection::Current().Server()->Domains()->Count() == Domains;
    }
    twtest::FakeCorvane server;
    std::shared_ptr<PreparedSearch> search;
    std::optional<twbench::BenchConsole> app;
    bool ready = false;
};

void fillToolkit(QTreeView& view) {
    auto* model = new QStandardItemModel(0, 2, &view);
    model->setHorizontalHeaderLabels({QStringLiteral("Domain Name"), QStringLiteral("Total Mailboxes")});
    for (const auto& domain : ServerConnection::Current().Server()->Domains()->NewEnum())
        model->appendRow({new QStandardItem(domain->DomainName()), new QStandardItem(QStringLiteral("-"))});
    model->sort(0);
    view.setModel(model);
    QCoreApplication::processEvents(); // the view lays out and paints once
}

void BM_RefreshList10000_Ratio(benchmark::State& state) {
    Console console;
    if (!console.ready) {
        state.SkipWithError("the fake server's domains could not be fetched");
        return;
    }
    auto* list = new fDomain_List;
    list->resize(800, 600);
    list->show();
    QTreeView view;
    view.resize(800, 600);
    view.show();
    std::vector<double> ratios;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        list->RefreshList(false);
        QCoreApplication::processEvents();
        const double ours = double(clock.nsecsElapsed());
        if (QAbstractItemModel* previous = view.model()) {
            view.setModel(nullptr);
            delete previous;
        }
        clock.start();
        fillToolkit(view);
        const double toolkit = double(clock.nsecsElapsed());
        if (list->ListCount() != Domains || view.model()->rowCount() != Domains)
            state.SkipWithError("rows lost");
        ratios.push_back(ours / toolkit);
    }
    twbench::reportRatios(state, ratios);
    platform::ui::unload(list);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_RefreshList10000_Ratio)->Iterations(7)->Unit(benchmark::kMillisecond);

cvcomm121::SearchResults records(int count) {
    cvcomm121::SearchResults out{cvcomm121::SearchResult{}};
    for (int i = 0; i < count; ++i)
        out.append({QStringLiteral("m%1").arg(i), domainOf(i % Domains), QString(), QStringLiteral("U")});
    return out;
}

void BM_ShowExtra200000_Linear(benchmark::State& state) {
    Console console;
    if (!console.ready) {
        state.SkipWithError("the fake server's domains could not be fetched");
        return;
    }
    modStartup::Preferences->setDisplayExtraDomain(true);
    auto* list = new fDomain_List;
    const cvcomm121::SearchResults small = records(100000), large = records(200000);
    std::vector<double> ratios;
    QElapsedTimer clock;
    for (auto _ : state) {
        // Each count starts from the "0" cells of a refill, untimed.
        console.search->results = {};
        list->RefreshList(false);
        console.search->results = small;
        clock.start();
        list->ShowExtra(QStringLiteral("*"));
        const double once = double(clock.nsecsElapsed());
        console.search->results = {};
        list->RefreshList(false);
        console.search->results = large;
        clock.start();
        list->ShowExtra(QStringLiteral("*"));
        const double twice = double(clock.nsecsElapsed());
        ratios.push_back(twice / once);
    }
    twbench::reportRatios(state, ratios);
    platform::ui::unload(list);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ShowExtra200000_Linear)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
