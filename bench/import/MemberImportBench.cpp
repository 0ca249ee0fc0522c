// The member import at 100,000 members.
//
// BM_ImportTab100000_Ratio: "Import.Tab" on a member file of 100,000 lines fills the shown
// wizard's candidate list (rows, keys, one sort, one paint) against a plain parse of the same
// file (QFile lines decoded and cut into their two fields), alternating in the same run; the
// ratio is task / plain (target at most 12), tab_ms the task's median time (target under 2 s)
// and progress_updates the bar's changes in one run (at most 101).
//
// BM_MarkAndRemove100000: the check page's marking of 100,000 candidates against a target list
// of 100,000 members the console holds (half of the candidates are members), and Remove
// Existing Members after it; mark_ms and remove_ms are the median times (targets under 1 s).
// Run on Qt's offscreen platform; the marking's list is fetched once from the fake server on the
// loopback address.
#include "PlainParse.h"
#include "bench/support/BenchConsole.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/NoBoxes.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/modStartup.h"
#include "console/import/MemberImportTasks.h"
#include "console/import/fImport_MLUsers.h"
#include "console/shell/fApp_LongProcess.h"
#include "platform/codepage/CodePage.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace {

constexpr int kLines = 100000;
const QString kDomain = QStringLiteral("big.example.com");
const QString kList = QStringLiteral("biglist");

// Distinct addresses in scrambled order, so that the sort has work to do.
QString address(int i) {
    return QStringLiteral("m%1@x.com").arg(unsigned(i) * 7919u % unsigned(kLines));
}

QString writeMemberFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("mlusers.tab"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    const char* codes[] = {"R", "RW", "RA"};
    QByteArray bytes;
    for (int i = 0; i < kLines; ++i)
        bytes += address(i).toLatin1() + '\t' + codes[i % 3] + "\r\n";
    f.write(bytes);
    return path;
}

// The wizard, once shown, runs the measurement and closes.
class Driver : public twbench::NoBoxes {
public:
    std::function<void(QWidget*)> whileShown;
    void modalShown(QWidget* form) override {
        if (whileShown) whileShown(form);
        form->hide();
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The wizard shown on its check page, as the task fills it.
void showCheckPage(fImport_MLUsers& wizard) {
    wizard.resize(600, 470);
    wizard.show();
    wizard.findChild<QStackedWidget*>(QStringLiteral("pages"))->setCurrentIndex(5);
    QApplication::processEvents();
}

void BM_ImportTab100000_Ratio(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeMemberFile(dir);
    twbench::NoBoxes boxes;
    platform::ui::Prompter* previous = platform::ui::setPrompter(&boxes);
    auto* wizard = new fImport_MLUsers;
    showCheckPage(*wizard);
    std::vector<double> ratios, times;
    int updates = 0;
    int rows = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        auto* window = new fApp_LongProcess;
        window->setRefForm(wizard);
        int changes = 0;
        QObject::connect(window->pgbProgress(), &QProgressBar::valueChanged, [&](int) { ++changes; });
        clock.start();
        const bool read =
            MemberImportTasks::TaskImportTab(*window, QStringLiteral("XX,") + path) == ServerResult::Done;
        QApplication::processEvents(); // the list lays out and paints once
        const double ours = double(clock.nsecsElapsed());
        delete window;
        clock.start();
        const qsizetype fields = importbench::plainParse(path, QLatin1Char('\t'));
        const double plain = double(clock.nsecsElapsed());
        if (!read || fields != 2 * kLines) state.SkipWithError("the file was not read");
        ratios.push_back(ours / plain);
        times.push_back(ours / 1e6);
        updates = std::max(updates, changes);
        rows = wizard->lvMLUsers()->count();
    }
    if (rows != kLines || boxes.asked) state.SkipWithError("rows lost");
    twbench::reportRatios(state, ratios);
    state.counters["tab_ms"] = median(times);
    state.counters["progress_updates"] = updates;
    delete wizard;
    platform::ui::setPrompter(previous);
    QApplication::processEvents();
}
BENCHMARK(BM_ImportTab100000_Ratio)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MarkAndRemove100000(benchmark::State& state) {
    twtest::FakeCorvane server;
    twtest::installAccountHandlers(server);
    server.withState([](twtest::ServerState& s) {
        s.controlAccounts.insert(QStringLiteral("admin"), QStringLiteral("s3cret"));
        auto& list = s.accounts.addMailbox(kDomain, kList, QStringLiteral("pw"), QStringLiteral("M"));
        list.members.reserve(kLines);
        // Every other candidate is a member already.
        for (int i = 0; i < kLines; ++i)
            list.members.append(
                {i % 2 == 0 ? address(i) : QStringLiteral("n%1@y.com").arg(i), QStringLiteral("R")});
    });
    server.start();
    Driver driver;
    auto commands = std::make_shared<CCommands125>();
    twbench::BenchConsole console(server, QStringLiteral("admin"), QStringLiteral("s3cret"), commands,
                                  &driver);
    if (!console.connected() || commands->DomainList() != ServerResult::Done ||
        commands->UserList(kDomain) != ServerResult::Done ||
        commands->MLUserList(kDomain, kList) != ServerResult::Done) {
        state.SkipWithError("the fake server's list could not be fetched");
        return;
    }
    std::vector<double> marks, removals;
    int kept = 0;
    driver.whileShown = [&](QWidget* form) {
        auto& wizard = *static_cast<fImport_MLUsers*>(form);
        showCheckPage(wizard);
        QElapsedTimer clock;
        for (auto _ : state) {
            state.PauseTiming();
            platform::comctl::ListView& list = *wizard.lvMLUsers();
            list.setRedraw(false);
            list.clear();
            for (int i = 0; i < kLines; ++i)
                list.addItem(address(i), address(i))->setText(1, QStringLiteral("R"));
            list.sort();
            list.setRedraw(true);
            QApplication::processEvents();
            state.ResumeTiming();
            clock.start();
            wizard.MarkExistingMembers();
            QApplication::processEvents();
            marks.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.start();
            wizard.RemoveExistingMembers(false);
            QApplication::processEvents();
            removals.push_back(double(clock.nsecsElapsed()) / 1e6);
            kept = list.count();
        }
    };
    auto* wizard = new fImport_MLUsers;
    wizard->ImportUsers(kList, kDomain);
    if (kept != kLines / 2 || driver.asked) state.SkipWithError("wrong rows kept");
    state.counters["mark_ms"] = median(marks);
    state.counters["remove_ms"] = median(removals);
    delete wizard;
    QApplication::processEvents();
}
BENCHMARK(BM_MarkAndRemove100000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
