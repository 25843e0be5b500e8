// The main of a benchmark that needs widgets: an application on the offscreen display,
// then the registered benchmarks, failing when any of them reports an error.
#pragma once
#include "bench/bench_checked_run.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

inline int Run_Widget_Benchmarks(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return vadoz_bench::Run_Checked();
}
