// The dashboard jog page's press on the simulated drive over Modbus RTU on a
// pseudo-terminal: the press's drive steps (keep P3.003/P3.004, arm the time-out, read the
// servo state, write speed and direction) timed with the device's keep-alive thread
// reading every millisecond beside them, and the same steps with it paused, alternating in
// one run. Every command takes the device's command lock, so the keep-alive's reads
// interleave with the press one transaction at a time; "ratio" (running / paused) should
// stay at or below 2. "paused_ms" and "running_ms" are the mean press times.
#include "Dashboard/TScope_Page_Motion_Jog_F.h"
#include "app/IniCfg.h"
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_sim_link.h"
#include "device/Device.h"
#include "device/TClearTimeoutThread.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Jog.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <QElapsedTimer>

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int kJogBenchPort = 993;

bool press_steps(C_JOG_FUNCT_DS& jog)
{
    bool on = false;
    return jog.TMO_Read_Backup_Paras() && jog.TMO_Write_Enable_Paras() && jog.Check_Is_Servo_On(on) && on &&
           jog.Jog_Write_Cmd_Start(1, false, 100);
}

void BM_Jog_Press_Keep_Alive(benchmark::State& state)
{
    Bench_Folders("ui_dashboard_jog");
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Jog jog{&cmds};
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    std::unique_ptr<sim::Sim_Drive> rtu;
    Device dev;
    IniCfg::Create_Locks();
    IniCfg::Init_INI_File();
    if (!bench_connect_drive(false, tcp, rtu, &jog, dev, kJogBenchPort))
        return state.SkipWithError("the simulated drive did not answer");
    {
        std::lock_guard lk(rtu->lock());
        sim::apply_profile(*rtu, cmds, sim::Profile::Vel, 1);
        sim::set_jog_registers(rtu->model(), 1, 0, {});
    }
    DEV_INF inf;
    if (!dev.CMD_Read_DEV_INF(0, inf)) return state.SkipWithError("no identity");
    dev.DevInf = inf;
    auto page = std::make_unique<TScope_Page_Motion_Jog_F>(nullptr, &dev);
    TClearTimeoutThread* keep_alive = dev.Get_Clear_Timeout_Thread();
    double paused_s = 0, running_s = 0;
    size_t reads = 0;   // requests the drive saw from the keep-alive's start to the press's end
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!press_steps(page->JogDS)) return state.SkipWithError("a press failed");
        paused_s += double(t.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        page->Leave_Jog_Mode();
        rtu->clear_log();
        // The keep-alive runs as during a held jog, its heartbeat fresh.
        dev.Stamp_Clear_Timeout_Heartbeat();
        dev.Run_Clear_Timeout_Thread_Heartbeat(page->Handle());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        dev.Stamp_Clear_Timeout_Heartbeat();
        state.ResumeTiming();
        t.restart();
        if (!press_steps(page->JogDS)) return state.SkipWithError("a press failed");
        running_s += double(t.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        if (keep_alive->suspended() || keep_alive->Get_State() != 1)
            return state.SkipWithError("the keep-alive was not running");
        reads += rtu->requests().size();
        rtu->clear_log();
        page->Leave_Jog_Mode();   // pauses the keep-alive
        for (int i = 0; i < 1000 && !keep_alive->suspended(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["paused_ms"] = benchmark::Counter(1000.0 * paused_s / n);
    state.counters["running_ms"] = benchmark::Counter(1000.0 * running_s / n);
    state.counters["requests_running"] = benchmark::Counter(double(reads) / n);
    state.counters["ratio"] = benchmark::Counter(paused_s > 0 ? running_s / paused_s : 0);
    page.reset();
    dev.Pause_Clear_Timeout_Thread();
    dev.FreeComm();
    if (rtu) rtu->stop();
    platform::unregister_port_path(kJogBenchPort);
    IniCfg::Free_INI_File();
}
BENCHMARK(BM_Jog_Press_Keep_Alive)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
