// calculate_block over a channel pair of 2.4 million samples against muparser's Eval()
// (bytecode after its first call, optimizer on, variables bound with DefineVar), both over
// the same samples in every iteration. Counters: samples per second, and
// "ratio_to_muparser" (our time over all iterations divided by muparser's; the goal is at
// most 0.9 as the mean of three runs and never over 1.0). A result of ours that differs
// from the reference's sum, or an evaluation that fails, is an error.
#include "Scope/ArithmeticParser.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_VCH_Convert.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kSamples = 2400000;

const std::vector<double>& channel(int k)
{
    static const std::array<std::vector<double>, 2> c = [] {
        std::vector<double> a(kSamples), b(kSamples);
        for (size_t i = 0; i < kSamples; ++i) {
            a[i] = 1000.0 * std::sin(i * 0.001) + 0.5;
            b[i] = 700.0 * std::cos(i * 0.0007) - 3.0;
        }
        return std::array<std::vector<double>, 2>{a, b};
    }();
    return c[k];
}

// The channels' samples a run at a time, as the virtual-channel conversion evaluates them.
double run_ours(ArithmeticParser& p)
{
    constexpr size_t kRun = 4096;
    const auto& a = channel(0);
    const auto& b = channel(1);
    static std::vector<double> r(kRun);
    double sum = 0;
    for (size_t i = 0; i < kSamples; i += kRun) {
        const double* columns[2] = {a.data() + i, b.data() + i};
        const int32_t done = p.calculate_block(r.data(), int32_t(std::min(kRun, kSamples - i)), 2, columns);
        for (int32_t k = 0; k < done; ++k) sum += r[size_t(k)];
    }
    return sum;
}

void BM_Formula(benchmark::State& state, std::string ours, std::string theirs)
{
    ArithmeticParser p;
    p.setChCount(2);
    if (!p.SetFormula(ours)) {
        state.SkipWithError(p.getErrorMessage().c_str());
        return;
    }
    mu::Parser mp;
    double ch[2] = {0, 0};
    mp.DefineVar("ch1", &ch[0]);
    mp.DefineVar("ch2", &ch[1]);
    mp.DefineConst("P", 3.141592653589793);
    mp.SetExpr(theirs);
    mp.Eval();
    channel(0);   // the samples are made before the first timed run
    double ours_s = 0, theirs_s = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double ours_sum = run_ours(p);
        benchmark::DoNotOptimize(ours_sum);
        const auto t1 = Clock::now();
        const auto& a = channel(0);
        const auto& b = channel(1);
        double sum = 0;
        for (size_t i = 0; i < kSamples; ++i) {
            ch[0] = a[i];
            ch[1] = b[i];
            sum += mp.Eval();
        }
        benchmark::DoNotOptimize(sum);
        const auto t2 = Clock::now();
        ours_s += std::chrono::duration<double>(t1 - t0).count();
        theirs_s += std::chrono::duration<double>(t2 - t1).count();
        // The same formula over the same samples: the sums agree but for rounding (the
        // trigonometric reference converts degrees in its own order).
        if (!(std::fabs(ours_sum - sum) <= 1e-9 * (std::fabs(sum) + double(kSamples)))) {
            state.SkipWithError("our results differ from muparser's");
            return;
        }
    }
    state.counters["ratio_to_muparser"] = theirs_s > 0 ? ours_s / theirs_s : 0;
    state.counters["samples_per_s"] = benchmark::Counter(double(kSamples) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FormulaOnly(benchmark::State& state, std::string ours)
{
    ArithmeticParser p;
    p.setChCount(2);
    if (!p.SetFormula(ours)) {
        state.SkipWithError(p.getErrorMessage().c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(run_ours(p));
    state.counters["samples_per_s"] = benchmark::Counter(double(kSamples) * state.iterations(), benchmark::Counter::kIsRate);
}

// A scope window's conversion of its virtual-channel settings: eight channels of the
// capture's length, two formulas over all of them and a bit range.
void BM_ConvertDataToVCH(benchmark::State& state)
{
    CSCOPE_WORKER w;
    for (int c = 0; c < 8; ++c) {
        CSCP_CHITEM_II* ch = w.Get_CH(c);
        ch->Used = true;
        ch->Scaler = 0.5;
        if (!ch->DataQue->Create_Buffer(int(kSamples))) {
            state.SkipWithError("no buffer");
            return;
        }
        ch->DataQue->Push_Array(channel(c & 1).data(), int(kSamples));
    }
    CSCP_VCH_Convert cvt;
    SVIRTUALCH f;
    f.nType = 2;
    f.strFormula = "(ch1+ch2+ch3+ch4+ch5+ch6+ch7+ch8)*0.125";
    cvt.Add_VCH_Setting(f);
    f.strFormula = "ch1-ch8";
    cvt.Add_VCH_Setting(f);
    SVIRTUALCH b;
    b.nType = 1;
    b.nSrcCH = 2;
    b.nBitStart = 4;
    b.nBitEnd = 7;
    cvt.Add_VCH_Setting(b);
    for (auto _ : state)
        if (!cvt.ConvertDataToVCH(&w)) state.SkipWithError(cvt.Last_Failure().c_str());
    state.counters["samples_per_s"] = benchmark::Counter(double(kSamples) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Formula, scale, "ch1*1000+300", "ch1*1000+300")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Formula, difference, "ch2-ch1", "ch2-ch1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Formula, mean, "(ch1+ch2)*0.5", "(ch1+ch2)*0.5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Formula, abs, "abs(ch1-ch2)", "abs(ch1-ch2)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Formula, hypot, "sqrt(pow(ch1,2)+pow(ch2,2))", "sqrt(ch1^2+ch2^2)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Formula, trig, "sin(ch1)*cos(ch2)", "sin(ch1*P/180)*cos(ch2*P/180)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Formula, log, "log(abs(ch1)+1)", "log10(abs(ch1)+1)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormulaOnly, diff, "diff(ch1)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormulaOnly, bits, "ch1&255|ch2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertDataToVCH)->Unit(benchmark::kMillisecond);

} // namespace
