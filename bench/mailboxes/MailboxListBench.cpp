// One domain of 50,000 mailboxes in the mailbox list view and the mailbox search view.
//
// Every figure comes from one run that measures each side in turn, round after round, and
// reports medians:
//   plain_ms        a plain Qt list of the same five columns: a QStandardItemModel filled from
//                   the held mailboxes, sorted once, then shown by a QTreeView (uniform row
//                   heights, as the console's list view has them)
//   refresh_ms      fUser_List::RefreshList(false): the rows from the held collections
//   fetch_ms        the library's own fetch of the domain's two lists (no view)
//   refresh_all_ms  fUser_List::RefreshList(true): both lists fetched, then the rows
//   search_fetch_ms the library's own "*@*" search (no view)
//   search_ms       fUser_Search's "*@*" search, end to end
// and the ratios the targets are stated in: refresh_ratio = refresh / plain (at most 1.5),
// refresh_all_budget = refresh_all / (fetch + 1.5 plain) and search_budget = search /
// (search_fetch + 1.5 plain) (each at most 1). *_peak_bytes is the heap use above the start
// during one run of that side. The fake server runs in this process on a thread of its own.
#include "PeakMemory.h"
#include "bench/support/BenchConsole.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/NoBoxes.h"

#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "console/mailboxes/fUser_List.h"
#include "console/mailboxes/fUser_Search.h"
#include "platform/com/ComponentLoader.h"
#include "platform/comctl/ListView.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Prompter.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kMailboxes = 50000;
const QString kDomain = QStringLiteral("big.example.com");

// The console connected to a fake server holding the one big domain.
struct Console {
    Console() {
        twtest::installAccountHandlers(server);
        server.withState([](twtest::ServerState& s) {
            s.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("secret"));
            auto& d = s.accounts.addDomain(kDomain);
            d.mailboxes.reserve(kMailboxes);
            for (int i = 0; i < kMailboxes; ++i)
                d.mailboxes.append({QStringLiteral("user%1x").arg((i * 7919) % kMailboxes),
                                    QStringLiteral("pw%1").arg(i),
                                    QString(i % 10 ? QStringLiteral("U") : QStringLiteral("M"))});
            twtest::serverfiles::makeFolder(s, QStringLiteral("\\cmdaliases\\") + kDomain);
        });
        server.start();
        app.emplace(server, QStringLiteral("admin"), QStringLiteral("secret"),
                    std::make_shared<CCommands125>(), &boxes);
        ok = app->connected() && ServerConnection::Current().Operations()->DomainList() == ServerResult::Done;
        if (!ok)
            std::fprintf(stderr, "connect: %s\n",
                         qPrintable(ServerConnection::Current().Server()->Response()));
    }
    std::shared_ptr<cvcomm121::IDomain> domain() const {
        return ServerConnection::Current().Server()->Domains()->Item(kDomain);
    }

    twtest::FakeCorvane server;
    twbench::NoBoxes boxes;
    std::optional<twbench::BenchConsole> app;
    bool ok = false;
};

// The plain Qt list: the same five columns from the same held mailboxes, sorted once, shown.
void PlainFill(QTreeView& view, const cvcomm121::IDomain& domain) {
    auto* model = new QStandardItemModel(0, 5, &view);
    model->setHorizontalHeaderLabels({QStringLiteral("Mailbox"), QStringLiteral("Full Name"),
                                      QStringLiteral("Mailbox Size"), QStringLiteral("Password"),
                                      QStringLiteral("Account Type")});
    const auto users = domain.Users()->NewEnum();
    model->setRowCount(int(users.size()));
    int row = 0;
    for (const auto& user : users) {
        const bool mailbox = user->UserType() == QLatin1String("U");
        model->setItem(row, 0, new QStandardItem(user->UserName().toLower()));
        model->setItem(row, 1, new QStandardItem(QString()));
        model->setItem(row, 2, new QStandardItem(QString()));
        model->setItem(row, 3, new QStandardItem(user->Password()));
        model->setItem(
            row, 4,
            new QStandardItem(mailbox ? QStringLiteral("Standard Mailbox") : QStringLiteral("Mailing List")));
        ++row;
    }
    model->sort(0);
    view.setModel(model);
    QApplication::processEvents();
}

