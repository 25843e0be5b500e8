// The tuning core against the simulated drive on a pseudo-terminal (Modbus RTU at 115200
// baud). A gain window's monitor cycle (status read, full panel read, level read, the ten
// monitor items) set against its floor: its 1 ms pause plus the count of its transactions
// times one measured round trip on the same drive ("ratio", 1.2 at most when nothing but
// the transactions costs time);
// the general two-point jog's entry and leave set against their floor: the waits the
// sequences make plus their transactions times the round trip;
// a jog's start and stop while the inertia panel's keep-alive runs, against the same with
// it paused ("ratio": what sharing the link with the keep-alive costs a jog button);
// a response-level click's wait for the model's lock while a worker runs monitor cycles
// back to back, against the level read and limit read the cycle holds the lock for
// ("ratio", the 95th percentile of the waits over the two reads, 1.2 at most: the lock
// is held for nothing else; the longest wait is shown beside it, as the scheduler of a
// loaded machine stretches single waits).
#include "Communication/BASE_COMM.h"
#include "GainTuning/CGAIN_JOG_2_POINT_GVel.h"
#include "GainTuning/C_GAINJOG.h"
#include "GainTuning/TGainMonThrd.h"
#include "bench/Summing_Clock.h"
#include "device/Device.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_Worker.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tuning.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kPort = 957;

struct Bench_Drive {
    Bench_Drive()
    {
        tuning.next = &cmds;
        tuning.motion = true;
        drive.model().hook = &tuning;
        CParaM_Item item;
        const uint16_t zero[16] = {};
        item.Set_Config(2, 32, 3, zero);
        item.Update_Cofig(5, 0, 0);
        cmds.cfg[0x0220] = std::vector<uint16_t>(item.Get_sConfig(), item.Get_sConfig() + 16);
        auto* u = new CParaM_MUnit(&ds);
        u->Setup_Group_Size(7, 0);
        for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 10);
        ds.ModuleList.push_back(u);
        dev.Set_ParaM_Worker(&ds);
        ok = drive.start();
        platform::register_port_path(kPort, drive.path());
        ok = ok && dev.CreateComm(1);
        if (ok) {
            dev.Set_Station(1);
            dev.DevInf.nDev0 = 3;
            dev.DevInf.nDev1 = 7;
            dev.Cfg_Fmt_Ver = 3;
            ok = dev.Get_Comm()->InitCom(kPort, 5, 6);
        }
    }
    ~Bench_Drive()
    {
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // One round trip of a single-parameter read, the mean of 50.
    double round_trip_ms()
    {
        const auto t0 = std::chrono::steady_clock::now();
        int32_t v = 0;
        for (int i = 0; i < 50; ++i) dev.CMD_read_para(0, 2, 31, v);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 50;
    }
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    CParaM_Worker ds;
    Device dev;   // with its keep-alive thread
    bool ok = false;
};

