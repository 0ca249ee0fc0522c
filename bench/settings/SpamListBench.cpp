// The blocked networks (spammers.tab) and blocked addresses (spam-address.tab) of 50,000 lines
// each in the settings editor, against the fake server on the loopback address.
//
// _Steps: per round a fresh editor window: the page shown (the file read, the rows filled and
// sorted, drawn once), a click on the second column's header, one New through its dialog, and OK
// (the file written). Each is reported in ms (median of the rounds); the target is under 1 s each.
//
// _Ratio: the in-process part (the file's bytes parsed, the rows filled and sorted in the page's
// list and drawn, the rows serialized back into the file's bytes) against a plain Qt list of the
// same rows (the bytes split with QByteArray::split into a QStandardItemModel behind a shown
// QTreeView, sorted once, joined back), alternating in the same run; the ratio is editor / plain
// (min, median, max; the target is at most 2).
#include "bench/support/BenchConsole.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/NoBoxes.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/ctxIPAddress.h"
#include "console/settings/ActionOptions.h"
#include "console/settings/SettingsForms.h"
#include "console/settings/SettingsListPage.h"
#include "console/settings/SettingsListPages.h"
#include "console/settings/SpamPages.h"
#include "console/settings/fConfig_InputBox.h"
#include "console/settings/fConfig_Main125.h"
#include "console/settings/fConfig_Spammers.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TreeView.h"
#include "platform/ui/Forms.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kLines = 50000;

// Scrambled so that the sort has work to do.
unsigned Scramble(int i) {
    return unsigned(i) * 2654435761u % 1000003u;
}

QByteArray SpammersFile() {
    QByteArray text;
    text.reserve(kLines * 40);
    for (int i = 0; i < kLines; ++i) {
        const unsigned n = Scramble(i);
        const QByteArray address = QByteArray::number(n % 223 + 1) + '.' + QByteArray::number(n / 223 % 256) +
                                   '.' + QByteArray::number(i / 256 % 256) + '.' +
                                   QByteArray::number(i % 256);
        switch (i % 4) {
        case 0:
            text += '"' + address + "/32\"\r\n";
            break;
        case 1:
            text += '"' + address + "/32\"\t\"Code=0\"\r\n";
            break;
        case 2:
            text += '"' + address + "\"\t\"255.255.255.255\"\t\"Code=-" + QByteArray::number(i % 60 + 1) +
                    "\"\r\n";
            break;
        default:
            text += '"' + address + "\"\t\"255.0.255.255\"\r\n";
            break;
        }
    }
    return text;
}

QByteArray AddressesFile() {
    QByteArray text;
    text.reserve(kLines * 32);
    for (int i = 0; i < kLines; ++i)
        text += "\"user" + QByteArray::number(Scramble(i)) + "-" + QByteArray::number(i) + "@spam" +
                QByteArray::number(i % 97) + ".example\"\r\n";
    return text;
}

// The dialogs of New, filled as a user fills them.
class Driver : public twbench::NoBoxes {
public:
    int asks = 0;
    void modalShown(QWidget* form) override {
        ++asks;
        if (auto* spammers = qobject_cast<fConfig_Spammers*>(form)) {
            spammers->ipcAddress()->setIPAddress(QStringLiteral("250.1.2.%1").arg(asks % 256));
            spammers->ipcSubnetMask()->setIPAddress(QStringLiteral("255.255.255.0"));
            spammers->actions()->Choose(1);
            spammers->cmdUpdate()->click();
        } else if (auto* input = qobject_cast<fConfig_InputBox*>(form)) {
            input->txtValue()->setText(QStringLiteral("new%1@added.example").arg(asks));
            input->cmdOK()->click();
        } else {
            form->hide();
        }
    }
};

// The console connected to a fake server holding both files.
struct Console {
    Console() {
        twtest::installAccountHandlers(server);
        const QByteArray spammers = SpammersFile(), addresses = AddressesFile();
        server.withState([&](twtest::ServerState& s) {
            s.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("s3cret"));
            twtest::serverfiles::write(
                s, QStringLiteral("\\server.tab"),
                "\"RootDomain\"\t\"example.com\"\r\n\"PostMaster\"\t\"postmaster@example.com\"\r\n");
            twtest::serverfiles::write(s, QStringLiteral("\\spammers.tab"), spammers);
            twtest::serverfiles::write(s, QStringLiteral("\\spam-address.tab"), addresses);
        });
        server.start();
        app.emplace(server, QStringLiteral("admin"), QStringLiteral("s3cret"),
                    std::make_shared<CCommands125>(), &driver);
        SettingsForms::Register();
        ready = app->connected();
    }
    // Puts the files back as they were before an OK wrote them.
    void Restore(const QString& tag, const QByteArray& bytes) {
        server.withState([&](twtest::ServerState& s) { twtest::serverfiles::write(s, "\\" + tag, bytes); });
    }

    twtest::FakeCorvane server;
    Driver driver;
    std::optional<twbench::BenchConsole> app;
    bool ready = false;
};

struct Target {
    const char* list;
    QByteArray (*file)();
};
const Target kTargets[] = {{"Spammers", SpammersFile}, {"SpamAddress", AddressesFile}};

