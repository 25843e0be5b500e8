// The PR editor's open of a parameter file of the device's own series, on an offscreen
// display, the device on the simulated Vel drive (Modbus RTU on a pseudo-terminal) with its
// set read once and saved as the file.
// - BM_Open_Same_Series_Par: TPrMode_F::OpenPrModeFile of that file (load into a set of its
//   own, the copy into the device's set, the editor's refresh); each round also loads the
//   same file alone (CParaM_Function::API_Load_Para_From_File into a fresh set). `ratio` is
//   the open's time over the load's (the aim is at most 1.2).
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_ui_program.h"
#include "Motion/TPrMode_F.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Worker.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/ui/Ui_Sim_Vel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void BM_Open_Same_Series_Par(benchmark::State& s)
{
    Bench_Program prog("bench_ui_pr_editor_open");
    constexpr int port = 1187;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    if (!ui_test::Start_Vel_Drive_With_Table(drive, cmds, port)) {
        s.SkipWithError("no simulated drive");
        return;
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
    double open_s = 0, load_s = 0;
    for (auto _ : s) {
        auto t0 = Clock::now();
        const bool opened = w->OpenPrModeFile(file.string());
        open_s += seconds_since(t0);
        s.PauseTiming();
        CParaM_Worker alone;
        t0 = Clock::now();
        const bool loaded = fn.API_Load_Para_From_File(&alone, file.string());
        load_s += seconds_since(t0);
        s.ResumeTiming();
        if (!opened || !loaded) {
            s.SkipWithError("the open or the load failed");
            break;
        }
    }
    if (load_s > 0) s.counters["ratio"] = open_s / load_s;
    w->close();
    QApplication::processEvents();
    currentProject->ClearDevices();
}
BENCHMARK(BM_Open_Same_Series_Par)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