// The plain list's last model gone, outside the timing: the model takes seconds to free 250,000
// items, which is no part of filling a list.
void PlainClear(QTreeView& view) {
    QAbstractItemModel* old = view.model();
    view.setModel(nullptr);
    delete old;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double TimeMs(const std::function<void()>& run) {
    QElapsedTimer clock;
    clock.start();
    run();
    return double(clock.nsecsElapsed()) / 1e6;
}

double PeakBytes(const std::function<void()>& run) {
    peakmemory::Start();
    run();
    return double(peakmemory::Stop());
}

void BM_MailboxList50k(benchmark::State& state) {
    Console console;
    if (!console.ok) {
        state.SkipWithError("cannot connect to the fake server");
        return;
    }
    QTreeView plainView;
    // As the console's list view sets it: without it every row's height is asked on each layout.
    plainView.setUniformRowHeights(true);
    plainView.resize(800, 600);
    plainView.show();
    fUser_List list;
    list.resize(800, 600);
    list.show();
    list.setDomain(kDomain);
    fUser_Search search;
    search.resize(800, 600);
    search.show();
    search.setSearchText(QStringLiteral("*@*"));

    const auto refresh = [&] {
        list.RefreshList(false);
        QApplication::processEvents();
    };
    const auto refreshAll = [&] {
        list.RefreshList(true);
        QApplication::processEvents();
    };
    const auto fetch = [&] {
        console.domain()->Users()->RefreshList();
        console.domain()->CmdAliases()->RefreshList();
    };
    const auto searchFetch = [&] {
        cvcomm121::SearchResults results;
        QString user = QStringLiteral("*"), domain = QStringLiteral("*");
        ServerConnection::Current().Server()->UserSearch()->Search(user, domain, results);
    };
    const auto searchAll = [&] {
        search.RefreshList();
        QApplication::processEvents();
    };
    refreshAll(); // the collections held from here on
    std::vector<double> plain, mine, fetched, all, searchFetched, searched;
    for (auto _ : state) {
        PlainClear(plainView);
        plain.push_back(TimeMs([&] { PlainFill(plainView, *console.domain()); }));
        mine.push_back(TimeMs(refresh));
        fetched.push_back(TimeMs(fetch));
        all.push_back(TimeMs(refreshAll));
        searchFetched.push_back(TimeMs(searchFetch));
        searched.push_back(TimeMs(searchAll));
    }
    if (list.ListCount() != kMailboxes || search.ListCount() != kMailboxes || console.boxes.asked)
        state.SkipWithError("the lists were not filled whole");

    const double p = Median(plain), r = Median(mine), f = Median(fetched), a = Median(all),
                 sf = Median(searchFetched), s = Median(searched);
    state.counters["plain_ms"] = p;
    state.counters["refresh_ms"] = r;
    state.counters["fetch_ms"] = f;
    state.counters["refresh_all_ms"] = a;
    state.counters["search_fetch_ms"] = sf;
    state.counters["search_ms"] = s;
    state.counters["refresh_ratio"] = r / p;
    state.counters["refresh_all_budget"] = a / (f + 1.5 * p);
    state.counters["search_budget"] = s / (sf + 1.5 * p);
    PlainClear(plainView);
    state.counters["plain_peak_bytes"] = PeakBytes([&] { PlainFill(plainView, *console.domain()); });
    state.counters["refresh_peak_bytes"] = PeakBytes(refresh);
    state.counters["refresh_all_peak_bytes"] = PeakBytes(refreshAll);
    state.counters["search_peak_bytes"] = PeakBytes(searchAll);
}

} // namespace

BENCHMARK(BM_MailboxList50k)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
