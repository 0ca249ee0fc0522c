// The frozen queue's windows with much data.
//
// BM_RefreshList50000_Ratio: fFroz_List.RefreshList over 50,000 messages held by the control
// client library (the server operations answer the fetch at once, and the long-task window runs
// its task as soon as it shows, so the view's own filling is what is timed) against the toolkit's
// model and tree view with the same four columns, filled before the view shows them and sorted
// once, alternating in the same run; the ratio is view/toolkit (min, median, max).
//
// BM_ParseWhileResponsive: a 20 MB message (five 3 MB Base64 attachments and 2 MB of
// quoted-printable text) fetched from the fake server program through the details window's
// Download (inside the long-task window) and parsed there; max_gap_ms is the longest time
// between two ticks of a 10 ms timer from the end of the fetch until the headers are listed,
// fetch_ms how long the fetch took.
#include "ServerProgram.h"
#include "bench/support/BenchConsole.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/NoBoxes.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "console/frozen/FrozenForms.h"
#include "console/frozen/fFroz_List.h"
#include "console/frozen/fFroz_MessageInfo.h"
#include "console/shell/fApp_LongProcess.h"
#include "cvcomm121/cvcomm121.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "tests/support/fakeserver/FakeCorvane.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"
#include "tests/support/fakeserver/ServerState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <vector>

namespace {

constexpr int Messages = 50000;

// The long-task window runs its task at once instead of after its start timer; the details
// window's Download runs as soon as it shows, then Close.
class Driver : public twbench::NoBoxes {
public:
    std::function<void(QWidget*)> onDetails;
    std::function<void()> afterTask;
    void modalShown(QWidget* form) override {
        if (auto* task = qobject_cast<fApp_LongProcess*>(form)) {
            task->tmrProcess_Timer();
            if (afterTask) afterTask();
        } else if (form->objectName() == QLatin1String("fFroz_MessageInfo") && onDetails)
            onDetails(form);
    }
};

// The fetch is answered from the collection filled once.
class Prefetched : public CCommands125 {
public:
    ServerResult FrozGetList() override { return ServerResult::Done; }
};

// A FROZLIST reply of `count` messages, scrambled so that the sort has work to do.
QByteArray listReply(int count) {
    QByteArray reply = "+00000 OK\r\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(qulonglong(unsigned(i) * 2654435761u % 1000003u));
        reply += "\"msg" + n + "\"\t\"0\"\t\"" + QByteArray::number(i % 16) + "\"\t\"<s" + n +
                 "@b.org>\"\t\"<joe@a.com>\"\t\"2024-01-01 10:00:00\"\t\"1200\"\t\"1\"\t\"froz\"\r\n";
    }
    return reply + ".\r\n";
}

void fillToolkit(QTreeView& view) {
    auto* model = new QStandardItemModel(0, 4, &view);
    model->setHorizontalHeaderLabels({QStringLiteral("Message ID"), QStringLiteral("From"),
                                      QStringLiteral("To"), QStringLiteral("Time / Date Stamp")});
    for (const auto& m : ServerConnection::Current().Server()->FrozList()->NewEnum())
        model->appendRow({new QStandardItem(m->MessageFile()), new QStandardItem(m->From()),
                          new QStandardItem(m->ToUser()), new QStandardItem(m->TimeDate())});
    model->sort(0);
    view.setModel(model);
    QCoreApplication::processEvents();
}

void BM_RefreshList50000_Ratio(benchmark::State& state) {
    twtest::FakeCorvane server;
    twtest::installServerObjectHandlers(server);
    server.withState([](twtest::ServerState& s) { s.controlAccounts.insert("admin", "s3cret"); });
    server.start();
    server.scriptReply("FROZLIST", twtest::Reply::text(listReply(Messages)));
    Driver driver;
    auto commands = std::make_shared<Prefetched>();
    twbench::BenchConsole console(server, "admin", "s3cret", commands, &driver);
    if (!console.connected() || commands->CCommands125::FrozGetList() != ServerResult::Done ||
        ServerConnection::Current().Server()->FrozList()->Count() != Messages) {
        state.SkipWithError("the frozen messages could not be fetched");
        return;
    }
    auto* list = new fFroz_List;
    list->resize(800, 600);
    list->show();
    QTreeView view;
    view.resize(800, 600);
    view.show();
    std::vector<double> ratios;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        list->RefreshList();
        QCoreApplication::processEvents();
        const double ours = double(clock.nsecsElapsed());
        if (QAbstractItemModel* previous = view.model()) {
            view.setModel(nullptr);
            delete previous;
        }
        clock.start();
        fillToolkit(view);
        const double toolkit = double(clock.nsecsElapsed());
        if (list->ListCount() != Messages || view.model()->rowCount() != Messages)
            state.SkipWithError("rows lost");
        ratios.push_back(ours / toolkit);
    }
    twbench::reportRatios(state, ratios);
    if (driver.asked) state.SkipWithError("a box was shown");
    platform::ui::unload(list);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_RefreshList50000_Ratio)->Iterations(5)->Unit(benchmark::kMillisecond);

