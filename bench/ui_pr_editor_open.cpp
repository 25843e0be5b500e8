// The PR editor's open of a parameter file of the device's own series, on an offscreen
// display, the device on the simulated Vel drive (Modbus RTU on a pseudo-terminal) with its
// set read once and saved as the file.
// - BM_Open_Same_Series_Par: TPrMode_F::OpenPrModeFile of that file (load into a set of its
//   own, the copy into the device's set, the editor's refresh); each round also loads the
//   same file alone (CParaM_Function::API_Load_Para_From_File into a fresh set). The drive
//   holds the PR parameters the editor shows (groups 5 to 7 of 100). The path panels'
//   layout pauses 2 ms eight times on the program clock after each type view, as the
//   window is meant to; those pauses are counted apart (`paused_ms`) and `ratio` is the
//   open's time without them over the load's (the aim is at most 1.2); `ratio_wall` keeps
//   them in.
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_ui_program.h"
#include "Motion/TPrMode_F.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Worker.h"
#include "platform/Clock.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/ui/Ui_Sim_Vel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace {

using Steady = std::chrono::steady_clock;

double seconds_since(Steady::time_point t0) { return std::chrono::duration<double>(Steady::now() - t0).count(); }

// The real clock, with the time its sleeps really took added up (a sleep of 2 ms lasts a
// little longer, and that is the pause's time too, not the window's work).
class Pause_Clock : public platform::Clock {
public:
    Pause_Clock() : real_(platform::clock()) { platform::set_clock(this); }
    ~Pause_Clock() override { platform::set_clock(nullptr); }
    uint32_t tick_count() override { return real_.tick_count(); }
    void sleep_ms(uint32_t ms) override
    {
        const auto t0 = Steady::now();
        real_.sleep_ms(ms);
        paused_s += seconds_since(t0);
    }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return real_.wait_until_done(cv, lk, ms, done);
    }
    double paused_s = 0;

private:
    platform::Clock& real_;
};

void BM_Open_Same_Series_Par(benchmark::State& s)
{
    Bench_Program prog("bench_ui_pr_editor_open");
    constexpr int port = 1187;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    if (!ui_test::Start_Vel_Drive(drive, &cmds, port)) {
        s.SkipWithError("no simulated drive");
        return;
    }
    {
        // The Vel table with the PR parameters a PR editor works on: the tables and settings
        // of group 5 and the 99 paths of groups 6 and 7.
        std::lock_guard lk(drive.lock());
        sim::Param_Table table = sim::profile_param_table(sim::Profile::Vel);
        for (auto& g : table.groups)
            if (g.first == 5 || g.first == 6 || g.first == 7) g.second = 100;
        sim::install_param_table(drive.model(), cmds, 3, table);
    }
    Device* dev = ui_test::New_Vel_Device(port);
    currentProject->DevVector.push_back(dev);
    CParaM_Function fn;
    const std::filesystem::path file = Bench_Folders("bench_ui_pr_editor_open") / "same_series.par";
    // Without a parameter editor the device has no set of its own: it gets this one, as the
    // editor lends it its own.
    CParaM_Worker set;
    dev->Set_ParaM_Worker(&set);
    {
        if (!dev->Connect_Via_App()) {
            s.SkipWithError(dev->Get_Last_Error().c_str());
            return;
        }
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard || !fn.API_Read_Whole_Para_DS(dev, ds, 0) || !fn.Save_Para_Files(dev, ds, file.string())) {
            s.SkipWithError(fn.Get_Last_Error().c_str());
            return;
        }
    }
    DEVICE_APP::PRModeNodeClick(dev);
    TPrMode_F* w = TPrMode_F::Of_Device(dev);
    if (!w) {
        s.SkipWithError("the PR editor did not open");
        return;
    }
    w->FormActivate();
    QApplication::processEvents();
    double open_s = 0, load_s = 0, paused_s = 0;
    for (auto _ : s) {
        Pause_Clock pauses;
        auto t0 = Steady::now();
        const bool opened = w->OpenPrModeFile(file.string());
        open_s += seconds_since(t0);
        paused_s += pauses.paused_s;
        s.PauseTiming();
        CParaM_Worker alone;
        t0 = Steady::now();
        const bool loaded = fn.API_Load_Para_From_File(&alone, file.string());
        load_s += seconds_since(t0);
        s.ResumeTiming();
        if (!opened || !loaded) {
            s.SkipWithError("the open or the load failed");
            break;
        }
    }
    if (load_s > 0) {
        s.counters["ratio"] = (open_s - paused_s) / load_s;
        s.counters["ratio_wall"] = open_s / load_s;
        s.counters["paused_ms"] = paused_s * 1000.0 / double(s.iterations());
    }
    w->close();
    QApplication::processEvents();
    currentProject->ClearDevices();
}
BENCHMARK(BM_Open_Same_Series_Par)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