void BM_Gain_Monitor_Cycle(benchmark::State& s)
{
    Bench_Drive b;
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    C_GAINJOG jog;
    jog.Set_Device(&b.dev);
    CGainMonItem item;
    item.Set_Device(&b.dev);
    item.bReadTuneStatus = true;
    item.bReadServoGear = true;
    const double rt = b.round_trip_ms();
    size_t transactions = 0;
    double cycle_ms = 0, waited_ms = 0;
    for (auto _ : s) {
        b.drive.clear_log();
        Summing_Clock waits;   // the panel read's 1 ms pause
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = jog.Read_Paras_For_Status(0) && jog.Read_Paras_For_Drive_Panel(0) &&
                        jog.Read_Frequency_Response_Status(0) && item.ReadMonItem();
        cycle_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            s.SkipWithError("a read failed");
            return;
        }
        transactions = b.drive.requests().size();
        waited_ms = double(waits.paused_ms);
    }
    s.counters["transactions"] = double(transactions);
    s.counters["round_trip_ms"] = rt;
    s.counters["ratio"] = cycle_ms / (waited_ms + double(transactions) * rt);
}
BENCHMARK(BM_Gain_Monitor_Cycle)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_GVel_Enter_And_Leave(benchmark::State& s)
{
    Bench_Drive b;
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    const double rt = b.round_trip_ms();
    double floor_ms = 0, took_ms = 0;
    size_t transactions = 0;
    for (auto _ : s) {
        CGAIN_JOG_2_POINT_GVel jog;
        jog.pDevice = &b.dev;
        b.drive.clear_log();
        Summing_Clock waits;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = jog.Enter_Gain_Jog_2_Point_Mode() && jog.Leave_Gain_Jog_2_Point_Mode();
        took_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            s.SkipWithError(jog.sErrText.c_str());
            return;
        }
        transactions = b.drive.requests().size();
        floor_ms = double(waits.paused_ms) + double(transactions) * rt;
    }
    s.counters["transactions"] = double(transactions);
    s.counters["floor_ms"] = floor_ms;
    s.counters["ratio"] = took_ms / floor_ms;
}
BENCHMARK(BM_GVel_Enter_And_Leave)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_Jog_Start_Stop_With_KeepAlive(benchmark::State& s)
{
    Bench_Drive b;
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    CGAIN_JOG_2_POINT_GVel jog;
    jog.pDevice = &b.dev;
    const auto pair_ms = [&jog](int n) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i)
            if (!jog.Write_CW_Run(10) || !jog.Write_CW_Stop()) return -1.0;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
    };
    const double paused_ms = pair_ms(20);
    platform::QueueTarget panel;
    b.dev.Run_Clear_Timeout_Thread(panel.handle());
    double running_ms = 0;
    for (auto _ : s) running_ms = pair_ms(1);
    b.dev.Pause_Clear_Timeout_Thread();
    if (paused_ms <= 0 || running_ms <= 0) {
        s.SkipWithError("a jog write failed");
        return;
    }
    s.counters["paused_ms"] = paused_ms;
    s.counters["ratio"] = running_ms / paused_ms;
}
BENCHMARK(BM_Jog_Start_Stop_With_KeepAlive)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_Level_Click_Lock_Wait(benchmark::State& s)
{
    Bench_Drive b;
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    C_GAINJOG jog;
    jog.Set_Device(&b.dev);
    CGainMonItem item;
    item.Set_Device(&b.dev);
    const auto since_ms = [](std::chrono::steady_clock::time_point t0) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    // The two reads alone, the mean of 20.
    double held_ms = 0;
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i)
            if (!jog.Read_Frequency_Response_Status(0)) {
                s.SkipWithError("the level reads failed");
                return;
            }
        held_ms = since_ms(t0) / 20;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> cycles{0};
    std::thread worker([&] {
        while (!stop) {
            jog.Read_Paras_For_Status(0);
            jog.Read_Paras_For_Drive_Panel(0);
            jog.Read_Frequency_Response_Status(0);
            item.ReadMonItem();
            ++cycles;
        }
    });
    std::vector<double> waits;
    waits.reserve(size_t(s.max_iterations));
    double total_ms = 0;
    int clicks = 0;
    for (auto _ : s) {
        const auto t0 = std::chrono::steady_clock::now();
        jog.Lock();
        const double waited = since_ms(t0);
        const int32_t level = int32_t(jog.Get_Drive_Panel_Para_Value(0, 17));
        jog.Set_Drive_Panel_Para_Value(0, 17, level);
        jog.Unlock();
        waits.push_back(waited);
        total_ms += waited;
        ++clicks;
        // The next click lands somewhere else in a cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(700 + 331 * (clicks % 7)));
    }
    stop = true;
    worker.join();
    s.counters["cycles"] = double(cycles.load());
    s.counters["held_ms"] = held_ms;
    s.counters["mean_wait_ms"] = total_ms / std::max(1, clicks);
    std::sort(waits.begin(), waits.end());
    const double p95 = waits.empty() ? 0 : waits[std::min(waits.size() - 1, waits.size() * 95 / 100)];
    s.counters["longest_wait_ms"] = waits.empty() ? 0 : waits.back();
    s.counters["ratio"] = p95 / held_ms;
}
BENCHMARK(BM_Level_Click_Lock_Wait)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

} // namespace