double Ms(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The window's steps on one list, timed; false when a row went missing.
bool Steps(Console& console, const Target& target, std::vector<double> (&ms)[4]) {
    const SettingsListTraits* traits = SettingsListTable::Find(QLatin1String(target.list));
    auto* window = new fConfig_Main125;
    window->show();
    QApplication::processEvents();
    QElapsedTimer clock;

    clock.start();
    window->tvOptions()->setCurrentItem(window->tvOptions()->node(traits->page));
    QApplication::processEvents();
    ms[0].push_back(Ms(clock));
    SettingsListPage* page = window->Part<SettingsListPages>()->Page(traits->name);
    platform::comctl::ListView* list = page->list();
    const int rows = list->count();

    clock.start();
    emit list->columnClick(list->columnCount() - 1);
    QApplication::processEvents();
    ms[1].push_back(Ms(clock));

    clock.start();
    page->cmdNew()->click();
    QApplication::processEvents();
    ms[2].push_back(Ms(clock));
    const bool added = list->count() == rows + 1;

    const QPointer<fConfig_Main125> alive(window);
    clock.start();
    window->cmdOk()->click();
    QElapsedTimer limit;
    limit.start();
    while (alive && alive->isVisible() && limit.elapsed() < 20000)
        QApplication::processEvents();
    const bool closed = !alive || !alive->isVisible();
    QApplication::processEvents();
    ms[3].push_back(Ms(clock));
    if (alive) platform::ui::unload(alive.data());
    QApplication::processEvents();
    console.Restore(traits->file, target.file());
    std::fprintf(stderr, "%s: %d rows, added %d, closed %d, asks %d\n", target.list, rows, int(added),
                 int(closed), console.driver.asks);
    return rows == kLines && added && closed;
}

void BM_SpamLists50000_Steps(benchmark::State& state) {
    Console console;
    if (!console.ready) {
        state.SkipWithError("the fake server could not be reached");
        return;
    }
    const Target& target = kTargets[state.range(0)];
    std::vector<double> ms[4];
    bool whole = true;
    for (auto _ : state)
        whole = Steps(console, target, ms) && whole;
    if (!whole || console.driver.asked) state.SkipWithError("rows lost or a box shown");
    state.SetLabel(target.list);
    const char* names[] = {"show_ms", "column_click_ms", "new_ms", "ok_ms"};
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] = Median(ms[i]);
}
BENCHMARK(BM_SpamLists50000_Steps)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// The plain program: split, a model behind a shown tree view, one sort, joined back.
qsizetype Plain(QTreeView& view, const QByteArray& bytes) {
    auto* model = new QStandardItemModel(&view);
    const QList<QByteArray> lines = bytes.split('\n');
    model->setColumnCount(3);
    model->setRowCount(int(lines.size()));
    int row = 0;
    for (const QByteArray& line : lines) {
        const QByteArray record = line.endsWith('\r') ? line.chopped(1) : line;
        if (record.isEmpty()) continue;
        int column = 0;
        for (const QByteArray& field : record.split('\t')) {
            const QByteArray bare = field.size() >= 2 ? field.mid(1, field.size() - 2) : field;
            model->setItem(row, column++, new QStandardItem(QString::fromLatin1(bare)));
        }
        ++row;
    }
    model->setRowCount(row);
    model->sort(0);
    QAbstractItemModel* previous = view.model();
    view.setModel(model);
    delete previous;
    QApplication::processEvents(); // the view lays out and paints once
    QList<QByteArray> out;
    out.reserve(row);
    for (int r = 0; r < row; ++r) {
        QByteArray line;
        for (int c = 0; c < 3; ++c) {
            const QStandardItem* item = model->item(r, c);
            if (!item) break;
            if (c) line += '\t';
            line += '"' + item->text().toLatin1() + '"';
        }
        out << line;
    }
    return out.join("\r\n").size();
}

// The editor's part: parse, fill and sort in the shown page's list, serialize.
qsizetype Ours(SpamPages& spam, SettingsListPage& page, const QByteArray& bytes, bool networks) {
    page.list()->clear();
    ServerTable table = ServerTable::ParseBytes(bytes);
    if (networks)
        spam.ReadNetworks(page, table);
    else
        spam.ReadAddresses(page, table);
    QApplication::processEvents(); // the list lays out and paints once
    return table.WriteBytes(networks ? spam.NetworkRows(page) : spam.AddressRows(page)).size();
}

void BM_SpamLists50000_Ratio(benchmark::State& state) {
    Console console;
    if (!console.ready) {
        state.SkipWithError("the fake server could not be reached");
        return;
    }
    const Target& target = kTargets[state.range(0)];
    const bool networks = state.range(0) == 0;
    const SettingsListTraits* traits = SettingsListTable::Find(QLatin1String(target.list));
    const QByteArray bytes = target.file();
    auto* window = new fConfig_Main125;
    window->show();
    window->tvOptions()->setCurrentItem(window->tvOptions()->node(traits->page));
    QApplication::processEvents();
    SettingsListPage* page = window->Part<SettingsListPages>()->Page(traits->name);
    SpamPages& spam = *window->Part<SpamPages>();
    QTreeView plain;
    plain.setUniformRowHeights(true); // as the console's list view has it
    plain.resize(480, 560);
    plain.show();
    std::vector<double> ratios;
    qsizetype ourSize = 0, plainSize = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        ourSize = Ours(spam, *page, bytes, networks);
        const double ours = double(clock.nsecsElapsed());
        clock.start();
        plainSize = Plain(plain, bytes);
        ratios.push_back(ours / double(clock.nsecsElapsed()));
    }
    if (page->list()->count() != kLines || ourSize < bytes.size() * 3 / 4 || plainSize < bytes.size() * 3 / 4)
        state.SkipWithError("rows lost");
    state.SetLabel(target.list);
    twbench::reportRatios(state, ratios);
    window->hide();
    platform::ui::unload(window);
    QApplication::processEvents();
}
BENCHMARK(BM_SpamLists50000_Ratio)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
