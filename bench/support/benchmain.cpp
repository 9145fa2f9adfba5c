#include <benchmark/benchmark.h>

#ifdef QUARRIX_GUI_BENCH
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

// The Qt application the benchmarked code expects; widget benchmarks draw on the
// offscreen platform unless another one is asked for.
int main(int argc, char **argv)
{
#ifdef QUARRIX_GUI_BENCH
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
