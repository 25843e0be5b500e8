// One whole EEPROM read as the EEPROM tool makes it: its read thread on a Vel device with
// private parameters, over Modbus RTU on a pseudo-terminal to the simulated drive's block
// of 64 addresses (the private switch, the two access codes, 64 address writes and value
// reads, the private switch back). Counter "requests" gives the read's request count;
// "ratio_to_raw" is the read's time, thread start and join included, over that of the same
// requests (function, address, words) sent bare on the same link in the same iteration:
// what the command layer, the data-window sessions and the thread add (about 1.2 on an
// idle machine: the drive's answers take the rest).
#include "bench_folders.h"
#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tools/engtools/EEPROM_Reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kPort = 969;

void BM_Eeprom_Read(benchmark::State& s)
{
    static testsupport::Recording_Ui ui;
    platform::set_ui(&ui);
    const bool folders = !Bench_Folders("eeprom").empty();
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
        drive.model().hook = &cmds;
        std::vector<int32_t> image(size_t(cmds.eeprom_size), 0x12345678);
        image[0] = 0x00014C47;
        cmds.set_eeprom_image(image);
    }
    // P0.000's record says the firmware has private parameters.
    CParaM_Worker ds;
    auto* u = new CParaM_MUnit(&ds);
    u->nStationID = 0;
    u->Setup_Group_Size(7, 0);
    for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 10);
    uint16_t cfg[16] = {};
    cfg[8] = 1;
    u->Get_Para_By_GPID(0, 0)->Set_Config(0, 0, 2, cfg);
    ds.ModuleList.push_back(u);
    Device dev;
    dev.Set_ParaM_Worker(&ds);
    dev.DevInf.nDev0 = 3;
    dev.DevInf.nDev1 = 7;
    dev.FW_VBUS_START_ADDR = sim::profile_info(sim::Profile::Vel).eeprom_first;
    dev.FW_VBUS_SIZE = sim::profile_info(sim::Profile::Vel).eeprom_size;
    bool ok = folders && drive.start();
    platform::register_port_path(kPort, drive.path());
    ok = ok && dev.CreateComm(1);
    if (ok) {
        dev.Set_Station(1);
        dev.Get_Comm()->ComInf.nPort = kPort;
        ok = dev.Get_Comm()->InitCom(kPort, 5, 6);
    }
    auto end = [&] {
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        drive.stop();
        platform::unregister_port_path(kPort);
    };
    if (!ok) {
        s.SkipWithError("no simulated drive");
        end();
        return;
    }
    BASE_COMM& link = *dev.Get_Comm();
    double took = 0, raw = 0;
    size_t sent = 0;
    for (auto _ : s) {
        drive.clear_log();
        platform::QueueTarget target;
        const auto t0 = std::chrono::steady_clock::now();
        eeprom::Read_Result r;
        {
            eeprom::EEPROM_Read_Thread t(dev, target.handle());
            t.start(false);
            platform::Message m;
            while (target.take(m, 30000) && m.msg != eeprom::WM_EEPROM_READ_DONE) {
            }
            t.join();
            r = t.Take_Result();
        }
        took += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok || r.values.size() != size_t(dev.FW_VBUS_SIZE)) {
            s.SkipWithError(("the read failed: " + r.error).c_str());
            break;
        }
        const auto reqs = drive.requests();
        sent = reqs.size();
        // The same requests bare.
        uint16_t words[128] = {};
        const auto t1 = std::chrono::steady_clock::now();
        for (const auto& q : reqs) {
            const auto& p = q.pdu;
            if (p.size() < 6) continue;
            const uint16_t addr = uint16_t(p[2] << 8 | p[3]);
            const uint16_t n = std::min<uint16_t>(uint16_t(p[4] << 8 | p[5]), 120);
            if (p[1] == 0x10) {
                for (uint16_t i = 0; i < n && size_t(7 + 2 * i + 1) < p.size(); ++i)
                    words[i] = uint16_t(p[7 + 2 * i] << 8 | p[8 + 2 * i]);
                link.Write_N(p[0], addr, n, words);
            } else if (p[1] == 0x06) {
                link.Write_1(p[0], addr, uint16_t(p[4] << 8 | p[5]));
            } else {
                link.Read_N(p[0], addr, n, words);
            }
        }
        raw += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
    }
    s.counters["requests"] = double(sent);
    s.counters["ms_per_read"] = took / double(std::max<benchmark::IterationCount>(s.iterations(), 1));
    s.counters["ratio_to_raw"] = raw > 0 ? took / raw : 0;
    end();
}
BENCHMARK(BM_Eeprom_Read)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
