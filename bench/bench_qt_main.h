// The main of a benchmark that needs widgets: an application on the offscreen display,
// then the registered benchmarks.
#pragma once
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

inline int Run_Widget_Benchmarks(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
