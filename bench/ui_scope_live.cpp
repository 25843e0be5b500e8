// A live HLLT capture as the scope window draws it: the simulated Kip drive streams
// sixteen 16-bit channels at 20 kHz (scope type 827), each a sine with a little noise, in
// its real 16 ms frames over the loopback stream link (type 10); the capture controller
// loads the channel configuration and starts the run (0xFFFF at station 200); the link's
// receive thread decodes into the queues. This thread first prepares the plot with the
// window's steps before an HLLT start (ranges, a cleared plot, the time and value scales,
// the draw range), then plays the window's notice handler on every data notice: the read
// guard, the stop condition (never met, so every sample is examined), the live drawing of
// the notice's block on the 1000 x 600 plot, and the plot shown on a label that the
// offscreen display paints. The capture runs for kSeconds of the drive's stream.
//
// The second run records the capture to disk as the window does with long-term recording
// on: inside the guard, after the live drawing and the plot's repaint, a term file is
// written whenever more than a term's samples (one second) are unsaved, and flushed to the
// disk and put in place after the guard. The guard holds the link's scope lock, which the
// receive thread takes for every frame it decodes, so its longest hold is set against one
// frame period.
//
// Counters:
// - ui_share: the UI thread's CPU time over the capture's wall time (goal: under 0.05);
// - ui_share_goal: 0.05, beside it for the reader;
// - handling_us_per_msg: the UI thread's time per data notice (the guard's wait included),
//   and of it stop_check_us_per_msg, draw_us_per_msg (the live drawing) and
//   show_us_per_msg (the plot handed to the label and painted);
// - ring_samples, samples_per_pixel: the queues' size and the plot's time scale (from
//   the window's own default view);
// - data_msgs, samples_per_msg, frames (made by the drive) and frames_lost (must be 0; a
//   loss fails the run);
// - recording to disk: longest_hold_ms (the guard's longest hold), frame_period_ms beside
//   it, longest_term_ms (the longest term file's write and flush) and terms (files written).
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "stream/CScope_Decoder.h"
#include "Scope/LTSCP_Pending_Term.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/Scope_graph_scope.h"
#include "Scope/Scope_spec_factory.h"
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_scope_host.h"
#include "device/Device.h"
#include "platform/MessageTarget.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Recording_Ui.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace {

using Clk = std::chrono::steady_clock;

constexpr int kChannels = 16;
constexpr int kSeconds = 5;
constexpr int kFrameUs = 16000;   // the drive's own frame period
constexpr int kFirstAddr = 0x100;

// A measured signal rather than the generator's jumps from sample to sample: a sine of
// its own period per channel with a little noise, as the plot benchmarks draw (a live
// curve's cost grows with the strokes from one sample to the next).
bool signal(int32_t item, int64_t k, int, int64_t& value)
{
    const int c = item - kFirstAddr;
    if (c < 0 || c >= kChannels) return false;
    value = int64_t(20000 * std::sin(double(k) / (200.0 + 37 * c))) + (k * 7919) % 1000;
    return true;
}

double thread_cpu_s()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

using Form = Bench_Scope_Host;

