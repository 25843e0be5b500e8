// Runs the registered benchmarks and tells whether every one of them ran: a benchmark that
// reports an error (SkipWithError, or an exception turned into one) has no figure, so the
// program must not end as if it had printed one.
#pragma once
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace vadoz_bench {

// Points the user data and log folders into a temporary folder (bench_own_user_folder.cpp),
// where the program's code is linked in; the libraries' own benchmarks write nothing there.
void Take_Own_User_Folder() __attribute__((weak));

// The display reporter the flags choose, noting every run that ended in an error.
class Error_Noting_Reporter : public benchmark::BenchmarkReporter {
public:
    Error_Noting_Reporter() : inner_(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override { return inner_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.error_occurred) ++errors_;
        inner_->ReportRuns(runs);
    }
    void Finalize() override { inner_->Finalize(); }
    int Errors() const { return errors_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> inner_;
    int errors_ = 0;
};

// The benchmarks' run after benchmark::Initialize: 0 when all ran, 1 when any reported an
// error (the count is written to standard error).
inline int Run_Checked()
{
    if (Take_Own_User_Folder) Take_Own_User_Folder();
    Error_Noting_Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Errors() == 0) return 0;
    reporter.GetErrorStream() << reporter.Errors() << " benchmark run(s) reported an error: no figure\n";
    return 1;
}

} // namespace vadoz_bench
