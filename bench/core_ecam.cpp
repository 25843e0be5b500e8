// The E-CAM core's two costly paths.
//
// BM_ECAM_CalcCurve_720x145: the curves of a 720-area table at detail 145 (104,401 points
// of four curves). Counter "ratio_to_numpy": our time over numpy's for the same formulas
// (Debian's python3, vectorised over all sub-steps, timed by itself in the same run);
// the aim is at most 1.
//
// BM_ECAM_Read_720_Pty / BM_ECAM_Write_720_Pty: a 720-area table (721 window values, one
// request each) with its parameters, to and from the simulated drive on a pseudo-terminal.
// Counter "ratio_to_raw": the transfer's time over that of as many bare requests of the
// same sizes sent and answered on the same link in the same iteration; the aim is at most
// 1.1.
#include "bench_folders.h"
#include "bench_sim_link.h"
#include "Communication/BASE_COMM.h"
#include "device/ECAM_DS.h"
#include "device/DEVICE_MODULE.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kAreas = 720;
constexpr int kDetail = 145;

const char* const Numpy_Curves = R"(import numpy as np, time, sys
A, H = 720, 145
pos = np.round(np.sin(np.arange(A + 1) * 2 * np.pi / A) * 1e6 + np.arange(A + 1) * 1000).astype(np.int64)
def run():
    S = pos[-1] - pos[0]
    ext = np.concatenate([pos[A - 2:A] - S, pos[:A], pos[:4] + S]).astype(float)
    Ap, B, G, C, E, F = (ext[k:k + A + 1] for k in range(6))
    d = C - G
    s0 = ((C - B) / H / 2) * 1.5 - ((E - Ap) / H / 4) * 0.5
    s1 = ((E - G) / H / 2) * 1.5 - ((F - B) / H / 4) * 0.5
    c3 = (s0 + s1 - 2 * d / H) * 3 / H ** 2
    c2 = 6 * d / H ** 2 - 4 * s0 / H - 2 * s1 / H
    t = np.arange(H, dtype=float)
    p = G[:A, None] + s0[:A, None] * t + (c2[:A, None] / 2) * t ** 2 + (c3[:A, None] / 3) * t ** 3
    v = s0[:A, None] + c2[:A, None] * t + c3[:A, None] * t ** 2
    a = c2[:A, None] + 2 * c3[:A, None] * t
    P = np.append(p.ravel(), pos[A]); V = np.append(v.ravel(), s0[A]); Ac = np.append(a.ravel(), c2[A])
    L = 2 * H
    cs = np.concatenate([[0.0], np.cumsum(np.concatenate([np.zeros(L), V]))])
    V0 = (cs[L + 1:] - cs[1:len(V) + 1]) / L
    return P.max(), P.min(), V.max(), V.min(), Ac.max(), Ac.min(), V0
run()
n = 20
t0 = time.perf_counter()
for _ in range(n): run()
print((time.perf_counter() - t0) / n * 1000)
)";

double numpy_ms()
{
    const auto r = testsupport::run_program({"/usr/bin/python3", "-c", Numpy_Curves});
    if (r.exit_code != 0) return -1;
    return std::atof(r.out.c_str());
}

void BM_ECAM_CalcCurve_720x145(benchmark::State& s)
{
    CECAMTABLE t;
    t.Check_Area_Size(kAreas + 1);
    for (int i = 0; i <= kAreas; ++i)
        t.pPos[size_t(i)] = int32_t(std::lround(std::sin(i * 2 * M_PI / kAreas) * 1e6 + i * 1000.0));
    t.nAvgAreas = 2;
    double ms = 0;
    for (auto _ : s) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!t.CalcCurve(kDetail)) {
            s.SkipWithError(t.strErr.c_str());
            return;
        }
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(t.curV0.pValue.data());
    }
    const double np = numpy_ms();
    s.counters["points"] = t.nCurvePoints;
    s.counters["ms_ours"] = ms / double(s.iterations());
    s.counters["ms_numpy"] = np;
    s.counters["ratio_to_numpy"] = np > 0 ? ms / double(s.iterations()) / np : 0;
}
BENCHMARK(BM_ECAM_CalcCurve_720x145)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

class Bench_Drive {
public:
    Bench_Drive()
    {
        static testsupport::Recording_Ui ui;   // the download's message box, shown nowhere
        cmds.array_size_in_p5_010 = true;
        // The transfer asks the protection state (0x050A) first; without the answer it ends
        // as protected before the first array word.
        cmds.pw_state_in_p5_005 = true;
        ok = bench_connect_drive(false, tcp, pty, &cmds, dev, 966);
        if (!ok) return;
        {
            std::lock_guard lk(pty->lock());
            sim::apply_profile(*pty, cmds, sim::Profile::Vel, 1);
            cmds.data_array.assign(1024, 5);
            sim::set_axis_param(pty->model(), 1, 0, 5, 81, 0);
            sim::set_axis_param(pty->model(), 1, 0, 5, 82, kAreas);
        }
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.SW_ECAM_NODE = true;
        store.Set_Device(&dev);
    }
    ~Bench_Drive()
    {
        dev.FreeComm();
        if (pty) pty->stop();
        platform::unregister_port_path(966);
    }
    // Milliseconds of the same requests sent bare on the link: each logged request's
    // function and size again, answered by the drive, without the program around it.
    double raw_ms(size_t from)
    {
        const auto all = pty->requests();
        std::vector<sim::Logged_Request> reqs(all.begin() + std::ptrdiff_t(from), all.end());
        BASE_COMM& link = *dev.Get_Comm();
        uint16_t w[64] = {};
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& r : reqs) {
            const auto& p = r.pdu;
            if (p.size() < 6) continue;
            const uint16_t n = uint16_t(p[1] == 0x06 ? 1 : (p[4] << 8 | p[5]));
            if (p[1] == 0x03) link.Read_N(p[0], 0x0300, std::min<uint16_t>(n, 64), w);
            else if (p[1] == 0x10 || p[1] == 0x06) link.Write_N(p[0], 0x0300, std::min<uint16_t>(n, 64), w);
            else link.Read_CFG(p[0], 0x0513, 16, w);
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

    // Before the device: what it logs goes to the benchmark's own folders.
    const bool folders = !Bench_Folders("ecam").empty();
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Drive> pty;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    DEVICE_MODULE dev;
    ECAM_DS store;
    bool ok = false;
};

void run(benchmark::State& s, bool write)
{
    Bench_Drive b;
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    if (write && !ECAM_Read_From_Drive(&b.store, 0)) {
        s.SkipWithError(b.store.strLastErr.c_str());
        return;
    }
    double took = 0, raw = 0;
    size_t sent = 0;
    for (auto _ : s) {
        const size_t from = b.pty->requests().size();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = write ? ECAM_Write_To_Drive(&b.store, 0, false) : ECAM_Read_From_Drive(&b.store, 0);
        took += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            s.SkipWithError(b.store.strLastErr.c_str());
            return;
        }
        sent = b.pty->requests().size() - from;
        raw += b.raw_ms(from);
    }
    s.counters["requests"] = double(sent);
    s.counters["ms_per_transfer"] = took / double(s.iterations());
    s.counters["ms_raw"] = raw / double(s.iterations());
    s.counters["ratio_to_raw"] = raw > 0 ? took / raw : 0;
}
void BM_ECAM_Read_720_Pty(benchmark::State& s) { run(s, false); }
void BM_ECAM_Write_720_Pty(benchmark::State& s) { run(s, true); }
BENCHMARK(BM_ECAM_Read_720_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ECAM_Write_720_Pty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
