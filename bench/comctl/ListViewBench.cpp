// Filling and sorting a list of 50,000 rows, the way the views fill their lists: redrawing
// held, rows added one by one with two sub-items, one sort, redrawing released; then the
// column clicks that re-sort it. Run on Qt's offscreen platform with the list shown. The
// _Ratio run alternates that fill with a QStandardItemModel in a QTreeView filled with the same
// rows and sorted the same way, and gives the ratio list/toolkit (min, median, max).
#include "bench/support/BenchSupport.h"
#include "platform/comctl/ListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using platform::comctl::ListStyle;
using platform::comctl::ListView;
using platform::comctl::SortOrder;
using platform::comctl::SortType;

namespace {

constexpr int Rows = 50000;

QString nameOf(int i) {
    // Scrambled so that the sort has work to do.
    const unsigned v = unsigned(i) * 2654435761u;
    return QStringLiteral("mailbox%1").arg(v % 1000003u);
}

void setUp(ListView& lv) {
    lv.setListStyle(ListStyle::Details);
    lv.addColumn("Mailbox", 3000)->setSortOrder(SortOrder::Ascending);
    lv.addColumn("Type", 1440);
    lv.addColumn("Size", 1440)->setSortType(SortType::Number);
    lv.resize(800, 600);
    lv.show();
}

void fill(ListView& lv, bool hold = true) {
    lv.setRedraw(!hold);
    lv.clear();
    for (int i = 0; i < Rows; ++i) {
        auto* it = lv.addItem(QStringLiteral("k%1").arg(i), nameOf(i), 0, 0);
        it->setText(1, i % 7 ? QStringLiteral("Standard Mailbox") : QStringLiteral("Mailing List"));
        it->setText(2, QString::number((i * 7919) % 100000));
    }
    lv.sort();
    lv.setRedraw(true);
    QCoreApplication::processEvents(); // the view lays out and paints once
}

void BM_Fill50000AndSort(benchmark::State& state) {
    ListView lv;
    setUp(lv);
    for (auto _ : state) {
        fill(lv);
        benchmark::DoNotOptimize(lv.count());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_Fill50000AndSort)->Unit(benchmark::kMillisecond);

// The same fill without holding the redrawing: every row is announced to the view by itself.
void BM_Fill50000AndSortUnheld(benchmark::State& state) {
    ListView lv;
    setUp(lv);
    for (auto _ : state) {
        fill(lv, false);
        benchmark::DoNotOptimize(lv.count());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_Fill50000AndSortUnheld)->Unit(benchmark::kMillisecond);

// The toolkit's own model and view, shown the same size, filled with the same rows.
void fillToolkit(QTreeView& view) {
    auto* model = new QStandardItemModel(0, 3, &view);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Mailbox"), QStringLiteral("Type"), QStringLiteral("Size")});
    for (int i = 0; i < Rows; ++i) {
        auto* size = new QStandardItem;
        size->setData((i * 7919) % 100000, Qt::DisplayRole);
        model->appendRow(
            {new QStandardItem(nameOf(i)),
             new QStandardItem(i % 7 ? QStringLiteral("Standard Mailbox") : QStringLiteral("Mailing List")),
             size});
    }
    model->sort(0);
    view.setModel(model);
    QCoreApplication::processEvents(); // the view lays out and paints once
}

void BM_Fill50000AndSort_Ratio(benchmark::State& state) {
    ListView lv;
    setUp(lv);
    QTreeView view;
    view.resize(800, 600);
    view.show();
    std::vector<double> ratios;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        fill(lv);
        const double list = double(clock.nsecsElapsed());
        // The list empties itself inside its fill; the toolkit's last model goes untimed.
        if (QAbstractItemModel* previous = view.model()) {
            view.setModel(nullptr);
            delete previous;
        }
        clock.start();
        fillToolkit(view);
        const double toolkit = double(clock.nsecsElapsed());
        if (lv.count() != Rows || view.model()->rowCount() != Rows) state.SkipWithError("rows lost");
        ratios.push_back(list / toolkit);
    }
    twbench::reportRatios(state, ratios);
}
BENCHMARK(BM_Fill50000AndSort_Ratio)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_ColumnClickSort50000(benchmark::State& state) {
    ListView lv;
    setUp(lv);
    fill(lv);
    int col = 0;
    for (auto _ : state) {
        lv.toggleSort(col);
        QCoreApplication::processEvents();
        col = (col + 1) % 3;
    }
}
BENCHMARK(BM_ColumnClickSort50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return twbench::runGuiBenchmarks(argc, argv);
}
