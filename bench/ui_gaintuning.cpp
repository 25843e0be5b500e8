// The inertia evaluation panel and the auto-tuning wizard against the simulated drive's
// two-point motion on a pseudo-terminal (Modbus RTU at 115200 baud), both opened from
// their tree nodes' handlers on an offscreen display.
//
// BM_Panel_Tick: one 500 ms monitor tick of the enabled panel (servo, alarm, position,
// speed and estimate reads and their display). The keep-alive is paused while it is
// measured, so that the drive's log holds the tick's transactions only (what sharing the
// link costs is bench_core_gaintuning's BM_Jog_Start_Stop_With_KeepAlive). `ratio` is the
// tick's time over its floor: its transactions times one measured round trip on the same
// link plus the pauses it makes.
//
// BM_Wizard_Tick: the UI side of one 800 ms wizard tick: the tick itself (the alarm read
// and the request to the monitor thread) and the handling of the thread's answer. The
// wait for the thread's own reads is not counted. `ratio` as above, over the
// transactions made on the UI thread.
//
// BM_Gain_Window_Draw: the gain window (opened from its tree node's handler) taking one
// monitor notice: the drive area, the status group and the page's level redrawn and
// painted, after a few notices that lay the window out and fill the font caches. `ratio`
// is that time over one monitor cycle's drive time (the reads its thread makes, timed on
// the same link), 0.1 at most: the UI thread must not be the slower side of the monitor.
// A notice asks the drive nothing (`ui_transactions`): the servo state comes from the
// monitor's record.
#include "bench/Summing_Clock.h"
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "Communication/BASE_COMM.h"
#include "GainTuning/TGainAutoTuning_F.h"
#include "GainTuning/TGainControl_F.h"
#include "GainTuning/C_GAINJOG.h"
#include "GainTuning/GainTuning_Messages.h"
#include "GainTuning/TGainMonThrd.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/ui/Gain_Test_Data.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Recording_Ui.h"
#include "main/Built_In_Forms.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr int kPort = 958;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A single-axis Vel drive in position mode with the servo on, as the window tests set it.
struct Bench_Rig {
    Bench_Rig()
    {
        platform::set_ui(&ui);
        {
            std::lock_guard lk(drive.lock());
            tuning.next = &cmds;
            tuning.motion = true;
            tuning.estimate_x10 = 123;
            drive.model().hook = &tuning;
            auto& m = drive.model();
            m.set_param(1, 1, 1, 0x0102);
            m.set_param(1, 0, 46, 2);
            m.set_param(1, 0, 18, 7);
            m.set_param(1, 6, 0, 55);
            m.set_param(1, 1, 37, 40);
            tuning.motions[1].mode = 0x0102;
            cmds.stations[1].monitor_sel = 0;
        }
        ui_test::Add_Private_Param_Unit(ds);
        dev.Set_ParaM_Worker(&ds);
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ok = drive.start();
        platform::register_port_path(kPort, drive.path());
        ok = ok && dev.CreateComm(1);
        if (!ok) return;
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kPort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ok = link.InitCom(kPort, 5, 6);
    }
    ~Bench_Rig()
    {
        if (wiz) {
            wiz->bIgnoreNextClose = false;
            wiz->close();
        }
        if (panel) {
            panel->bSkipNextClose = false;
            panel->pPanelNotify = nullptr;
            panel->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        drive.stop();
        platform::unregister_port_path(kPort);
        platform::set_ui(nullptr);
    }
    // One round trip of a single-parameter read, the mean of 50.
    double round_trip_ms()
    {
        const auto t0 = Clock::now();
        int32_t v = 0;
        for (int i = 0; i < 50; ++i) dev.CMD_read_para(0, 2, 31, v);
        return ms_since(t0) / 50;
    }
    size_t transactions() { return drive.requests().size(); }

    // First: the device logs from its construction on, and the log must not go into the
    // program's folder.
    const std::filesystem::path& folders = Bench_Folders("gaintuning");
    testsupport::Recording_Ui ui;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    CParaM_Worker ds;
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TGainControl_F> panel;
    QPointer<TGainAutoTuning_F> wiz;
    bool ok = false;
};

void BM_Panel_Tick(benchmark::State& s)
{
    Bench_Rig rig;
    if (!rig.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    DEVICE_APP::InertiaEvaluationNodeClick(&rig.dev);
    rig.panel = TGainControl_F::Of_Device(&rig.dev);
    if (!rig.panel) {
        s.SkipWithError("the panel did not open");
        return;
    }
    rig.panel->btnOKClick();
    if (!rig.panel->Is_Panel_Active()) {
        s.SkipWithError(rig.panel->sLastErr.c_str());
        return;
    }
    rig.dev.Pause_Clear_Timeout_Thread();
    const double rt = rig.round_trip_ms();
    double took_ms = 0, floor_ms = 0;
    size_t transactions = 0;
    for (auto _ : s) {
        rig.drive.clear_log();
        Summing_Clock waits;
        const auto t0 = Clock::now();
        rig.panel->tmrMonitorTimer();
        const double t = ms_since(t0);
        s.SetIterationTime(t / 1000);
        took_ms = t;
        transactions = rig.transactions();
        floor_ms = double(waits.paused_ms) + double(transactions) * rt;
    }
    rig.dev.Run_Clear_Timeout_Thread(rig.panel->Handle());   // as the panel left it
    if (transactions == 0) {
        s.SkipWithError("the tick read nothing");
        return;
    }
    s.counters["transactions"] = double(transactions);
    s.counters["round_trip_ms"] = rt;
    s.counters["ratio"] = took_ms / floor_ms;
}
BENCHMARK(BM_Panel_Tick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Wizard_Tick(benchmark::State& s)
{
    Bench_Rig rig;
    if (!rig.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    // The seam only shows the wizard, so that the benchmark can tick it.
    struct Modeless : Qt_Modal_Prompt {
        int exec_dialog(QDialog& d) override
        {
            d.show();
            return mr::None;
        }
    } modeless;
    Modal_Prompt* before = set_prompt(&modeless);
    DEVICE_APP::AutoTuningNodeClick(&rig.dev);
    set_prompt(before);
    rig.wiz = TGainAutoTuning_F::Of_Device(&rig.dev);
    if (!rig.wiz) {
        s.SkipWithError("the wizard did not open");
        return;
    }
    // The monitor serves the run: the wizard ticks it only at the progress step with its
    // timer on. The timer's own ticks would fall into the measured event processing, so it
    // runs but never comes due.
    rig.wiz->nowTuneStep = TGainAutoTuning_F::StepProgress;
    rig.wiz->TimerMonitor->Set_Interval(3600 * 1000);
    rig.wiz->TimerMonitor->Set_Enabled(true);
    std::atomic<bool> cycle_done{false};
    std::atomic<size_t> at_cycle_end{0};
    rig.wiz->MonThrd->cycle_end_observer = [&] {
        at_cycle_end = rig.transactions();
        cycle_done = true;
    };
    const double rt = rig.round_trip_ms();
    double took_ms = 0, floor_ms = 0;
    size_t ui_transactions = 0;
    for (auto _ : s) {
        rig.drive.clear_log();
        cycle_done = false;
        Summing_Clock waits;
        auto t0 = Clock::now();
        rig.wiz->TimerMonitorTimer();
        double t = ms_since(t0);
        const size_t by_tick = rig.transactions();
        for (int i = 0; i < 5000 && !cycle_done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!cycle_done) {
            s.SkipWithError("the monitor thread did not answer");
            return;
        }
        t0 = Clock::now();
        QApplication::processEvents();   // the thread's answer
        t += ms_since(t0);
        s.SetIterationTime(t / 1000);
        took_ms = t;
        ui_transactions = by_tick + (rig.transactions() - at_cycle_end);
        floor_ms = double(waits.paused_ms) + double(ui_transactions) * rt;
    }
    if (floor_ms <= 0) {
        s.SkipWithError("the tick made no transaction and no pause");
        return;
    }
    s.counters["ui_transactions"] = double(ui_transactions);
    s.counters["round_trip_ms"] = rt;
    s.counters["ratio"] = took_ms / floor_ms;
}
BENCHMARK(BM_Wizard_Tick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Gain_Window_Draw(benchmark::State& s)
{
    Bench_Rig rig;
    if (!rig.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    // The gain window's drive: a second-generation identity read from the drive, the
    // gain-tune node and three notches, and a data set holding the gain groups.
    CParaM_MUnit* u = rig.ds.ModuleList.front();
    for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 128);
    for (int g = 1; g <= 2; ++g)
        for (int i = 0; i < 128; ++i) u->Get_Para_By_GPID(g, i)->Update_Cofig(100000, -100000, 0);
    rig.dev.Cfg_Fmt_Ver = 3;
    DEV_INF read;
    if (!rig.dev.CMD_Read_DEV_INF(0, read)) {
        s.SkipWithError(rig.dev.Get_Last_Error().c_str());
        return;
    }
    rig.dev.SetDevInf(read);
    rig.dev.SW_GAIN_TUNE_NODE = 3;
    rig.dev.Spec_Tune.Notch_Size = 3;
    DEVICE_APP::GainNodeClick(&rig.dev);
    QPointer<TGain_Mode_UI_F> w = TGain_Mode_UI_F::Of_Device(&rig.dev);
    if (!w) {
        s.SkipWithError("the gain window did not open");
        return;
    }
    QApplication::processEvents();
    rig.dev.Pause_Clear_Timeout_Thread();

    // One cycle's reads, as the window's thread makes them, on the same link.
    C_GAINJOG jog;
    jog.Set_Device(&rig.dev);
    CGainMonItem item;
    item.Set_Device(&rig.dev);
    item.bReadTuneStatus = true;
    item.bReadServoGear = true;
    double cycle_ms = 0;
    {
        constexpr int kCycles = 5;
        const auto t0 = Clock::now();
        for (int i = 0; i < kCycles; ++i)
            if (!(jog.Read_Paras_For_Status(0) && jog.Read_Paras_For_Drive_Panel(0) &&
                  jog.Read_Frequency_Response_Status(0) && item.ReadMonItem())) {
                s.SkipWithError("a cycle's read failed");
                w->close();
                return;
            }
        cycle_ms = ms_since(t0) / kCycles;
    }
    // The first notices after opening also lay out and fill the font caches: the
    // measure is of the notices after them.
    for (int i = 0; i < 5; ++i) {
        w->MsgHdlr_GainJog(gaintuning::kMonCycleDone, 0);
        QApplication::processEvents();
    }
    double draw_ms = 0;
    rig.drive.clear_log();
    for (auto _ : s) {
        const auto t0 = Clock::now();
        w->MsgHdlr_GainJog(gaintuning::kMonCycleDone, 0);
        QApplication::processEvents();   // the widgets the notice changed are painted
        const double t = ms_since(t0);
        s.SetIterationTime(t / 1000);
        draw_ms += t;
    }
    draw_ms /= double(s.iterations());
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.counters["cycle_ms"] = cycle_ms;
    // Drive transactions a notice made on the UI thread (none expected).
    s.counters["ui_transactions"] = double(rig.transactions()) / double(s.iterations());
    s.counters["ratio"] = draw_ms / cycle_ms;
}
BENCHMARK(BM_Gain_Window_Draw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
