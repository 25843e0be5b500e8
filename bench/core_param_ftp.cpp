// The whole read of a multi-axis drive of the Kip family: identity, the file handshake at
// the control module, the FTP download of the file the drive prepared and its load, then
// the identity again. Against the simulated drive over loopback TCP (Modbus/TCP and the
// HLLT stream link) and the FTP test server (pyftpdlib). Reports the requests the drive
// logged per read (and those of the file handshake) and the time.
#include "Communication/BASE_COMM.h"
#include "app/IniCfg.h"
#include "bench_folders.h"
#include "device/DEVICE_MODULE.h"
#include "device/SupportDevices.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Function.h"
#include "param_files_util.h"
#include "platform/IniFile.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Kip_File.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Temp_Dir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Bench_Kip {
    explicit Bench_Kip(int type) : server("tests/support/ftp_server.py", {root.path().string(), "anonymous"})
    {
        Bench_Folders("param_ftp");
        testsupport::write_bytes(platform::AppPaths::program_path("SupportDevices.ini"), "[Series_ALL]\nKip=18\n");
        SupportDevices_Load_INI();
        if (!server.port()) {
            why = "no FTP test server";
            return;
        }
        testsupport::write_bytes(root.path() / "APP.ini", "");
        ini = std::make_unique<platform::IniFile>(root.path() / "APP.ini");
        ini->WriteInteger("Drive_FTP", "Port", server.port());
        saved_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = ini.get();

        CParaM_Worker src;
        files_test::make_kip_axes_set(src);
        CParaM_File_FV2 w;
        const fs::path made = root.path() / "made.par";
        if (!w.Save_Para_File_Basic(src, made.string())) {
            why = w.strLastErr;
            return;
        }
        kip.prepared = testsupport::read_bytes(made);
        kip.ftp_root = root.path();   // the server's root

        drive = std::make_unique<sim::Link_Drive>(type, 1);
        sim::apply_profile(drive->model(), cmds, sim::Profile::Kip, 1);
        drive->model().hook = &kip;
        kip.set_variant(sim::Sim_Kip_File::Variant::Ready);
        if (!drive->start() || !dev.CreateComm(type)) {
            why = "no simulated drive";
            return;
        }
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 18;
        if (!dev.Get_Comm()->InitCom_TCP("127.0.0.1", drive->port())) {
            why = "no link";
            return;
        }
        dev.Get_Comm()->ComInf.tcp_ip = "127.0.0.1";
        dev.Get_Comm()->ComInf.nPort = drive->port();
        dev.ComInf.tcp_ip = "127.0.0.1";
        ok = true;
    }
    ~Bench_Kip()
    {
        dev.FreeComm();
        if (drive) drive->stop();
        if (saved_ini) IniCfg::pAppIni = saved_ini;
    }

    testsupport::Temp_Dir root;
    testsupport::Py_Server server;
    std::unique_ptr<platform::IniFile> ini;
    platform::IniFile* saved_ini = nullptr;
    sim::Sim_Commands cmds;
    sim::Sim_Kip_File kip{cmds};
    std::unique_ptr<sim::Link_Drive> drive;
    DEVICE_MODULE dev;
    bool ok = false;
    std::string why;
};

void run(benchmark::State& s, int type)
{
    Bench_Kip b(type);
    if (!b.ok) {
        s.SkipWithError(b.why.c_str());
        return;
    }
    CParaM_Function fn;
    size_t sent = 0, handshake = 0;
    for (auto _ : s) {
        const size_t before = b.drive->requests().size();
        CParaM_Worker ds;
        if (!fn.API_Read_Whole_Para_DS(&b.dev, &ds, 0)) {
            s.SkipWithError(fn.Get_Last_Error().c_str());
            return;
        }
        const auto log = b.drive->requests();
        sent = log.size() - before;
        handshake = 0;
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].pdu.size() >= 4) {
                // P2.001 (the command) and P2.002 (its status) at the control module.
                const unsigned reg = unsigned(log[i].pdu[2]) << 8 | log[i].pdu[3];
                if (log[i].station == sim::Sim_Kip_File::kStation && reg >= 0x0202 && reg <= 0x0205) ++handshake;
            }
    }
    s.counters["requests"] = double(sent);
    s.counters["handshake_requests"] = double(handshake);
    s.counters["file_bytes"] = double(b.kip.prepared.size());
}

void BM_Kip_Whole_Read_MbTcp(benchmark::State& s) { run(s, 5); }
void BM_Kip_Whole_Read_Hllt(benchmark::State& s) { run(s, 10); }
BENCHMARK(BM_Kip_Whole_Read_MbTcp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Kip_Whole_Read_Hllt)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
