// The refresh tick runs ten times a second for the whole life of the main window. Idle (no
// change of size, the navigation selection already right) it sets only the Properties button
// from the current list's selection, so a list of 50,000 rows should cost it no more than about
// 1.5 times a list of 10. Run on Qt's offscreen platform with the window shown.
#include "bench/support/BenchSupport.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "console/shell/fApp_Parent.h"
#include "platform/comctl/ListView.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormFactory.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A domain list of `rows` rows, none selected, as the current view.
class DomainList : public platform::ui::Form, public IViewWindow {
public:
    explicit DomainList(int rows) {
        setObjectName(QStringLiteral("fDomain_List"));
        list = new platform::comctl::ListView(this);
        list->setObjectName(QStringLiteral("lvDomains"));
        list->addColumn(QStringLiteral("Domain"));
        list->setRedraw(false);
        for (int i = 0; i < rows; ++i)
            list->addItem(QStringLiteral("K%1").arg(i), QStringLiteral("domain%1.example.com").arg(i));
        list->setRedraw(true);
    }
    platform::comctl::ListView* List() const override { return list; }
    platform::comctl::ListView* list;
};

void IdleRefreshTick(benchmark::State& state) {
    QTemporaryDir dir;
    using platform::registry::Root;
    platform::registry::setStoreFile(Root::CurrentUser, dir.filePath(QStringLiteral("user.registry")));
    platform::registry::setStoreFile(Root::LocalMachine, dir.filePath(QStringLiteral("machine.registry")));
    const int rows = int(state.range(0));
    platform::ui::registerFormCreator(QStringLiteral("fDomain_List"),
                                      [rows] { return new DomainList(rows); });
    ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
    Configuration config([] { return false; });
    auto window = std::make_unique<fApp_Parent>();
    window->Load(&config);
    window->show();
    window->tmrRefresh().stop();
    window->tmrConnection().stop();
    window->setStatusBarText(ServerConnection::Current().IdleText());
    window->ShowView(QStringLiteral("DOMAINS"));
    window->RefreshTick(); // the layout and selection settle

    for (auto _ : state)
        window->RefreshTick();
    state.SetLabel(window->CurrentWindow().toStdString());

    window.reset();
    platform::ui::registerFormCreator(QStringLiteral("fDomain_List"), {});
    modStartup::MainWindow = {};
    platform::registry::setStoreFile(Root::CurrentUser, QString());
    platform::registry::setStoreFile(Root::LocalMachine, QString());
}

} // namespace

BENCHMARK(IdleRefreshTick)->Arg(10)->Arg(50000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
