// A run of a 100-parameter group read and written through the device with its data set
// (PARA_Read_Sync_DS, PARA_Write_Sync_DS) against the simulated drive on a pseudo-terminal
// (Modbus RTU at 115200 baud), as a ratio to the command layer's block read and write
// alone (CMD_read_para_N, CMD_write_para_N): the cost of keeping the data set in step.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kPort = 953;
constexpr int kCount = 100;
constexpr int kGroup = 6;

struct Bench_Device {
    Bench_Device()
    {
        drive.model().hook = &cmds;
        ok = drive.start();
        platform::register_port_path(kPort, drive.path());
        ok = ok && dev.CreateComm(1);
        if (ok) {
            dev.Set_Station(1);
            dev.DevInf.nDev0 = 3;
            dev.DevInf.nDev1 = 7;
            ok = dev.Get_Comm()->InitCom(kPort, 5, 6);
        }
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = 0;
        u->Setup_Group_Size(kGroup + 1, 0);
        for (int g = 0; g <= kGroup; ++g) u->Setup_Group_Capacity(g, kCount);
        ds.ModuleList.push_back(u);
        dev.Set_ParaM_Worker(&ds);
    }
    ~Bench_Device()
    {
        dev.Set_ParaM_Worker(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    CParaM_Worker ds;
    DEVICE_MODULE dev;
    bool ok = false;
};

void run(benchmark::State& s, bool read)
{
    Bench_Device b;
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    std::vector<int32_t> values(kCount);
    for (int i = 0; i < kCount; ++i) values[size_t(i)] = i * 7919;
    using clock = std::chrono::steady_clock;
    clock::duration with_ds{}, alone{};
    for (auto _ : s) {
        const auto t0 = clock::now();
        const bool a = read ? b.dev.PARA_Read_Sync_DS(0, kGroup, 0, values.data(), kCount)
                            : b.dev.PARA_Write_Sync_DS(0, kGroup, 0, values.data(), kCount, true);
        const auto t1 = clock::now();
        const bool c = read ? b.dev.CMD_read_para_N(0, kGroup, 0, kCount, values.data())
                            : b.dev.CMD_write_para_N(0, kGroup, 0, kCount, values.data());
        const auto t2 = clock::now();
        if (!a || !c) {
            s.SkipWithError(b.dev.Get_Last_Error().c_str());
            return;
        }
        with_ds += t1 - t0;
        alone += t2 - t1;
    }
    const double ms = 1e-3 / double(s.iterations());
    s.counters["sync_ds_ms"] = double(std::chrono::duration_cast<std::chrono::microseconds>(with_ds).count()) * ms;
    s.counters["cmd_ms"] = double(std::chrono::duration_cast<std::chrono::microseconds>(alone).count()) * ms;
    s.counters["ratio"] = alone.count() > 0 ? double(with_ds.count()) / double(alone.count()) : 0.0;
}

void BM_Read_Sync_DS_100_vs_CMD_Pty(benchmark::State& s) { run(s, true); }
void BM_Write_Sync_DS_100_vs_CMD_Pty(benchmark::State& s) { run(s, false); }
BENCHMARK(BM_Read_Sync_DS_100_vs_CMD_Pty)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Write_Sync_DS_100_vs_CMD_Pty)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
