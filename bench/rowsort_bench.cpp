/*
 * Times ResultRowSorter on 100,000 generated rows, once by the name column and once by the size
 * column. Each iteration sorts a fresh copy of the unsorted rows, so every sort starts from the
 * same order, and the copy's cost is included in the timing. Seed 42 keeps the rows identical
 * across runs.
 */
#include "listview/resultrowsorter.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

// Rows shaped like a search of a source tree: file names and kilobyte size texts.
std::vector<quarrix::ResultRow> MakeRows(int count)
{
    std::mt19937 random(42);
    const QString stems[] = {u"main"_s, u"Widget"_s, u"parser"_s, u"README"_s, u"config"_s};
    const QString exts[] = {u".cpp"_s, u".h"_s, u".txt"_s, u".md"_s};
    std::vector<quarrix::ResultRow> rows(static_cast<std::size_t>(count));
    for (auto &row : rows) {
        // Only the caption and the size text are filled, the two columns these benchmarks sort by.
        row.caption = stems[random() % 5] + QString::number(random() % 100000) + exts[random() % 4];
        row.subItems[quarrix::siSize] =
            QLocale::system().toString(qlonglong(random() % 50000)) + u" KB"_s;
    }
    return rows;
}

void SortByColumn(benchmark::State &state, int column)
{
    const auto rows = MakeRows(int(state.range(0)));
    const quarrix::ResultRowSorter sorter;
    for (auto _ : state) {
        auto copy = rows;
        sorter.Sort(copy, column, true);
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_SortByName(benchmark::State &state)
{
    SortByColumn(state, 0);
}
void BM_SortBySize(benchmark::State &state)
{
    // Column 0 sorts by caption, so the sub-item columns are numbered one higher than their index.
    SortByColumn(state, quarrix::siSize + 1);
}

} // namespace

BENCHMARK(BM_SortByName)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBySize)->Arg(100000)->Unit(benchmark::kMillisecond);
