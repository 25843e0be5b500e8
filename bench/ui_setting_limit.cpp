// The limit page's live value on a Vel drive of the simulated drive over Modbus RTU on a
// pseudo-terminal, the page on its speed tab.
//
// BM_Limit_Tick: one tick (the monitor item's selection and its read). `requests` counts
// what the drive received in one tick; `ratio` is the tick's time over two single
// parameter round trips measured on the same link just before (near 1: the tick adds
// nothing of its own).
//
// BM_Limit_Tick_Silent: one tick against a drive that takes requests and never answers.
// `ratio` is the tick's time over one failed single read on the same link (the link's
// time-out times its tries): at most about 1, since the tick stops at its first failure.
#include "bench/bench_qt_main.h"
#include "bench/bench_sim_link.h"
#include "bench/bench_ui_program.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "param/TLimit_F.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Profiles.h"

#include <QTabWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Limit_Bench {
    explicit Limit_Bench(int port) : program("setting_limit")
    {
        dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Vel");
        currentProject->DevVector.push_back(dev);
        cmds.monitor[9] = 1234;
        ok = bench_connect_drive(false, tcp, rtu, &cmds, *dev, port);
        if (!ok) return;
        page = new TLimit_F(nullptr, dev);
        page->Timer1->Set_Enabled(false);   // the benchmark ticks
        page->PageControl1->setCurrentWidget(page->tabSpeedLimit);
    }
    ~Limit_Bench()
    {
        delete page;
        currentProject->ClearDevices();
        if (rtu) rtu->stop();
    }
    Bench_Program program;
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    std::unique_ptr<sim::Sim_Drive> rtu;
    Device* dev = nullptr;
    TLimit_F* page = nullptr;
    bool ok = false;
};

void BM_Limit_Tick(benchmark::State& state)
{
    Limit_Bench b(1137);
    if (!b.ok) return state.SkipWithError("the simulated drive did not connect");
    constexpr int kSingles = 100;
    auto t0 = Clock::now();
    int32_t v = 0;
    for (int i = 0; i < kSingles; ++i) b.dev->CMD_read_para(0, 0, 44, v);
    const double single = seconds_since(t0) / kSingles;
    double ticks = 0;
    size_t requests = 0;
    for (auto _ : state) {
        const size_t before = b.rtu->requests().size();
        t0 = Clock::now();
        b.page->Timer1Timer();
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        ticks += t;
        requests += b.rtu->requests().size() - before;
    }
    const double n = double(state.iterations());
    state.counters["requests"] = double(requests) / n;
    state.counters["single_us"] = 1e6 * single;
    state.counters["ratio"] = single > 0 ? (ticks / n) / (2 * single) : 0.0;
}
BENCHMARK(BM_Limit_Tick)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Limit_Tick_Silent(benchmark::State& state)
{
    Limit_Bench b(1138);
    if (!b.ok) return state.SkipWithError("the simulated drive did not connect");
    constexpr int kFailed = 3;
    b.rtu->inject({sim::Fault::No_Answer, 1000000});
    auto t0 = Clock::now();
    int32_t v = 0;
    for (int i = 0; i < kFailed; ++i) b.dev->CMD_read_para(0, 0, 44, v);
    const double failed = seconds_since(t0) / kFailed;
    double ticks = 0;
    for (auto _ : state) {
        t0 = Clock::now();
        b.page->Timer1Timer();
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        ticks += t;
    }
    state.counters["failed_ms"] = 1e3 * failed;
    state.counters["ratio"] = failed > 0 ? (ticks / double(state.iterations())) / failed : 0.0;
}
BENCHMARK(BM_Limit_Tick_Silent)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
