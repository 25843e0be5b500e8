// A run of 1,000 parameters read and written through the command layer against the
// simulated drive on a pseudo-terminal (Modbus RTU at 115200 baud): the requests that
// reached the drive against the least a run can cost (one per 5 parameters read, one per
// 4 written), and the time.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kPort = 951;
constexpr int kCount = 1000;

struct Bench_Drive {
    Bench_Drive()
    {
        drive.model().hook = &cmds;
        ok = drive.start();
        platform::register_port_path(kPort, drive.path());
        ok = ok && dev.CreateComm(1);
        if (ok) {
            dev.Set_Station(1);
            dev.DevInf.nDev1 = 7;
            ok = dev.Get_Comm()->InitCom(kPort, 5, 6);
        }
    }
    ~Bench_Drive()
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_CMD dev;
    bool ok = false;
};

void run(benchmark::State& s, bool read)
{
    Bench_Drive b;
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    std::vector<int32_t> values(kCount);
    for (int i = 0; i < kCount; ++i) values[size_t(i)] = i * 7919;
    // Group 6 from index 0: the run stays inside the register space of visible groups.
    size_t sent = 0;
    for (auto _ : s) {
        b.drive.clear_log();
        const bool ok = read ? b.dev.CMD_read_para_N(0, 6, 0, kCount, values.data())
                             : b.dev.CMD_write_para_N(0, 6, 0, kCount, values.data());
        if (!ok) {
            s.SkipWithError(b.dev.Get_Last_Error().c_str());
            return;
        }
        sent = b.drive.requests().size();
    }
    const int least = read ? (kCount + 4) / 5 : (kCount + 3) / 4;
    s.counters["requests"] = double(sent);
    s.counters["least"] = double(least);
    s.counters["params_per_s"] = benchmark::Counter(double(kCount) * double(s.iterations()), benchmark::Counter::kIsRate);
}

void BM_Read_1000_Params_Pty(benchmark::State& s) { run(s, true); }
void BM_Write_1000_Params_Pty(benchmark::State& s) { run(s, false); }
BENCHMARK(BM_Read_1000_Params_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Write_1000_Params_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
