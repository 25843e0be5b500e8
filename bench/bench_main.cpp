// The main of a benchmark program without widgets: the registered benchmarks, failing when
// any of them reports an error.
#include "bench/bench_checked_run.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return vadoz_bench::Run_Checked();
}
