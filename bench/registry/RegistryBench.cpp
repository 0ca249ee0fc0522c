// Saving the console's preferences (every value of the user's and, as an administrator, of the
// machine-wide section) against saving one value, each into a store file on disk with the lock,
// the re-read and the synced replace that every change of the store costs. The preferences
// should cost no more than about three single values.
#include "console/foundation/Configuration.h"
#include "console/foundation/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace reg = platform::registry;

namespace {

// Both stores in a folder of their own, already holding the saved preferences.
class Stores {
public:
    Stores() {
        reg::setStoreFile(reg::Root::CurrentUser, dir_.filePath(QStringLiteral("user.registry")));
        reg::setStoreFile(reg::Root::LocalMachine, dir_.filePath(QStringLiteral("machine.registry")));
        config_.Save();
    }
    ~Stores() {
        reg::setStoreFile(reg::Root::CurrentUser, QString());
        reg::setStoreFile(reg::Root::LocalMachine, QString());
    }
    Configuration& config() { return config_; }

private:
    QTemporaryDir dir_;
    Configuration config_{[] { return true; }};
};

void BM_SaveOneValue(benchmark::State& state) {
    Stores stores;
    Registry registry;
    registry.setClassKey(Registry::HKEY_CURRENT_USER);
    registry.setSectionKey(QStringLiteral("SOFTWARE\\Varnholt\\Tarnwick"));
    registry.setValueKey(QStringLiteral("NavbarWidth"));
    registry.setValueType(Registry::REG_DWORD);
    qint32 width = 2000;
    for (auto _ : state)
        registry.setValue(QVariant(width++ % 4000 + 2000));
}
BENCHMARK(BM_SaveOneValue)->Unit(benchmark::kMicrosecond);

void BM_SavePreferences(benchmark::State& state) {
    Stores stores;
    qint32 width = 2000;
    for (auto _ : state) {
        stores.config().setNavbarWidth(width++ % 4000 + 2000);
        stores.config().Save();
    }
}
BENCHMARK(BM_SavePreferences)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
