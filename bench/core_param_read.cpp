// Reading a single-axis drive's parameters against the simulated drive's parameter table,
// on a pseudo-terminal (Modbus RTU) and over loopback Modbus/TCP: the whole read with the
// identity already in the configuration database, the configuration read from the drive,
// and the dynamic re-read. Each counts the requests the drive logged by kind and checks
// them against the least the read can cost:
// - values: per group, blocks of at most five, a read-alone parameter in a block of its
//   own that also ends the block in front of it;
// - configuration: one group-size read, one capacity read per group, one record per
//   parameter;
// - dynamic re-read: one record per parameter marked dynamic.
// Time is reported as the ratio to the same number of bare single-parameter reads through
// the command layer on the same link ("vs_bare").
#include "Communication/BASE_COMM.h"
#include "bench_folders.h"
#include "bench_sim_link.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

// The same number goes to bench_connect_drive and to unregister_port_path, so the port path that
// the destructor drops is the one the connection was asked for.
constexpr int kPort = 952;
// A register is the group's low byte times 256 plus twice the parameter number: group -2,
// parameter 1 gives 0xFE00 + 2 = 0xFE02, and parameter 3 gives 0xFE06.
constexpr uint16_t kGroupSize = 0xFE02;   // H2.001
constexpr uint16_t kCapacity = 0xFE06;    // H2.003

// One logged request cut down to what the checks compare; words is 1 for anything but a function 3
// read with a length in its PDU.
struct Req {
    int fc;
    uint16_t reg;
    int words;
};

