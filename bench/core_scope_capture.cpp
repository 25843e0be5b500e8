// A whole capture as the scope window runs it: the capture controller sets up scope type
// 504 for a Vel drive on the streaming serial link (link type 4 on a pseudo-terminal),
// starts it, and examines the stop condition on every data message the link posts, for
// 10 s of the drive's stream paced at the type's real rate (20 kHz, 1,000 packets a
// second); then it stops. The condition never holds, so every sample is examined.
//
// Counters:
// - handling_us_per_msg: the window thread's time per data message (taking the message
//   apart and Exam_Stop_Condtion over the samples it announces);
// - cpu_share: that time over the capture's wall time;
// - thread_cpu_us_per_msg: the window thread's CPU time over the capture (waits for the
//   next message included) per data message;
// - data_msgs, samples_per_msg, packets (made by the drive) and packets_lost (must be 0;
//   any loss fails the run).
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_spec_factory.h"
#include "bench/bench_folders.h"
#include "device/Device.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace {

using Clk = std::chrono::steady_clock;

constexpr int kPort = 967;
constexpr int kWidth = 650;
constexpr int kSeconds = 10;

double thread_cpu_s()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_Capture_504_Serial(benchmark::State& st)
{
    Bench_Folders("scope_capture");
    const sim::Serial_Scope_Type* type = sim::serial_scope_type(504);
    if (!type) {
        st.SkipWithError("the simulated drive has no scope type 504");
        return;
    }
    const int64_t packets_wanted = int64_t(type->rate_hz) * kSeconds / sim::serial_kind(type->kind, false)->samples;
    for (auto _ : st) {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        sim::Sim_Commands cmds;
        sim::Sim_Drive drive{sim::Mode::HCTL, 1};
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            // The drive offers the list of 503 and 504.
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
        }
        if (!drive.start()) {
            st.SkipWithError("the drive does not start");
            return;
        }
        platform::register_port_path(kPort, drive.path());
        std::string failure;
        double handling_s = 0.0, cpu_s = 0.0, wall_s = 0.0;
        int64_t msgs = 0, samples = 0, made = 0, lost = 0;
        {
            Device dev;
            dev.ComInf.nCOMM_Type = 4;
            dev.ComInf.nPort = kPort;
            dev.ComInf.nBaud = 5;
            dev.ComInf.nPtrl = 6;
            dev.ComInf.nStat = 1;
            sim::Sim_Serial_Scope scope(drive);
            platform::QueueTarget target;
            auto w = std::make_unique<CSCOPE_WORKER>();
            [&] {
                if (!dev.Connect_Via_App()) return void(failure = "connect: " + dev.Get_Last_Error());
                dev.SetDevInf(dev.DevInf);
                scope.start();
                if (!w->Setup_default_with_Device(&dev)) return void(failure = "set-up: " + w->asLastErr);
                if (!w->InitScp(dev.DevInf, 504, -1)) return void(failure = "504: " + w->asLastErr);
                for (int i = 0; i < w->TotChNo; ++i)
                    if (!w->Setup_CH_Setting(i, 0, 0, 0x11 + i, false, false))
                        return void(failure = "channel: " + w->asLastErr);
                if (!w->SetCH_DefMaxMin(true) || !w->SetCH_DefStartEnd()) return void(failure = w->asLastErr);
                // Integer samples never equal the value: every sample is examined.
                w->StopCond.bEnable = true;
                w->StopCond.nSrcCH = 1;
                w->StopCond.nOp = 1;
                w->StopCond.dRawValue = 0.5;
                if (!dev.Set_Link_Receiver(target.handle(), WM_COMM_SCOPE_MSG)) return void(failure = "receiver");
                if (!w->Set_Scope_Run(kWidth)) return void(failure = "run: " + w->asLastErr);

                const auto t0 = Clk::now();
                const double c0 = thread_cpu_s();
                while (scope.made() < packets_wanted) {
                    platform::Message m;
                    if (!target.take(m, 5000)) return void(failure = "no data message");
                    const auto h0 = Clk::now();
                    if (m.msg == WM_COMM_SCOPE_MSG && m.wparam == COMM_SCOPE_SAMPLES) {
                        const int32_t n = int32_t(m.lparam);
                        if (w->Exam_Stop_Condtion(n)) return void(failure = "the stop condition was reached");
                        ++msgs;
                        samples += n;
                    }
                    handling_s += std::chrono::duration<double>(Clk::now() - h0).count();
                }
                cpu_s = thread_cpu_s() - c0;
                wall_s = std::chrono::duration<double>(Clk::now() - t0).count();
                dev.Get_Comm()->Set_Scope_Run(0);
                if (!w->Close_ScpCmd()) return void(failure = "stop: " + w->asLastErr);
                scope.wait_idle();
                made = scope.made();
                lost = dev.Get_Comm()->Get_Total_Lost_Pkt_Num();
            }();
            if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
            scope.stop();
            w.reset();
            dev.FreeComm();
        }
        drive.stop();
        platform::unregister_port_path(kPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        if (!failure.empty()) {
            st.SkipWithError(failure.c_str());
            return;
        }
        st.SetIterationTime(wall_s);
        const double n = msgs > 0 ? double(msgs) : 1.0;
        st.counters["data_msgs"] = double(msgs);
        st.counters["samples_per_msg"] = double(samples) / n;
        st.counters["handling_us_per_msg"] = handling_s * 1e6 / n;
        st.counters["cpu_share"] = wall_s > 0 ? handling_s / wall_s : 0.0;
        st.counters["thread_cpu_us_per_msg"] = cpu_s * 1e6 / n;
        st.counters["packets"] = double(made);
        st.counters["packets_lost"] = double(lost);
        if (lost != 0) {
            st.SkipWithError(("packets lost: " + std::to_string(lost)).c_str());
            return;
        }
    }
}
BENCHMARK(BM_Capture_504_Serial)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
