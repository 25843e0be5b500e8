// A run of 1,000 parameters read and written through the command layer against the
// simulated drive on a pseudo-terminal (Modbus RTU at 115200 baud) and over loopback TCP
// (Modbus/TCP and the HLLT stream link): the requests that reached the drive against the least a run can cost (one per 5 parameters read, one per
// 4 written), and the time.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Runs the same block of parameters through the command layer over a serial and two TCP links and
// compares the requests the drive logged with the least possible. A fixture starts the simulated
// drive, creates the matching link in the device object and opens it, leaving ok false if a step
// fails; run and run_tcp test ok before they send anything. Both then time whole transfers and
// report the count of the last one. The serial run only reports the two counts, while the TCP run
// fails if they differ.
constexpr int kPort = 951;
constexpr int kCount = 1000;

struct Bench_Drive {
    Bench_Drive()
    {
        // The hook is set before the drive starts, so the first request already finds it.
        drive.model().hook = &cmds;
        ok = drive.start();
        platform::register_port_path(kPort, drive.path());
        // Each step is skipped once ok is false, so Get_Comm() is used only after CreateComm has
        // succeeded.
        ok = ok && dev.CreateComm(1);
        if (ok) {
            dev.Set_Station(1);
            dev.DevInf.nDev1 = 7;
            ok = dev.Get_Comm()->InitCom(kPort, 5, 6);
        }
    }
    ~Bench_Drive()
    {
        // The link is freed while the drive still runs, and the path is unregistered last. This
        // also happens after a failed set-up, as the constructor returns normally with ok false.
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // Declared before the drive, which holds a pointer to it: members are destroyed in reverse
    // order, so the hook outlives the drive.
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
    // From i = 9 (71,271) the values no longer fit 16 bits, so both halves of a parameter matter;
    // the largest, 999 * 7919 = 7,911,081, fits an int32_t. A read run overwrites them.
    for (int i = 0; i < kCount; ++i) values[size_t(i)] = i * 7919;
    // Group 6 from index 0: the run stays inside the register space of visible groups.
    size_t sent = 0;
    for (auto _ : s) {
        // With the log emptied for each transfer, its size below is that transfer's count and not
        // a running total.
        b.drive.clear_log();
        const bool ok = read ? b.dev.CMD_read_para_N(0, 6, 0, kCount, values.data())
                             : b.dev.CMD_write_para_N(0, 6, 0, kCount, values.data());
        if (!ok) {
            s.SkipWithError(b.dev.Get_Last_Error().c_str());
            return;
        }
        sent = b.drive.requests().size();
    }
    // Division rounded up, so that a last partial group costs a request: 1,000 parameters need 200
    // reads or 250 writes, 1,001 would need 201 or 251.
    const int least = read ? (kCount + 4) / 5 : (kCount + 3) / 4;
    s.counters["requests"] = double(sent);
    s.counters["least"] = double(least);
    s.counters["params_per_s"] = benchmark::Counter(double(kCount) * double(s.iterations()), benchmark::Counter::kIsRate);
}

void BM_Read_1000_Params_Pty(benchmark::State& s) { run(s, true); }
void BM_Write_1000_Params_Pty(benchmark::State& s) { run(s, false); }
// Wall time is used because the calling thread mostly waits for answers, which its CPU time would
// not show; params_per_s follows the same clock.
BENCHMARK(BM_Read_1000_Params_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Write_1000_Params_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same runs over loopback TCP: Modbus/TCP (MBAP, type 5) and the TCP stream link
// (HLLT, type 10).
struct Bench_Tcp_Drive {
    explicit Bench_Tcp_Drive(int type) : type(type)
    {
        // Exactly one of mb and st is created, and the code below tells the link by whether mb is
        // set. Any type but 5 gets the HLLT drive, so a further type needs its own branch here.
        if (type == 5) {
            mb = std::make_unique<sim::Sim_Mbtcp_Drive>(sim::Mbtcp_Framing::MBAP, 1);
            mb->model().hook = &cmds;
            ok = mb->start();
        } else {
            st = std::make_unique<sim::Sim_Tcp_Drive>(sim::Tcp_Framing::HLLT, 1);
            st->model().hook = &cmds;
            ok = st->start();
        }
        ok = ok && dev.CreateComm(type);
        if (ok) {
            dev.Set_Station(1);
            dev.DevInf.nDev1 = 7;
            ok = dev.Get_Comm()->InitCom_TCP("127.0.0.1", mb ? mb->port() : st->port());
        }
    }
    ~Bench_Tcp_Drive()
    {
        dev.FreeComm();
        if (mb) mb->stop();
        if (st) st->stop();
    }
    size_t requests() { return mb ? mb->requests().size() : st->requests().size(); }
    int type;
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> mb;
    std::unique_ptr<sim::Sim_Tcp_Drive> st;
    DEVICE_CMD dev;
    bool ok = false;
};

void run_tcp(benchmark::State& s, int type, bool read)
{
    Bench_Tcp_Drive b(type);
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    std::vector<int32_t> values(kCount);
    for (int i = 0; i < kCount; ++i) values[size_t(i)] = i * 7919;
    size_t sent = 0;
    for (auto _ : s) {
        // The log is not cleared here, so the count is a difference: 200 entries before and 400
        // after make 200 for this transfer.
        const size_t before = b.requests();
        const bool ok = read ? b.dev.CMD_read_para_N(0, 6, 0, kCount, values.data())
                             : b.dev.CMD_write_para_N(0, 6, 0, kCount, values.data());
        if (!ok) {
            s.SkipWithError(b.dev.Get_Last_Error().c_str());
            return;
        }
        sent = b.requests() - before;
    }
    const int least = read ? (kCount + 4) / 5 : (kCount + 3) / 4;
    // Even one extra request, such as 201 for a read, marks the benchmark as failed.
    if (sent != size_t(least)) s.SkipWithError("requests sent differ from the least");
    s.counters["requests"] = double(sent);
    s.counters["least"] = double(least);
    s.counters["params_per_s"] = benchmark::Counter(double(kCount) * double(s.iterations()), benchmark::Counter::kIsRate);
}

void BM_Read_1000_Params_MbTcp(benchmark::State& s) { run_tcp(s, 5, true); }
void BM_Write_1000_Params_MbTcp(benchmark::State& s) { run_tcp(s, 5, false); }
void BM_Read_1000_Params_Hllt(benchmark::State& s) { run_tcp(s, 10, true); }
void BM_Write_1000_Params_Hllt(benchmark::State& s) { run_tcp(s, 10, false); }
BENCHMARK(BM_Read_1000_Params_MbTcp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Write_1000_Params_MbTcp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Read_1000_Params_Hllt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Write_1000_Params_Hllt)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
