// The status monitor's thread against the simulated drive on a pseudo-terminal (Modbus
// RTU at 115200 baud), both waits 0: one pass over the 21 default items on one axis
// (two transactions each: selection and read) and on old Tav firmware (the same two
// through the last status register, with its 5 ms pause). "requests" is what the drive took
// by the pass's last item notice (the items times the axes times two when the thread asks
// nothing more), "rate" the pass's rate against that of its floor: that many raw round trips
// of a single read on the same drive, made right after each pass, plus the pauses, over the
// pass's time, summed over all passes (1 when the thread adds nothing; the goal is at least
// 0.9).
#include "bench/bench_folders.h"
#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "device/CMONINF.h"
#include "device/TMonThread.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kPort = 967;

void BM_Mon_Pass(benchmark::State& s)
{
    Bench_Folders("mon_thread");   // the links log: never into the program folder
    const int32_t version = int32_t(s.range(0));
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::apply_profile(drive.model(), cmds, sim::Profile::Tav, 1);
    drive.model().set_param(1, 0, 0, version);
    cmds.monitor_select_only = version < 1003;
    drive.model().hook = &cmds;
    Device dev;
    bool ok = drive.start();
    platform::register_port_path(kPort, drive.path());
    ok = ok && dev.CreateComm(1);
    if (ok) {
        dev.Set_Station(1);
        ok = dev.Get_Comm()->InitCom(kPort, 5, 6) && dev.CMD_Read_DEV_INF(0, dev.DevInf);
    }
    CMONINF inf;
    if (!ok || !inf.Setup_By_Device(&dev, false)) {
        s.SkipWithError("no simulated drive");
        return;
    }
    platform::QueueTarget q;
    TMonThread& t = *dev.Get_Mon_Thread();
    t.Bind_Model(std::shared_ptr<CMONINF>(std::shared_ptr<void>(), &inf));   // the benchmark owns it
    t.hNotifyWnd = q.handle();
    t.Set_Round_Interval(0);
    t.Set_Item_Interval(0);
    const size_t posts = size_t(inf.nDefaultItems) * size_t(inf.nAxis);
    double pass_ms = 0, raw_ms = 0;
    int passes = 0;
    size_t requests = 0;
    // The floor's round trips, right after each pass, so that both meet the machine alike.
    const auto raw_round_trips = [&](size_t count) {
        int32_t v = 0;
        const auto r0 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < count; ++i)
            if (!dev.CMD_read_para(0, 2, 31, v)) return -1.0;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r0).count();
    };
    for (auto _ : s) {
        drive.clear_log();
        const auto t0 = std::chrono::steady_clock::now();
        t.Set_Run_State(TMonThread::kRun);
        t.resume();
        platform::Message m;
        size_t got = 0;
        while (got < posts && q.take(m, 10000)) got += (m.wparam >> 16) == MON_WH_ITEM;
        // What the drive took by the pass's last item: counted, not bounded by what a pass
        // should cost, so a thread that asks more than it needs shows it.
        const size_t sent = drive.requests().size();
        pass_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++passes;
        t.Set_Run_State(TMonThread::kStop);
        t.wait_idle(5000);
        while (q.take(m, 0)) {
        }
        if (got < posts) {
            s.SkipWithError("the pass did not end");
            break;
        }
        requests = sent;
        const double raw = raw_round_trips(posts * 2);
        if (raw < 0) {
            s.SkipWithError("a raw round trip failed");
            break;
        }
        raw_ms += raw;
    }
    s.counters["requests"] = double(requests);
    s.counters["round_trip_ms"] = passes ? raw_ms / double(passes * posts * 2) : 0.0;
    // The floor: the pass's transactions at one round trip each, and the 5 ms pause of
    // every selection read on old firmware.
    const double floor_ms = raw_ms + (version < 1003 ? double(posts) * 5.0 * passes : 0.0);
    s.counters["rate"] = pass_ms > 0 ? floor_ms / pass_ms : 0.0;
    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kPort);
}
BENCHMARK(BM_Mon_Pass)->Arg(1003)->Arg(1002)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

} // namespace