// The 20 MB message: five 3 MB Base64 attachments and a 2 MB quoted-printable text part.
QByteArray bigMessage() {
    QByteArray m = "From: a@b.org\r\nTo: joe@a.com\r\nSubject: big\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\n"
                   "Content-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n";
    const QByteArray qpLine =
        "Caf=C3=A9 au lait, s'il vous pla=C3=AEt =3D tr=C3=A8s bien, merci beaucoup=\r\n";
    while (m.size() < 2 * 1024 * 1024)
        m += qpLine;
    m += "end\r\n";
    QByteArray data(3 * 1024 * 1024 / 4 * 3, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 131) ^ (i >> 7));
    const QByteArray encoded = data.toBase64();
    for (int f = 0; f < 5; ++f) {
        m += "--B\r\nContent-Type: application/octet-stream; name=\"file" + QByteArray::number(f) +
             ".bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        for (qsizetype at = 0; at < encoded.size(); at += 76)
            m += encoded.mid(at, 76) + "\r\n";
    }
    return m + "--B--\r\n";
}

void BM_ParseWhileResponsive(benchmark::State& state) {
    ServerProgram program({"0", "0", "big", "a@b.org", "joe@a.com", bigMessage(), "tried\r\n"},
                          {QStringLiteral("--account"), QStringLiteral("admin:s3cret")});
    if (!program.ok()) {
        state.SkipWithError("cannot start the fake server program");
        return;
    }
    Driver driver;
    QTemporaryDir registry;
    auto root = platform::com::CreateObjectAs<cvcomm121::IZARivovi>(QStringLiteral("cvcomm121.ZARivovi"));
    root->Address(twtest::FakeCorvane::address());
    root->Port(program.port());
    root->UserName("admin");
    root->Password("s3cret");
    root->KeepAlive(false);
    root->Connect();
    platform::ui::Prompter* previous = platform::ui::setPrompter(&driver);
    ServerConnection::Current().setServer(root);
    ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
    ServerConnection::Current().ShowIdle();
    ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
    if (root->PortStatus() != 7 ||
        ServerConnection::Current().Operations()->FrozGetList() != ServerResult::Done) {
        state.SkipWithError("the frozen message could not be listed");
        platform::ui::setPrompter(previous);
        return;
    }
    double worst = 0;
    double fetch = 0;
    int headers = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        double gap = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            gap = std::max(gap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer fetchClock;
        driver.afterTask = [&] {
            fetch = std::max(fetch, double(fetchClock.nsecsElapsed()) / 1e6);
            sinceTick.start();
            ticker.start();
        };
        driver.onDetails = [&](QWidget* form) {
            auto* details = static_cast<fFroz_MessageInfo*>(form);
            fetchClock.start();
            details->cmdDownload_Click();
            ticker.stop();
            headers = details->lvHeaders()->count();
            details->cmdClose_Click();
        };
        auto* details = new fFroz_MessageInfo;
        details->ViewMessage(QStringLiteral("big"));
        platform::ui::unload(details);
        QCoreApplication::processEvents();
        worst = std::max(worst, gap);
    }
    state.counters["max_gap_ms"] = worst;
    state.counters["fetch_ms"] = fetch;
    if (headers < 5) state.SkipWithError("the message was not parsed");
    if (driver.asked) state.SkipWithError("a box was shown");
    platform::ui::setPrompter(previous);
    root->Disconnect();
    ServerConnection::Current().setServer(nullptr);
    ServerConnection::Current().setOperations(nullptr);
}
BENCHMARK(BM_ParseWhileResponsive)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    FrozenForms::Register();
    platform::ui::registerFormCreator(QStringLiteral("fApp_LongProcess"),
                                      [] { return new fApp_LongProcess; });
    return twbench::runGuiBenchmarks(argc, argv);
}
