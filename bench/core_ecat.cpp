// One EtherCAT diagnosis run (ECAT_DIAGNOSIS_DS::Read_All_Diagnosis_Data) on a healthy
// simulated drive over the streaming serial link on a pseudo-terminal: P1.001 and the
// mandatory and optional F-E block reads, with nothing refused (no retries, no error
// paths). Counter "requests" gives the run's request count; "ratio_to_raw" is the run's time over that of the same
// requests (function, address, word count) sent bare on the same link in the same
// iteration: what the store's decoding and bookkeeping add. The aim is at most 1.1.
#include "bench_folders.h"
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "device/DEVICE_MODULE.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Ecat.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tools/ecat/ECAT_DIAGNOSIS_DS.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kPort = 968;

void BM_Ecat_Diagnosis_Run(benchmark::State& s)
{
    static testsupport::Recording_Ui ui;
    const bool folders = !Bench_Folders("ecat").empty();
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCT, 1};
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
        drive.model().hook = &cmds;
        sim::healthy_ecat(drive.model().ecat[1]);
        sim::set_axis_param(drive.model(), 1, 0, 1, 1, 12);
    }
    DEVICE_MODULE dev;
    bool ok = folders && drive.start();
    platform::register_port_path(kPort, drive.path());
    ok = ok && dev.CreateComm(COM_TYPE_HCT);
    if (ok) {
        dev.Set_Station(1);
        dev.Get_Comm()->ComInf.nPort = kPort;
        ok = dev.Get_Comm()->InitCom(kPort, 401, 6);
    }
    ECAT_DIAGNOSIS_DS ds;
    if (!ok || !ds.Set_Device(&dev)) {
        s.SkipWithError("no simulated drive");
        platform::unregister_port_path(kPort);
        return;
    }
    BASE_COMM& link = *dev.Get_Comm();
    double took = 0, raw = 0;
    size_t sent = 0;
    for (auto _ : s) {
        drive.clear_log();
        const auto t0 = std::chrono::steady_clock::now();
        const bool run_ok = ds.Read_All_Diagnosis_Data();
        took += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!run_ok) {
            s.SkipWithError("diagnosis run failed");
            break;
        }
        const auto reqs = drive.requests();
        sent = reqs.size();
        // The same requests bare.
        uint16_t words[128] = {};
        const auto t1 = std::chrono::steady_clock::now();
        for (const auto& r : reqs) {
            const auto& p = r.pdu;
            if (p.size() < 6) continue;
            const uint16_t addr = uint16_t(p[2] << 8 | p[3]);
            const uint16_t n = std::min<uint16_t>(uint16_t(p[4] << 8 | p[5]), 128);
            if (p[1] == 0xFE) link.Read_FE(p[0], addr, n, words);
            else link.Read_N(p[0], addr, n, words);
        }
        raw += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
    }
    s.counters["requests"] = double(sent);
    s.counters["ms_per_run"] = took / double(std::max<benchmark::IterationCount>(s.iterations(), 1));
    s.counters["ratio_to_raw"] = raw > 0 ? took / raw : 0;
    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kPort);
}
BENCHMARK(BM_Ecat_Diagnosis_Run)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