struct Bench_Drive {
    explicit Bench_Drive(bool tcp_link)
    {
        Bench_Folders("param_read");
        table = sim::profile_param_table(sim::Profile::Vel);
        // The connection fills either rtu or tcp; from here on, a set rtu is what selects the
        // serial side.
        ok = bench_connect_drive(tcp_link, tcp, rtu, &cmds, dev, kPort);
        const auto& info = sim::profile_info(sim::Profile::Vel);
        dev.DevInf.nDev0 = info.id_words[0];
        dev.DevInf.nDev1 = info.id_words[1];
        dev.DevInf.nDev2 = info.id_words[2];
        // Held to the end of the constructor, so the profile and its parameter table go into the
        // model as one step.
        std::lock_guard lk(rtu ? rtu->lock() : tcp->lock());
        auto& m = rtu ? rtu->model() : tcp->model();
        sim::apply_profile(m, cmds, sim::Profile::Vel, 1);
        sim::install_param_table(m, cmds, 1, table);
    }
    ~Bench_Drive()
    {
        // The device lets go of its link before the simulated drive at the other end stops, and
        // the port path goes last, when nothing uses it.
        dev.FreeComm();
        if (rtu) rtu->stop();
        if (tcp) tcp->stop();
        if (rtu) platform::unregister_port_path(kPort);
    }
    // Taken before an operation, this is the position since() starts from to pick out that
    // operation's requests.
    size_t logged() { return rtu ? rtu->requests().size() : tcp->requests().size(); }
    std::vector<Req> since(size_t from)
    {
        std::vector<Req> out;
        // A copy of the log, so the loop walks a fixed list.
        const auto all = rtu ? rtu->requests() : tcp->requests();
        for (size_t n = from; n < all.size(); ++n) {
            const auto& p = all[n].pdu;
            if (p.size() < 4) continue;
            // Register and length are high byte first from bytes 2 and 4: FE 02 00 02 gives
            // register 0xFE02 and 2 words.
            const int words = all[n].function == 3 && p.size() >= 6 ? (p[4] << 8 | p[5]) : 1;
            out.push_back({all[n].function, uint16_t(p[2] << 8 | p[3]), words});
        }
        return out;
    }
    // Seconds for n bare single-parameter reads through the command layer.
    double bare(size_t n)
    {
        int32_t v = 0;
        const auto t0 = std::chrono::steady_clock::now();
        // One failed read ends the measurement with -1, and report() then leaves the ratio out.
        for (size_t k = 0; k < n; ++k)
            if (!dev.CMD_read_para_N(0, 6, 0, 1, &v)) return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    // Declared ahead of the drives and so destroyed after them, because bench_connect_drive is
    // given its address together with them.
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Drive> rtu;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    sim::Param_Table table;
    DEVICE_MODULE dev;
    CParaM_Function fn;
    bool ok = false;
};

// least_blocks asks this both of a block's first parameter and of the ones that would follow it in
// the block.
bool alone(const sim::Param_Table& t, int gid, int index)
{
    const sim::Param_Desc d = t.desc(gid, index);
    return d.read_alone || d.pm_bit == 8 || d.pm_bit == 9;
}

// The least set of value blocks: (register, words).
std::multiset<std::pair<uint16_t, int>> least_blocks(const sim::Param_Table& t)
{
    // A multiset, so that a block read twice does not compare equal to a block read once.
    std::multiset<std::pair<uint16_t, int>> out;
    for (auto [gid, cap] : t.groups)
        for (int start = 0; start < cap;) {
            // Example: capacity 12 with parameter 7 alone gives blocks of 5 (0 to 4), 2 (5 and 6),
            // 1 (7) and 4 (8 to 11). n is at least 1, so the walk always moves on.
            int n = std::min(cap - start, 5);
            if (alone(t, gid, start)) n = 1;
            else
                for (int k = 1; k < n; ++k)
                    if (alone(t, gid, start + k)) {
                        n = k;
                        break;
                    }
            // A parameter takes two words. The unsigned product lets negative groups wrap to their
            // low byte: group -1, start 5 gives 0xFF0A.
            out.insert({uint16_t(uint32_t(gid) * 256u + 2u * uint32_t(start)), 2 * n});
            start += n;
        }
    return out;
}

// A negative reg matches any register, which no real one can clash with since registers are
// unsigned.
int count(const std::vector<Req>& rs, int fc, int reg = -1)
{
    int n = 0;
    for (auto& r : rs) n += r.fc == fc && (reg < 0 || r.reg == reg);
    return n;
}

// The bare reads run after the caller has taken its copy of the requests, so they don't count as
// part of the operation. An operation of 0.3 s against 0.2 s of bare reads gives 1.5.
void report(benchmark::State& s, Bench_Drive& b, double op_seconds, size_t requests)
{
    const double bare = b.bare(requests);
    s.counters["requests"] = double(requests);
    if (bare > 0) s.counters["vs_bare"] = op_seconds / bare;
}

void whole(benchmark::State& s, bool tcp)
{
    Bench_Drive b(tcp);
    CParaM_Worker ds;
    // The first read stores the identity's configuration; the measured reads load it.
    if (!b.ok || !b.fn.API_Read_Whole_Para_DS(&b.dev, &ds, 2)) {
        s.SkipWithError(b.ok ? b.fn.Get_Last_Error().c_str() : "no simulated drive");
        return;
    }
    std::vector<Req> last;
    double seconds = 0;
    for (auto _ : s) {
        // The log is read before the clock starts and again after it stops, which keeps the
        // copying out of the measured time.
        const size_t from = b.logged();
        const auto t0 = std::chrono::steady_clock::now();
        if (!b.fn.API_Read_Whole_Para_DS(&b.dev, &ds, 2)) {
            s.SkipWithError(b.fn.Get_Last_Error().c_str());
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Overwritten on each pass, so the checks and request counts below describe the final one,
        // while the time is an average.
        last = b.since(from);
    }
    const auto least = least_blocks(b.table);
    std::multiset<std::pair<uint16_t, int>> seen;
    for (auto& r : last)
        if (r.fc == 3 && least.count({r.reg, r.words})) seen.insert({r.reg, r.words});
    int dynamic = 0;
    for (auto [gid, cap] : b.table.groups)
        for (int i = 0; i < cap; ++i) dynamic += b.table.desc(gid, i).dynamic;
    // SkipWithError marks the run as failed but does not return, so the remaining checks and the
    // counters still run.
    if (seen != least) s.SkipWithError("the value blocks differ from the least");
    if (count(last, 0xF0) != dynamic) s.SkipWithError("records beyond the dynamic ones");
    // With the configuration taken from the database, neither the group sizes nor the capacities
    // may be asked of the drive.
    if (count(last, 3, kGroupSize) != 0 || count(last, 3, kCapacity) != 0) s.SkipWithError("configuration read again");
    s.counters["value_reads"] = double(seen.size());
    s.counters["least_value_reads"] = double(least.size());
    s.counters["records"] = double(count(last, 0xF0));
    // Whatever is neither a least value block nor a record, including value reads with an
    // unexpected cut.
    s.counters["other"] = double(last.size() - seen.size() - size_t(count(last, 0xF0)));
    report(s, b, seconds / double(s.iterations()), last.size());
}

void config(benchmark::State& s, bool tcp)
{
    Bench_Drive b(tcp);
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    std::vector<Req> last;
    double seconds = 0;
    for (auto _ : s) {
        // A new set with a new unit on each pass, built before the clock starts, so no pass finds
        // the configuration the previous one read.
        CParaM_Worker ds;
        ds.Create_Para_MUnit_For_Singleton();
        const size_t from = b.logged();
        const auto t0 = std::chrono::steady_clock::now();
        if (!b.fn.Config_Read_From_Drive_for_MUnit(ds.Get_MUnit_By_Index(0), &b.dev)) {
            s.SkipWithError(b.fn.Get_Last_Error().c_str());
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        last = b.since(from);
    }
    const int groups = int(b.table.groups.size());
    // Three groups with 120 parameters in all must cost 1 + 3 + 120 = 124 requests. Requests of
    // other kinds don't fail this check but do show in the "requests" counter.
    if (count(last, 3, kGroupSize) != 1 || count(last, 3, kCapacity) != groups || count(last, 0xF0) != b.table.total())
        s.SkipWithError("configuration requests differ from the least");
    s.counters["group_size_reads"] = double(count(last, 3, kGroupSize));
    s.counters["capacity_reads"] = double(count(last, 3, kCapacity));
    s.counters["records"] = double(count(last, 0xF0));
    s.counters["least"] = double(1 + groups + b.table.total());
    report(s, b, seconds / double(s.iterations()), last.size());
}

void dynamic(benchmark::State& s, bool tcp)
{
    Bench_Drive b(tcp);
    CParaM_Worker ds;
    ds.Create_Para_MUnit_For_Singleton();
    // The re-read works on a unit that already has its configuration, so that is read once here,
    // outside the timing and the counted requests.
    if (!b.ok || !b.fn.Config_Read_From_Drive_for_MUnit(ds.Get_MUnit_By_Index(0), &b.dev)) {
        s.SkipWithError(b.ok ? b.fn.Get_Last_Error().c_str() : "no simulated drive");
        return;
    }
    std::vector<Req> last;
    double seconds = 0;
    for (auto _ : s) {
        const size_t from = b.logged();
        const auto t0 = std::chrono::steady_clock::now();
        if (!b.fn.ReReadSomeParaConfig(&b.dev, ds.Get_MUnit_By_Index(0))) {
            s.SkipWithError(b.fn.Get_Last_Error().c_str());
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        last = b.since(from);
    }
    int flagged = 0;
    for (auto [gid, cap] : b.table.groups)
        for (int i = 0; i < cap; ++i) flagged += b.table.desc(gid, i).dynamic;
    // Fails on too few records as well as too many; the expected number comes from the simulated
    // table, not from the unit that was read.
    if (count(last, 0xF0) != flagged) s.SkipWithError("records differ from the dynamic parameters");
    s.counters["records"] = double(count(last, 0xF0));
    s.counters["least"] = double(flagged);
    report(s, b, seconds / double(s.iterations()), last.size());
}

// BENCHMARK registers functions that take just the state, so these wrappers fix the link: false
// for the pseudo-terminal, true for Modbus/TCP.
void BM_Whole_Read_Pty(benchmark::State& s) { whole(s, false); }
void BM_Whole_Read_MbTcp(benchmark::State& s) { whole(s, true); }
void BM_Config_Read_Pty(benchmark::State& s) { config(s, false); }
void BM_Config_Read_MbTcp(benchmark::State& s) { config(s, true); }
void BM_Dynamic_ReRead_Pty(benchmark::State& s) { dynamic(s, false); }
void BM_Dynamic_ReRead_MbTcp(benchmark::State& s) { dynamic(s, true); }
// Real time is reported because much of a read is waiting on the link, which CPU time would miss.
// The fixed iteration count spares repeated trial runs, each of which would connect and set up
// again.
BENCHMARK(BM_Whole_Read_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Whole_Read_MbTcp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Config_Read_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Config_Read_MbTcp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Dynamic_ReRead_Pty)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Dynamic_ReRead_MbTcp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
