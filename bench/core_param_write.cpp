// Writing to a single-axis drive against the simulated drive's parameter table, on a
// pseudo-terminal (Modbus RTU) and over loopback Modbus/TCP: the whole write (kind 1), the
// modified write and the cogging-table write. Each checks the requests the drive logged
// against the least the write can cost, every request costed as the command layer sends
// it (a mode command to P2.008 is one write, opening the hidden groups two):
// - whole write: private parameters on, hidden groups opened for the motor group, every
//   writable parameter of the motor group and of the visible normal groups once, P2.032
//   and P2.057 ahead (not again in their group), the PR paths opened (two), P0.002 once
//   more at the end, the PR statement version read and the private parameters off;
// - modified write: private parameters on, the motor-group permission, one write per
//   modified parameter;
// - cogging write of 128 entries: hidden groups opened (two), the table mode (one), index
//   and value per entry, hidden groups closed (two).
// Time is reported as the ratio to the same number of bare single-parameter writes
// through the command layer on the same link ("vs_bare"); the cogging write's own pauses
// (3 ms after every fifth entry) are part of its time.
#include "Communication/BASE_COMM.h"
#include "bench_folders.h"
#include "bench_sim_link.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/FwTableManager.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Stations.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kPort = 953;
constexpr int kModified = 24;

struct Bench_Drive {
    explicit Bench_Drive(bool tcp_link)
    {
        Bench_Folders("param_write");
        table = sim::profile_param_table(sim::Profile::Vel);
        ok = bench_connect_drive(tcp_link, tcp, rtu, &cmds, dev, kPort);
        const auto& info = sim::profile_info(sim::Profile::Vel);
        dev.DevInf.nDev0 = info.id_words[0];
        dev.DevInf.nDev1 = info.id_words[1];
        dev.DevInf.nDev2 = info.id_words[2];
        ok = ok && dev.Spec_Setup_by_DevInf(dev.DevInf);
        ds.DevInf = dev.DevInf;
        dev.Set_ParaM_Worker(&ds);
        {
            std::lock_guard lk(rtu ? rtu->lock() : tcp->lock());
            auto& m = rtu ? rtu->model() : tcp->model();
            sim::apply_profile(m, cmds, sim::Profile::Vel, 1);
            sim::install_param_table(m, cmds, 1, table);
        }
        unit = sim::add_table_unit(ds, 0, 3, table);
        ok = ok && unit;
        if (!ok) return;
        // The command register is no group-write parameter, and the serial setting stays
        // the link's own.
        unit->Get_Para_By_GPID(2, 8)->Get_sConfig()[6] |= 0x0400;
        unit->Get_Para_By_GPID(3, 1)->Set_Value_Raw(dev.Get_Comm()->ComInf.nBaud, 0);
        unit->Get_Para_By_GPID(3, 2)->Set_Value_Raw(dev.Get_Comm()->ComInf.nPtrl, 0);
    }
    ~Bench_Drive()
    {
        dev.Set_ParaM_Worker(nullptr);
        dev.FreeComm();
        if (rtu) rtu->stop();
        if (tcp) tcp->stop();
        if (rtu) platform::unregister_port_path(kPort);
    }
    size_t logged() { return rtu ? rtu->requests().size() : tcp->requests().size(); }
    // Seconds for n bare single-parameter writes through the command layer.
    double bare(size_t n)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (size_t k = 0; k < n; ++k)
            if (!dev.CMD_write_para(0, 6, 0, 600)) return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // The least requests of a whole write of the unit.
    size_t least_whole()
    {
        size_t n = 1;   // private parameters on
        if (dev.PARA_Is_Group_Visible(0, -3)) n += 2 + writable(-3, false);
        n += 2 + 2;     // P2.032, P2.057 ahead (when there), the PR paths opened
        for (int g = 0; g < unit->Get_Normal_Group_Num(); ++g)
            if (dev.PARA_Is_Group_Visible(0, g)) n += writable(g, true);
        n += 1;         // P0.002 at the end
        n += dev.PR_Support_Statements ? 1 : 0;
        n += 1;         // private parameters off
        return n;
    }
    size_t writable(int gid, bool less_ahead)
    {
        size_t n = 0;
        for (int i = 0; i < unit->Get_Group_Capacity_by_GID(gid); ++i) {
            if (less_ahead && gid == 2 && (i == 32 || i == 57)) continue;
            n += unit->Get_Para_By_GPID(gid, i)->Is_Batch_Writable();
        }
        return n;
    }
    bool has_p2_057() { return unit->Get_Group_Capacity_by_GID(2) > 57; }

    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Drive> rtu;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    sim::Param_Table table;
    DEVICE_MODULE dev;
    CParaM_Function fn;
    CParaM_Worker ds;
    CParaM_MUnit* unit = nullptr;
    bool ok = false;
};

