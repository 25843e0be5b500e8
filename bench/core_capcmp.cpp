// The capture/compare worker's whole data array to and from the simulated drive on a
// pseudo-terminal (RTU, 115,200 baud as the link is set up).
//
// BM_CapCmp_Read/Write/<N>: N values in ceil(N/2) + 1 requests (the address write, one
// request per pair, one for an odd last value). Counter "requests" checks that count;
// "ratio_to_raw" is the transfer's time over that of as many bare requests of the same
// sizes sent and answered on the same link in the same iteration; the aim is at most 1.1.
//
// BM_CapCmp_Upgrade_Tick/<which>: the drive work of one 200 ms tick of the window's on-line
// refresh (the settings only, never the arrays): 1 the first capture's, 2 the compare's, 3
// both. Counters: "requests_per_tick", "busy_ms_per_tick" (the link's time for them) and
// "tick_share" (that time over the 200 ms tick; what is left for everything else).
#include "bench_folders.h"
#include "bench_sim_link.h"
#include "Communication/BASE_COMM.h"
#include "Motion/Capcmp_ds.h"
#include "device/DEVICE_MODULE.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

class Bench_Drive {
public:
    explicit Bench_Drive(int n)
    {
        static testsupport::Recording_Ui ui;
        cmds.array_size_in_p5_010 = true;
        ok = bench_connect_drive(false, tcp, pty, &cmds, dev, 967);
        if (!ok) return;
        {
            std::lock_guard lk(pty->lock());
            sim::apply_profile(*pty, cmds, sim::Profile::Vel, 1);
            cmds.data_array.assign(size_t(n), 5);
        }
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.SW_CAPCMP_NODE = 7;
        ok = w.Init_CAPCMP(&dev, n);
    }
    ~Bench_Drive()
    {
        dev.FreeComm();
        if (pty) pty->stop();
        platform::unregister_port_path(967);
    }
    // The same requests sent bare: each logged request's function and size again.
    double raw_ms(size_t from)
    {
        const auto all = pty->requests();
        std::vector<sim::Logged_Request> reqs(all.begin() + std::ptrdiff_t(from), all.end());
        BASE_COMM& link = *dev.Get_Comm();
        uint16_t words[64] = {};
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& r : reqs) {
            const auto& p = r.pdu;
            if (p.size() < 6) continue;
            const uint16_t n = uint16_t(p[1] == 0x06 ? 1 : (p[4] << 8 | p[5]));
            if (p[1] == 0x03) link.Read_N(p[0], 0x0300, std::min<uint16_t>(n, 64), words);
            else link.Write_N(p[0], 0x0300, std::min<uint16_t>(n, 64), words);
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

    const bool folders = !Bench_Folders("capcmp").empty();
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Drive> pty;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    DEVICE_MODULE dev;
    CCAPCMP_WORKER w;
    bool ok = false;
};

void run(benchmark::State& s, bool write)
{
    const int n = int(s.range(0));
    Bench_Drive b(n);
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    double took = 0, raw = 0;
    size_t sent = 0;
    for (auto _ : s) {
        const size_t from = b.pty->requests().size();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = b.w.Transfer_Values(0, 0, b.w.pDataArray.data(), n, write, "address: ", "values: ");
        took += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            s.SkipWithError("transfer failed");
            return;
        }
        sent = b.pty->requests().size() - from;
        raw += b.raw_ms(from);
    }
    s.counters["requests"] = double(sent);
    s.counters["requests_expected"] = double((n + 1) / 2 + 1);
    s.counters["ms_per_transfer"] = took / double(s.iterations());
    s.counters["ratio_to_raw"] = raw > 0 ? took / raw : 0;
}
void BM_CapCmp_Read(benchmark::State& s) { run(s, false); }
void BM_CapCmp_Write(benchmark::State& s) { run(s, true); }
void BM_CapCmp_Upgrade_Tick(benchmark::State& s)
{
    const int which = int(s.range(0));
    Bench_Drive b(800);
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    double busy = 0;
    size_t sent = 0;
    for (auto _ : s) {
        const size_t from = b.pty->requests().size();
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = true;
        if (which & 1) ok = b.w.Read_CAP(1, false) && ok;
        if (which & 2) ok = b.w.Read_CMP(1, false) && ok;
        busy += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            s.SkipWithError("a settings read failed");
            return;
        }
        sent += b.pty->requests().size() - from;
    }
    const double ticks = double(s.iterations());
    s.counters["requests_per_tick"] = double(sent) / ticks;
    s.counters["busy_ms_per_tick"] = busy / ticks;
    s.counters["tick_share"] = busy / ticks / 200.0;
}

BENCHMARK(BM_CapCmp_Upgrade_Tick)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
// Enough transfers of each size for a second or more, so that one scheduling hiccup does not
// decide the ratio.
BENCHMARK(BM_CapCmp_Read)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_CapCmp_Read)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_CapCmp_Write)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_CapCmp_Write)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

} // namespace
