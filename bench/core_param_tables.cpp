// The two compensation table reads of the parameter function object against the
// simulated drive on a pseudo-terminal (Modbus RTU at 115200 baud) and on loopback
// Modbus/TCP, with the real clock:
// the requests that reached the drive against the least the reads prescribe (cogging:
// the two hidden-group commands on each side of 128 index writes and 128 value reads;
// dead time: the mode, 33 reads of P5.012, the mode left), and the time against its
// floor: the same number of bare single-parameter requests on the same link, plus for
// the cogging table its 128 x 12 ms of pauses.
#include "bench_sim_link.h"
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/FwTableManager.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Comp_Tables.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kPort = 972;

// The drive on the chosen link: a pseudo-terminal (RTU) or loopback Modbus/TCP.
struct Bench_Drive {
    explicit Bench_Drive(bool tcp)
    {
        ok = bench_connect_drive(tcp, tcp_drive, pty_drive, &tables, dev, kPort);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
    }
    ~Bench_Drive()
    {
        dev.FreeComm();
        if (pty_drive) {
            pty_drive->stop();
            platform::unregister_port_path(kPort);
        }
        if (tcp_drive) tcp_drive->stop();
    }
    size_t logged() { return pty_drive ? pty_drive->requests().size() : tcp_drive->requests().size(); }
    // Milliseconds of one bare single-parameter read on this link (the mean of n).
    double bare_ms(int n)
    {
        int32_t v = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i)
            if (!dev.CMD_read_para(0, 1, 0, v)) return -1;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
    }
    sim::Sim_Commands cmds;
    sim::Sim_Comp_Tables tables{cmds};
    std::unique_ptr<sim::Sim_Drive> pty_drive;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp_drive;
    DEVICE_MODULE dev;
    bool ok = false;
};

void run(benchmark::State& s, bool cogging, bool tcp)
{
    Bench_Drive b(tcp);
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    const double bare = b.bare_ms(50);
    if (bare < 0) {
        s.SkipWithError(b.dev.Get_Last_Error().c_str());
        return;
    }
    CParaM_Function fn;
    CoggingTableManager cog;
    DeadTimeTableManager dt;
    size_t sent = 0;
    double took_ms = 0;
    for (auto _ : s) {
        const size_t before = b.logged();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = cogging ? fn.Read_Cogging_Table(&b.dev, &cog) : fn.Read_DeadTime_Table(&b.dev, &dt);
        took_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            s.SkipWithError(fn.Get_Last_Error().c_str());
            return;
        }
        sent = b.logged() - before;
    }
    const size_t least = cogging ? 2 + 2 * 128 + 2 : 1 + 33 + 1;
    if (sent != least) s.SkipWithError("requests sent differ from the least");
    const double floor_ms = double(least) * bare + (cogging ? 128.0 * 12.0 : 0.0);
    s.counters["requests"] = double(sent);
    s.counters["least"] = double(least);
    s.counters["bare_request_ms"] = bare;
    s.counters["floor_ms"] = floor_ms;
    s.counters["ratio_to_floor"] = took_ms / double(s.iterations()) / floor_ms;
}

void BM_Read_Cogging_Table_Pty(benchmark::State& s) { run(s, true, false); }
void BM_Read_DeadTime_Table_Pty(benchmark::State& s) { run(s, false, false); }
void BM_Read_Cogging_Table_Tcp(benchmark::State& s) { run(s, true, true); }
void BM_Read_DeadTime_Table_Tcp(benchmark::State& s) { run(s, false, true); }
BENCHMARK(BM_Read_Cogging_Table_Pty)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Read_DeadTime_Table_Pty)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Read_Cogging_Table_Tcp)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Read_DeadTime_Table_Tcp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
