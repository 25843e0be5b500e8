// The digital I/O window and the status monitor on an offscreen display, against the
// simulated drive on a pseudo-terminal (Modbus RTU).
// - BM_Loop_Latency: how late a zero-length timer runs, sampled for two seconds; arg 0 the
//   event loop alone (the windows open, nothing running), arg 1 with the keep-alive thread
//   reading (its heartbeat stamped as a held jog button stamps it), the I/O window's 250 ms
//   refresh and the monitor thread all running. The drive traffic runs on the worker
//   threads, so the two should stay close; "mean_us" and "max_us" are the counters.
// - BM_Idle_Cpu: the processor time of the whole process over one second of event loop;
//   arg 0 with the device's monitor thread stopped, arg 1 after a digital I/O window was
//   opened and closed. Both should be about zero ("cpu_ms").
#include "app/IniCfg.h"
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_sim_link.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Jog.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "device/CMONINF.h"
#include "tools/TDIO_F.h"
#include "tools/TMonState_F.h"
#include "device/TMonThread.h"
#include "main/Built_In_Forms.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kBenchPort = 991;

double process_cpu_seconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void run_loop_ms(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A device on the simulated drive with both windows' kinds registered.
struct Bench_Drive {
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Jog jog{&cmds};
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    std::unique_ptr<sim::Sim_Drive> rtu;
    Device dev;
    std::unique_ptr<Qt_Form_Registry> registry;
    bool ok = false;

    Bench_Drive()
    {
        Bench_Folders("ui_dio_monitor");
        IniCfg::Create_Locks();
        IniCfg::Init_INI_File();
        Register_Built_In_Forms();
        registry = std::make_unique<Qt_Form_Registry>(dev);
        dev.Set_Form_Registry(registry.get());
        ok = bench_connect_drive(false, tcp, rtu, &jog, dev, kBenchPort);
        if (!ok) return;
        {
            std::lock_guard lk(rtu->lock());
            sim::apply_profile(*rtu, cmds, sim::Profile::Tav, 1);
            sim::set_jog_registers(rtu->model(), 1, 0, {});
        }
        DEV_INF inf;
        ok = dev.CMD_Read_DEV_INF(0, inf);
        dev.DevInf = inf;
        for (int n = 0; n < 8; ++n) dev.DI_Para_List.push_back({n, 2, 10 + n, "DI"});
        for (int n = 0; n < 5; ++n) dev.DO_Para_List.push_back({n, 2, 18 + n, "DO"});
        dev.SW_DIO_JOG_PANEL = true;
    }
    ~Bench_Drive()
    {
        dev.Pause_Clear_Timeout_Thread();
        if (auto* t = dev.Get_Mon_Thread()) {
            t->Set_Run_State(TMonThread::kStop);
            t->wait_idle(5000);
        }
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        if (rtu) rtu->stop();
        platform::unregister_port_path(kBenchPort);
        IniCfg::Free_INI_File();
    }
};

void BM_Loop_Latency(benchmark::State& state)
{
    Bench_Drive d;
    if (!d.ok) return state.SkipWithError("the simulated drive did not answer");
    DEVICE_APP::DIONodeClick(&d.dev);
    DEVICE_APP::MonitorNodeClick(&d.dev);
    QPointer<TDIO_F> dio = TDIO_F::Of_Device(&d.dev);
    QPointer<TMonState_F> mon = TMonState_F::Of_Device(&d.dev);
    if (!dio || !mon) return state.SkipWithError("a window did not open");
    QTimer stamp;
    if (state.range(0) == 1) {
        dio->FormActivate();   // the 250 ms refresh
        mon->bbStopClick();    // the monitor thread
        d.dev.Stamp_Clear_Timeout_Heartbeat();
        d.dev.Run_Clear_Timeout_Thread_Heartbeat(dio->Handle());
        QObject::connect(&stamp, &QTimer::timeout, [&d] { d.dev.Stamp_Clear_Timeout_Heartbeat(); });
        stamp.start(100);
    }
    double sum_us = 0, max_us = 0;
    int64_t samples = 0;
    for (auto _ : state) {
        QElapsedTimer span;
        span.start();
        while (span.elapsed() < 2000) {
            QElapsedTimer t;
            t.start();
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                const double us = double(t.nsecsElapsed()) / 1000.0;
                sum_us += us;
                max_us = std::max(max_us, us);
                ++samples;
                loop.quit();
            });
            loop.exec();
        }
    }
    stamp.stop();
    state.counters["mean_us"] = benchmark::Counter(samples ? sum_us / double(samples) : 0);
    state.counters["max_us"] = benchmark::Counter(max_us);
    if (mon) mon->close();
    if (dio) dio->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_Loop_Latency)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Idle_Cpu(benchmark::State& state)
{
    Bench_Drive d;
    if (!d.ok) return state.SkipWithError("the simulated drive did not answer");
    if (state.range(0) == 1) {
        DEVICE_APP::DIONodeClick(&d.dev);
        if (QPointer<TDIO_F> dio = TDIO_F::Of_Device(&d.dev)) {
            dio->FormActivate();
            run_loop_ms(300);
            dio->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    run_loop_ms(100);
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = process_cpu_seconds();
        run_loop_ms(1000);
        cpu += process_cpu_seconds() - c0;
    }
    state.counters["cpu_ms"] = benchmark::Counter(1000.0 * cpu / double(state.iterations()));
}
BENCHMARK(BM_Idle_Cpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
