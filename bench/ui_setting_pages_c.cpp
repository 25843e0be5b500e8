// The analog I/O setting page.
//
// BM_Analog_Read_Parameter: "Read Parameter" of the page (the eleven parameters read one
// by one into the data set, then the page shown again) on a Vel drive of the simulated
// drive over Modbus RTU on a pseudo-terminal. Each round also times the same eleven single
// reads through the command layer on the same link; `ratio` is the page's time over
// theirs (near 1: the page adds no requests and little work of its own).
#include "bench/bench_qt_main.h"
#include "bench/bench_sim_link.h"
#include "bench/bench_ui_program.h"
#include "device/Device.h"
#include "device/Project.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TAnalogIO_F.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Profiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPort = 1159;
constexpr int kParas[11][2] = {{0, 3}, {1, 3}, {1, 4}, {1, 5}, {1, 40}, {1, 81}, {1, 41}, {2, 112}, {1, 64}, {1, 65}, {1, 66}};

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A Vel device with a data set of groups 0 to 2 (unsigned 16-bit records).
class Bench_Device : public Device {
public:
    Bench_Device()
    {
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        SetDevInf(inf);
        Set_Dev_No(1);
        ds.DevInf = inf;
        Set_ParaM_Worker(&ds);
        auto* unit = new CParaM_MUnit(&ds);
        unit->nStationID = 0;
        unit->Setup_Group_Size(3, 0);
        for (int g = 0; g < 3; ++g) {
            unit->Setup_Group_Capacity(g, 120);
            for (int i = 0; i < 120; ++i) {
                CParaM_Item* it = unit->Get_Para_By_GPID(g, i);
                it->Set_GPID(g, i);
                it->nConfigVer = 3;
                it->sConfig[6] = 0x0008;
                it->Update_Cofig(65535, 0, 0);
            }
        }
        ds.ModuleList.push_back(unit);
    }
    ~Bench_Device() override
    {
        FreeComm();
        Set_ParaM_Worker(nullptr);
    }
    CParaM_Worker ds;
};

void BM_Analog_Read_Parameter(benchmark::State& state)
{
    Bench_Program program("setting_pages_c");
    if (!currentProject) return state.SkipWithError("the forms were not created");
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    std::unique_ptr<sim::Sim_Drive> rtu;
    auto* dev = new Bench_Device;
    currentProject->DevVector.push_back(dev);
    if (!bench_connect_drive(false, tcp, rtu, &cmds, *dev, kPort)) return state.SkipWithError("no drive");
    {
        std::lock_guard lk(rtu->lock());
        sim::apply_profile(rtu->model(), cmds, sim::Profile::Vel, 1);
    }
    auto page = std::make_unique<TAnalogIO_F>(nullptr, dev);
    const size_t before = rtu->requests().size();
    page->btnReadAllClick();
    if (rtu->requests().size() - before != 11 || !program.ui.messages.empty())
        return state.SkipWithError("Read Parameter did not read the eleven parameters");

    double pages = 0, singles = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        page->btnReadAllClick();
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        pages += t;

        state.PauseTiming();
        t0 = Clock::now();
        int32_t v = 0;
        for (const auto& p : kParas) dev->CMD_read_para_N(0, p[0], p[1], 1, &v);
        singles += seconds_since(t0);
        state.ResumeTiming();
    }
    state.counters["singles_ms"] = 1e3 * singles / double(state.iterations());
    state.counters["ratio"] = singles > 0 ? pages / singles : 0.0;
    page.reset();
    rtu->stop();
    platform::unregister_port_path(kPort);
}
BENCHMARK(BM_Analog_Read_Parameter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
