// vadoz_drive_sim: serves a simulated drive on a pseudo-terminal and prints the path to
// open, or (modes hllt and hlt) on a loopback TCP port and prints "127.0.0.1:port".
// Usage: vadoz_drive_sim [--mode rtu|ascii|hct|hctl|hllt|hlt|mbtcp|rtutcp] [--station N] [--port P]
//                        [--profile vel|kip|unknown|dovl|tav|hux|bry|mox|cavl|vez|rud]
// With a profile the drive answers as a drive of that family (identity, firmware,
// station in P3.000, device-information monitor items); a dovl drive on a serial mode
// answers Modbus until P3.005 is set to 1 and its streaming link from then on. The vel and
// rud drives also serve their whole parameter table (group sizes, capacities, records).
// --modules makes it a Kip drive with a control, a power and two drive modules (axes 1
// to 3) whose HWC files it serves; --reboot-drop makes it drop the link after it accepted
// a reboot request, as a rebooting drive does. --encoder makes it a newer drive in its wrapped
// framing with an encoder and its boot loader behind it, for encfwtool (through [PortMap]).
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Encoder.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Tcp_Drive.h"

#include <optional>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
// The single-axis profiles that have a parameter table serve it.
void serve_param_table(sim::Drive_Model& m, sim::Sim_Commands& c, sim::Profile p, uint8_t station)
{
    if (p == sim::Profile::Vel || p == sim::Profile::Rud)
        sim::install_param_table(m, c, station, sim::profile_param_table(p));
}
// A Kip drive with modules: its identity and its HWC files in front of the commands.
void serve_modules(sim::Drive_Model& m, sim::Sim_Commands& c, sim::Sim_HWC_Files& hwc, uint8_t station)
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
                 {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}},
                 {1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}},
                 {3, 0x400, "0x0003004000000000", {{3, 0x401, 2}}}};
    sim::apply_kip_hwc_profile(m, hwc, p, station);
    sim::apply_profile(m, c, sim::Profile::Kip, station);
    hwc.next = &c;
    m.hook = &hwc;
}
} // namespace

int main(int argc, char** argv)
{
    sim::Mode mode = sim::Mode::RTU;
    int station = 1;
    int tcp = 0;   // 1 hllt, 2 hlt
    int mbtcp = 0; // 1 Modbus/TCP, 2 RTU over TCP
    int port = 1502;
    std::optional<sim::Profile> profile;
    bool modules = false;
    bool reboot_drop = false;
    bool encoder = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mode") && i + 1 < argc) {
            const char* m = argv[++i];
            mode = !std::strcmp(m, "ascii") ? sim::Mode::ASCII
                   : !std::strcmp(m, "hct")  ? sim::Mode::HCT
                   : !std::strcmp(m, "hctl") ? sim::Mode::HCTL
                                             : sim::Mode::RTU;
            tcp = !std::strcmp(m, "hllt") ? 1 : !std::strcmp(m, "hlt") ? 2 : 0;
            mbtcp = !std::strcmp(m, "mbtcp") ? 1 : !std::strcmp(m, "rtutcp") ? 2 : 0;
        } else if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--station") && i + 1 < argc) {
            station = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--modules")) {
            modules = true;
        } else if (!std::strcmp(argv[i], "--reboot-drop")) {
            reboot_drop = true;
        } else if (!std::strcmp(argv[i], "--encoder")) {
            encoder = true;
        } else if (!std::strcmp(argv[i], "--profile") && i + 1 < argc) {
            sim::Profile p;
            if (!sim::profile_by_name(argv[++i], p)) {
                std::fprintf(stderr, "profile must be one of %s\n", sim::profile_names().c_str());
                return 2;
            }
            profile = p;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--mode rtu|ascii|hct|hctl|hllt|hlt|mbtcp|rtutcp] [--station N] [--port P] "
                         "[--profile %s] [--modules] [--reboot-drop] [--encoder]\n",
                         argv[0], sim::profile_names().c_str());
            return 2;
        }
    }
    if (station < 1 || station > 247) {
        std::fprintf(stderr, "station must be 1..247\n");
        return 2;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    if (mbtcp) {
        if (port < 0 || port > 65535) {
            std::fprintf(stderr, "port must be 0..65535\n");
            return 2;
        }
        sim::Sim_Mbtcp_Drive drive(mbtcp == 1 ? sim::Mbtcp_Framing::MBAP : sim::Mbtcp_Framing::RTU_TCP, uint8_t(station));
        sim::Sim_Commands commands;
        drive.model().hook = &commands;
        if (profile) sim::apply_profile(drive.model(), commands, *profile, uint8_t(station));
        if (profile) serve_param_table(drive.model(), commands, *profile, uint8_t(station));
        sim::Sim_HWC_Files hwc;
        if (modules) serve_modules(drive.model(), commands, hwc, uint8_t(station));
        commands.reboot_drops_link = reboot_drop;
        if (!drive.start(uint16_t(port))) {
            std::perror("listen");
            return 1;
        }
        std::printf("127.0.0.1:%u\n", unsigned(drive.port()));
        std::fflush(stdout);
        while (!g_stop) pause();
        drive.stop();
        return 0;
    }
    if (tcp) {
        if (port < 0 || port > 65535) {
            std::fprintf(stderr, "port must be 0..65535\n");
            return 2;
        }
        sim::Sim_Tcp_Drive drive(tcp == 1 ? sim::Tcp_Framing::HLLT : sim::Tcp_Framing::HLT, uint8_t(station));
        sim::Sim_Commands commands;   // the drive's side of the device commands
        drive.model().hook = &commands;
        if (profile) sim::apply_profile(drive.model(), commands, *profile, uint8_t(station));
        if (profile) serve_param_table(drive.model(), commands, *profile, uint8_t(station));
        sim::Sim_HWC_Files hwc;
        if (modules) serve_modules(drive.model(), commands, hwc, uint8_t(station));
        commands.reboot_drops_link = reboot_drop;
        if (!drive.start(uint16_t(port))) {
            std::perror("listen");
            return 1;
        }
        std::printf("127.0.0.1:%u\n", unsigned(drive.port()));
        std::fflush(stdout);
        while (!g_stop) pause();
        drive.stop();
        return 0;
    }
    sim::Sim_Drive drive(mode, uint8_t(station));
    sim::Sim_Commands commands;
    drive.model().hook = &commands;
    if (profile) sim::apply_profile(drive, commands, *profile, uint8_t(station));
    if (profile) serve_param_table(drive.model(), commands, *profile, uint8_t(station));
    sim::Sim_HWC_Files hwc;
    if (modules) serve_modules(drive.model(), commands, hwc, uint8_t(station));
    commands.reboot_drops_link = reboot_drop;
    // A newer drive with an encoder behind it, as the encoder firmware updater meets it
    // (the shipped encfwtool.ini's codes).
    sim::Sim_Encoder enc(sim::default_encoder_keys());
    if (encoder) {
        drive.mode = sim::Mode::HCTL;
        drive.hctl_pad = true;
        drive.model().any_station = true;
        drive.model().hook = &enc;
    }
    if (!drive.start()) {
        std::perror("openpty");
        return 1;
    }
    std::printf("%s\n", drive.path().c_str());
    std::fflush(stdout);
    while (!g_stop) pause();
    drive.stop();
    return 0;
}
