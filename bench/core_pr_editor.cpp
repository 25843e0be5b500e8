// "Write all paths" of the PR editor for 99 paths on the simulated drive over Modbus RTU
// on a pseudo-terminal: the requests the drive logged against the least the write can
// cost (the statement version read and the paths opened, each measured alone, and one
// block of two words per path), and the time as the ratio to the same number of bare
// two-parameter block writes through the command layer on the same link ("vs_bare"), the
// median over runs that take turns.
// The monitor's pace on a tick source of its own: a timer firing every 10 ms for three
// seconds while on and three seconds while off, counting the requests that reached the
// drive in each span against the most the 300 ms period allows.
#include "Communication/BASE_COMM.h"
#include "Motion/PR_Path.h"
#include "Motion/PrMode_Drive.h"
#include "bench_folders.h"
#include "bench_sim_link.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_PR.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kPort = 961;
constexpr int kPaths = 99;

void BM_WriteAllPaths(benchmark::State& s)
{
    Bench_Folders("pr_editor");
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    std::unique_ptr<sim::Sim_Drive> rtu;
    DEVICE_MODULE dev;
    CParaM_Worker ds;
    if (!bench_connect_drive(false, tcp, rtu, &cmds, dev, kPort)) {
        s.SkipWithError("no simulated drive");
        return;
    }
    dev.DevInf.nDev0 = 3;
    dev.DevInf.nDev1 = 7;
    {
        std::lock_guard lk(rtu->lock());
        sim::put_statement_info(rtu->model(), 9000, 12000);
    }
    auto* unit = new CParaM_MUnit(&ds);
    unit->Setup_Group_Size(8, 0);
    for (int g = 0; g < 8; ++g) unit->Setup_Group_Capacity(g, 100);
    ds.ModuleList.push_back(unit);
    dev.Set_ParaM_Worker(&ds);
    for (int p = 1; p <= kPaths; ++p) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(p, g, i);
        unit->Get_Para_By_GPID(g, i)->Set_Value(0x00000002);
        unit->Get_Para_By_GPID(g, i + 1)->Set_Value(p * 100);
    }
    pr_mode::Write_All_Request r;
    r.path_count = kPaths;
    std::string failure;
    // The cost of opening the paths, measured once on its own.
    size_t before = rtu->requests().size();
    dev.CMD_Enable_PR_Path_Writable(0);
    const size_t open_cost = rtu->requests().size() - before;
    before = rtu->requests().size();
    int32_t version = 0, data_base = 0, user_base = 0;
    dev.CMD_read_pr_statement_ver(version, data_base, user_base);
    const size_t version_cost = rtu->requests().size() - before;
    const size_t least = version_cost + open_cost + kPaths;
    // The write and the same number of bare block writes take turns, and the ratio is the
    // median of each pair's: on a shared machine one run of either can be doubled by a
    // neighbour's load, and the ratio of two single runs then tells that load, not the
    // write's cost.
    const int32_t words[2] = {2, 100};
    std::vector<double> ratios;
    size_t requests = 0;
    for (auto _ : s) {
        before = rtu->requests().size();
        auto t0 = std::chrono::steady_clock::now();
        if (!pr_mode::Write_All_Paths(dev, r, failure)) {
            s.SkipWithError(failure.c_str());
            break;
        }
        const double op = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        requests = rtu->requests().size() - before;
        t0 = std::chrono::steady_clock::now();
        for (size_t k = 0; k < requests; ++k) dev.CMD_write_para_N(0, 6, 2, 2, words);
        const double bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (bare > 0) ratios.push_back(op / bare);
    }
    if (requests != least) {
        const std::string why = "the requests differ from the least: " + std::to_string(requests) + " of " + std::to_string(least);
        s.SkipWithError(why.c_str());
    }
    s.counters["requests"] = double(requests);
    s.counters["least"] = double(least);
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
        s.counters["vs_bare"] = ratios[ratios.size() / 2];
    }
    dev.Set_ParaM_Worker(nullptr);
    dev.FreeComm();
    rtu->stop();
    platform::unregister_port_path(kPort);
}
BENCHMARK(BM_WriteAllPaths)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_MonitorPace(benchmark::State& s)
{
    Bench_Folders("pr_editor");
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    std::unique_ptr<sim::Sim_Drive> rtu;
    DEVICE_MODULE dev;
    if (!bench_connect_drive(false, tcp, rtu, &cmds, dev, kPort)) {
        s.SkipWithError("no simulated drive");
        return;
    }
    constexpr uint32_t kStep = 10, kSpan = 3000;
    uint32_t now = 0;
    pr_mode::Pr_Monitor mon([&now] { return now; });
    size_t on_requests = 0, off_requests = 0;
    for (auto _ : s) {
        if (!mon.Set_Enabled(dev, true)) {
            s.SkipWithError("the monitor does not switch on");
            break;
        }
        size_t before = rtu->requests().size();
        for (uint32_t t = 0; t < kSpan; t += kStep, now += kStep) {
            pr_mode::Monitor_Poll poll;
            if (mon.Tick(dev, 0, poll) && !poll.ok) {
                s.SkipWithError(poll.failure.c_str());
                break;
            }
        }
        on_requests = rtu->requests().size() - before;
        mon.Set_Enabled(dev, false);
        before = rtu->requests().size();
        for (uint32_t t = 0; t < kSpan; t += kStep, now += kStep) {
            pr_mode::Monitor_Poll poll;
            mon.Tick(dev, 0, poll);
        }
        off_requests = rtu->requests().size() - before;
    }
    // The first poll comes at once, then one per full period.
    const size_t most = kSpan / pr_mode::Pr_Monitor::PERIOD_MS + 1;
    if (on_requests > most || off_requests != 0) {
        const std::string why = "the monitor asked " + std::to_string(on_requests) + " times on (at most " +
                                std::to_string(most) + ") and " + std::to_string(off_requests) + " times off";
        s.SkipWithError(why.c_str());
    }
    s.counters["requests_on"] = double(on_requests);
    s.counters["most_on"] = double(most);
    s.counters["requests_off"] = double(off_requests);
    dev.FreeComm();
    rtu->stop();
    platform::unregister_port_path(kPort);
}
BENCHMARK(BM_MonitorPace)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
