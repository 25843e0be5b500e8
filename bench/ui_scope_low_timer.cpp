// A low-rate capture in timer mode, as a user runs it: the scope window opened from the
// device's scope node on the simulated Vel drive (the model the low-rate scope admits) over
// Modbus RTU on a pseudo-terminal at 115200 baud, 8N2; "Enable Low-Rate Scope " ticked,
// a period of 2 ms, "Run". The page's 8 ms timer then reads one 65-byte frame per tick on
// the UI thread, each read waiting for the drive's answer on the serial line. The capture
// runs for kSeconds of the event loop.
//
// Counters (reported, no goal: the form keeps timer mode, so this is the price of it):
// - ui_busy_share: the ticks' wall time over the capture's (the UI thread is blocked in
//   the read and answers no user meanwhile);
// - ui_cpu_share: the UI thread's CPU time over the capture's wall time;
// - tick_ms: the wall time of one tick; polls, frames (answered), samples per channel;
// - line_busy_share: what the ticks would take on a real line. A pseudo-terminal does not
//   pace bytes at the baud rate; a serial line carries a poll (a request of about 8 bytes
//   and an answer of about 70) in 78 x 11 bits at 115200 baud, some 7.4 ms of each 8 ms
//   tick, all of it spent waiting on the UI thread.
#include "Communication/BASE_COMM.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_spec_factory.h"
#include "app/IniCfg.h"
#include "app/Vcl_Timer.h"
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "device/Device.h"
#include "device/SupportDevices.h"
#include "device/Qt_Form_Registry.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/Scope_Window_Data.h"
#include "main/Built_In_Forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QToolButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using Clk = std::chrono::steady_clock;
constexpr int kSeconds = 5;
constexpr int kPort = 981;
constexpr double kLineSecondsPerPoll = 78.0 * 11.0 / 115200.0;

double thread_cpu_s()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_LowRateTimerUiShare(benchmark::State& st)
{
    namespace fs = std::filesystem;
    const fs::path& prog = Bench_Folders("scope_low_timer");
    ui_test::Copy_Scope_Window_Data(VADOZ_SOURCE_DIR);
    std::ofstream(prog / "SupportDevices.ini") << "[Series_ALL]\nVel=7\n[Vel]\n1245184=1\n";
    if (!SupportDevices_Load_INI()) {
        st.SkipWithError("no supported-device list");
        return;
    }
    testsupport::Recording_Ui ui;
    platform::IniFile app_ini{prog / "APP.ini"};
    IniCfg::pAppIni = &app_ini;
    Scope_Qt_Canvas::Install_Factory();
    Register_Built_In_Forms();
    for (auto _ : st) {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        sim::Sim_Commands cmds;
        sim::Low_Scope_Source source;
        sim::Sim_Drive drive{sim::Mode::RTU, 1};
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            drive.model().low_scope_source = &source;
        }
        if (!drive.start()) {
            st.SkipWithError("the drive does not start");
            return;
        }
        Device dev;
        Qt_Form_Registry registry{dev};
        dev.Set_Form_Registry(&registry);
        platform::register_port_path(kPort, drive.path());
        dev.ComInf.nCOMM_Type = 1;
        dev.ComInf.nPort = kPort;
        dev.ComInf.nBaud = 5;
        dev.ComInf.nPtrl = 6;
        dev.ComInf.nStat = 1;
        std::string failure;
        double busy_s = 0.0, cpu_s = 0.0, wall_s = 0.0;
        int64_t polls = 0, frames = 0, samples = 0;
        if (!dev.Connect_Via_App()) failure = "no link: " + dev.Get_Last_Error();
        QPointer<TScopeVel_F> w;
        if (failure.empty()) {
            dev.SetDevInf(dev.DevInf);
            DEVICE_APP::ScopeNodeClick(&dev);
            w = TScopeVel_F::Of_Device(&dev);
            if (!w) failure = "no scope window";
        }
        if (failure.empty()) {
            w->FormActivate();
            QApplication::processEvents();
            TScope_Page_SP_Funt_F* page = w->SP_Funt_Page();
            page->cbxLowScp->click();
            page->edLowScp_T->setText("2");
            // The page's own tick, timed: the same handler, wrapped.
            QObject::disconnect(page->Timer_LOW_SCP, &Vcl_Timer::Timer, page, nullptr);
            QObject::connect(page->Timer_LOW_SCP, &Vcl_Timer::Timer, page, [&] {
                const auto t = Clk::now();
                page->Timer_LOW_SCPTimer();
                busy_s += std::chrono::duration<double>(Clk::now() - t).count();
                ++polls;
            });
            w->bbRun->click();
            if (!dev.Is_Comm_Scope_Running() || w->Low_Scope_Mode() != LOW_SCOPE_TIMER_MODE) {
                failure = "the low-rate capture did not start in timer mode";
            } else {
                const double cpu0 = thread_cpu_s();
                const auto t0 = Clk::now();
                QEventLoop loop;
                QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
                loop.exec();
                wall_s = std::chrono::duration<double>(Clk::now() - t0).count();
                cpu_s = thread_cpu_s() - cpu0;
                w->bbRun->click();
                {
                    std::lock_guard lk(drive.lock());
                    frames = int64_t(source.sets_sent() / 8);
                }
                samples = w->Get_Scope_Worker()->Get_CH(0)->DataQue->nCount.load();
            }
            w->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        if (!failure.empty()) {
            st.SkipWithError(failure.c_str());
            return;
        }
        st.SetIterationTime(wall_s);
        st.counters["ui_busy_share"] = wall_s > 0 ? busy_s / wall_s : 0.0;
        st.counters["ui_cpu_share"] = wall_s > 0 ? cpu_s / wall_s : 0.0;
        st.counters["line_busy_share"] = wall_s > 0 ? double(polls) * kLineSecondsPerPoll / wall_s : 0.0;
        st.counters["tick_ms"] = polls > 0 ? busy_s * 1e3 / double(polls) : 0.0;
        st.counters["polls"] = double(polls);
        st.counters["frames"] = double(frames);
        st.counters["samples_per_channel"] = double(samples);
    }
    IniCfg::pAppIni = nullptr;
}
BENCHMARK(BM_LowRateTimerUiShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
