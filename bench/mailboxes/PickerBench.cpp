// The mailbox picker over a server of 50,000 accounts in 500 domains: a fresh picker's GetList
// from the search's answer (the server's reply is not timed) through the shown tree to Add, and
// its release; then Ctrl+A on the filled tree. The _Ratio run alternates GetList with a plain
// QTreeWidget shown the same size and filled with the same nodes (domains open, check boxes and
// icons), and gives the ratio picker/toolkit (min, median, max). Run on Qt's offscreen platform
// with the names forced to lower case, as by default, over names in mixed case, so that every
// key is folded.
#include "bench/support/BenchSupport.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modStartup.h"
#include "console/mailboxes/fUser_Select.h"
#include "platform/comctl/TreeView.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int Domains = 500;
constexpr int PerDomain = 100;

// The search as the server answers it: a domain's accounts together, the domains in the order
// they were made, not sorted; every tenth account a mailing list.
cvcomm121::SearchResults makeResults() {
    cvcomm121::SearchResults results(1);
    results.reserve(Domains * PerDomain + 1);
    for (int d = 0; d < Domains; ++d) {
        const unsigned scrambled = unsigned(d) * 2654435761u % 1000003u;
        const QString domain = QStringLiteral("Domain%1.example.com").arg(scrambled);
        for (int a = 0; a < PerDomain; ++a)
            results.append({QStringLiteral("User%1").arg((a * 7919) % 1000), domain, QStringLiteral("pw"),
                            a % 10 ? QStringLiteral("U") : QStringLiteral("M")});
    }
    return results;
}

const cvcomm121::SearchResults& results() {
    static const cvcomm121::SearchResults r = makeResults();
    return r;
}

// The server operations with the search answered at once from the prepared results.
class PreparedSearch : public CVCommands {
public:
    ServerResult UserSearch(const QString&, const QString&, cvcomm121::SearchResults& uResults) override {
        uResults = results();
        return ServerResult::Done;
    }
};

// Lets each shown picker paint once, then presses its Add button (or hands it to `drive`).
class PressAdd : public platform::ui::Prompter {
public:
    std::function<void(fUser_Select&)> drive;
    platform::ui::Answer message(const platform::ui::MessageRequest&) override {
        return platform::ui::Answer::OK;
    }
    std::optional<QString> input(const platform::ui::InputRequest&) override { return std::nullopt; }
    std::optional<QString> file(const platform::ui::FileRequest&) override { return std::nullopt; }
    std::optional<platform::ui::FontChoice> font(const platform::ui::FontRequest&) override {
        return std::nullopt;
    }
    QString popup(const platform::ui::PopupRequest&) override { return {}; }
    void modalShown(QWidget* form) override {
        auto* picker = static_cast<fUser_Select*>(form);
        QCoreApplication::processEvents();
        if (drive) drive(*picker);
        picker->cmdAdd()->click();
    }
};

struct Environment {
    Environment() {
        platform::registry::setStoreFile(platform::registry::Root::CurrentUser,
                                         dir.filePath("user.registry"));
        platform::registry::setStoreFile(platform::registry::Root::LocalMachine,
                                         dir.filePath("machine.registry"));
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        ServerConnection::Current().setOperations(std::make_shared<PreparedSearch>());
        previous = platform::ui::setPrompter(&prompter);
    }
    ~Environment() {
        platform::ui::setPrompter(previous);
        ServerConnection::Current().setOperations(nullptr);
        modStartup::Preferences.reset();
    }
    QTemporaryDir dir;
    PressAdd prompter;
    platform::ui::Prompter* previous = nullptr;
};

// One GetList on a fresh picker; false when the tree is not complete.
bool getList(PressAdd& prompter) {
    QPointer<fUser_Select> picker = new fUser_Select;
    QString list;
    int nodes = 0;
    prompter.drive = [&](fUser_Select& w) { nodes = w.tvUsers()->count(); };
    const bool ok =
        picker->GetList(QStringLiteral("Select Mailing List Members"), fUser_Select::Both, list, {});
    delete picker.data();
    return ok && nodes == Domains * (PerDomain + 1);
}

// The toolkit's tree with the same nodes, shown the same size.
void fillToolkit(QTreeWidget& tree) {
    fApp_Icons& icons = fApp_Icons::instance();
    const QIcon domainIcon = icons.imlS16().icon(QStringLiteral("DOMAIN"));
    const QIcon mailbox = icons.imlS16().icon(QStringLiteral("MAILBOX"));
    const QIcon mailingList = icons.imlS16().icon(QStringLiteral("MAILINGLIST"));
    tree.clear();
    QList<QTreeWidgetItem*> top;
    QTreeWidgetItem* domain = nullptr;
    const QString* domainKey = nullptr;
    for (const cvcomm121::SearchResult& r : results()) {
        if (r.Domain.isEmpty()) continue;
        if (!domainKey || *domainKey != r.Domain) {
            domainKey = &r.Domain;
            domain = new QTreeWidgetItem({r.Domain.toLower()});
            domain->setIcon(0, domainIcon);
            domain->setCheckState(0, Qt::Unchecked);
            top << domain;
        }
        auto* account = new QTreeWidgetItem(domain, {r.Mailbox.toLower()});
        account->setIcon(0, r.Type == QLatin1String("U") ? mailbox : mailingList);
        account->setCheckState(0, Qt::Unchecked);
    }
    tree.addTopLevelItems(top);
    tree.expandAll();
    QCoreApplication::processEvents(); // the view lays out and paints once
}

void BM_GetList50000(benchmark::State& state) {
    Environment env;
    results();
    for (auto _ : state)
        if (!getList(env.prompter)) state.SkipWithError("nodes lost");
    state.SetItemsProcessed(state.iterations() * Domains * PerDomain);
}
BENCHMARK(BM_GetList50000)->Unit(benchmark::kMillisecond);

void BM_GetList50000_Ratio(benchmark::State& state) {
    Environment env;
    results();
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(340, 380);
    tree.show();
    std::vector<double> ratios;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const bool ok = getList(env.prompter);
        const double picker = double(clock.nsecsElapsed());
        clock.start();
        fillToolkit(tree);
        const double toolkit = double(clock.nsecsElapsed());
        if (!ok || tree.topLevelItemCount() != Domains) state.SkipWithError("nodes lost");
        ratios.push_back(picker / toolkit);
    }
    twbench::reportRatios(state, ratios);
}
BENCHMARK(BM_GetList50000_Ratio)->Iterations(15)->Unit(benchmark::kMillisecond);

// Ctrl+A on the filled picker: every node ticked.
void BM_CtrlA50000(benchmark::State& state) {
    Environment env;
    results();
    bool ticked = true;
    env.prompter.drive = [&](fUser_Select& w) {
        for (auto _ : state) {
            state.PauseTiming();
            w.tvUsers()->checkAll(false);
            QCoreApplication::processEvents();
            state.ResumeTiming();
            QTest::keyClick(w.tvUsers(), Qt::Key_A, Qt::ControlModifier);
            QCoreApplication::processEvents(); // the tree repaints
            ticked = ticked && w.tvUsers()->node(w.tvUsers()->count() - 1)->checked();
        }
    };
    QPointer<fUser_Select> picker = new fUser_Select;
    QString list;
    picker->GetList(QStringLiteral("Select"), fUser_Select::Both, list, {});
    delete picker.data();
    if (!ticked) state.SkipWithError("not ticked");
}
BENCHMARK(BM_CtrlA50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