void BM_HlltLive(benchmark::State& st, bool record)
{
    namespace fs = std::filesystem;
    const fs::path& prog = Bench_Folders("scope_live");
    // The plot's channel markers, laid beside the program with the runtime data.
    std::error_code ec;
    fs::copy(fs::read_symlink("/proc/self/exe").parent_path() / "icons", prog / "icons",
             fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    testsupport::Recording_Ui ui;
    std::string text = "16,16,0x27,16\r\n";
    // Memory channels at addresses of their own, so that the drive's samples tell them apart.
    for (int c = 0; c < kChannels; ++c) {
        char row[64];
        std::snprintf(row, sizeof row, "%d,MON,1,0x%X,int16\r\n", c + 1, kFirstAddr + c);
        text += row;
    }
    const fs::path file = prog / "MyScopeConfig.csv";
    std::ofstream(file, std::ios::binary) << text;
    sim::Hllt_Config cfg;
    if (!sim::parse_scope_config(text, cfg) || cfg.rate_hz != 20000) {
        st.SkipWithError("the drive reads no 16 x 20 kHz configuration");
        return;
    }
    Scope_Qt_Canvas::Install_Factory();
    for (auto _ : st) {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        sim::Sim_Commands cmds;
        sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT, 1};
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::Kip, 1);
        }
        if (!drive.start()) {
            st.SkipWithError("the drive does not start");
            return;
        }
        std::string failure;
        double cpu_s = 0.0, wall_s = 0.0, handling_s = 0.0, exam_s = 0.0, draw_s = 0.0, show_s = 0.0;
        double longest_hold_s = 0.0, longest_term_s = 0.0;
        int64_t terms = 0;
        int64_t msgs = 0, samples = 0, made = 0, lost = 0, ring = 0;
        double dx = 0.0;
        {
            sim::Tcp_Scope scope(drive);
            scope.kip = cfg;
            scope.period_us = kFrameUs;
            scope.sample_hook = signal;
            Device dev;
            platform::QueueTarget target, main_target;
            auto w = std::make_unique<CSCOPE_WORKER>();
            Form form;
            Scope_Qt_Canvas canvas;
            QLabel shown;
            [&] {
                DEV_INF kip;
                kip.Set_Dev_ID(3, 18, 0);
                dev.SetDevInf(kip);
                dev.ComInf.nCOMM_Type = 10;
                dev.ComInf.tcp_ip = "127.0.0.1";
                dev.ComInf.nPort = drive.port();
                if (!dev.Connect_Via_App()) return void(failure = "connect: " + dev.Get_Last_Error());
                if (!w->Setup_default_with_Device(&dev)) return void(failure = "set-up: " + w->asLastErr);
                if (!w->Load_From_MyScopeConfig(&dev.DevInf, file.string()))
                    return void(failure = "configuration: " + w->asLastErr);
                if (w->ScpType != 827 || w->TotChNo != kChannels) return void(failure = "not a 16-channel 827 capture");
                // The queues the controller made for the configuration, as the window keeps them.
                ring = w->Get_CH(0)->DataQue->nSize;
                for (int c = 0; c < kChannels; ++c) {
                    CSCP_CHITEM_II& ch = *w->Get_CH(c);
                    ch.Show = true;
                    ch.nColor = 0x0F0F0F * (c + 1);
                }
                // The window's steps before an HLLT start: ranges, then the plot's area.
                w->SetCH_DefMaxMin(false);
                w->SetCH_DefStartEnd();
                w->Setup_All_CH_Full_Scale_MaxMin(false);
                form.worker = w.get();
                canvas.Set_Size(1000, 600);
                CSCOPE_GRAPH_SCOPE g;
                g.Attach(&form);
                g.pImage = &canvas;
                g.Do_Resize();
                g.ClearCanvas();
                g.DrawTimeScale({0, 0});
                g.DrawMaxMinScale({0, 0});
                w->Calc_Draw_Range(g.SCRLOC.L, g.SCRLOC.T, g.SCRLOC.R, g.SCRLOC.B);
                dx = w->Get_CH(0)->dx;
                shown.resize(1000, 600);
                shown.show();
                // Integer samples never equal the value: every sample is examined.
                w->StopCond.bEnable = true;
                w->StopCond.nSrcCH = 0;
                w->StopCond.nOp = 1;
                w->StopCond.dRawValue = 0.5;
                if (record) {
                    fs::remove_all(prog / "terms", ec);
                    fs::create_directories(prog / "terms", ec);
                    w->LTSCP.bEnableLongTerm = true;
                    w->LTSCP.asDir = (prog / "terms").string() + "/";
                    w->LTSCP.asDefName = "bench";
                    w->LTSCP.size_period = 20000;   // one second's samples
                }

                BASE_COMM* link = dev.Get_Comm();
                if (!dev.Set_Link_Receiver(target.handle(), WM_COMM_SCOPE_MSG)) return void(failure = "receiver");
                link->Set_Scope_Decoder(w->pDecoder);
                w->Set_Data_Notify_Window(target.handle(), WM_COMM_SCOPE_MSG);
                w->Set_Notify_Window(main_target.handle(), WM_COMM_MAIN_MSG);
                scope.start();
                if (!w->Run_Scope_HLLT()) return void(failure = "run: " + w->asLastErr);

                const int64_t frames_wanted = int64_t(kSeconds) * 1000000 / kFrameUs;
                const auto t0 = Clk::now();
                const double c0 = thread_cpu_s();
                while (scope.made() < frames_wanted) {
                    platform::Message m;
                    if (!target.take(m, 5000)) return void(failure = "no data notice");
                    if (m.msg != WM_COMM_SCOPE_MSG) continue;
                    if (m.wparam == platform::WPARAM(SCP_DEC_LOST)) lost += int64_t(m.lparam);
                    if (m.wparam != COMM_SCOPE_SAMPLES) continue;
                    const auto h0 = Clk::now();
                    const int32_t n = int32_t(m.lparam);
                    std::unique_ptr<LTSCP_Pending_Term> term;
                    Clk::time_point term_started;
                    const auto show = [&] {
                        const auto s0 = Clk::now();
                        shown.setPixmap(QPixmap::fromImage(canvas.Image()));
                        QApplication::processEvents();
                        show_s += std::chrono::duration<double>(Clk::now() - s0).count();
                    };
                    {
                        Scope_Queue_Read_Guard guard(w.get(), link);
                        const auto e0 = Clk::now();
                        if (w->Exam_Stop_Condtion(n)) return void(failure = "the stop condition was reached");
                        const auto d0 = Clk::now();
                        exam_s += std::chrono::duration<double>(d0 - e0).count();
                        g.Draw_Dynamic_Area(n, nullptr);
                        draw_s += std::chrono::duration<double>(Clk::now() - d0).count();
                        if (record) {
                            // The window's order: the repaint and the term's write inside the
                            // guard, the term's flush to the disk after it.
                            show();
                            CSCP_CHITEM_II* base = w->Find_Base_CH();
                            if (base && base->DataQue->Get_Unread_Count() > w->LTSCP.size_period) {
                                term_started = Clk::now();
                                term = w->LTSCP_Write_One_Term();
                                if (!term) return void(failure = "term: " + w->asLastErr);
                            }
                        }
                        longest_hold_s = std::max(longest_hold_s, std::chrono::duration<double>(Clk::now() - e0).count());
                    }
                    if (term) {
                        if (w->LTSCP_Commit_Term(*term) != 1) return void(failure = "term commit");
                        term.reset();
                        longest_term_s = std::max(longest_term_s, std::chrono::duration<double>(Clk::now() - term_started).count());
                        ++terms;
                    }
                    if (!record) show();
                    const auto s1 = Clk::now();
                    handling_s += std::chrono::duration<double>(s1 - h0).count();
                    ++msgs;
                    samples += n;
                }
                cpu_s = thread_cpu_s() - c0;
                wall_s = std::chrono::duration<double>(Clk::now() - t0).count();
                if (!w->Stop_Scope_HLLT()) return void(failure = "stop: " + w->asLastErr);
                made = scope.made();
                lost += link->Get_Total_Lost_Pkt_Num();
            }();
            scope.stop();
            if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
            w.reset();
            dev.FreeComm();
        }
        drive.stop();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        if (!failure.empty()) {
            st.SkipWithError(failure.c_str());
            return;
        }
        st.SetIterationTime(wall_s);
        const double n = msgs > 0 ? double(msgs) : 1.0;
        st.counters["ui_share"] = wall_s > 0 ? cpu_s / wall_s : 0.0;
        st.counters["ui_share_goal"] = 0.05;
        st.counters["handling_us_per_msg"] = handling_s * 1e6 / n;
        st.counters["stop_check_us_per_msg"] = exam_s * 1e6 / n;
        st.counters["draw_us_per_msg"] = draw_s * 1e6 / n;
        st.counters["show_us_per_msg"] = show_s * 1e6 / n;
        st.counters["data_msgs"] = double(msgs);
        st.counters["samples_per_msg"] = double(samples) / n;
        st.counters["ring_samples"] = double(ring);
        st.counters["samples_per_pixel"] = dx > 0 ? 1.0 / dx : 0.0;
        st.counters["frames"] = double(made);
        st.counters["frames_lost"] = double(lost);
        if (record) {
            st.counters["longest_hold_ms"] = longest_hold_s * 1e3;
            st.counters["frame_period_ms"] = kFrameUs / 1000.0;
            st.counters["longest_term_ms"] = longest_term_s * 1e3;
            st.counters["terms"] = double(terms);
            if (terms == 0) {
                st.SkipWithError("no term file was written");
                return;
            }
        }
        if (lost != 0) {
            st.SkipWithError(("frames lost: " + std::to_string(lost)).c_str());
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_HlltLive, DrawUiShare, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HlltLive, RecordLockHold, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
