#include "app/form1.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// How long the main window's event loop stays unanswered while it searches a tree:
// a 10 ms timer runs through the whole search and the longest gap between two of its
// ticks is reported (target: under 100 ms). The tree is $QUARRIX_BENCH_CORPUS (see
// make_corpus.sh), else /usr/include.
void BM_EventLoopGapDuringSearch(benchmark::State &state)
{
    const QString corpus = qEnvironmentVariableIsSet("QUARRIX_BENCH_CORPUS")
                               ? qEnvironmentVariable("QUARRIX_BENCH_CORPUS")
                               : u"/usr/include"_s;
    quarrix::TForm1 form;
    form.show();
    for (auto _ : state) {
        form.SearchDirectoryComboBox()->setEditText(corpus);
        form.SearchStringComboBox()->setEditText(u"include"_s);
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, &form,
                         [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        QEventLoop loop;
        QObject::connect(&form, &quarrix::TForm1::SearchFinished, &loop, &QEventLoop::quit);
        sinceTick.start();
        ticker.start();
        form.SearchToolButtonClick();
        loop.exec();
        state.counters["longest_gap_ms"] = double(longestGap);
    }
}

} // namespace

BENCHMARK(BM_EventLoopGapDuringSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
