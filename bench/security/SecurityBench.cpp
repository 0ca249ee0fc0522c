// Every row of every list asks whether it is hidden, so a list of 100,000 names with 1,000
// filters should cost no more than about twice the same list with one filter.
#include "console/foundation/Security.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// A locked security holding `filters` domain filters, none of which matches a listed name.
class LockedSecurity : public Security {
public:
    explicit LockedSecurity(int filters) {
        for (int i = 0; i < filters; ++i)
            Add(QStringLiteral("Hidden%1.example.com").arg(i), SecurityKey::Domain);
        mode_ = Locked;
    }
};

QStringList listedNames() {
    QStringList names;
    for (int i = 0; i < 100000; ++i)
        names << QStringLiteral("{%1}.mail.example.org").arg(i);
    return names;
}

void IsBannedOverAList(benchmark::State& state) {
    const LockedSecurity security(int(state.range(0)));
    static const QStringList names = listedNames();
    for (auto _ : state) {
        int hidden = 0;
        for (const QString& name : names)
            hidden += security.IsBanned(name, SecurityKey::Domain) ? 1 : 0;
        benchmark::DoNotOptimize(hidden);
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}

} // namespace

BENCHMARK(IsBannedOverAList)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
