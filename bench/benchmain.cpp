// The window benchmarks need a QApplication for their views; Google Benchmark's own main cannot make one.

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // The views need no screen; the offscreen platform paints into memory like a real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