void report(benchmark::State& s, Bench_Drive& b, double op_seconds, size_t requests, size_t least)
{
    if (requests != least) s.SkipWithError("the requests differ from the least");
    const double bare = b.bare(requests);
    s.counters["requests"] = double(requests);
    s.counters["least"] = double(least);
    if (bare > 0) s.counters["vs_bare"] = op_seconds / bare;
}

template <class Op>
void measure(benchmark::State& s, Bench_Drive& b, Op op, size_t least)
{
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    size_t requests = 0;
    double seconds = 0;
    for (auto _ : s) {
        const size_t from = b.logged();
        const auto t0 = std::chrono::steady_clock::now();
        if (!op()) {
            s.SkipWithError(b.fn.Get_Last_Error().c_str());
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        requests = b.logged() - from;
    }
    report(s, b, seconds / double(s.iterations()), requests, least);
}

void whole(benchmark::State& s, bool tcp)
{
    Bench_Drive b(tcp);
    const size_t least = b.ok ? b.least_whole() - (b.has_p2_057() ? 0 : 1) : 0;
    measure(s, b, [&] { return b.fn.API_Write_Para_DS(&b.dev, &b.ds, CParaM_Function::WRITE_ALL, {0}); }, least);
}

void modified(benchmark::State& s, bool tcp)
{
    Bench_Drive b(tcp);
    // The modified write does not open the hidden groups: a drive that has them open.
    {
        std::lock_guard lk(b.rtu ? b.rtu->lock() : b.tcp->lock());
        b.cmds.lock_hidden = false;
    }
    // Modified parameters spread over the groups, the hidden and the motor group too.
    std::vector<CParaM_Item*> chosen;
    for (int g = 0; b.ok && g < b.unit->Get_Total_Group_Num() && int(chosen.size()) < kModified; ++g)
        for (int i = 1; i < b.unit->Get_Group_Capacity_by_Index(g) && int(chosen.size()) < kModified; i += 7)
            chosen.push_back(b.unit->Get_Para_By_Index(g, i));
    measure(
        s, b,
        [&] {
            for (auto* it : chosen) it->Set_Modified(true);
            return b.fn.API_Write_Para_DS(&b.dev, &b.ds, CParaM_Function::WRITE_MODIFIED, {0});
        },
        2 + chosen.size());
    s.counters["modified"] = double(chosen.size());
}

void cogging(benchmark::State& s, bool tcp)
{
    Bench_Drive b(tcp);
    CoggingTableManager table;
    table.Set_Index_Range(0, 127);
    table.Alloc_Table();
    for (int32_t i = 0; i <= 127; ++i) table.Set_Value(i, i * 3 - 100);
    const size_t least = 2 + 1 + 2 * 128 + 2;
    measure(
        s, b,
        [&] {
            try {
                table.Write_Table(&b.dev);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        },
        least);
}

void BM_Whole_Write_Pty(benchmark::State& s) { whole(s, false); }
void BM_Whole_Write_MbTcp(benchmark::State& s) { whole(s, true); }
void BM_Modified_Write_Pty(benchmark::State& s) { modified(s, false); }
void BM_Modified_Write_MbTcp(benchmark::State& s) { modified(s, true); }
void BM_Cogging_Write_Pty(benchmark::State& s) { cogging(s, false); }
void BM_Cogging_Write_MbTcp(benchmark::State& s) { cogging(s, true); }
BENCHMARK(BM_Whole_Write_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Whole_Write_MbTcp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Modified_Write_Pty)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Modified_Write_MbTcp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Cogging_Write_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Cogging_Write_MbTcp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
