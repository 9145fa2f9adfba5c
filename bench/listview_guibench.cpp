#include "listview/resultcolumns.h"
#include "listview/sizecolumnorder.h"
#include "listview/widgets/kellistview.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

// Rows shaped like a search result: every cell filled as the search fills it.
std::vector<quarrix::ResultRow> MakeRows(int count)
{
    std::mt19937 random(7);
    const QString stems[] = {u"main"_s, u"Widget"_s, u"parser"_s, u"README"_s, u"config"_s};
    const QString exts[] = {u".cpp"_s, u".h"_s, u".txt"_s, u".md"_s};
    const QLocale locale = QLocale::system();
    std::vector<quarrix::ResultRow> rows(static_cast<std::size_t>(count));
    for (auto &row : rows) {
        row.caption = stems[random() % 5] + QString::number(random() % 100000) + exts[random() % 4];
        row.subItems[quarrix::siSize] = locale.toString(qlonglong(random() % 50000)) + u" KB"_s;
        row.subItems[quarrix::siDateModified] = u"2024-%1-%2 %3:%4"_s.arg(
            QString::number(1 + random() % 12), QString::number(1 + random() % 28),
            QString::number(random() % 24), QString::number(10 + random() % 50));
        row.subItems[quarrix::siLocation] =
            u"/home/user/projects/src/module%1"_s.arg(random() % 500);
        row.subItems[quarrix::siHitsCount] = QString::number(random() % 20);
    }
    return rows;
}

// Bytes in use on the heap (glibc), so the rows' share is measured apart from memory
// the allocator keeps from earlier runs.
qint64 HeapBytesInUse()
{
    return qint64(mallinfo2().uordblks);
}

// Filling a shown list with one search's rows and sorting them by Name and by Size, as
// after a search and two header clicks. The target is under one second in total. The
// second argument 1 sorts through the main window's custom-sort hook, which orders the
// Size column by size and leaves the others to the value comparison.
void BM_FillAndSortList(benchmark::State &state)
{
    const auto rows = MakeRows(int(state.range(0)));
    quarrix::TKelListView list;
    for (const quarrix::ResultColumn &column : quarrix::kResultColumns)
        list.AddColumn(column.caption.toString(), 100);
    if (state.range(1) == 1) {
        list.SetOnCustomSort([order = quarrix::SizeColumnOrder()](
                                 quarrix::TKelListView *, int column, const QString &a,
                                 const QString &b, int &res,
                                 bool &handled) { order.CustomSort(column, a, b, res, handled); });
    }
    list.resize(900, 600);
    list.show();
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = rows;
        list.Items().Clear();
        state.ResumeTiming();
        list.Items().SetRows(std::move(copy));
        list.Sort(0, true);
        list.Sort(quarrix::siSize + 1, true);
        QCoreApplication::processEvents();
    }
}

// The memory the list's rows take: the target is under 150 MB for 100,000 rows.
void BM_ListMemory(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 before = HeapBytesInUse();
        quarrix::ResultRowModel model;
        model.SetRows(MakeRows(int(state.range(0))));
        state.counters["MB"] = double(HeapBytesInUse() - before) / (1024.0 * 1024.0);
    }
}

} // namespace

BENCHMARK(BM_FillAndSortList)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ListMemory)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
