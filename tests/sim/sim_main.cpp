// vadoz_drive_sim: serves a simulated drive on a pseudo-terminal and prints the path to
// open, or (the TCP modes) on a loopback TCP port and prints "address:port".
// Usage: vadoz_drive_sim [--mode rtu|ascii|hct|hctl|hllt|hlt|mbtcp|rtutcp|mbhllt] [--station N] [--port P]
//                        [--address A] [--profile vel|kip|unknown|dovl|tav|hux|bry|mox|cavl|vez|rud]
// --address A serves the TCP modes and the file service on A instead of 127.0.0.1: Linux
// answers on every address of 127.0.0.0/8, so several drives at once each take the same
// ports (the program's one [Drive_FTP] Port among them) on an address of their own.
// With a profile the drive answers as a drive of that family (identity, firmware,
// station in P3.000, device-information monitor items); a dovl drive on a serial mode
// answers Modbus until P3.005 is set to 1 and its streaming link from then on. The vel and
// rud drives and those of Vel's firmware layout (quarn, bry, mox, dovl, cavl) also serve
// their whole parameter table (group sizes, capacities, records). Every drive also takes
// the gain tuning, the two-point jog and the frequency sweep as a drive does, so that a
// person can run the auto-tuning wizard and a sweep on it; on the serial streaming modes
// (hct, hctl; a dovl drive once P3.005 is 1) a vel or bry drive streams its scope types
// 501..505 (a tav drive 202, 203, 211) while P3.008 holds a run command, with the sweep's
// signals while a sweep is armed, as does the hllt stream. The sweep's response is that of
// a two-mass machine built into the drive (tests/sim/Sim_SysDist.h), or of the discrete
// plant --plant FILE describes (lines "b ...", "a ..." and "warm_periods N").
// --modules makes it a Kip drive with a control, a power and two drive modules (axes 1
// to 3) whose HWC files it serves, and whose parameter files its control module serves
// over FTP on its address, port 2121 (--ftp-port P; 0 any free port), printed on the line
// after the drive's: set the program's [Drive_FTP] Port to it, and a read of the whole
// drive fills the parameters and the hardware configuration. --alarm CODE puts the drive in
// alarm (tests/sim/Sim_Alarm.h): P0.001 of its station holds CODE until a reset writes 0
// there, and its servo stays off meanwhile. --reboot-drop makes it drop the link after it
// accepted a reboot request, as a rebooting drive does. --encoder makes it a newer drive in its wrapped framing with an
// encoder and its boot loader behind it, for encfwtool (through [PortMap]);
// its guard codes and keys are read from encfwtool.ini, the one laid beside encfwtool in
// Burn/Encoder/ of this program's folder unless --encoder-ini FILE names another; each SIGPWR
// then cuts the encoder's power or restores it (tests/sim/Sim_Encoder_Power.h).
// Scope streams: --scope-config FILE (hllt) streams a channel configuration file's frames
// while P3.008 holds 0xFFFF, as a hllt kip drive with --modules streams without it the
// MyScopeConfig.csv last uploaded to its file service (before any upload the program's
// default one, which the drive holds from the factory); --vel-ep-codes int16,int32,...
// (hllt, with identity words 3, 7, 5) the Vel-EP stream on the run commands 2..5;
// --scope-kind K streams serial packets of kind K from the start (hct, hctl) or
// fixed-layout packets of kind 5..10 (hlt, channel types from --scope-codes, int16 by
// default); --scope-period-us N paces the frames (default: the stream's own rate).
// The TCP modes and the add dialog's TCP choices: "SP MB/HLLT" ticked is the RTU-over-TCP
// link (link type 11), served by --mode rtutcp (mbhllt is the same mode by the choice's
// name); unticked, port 1502 is the HLLT stream link (--mode hllt) and any other port
// Modbus/TCP (--mode mbtcp).
// SIGUSR2 makes the drive fall silent: it hears no request and answers none, while its own
// clock runs on, so a jog that hears nothing within its communication time-out (P3.003 = 1,
// P3.004 seconds) stops by itself, and the program says so on its output; SIGUSR2 again
// and it answers again. (Freezing the process would freeze the drive's clock too.)
// Each start is a drive fresh from the factory: nothing written to it is kept when it ends.
// --link PATH gives the terminal of a serial mode a fixed path: a symbolic link at PATH,
// printed in place of the terminal's own path, made as the drive serves and removed as it
// ends, so the program's [PortMap] entry stays good when the drive starts again. Nothing
// but a link a killed drive left behind is ever replaced there: a file, a folder, anybody
// else's link and the link of a drive that still serves are refused with exit code 2.
// A file an option names is read only when it is a regular file: a named pipe, a folder or a
// device is refused in words with exit code 2, never waited on. SIGTERM and SIGINT end the
// program in every mode, also while it streams into a port nobody reads.
#include "tests/sim/Sim_Alarm.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Encoder.h"
#include "tests/sim/Sim_Encoder_Power.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Own_Clock.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Standalone.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/sim/Sim_Terminal_Link.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace {
// Where a Kip with modules serves its files unless --ftp-port names another port (0: any
// free one); the drives' own port 21 is a privileged one.
constexpr int kDefaultFtpPort = 2121;
// The signal that switches the drive's silence on and off.
constexpr int kSilenceSignal = SIGUSR2;
// SIGTERM and SIGINT (and the silence signal) are blocked from the program's first line on, so every thread the
// drive starts inherits the mask and none of them takes the signal, and the main thread
// takes it with sigwait once the drive serves. A handler's flag tested before pause()
// would lose a signal that comes between the test and the pause, or one a serving thread
// took, and a signal the parent left blocked would never come. One that comes while the
// drive is being set up waits for the sigwait.
sigset_t stop_signals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, kSilenceSignal);
    return set;
}
void take_stop_signals()
{
    const sigset_t set = stop_signals();
    // sigwait is left undefined for an ignored signal; the program's parent may have
    // left one ignored.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(kSilenceSignal, SIG_DFL);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
// Returns on SIGTERM or SIGINT; any other signal taken goes to `other`.
void wait_for_stop_signal(const std::function<void(int)>& other = {})
{
    const sigset_t set = stop_signals();
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        if (sig == SIGTERM || sig == SIGINT) return;
        if (other) other(sig);
    }
}
// The served drive's own clock and its silence, switched by kSilenceSignal: what the drive
// does meanwhile goes to the output, a line each.
class Silence_Switch {
public:
    Silence_Switch(std::mutex& drive_lock, sim::Drive_Model& m, sim::Sim_Tuning& tuning)
        : lock_(drive_lock), m_(m), clock_(drive_lock, m, tuning)
    {
        clock_.on_stop = [](uint8_t st) {
            std::printf("station %u: jog stopped, no request within the communication time-out\n", unsigned(st));
            std::fflush(stdout);
        };
        clock_.start();
    }
    void operator()(int sig)
    {
        if (sig != kSilenceSignal) return;
        bool silent = false;
        {
            std::lock_guard lk(lock_);
            silent = m_.silent = !m_.silent;
        }
        std::printf(silent ? "silent: the drive hears no request, its clock runs on\n" : "answering again\n");
        std::fflush(stdout);
    }

private:
    std::mutex& lock_;
    sim::Drive_Model& m_;
    sim::Own_Clock clock_;
};
// --modules: the Kip drive's modules and its file service, set up before the drive serves.
bool serve_modules(std::optional<sim::Standalone_Modules>& mods, sim::Drive_Model& m, sim::Sim_Commands& c,
                   uint8_t station, int ftp_port, uint32_t address)
{
    mods.emplace(m, c, station);
    std::string why;
    if (ftp_port < 0 || ftp_port > 65535 || !mods->start_ftp(uint16_t(ftp_port), why, address)) {
        std::fprintf(stderr, "the drive's file service: %s\n", why.empty() ? "port must be 0..65535" : why.c_str());
        return false;
    }
    return true;
}
// The file service's address, on the line after the drive's.
void say_ftp(const std::optional<sim::Standalone_Modules>& mods, uint32_t address)
{
    if (!mods) return;
    std::printf("ftp %s:%u (the program's [Drive_FTP] Port)\n", sim::address_text(address).c_str(),
                unsigned(mods->ftp_port()));
    std::fflush(stdout);
}
// The drive's own address and port, its first line on a TCP mode.
void say_address(uint32_t address, uint16_t port)
{
    std::printf("%s:%u\n", sim::address_text(address).c_str(), unsigned(port));
    std::fflush(stdout);
}
// "int16,int32,..." as data type codes; false on an unknown name.
bool parse_codes(const char* text, std::vector<int>& out)
{
    std::string t(text), cur;
    out.clear();
    for (size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == ',') {
            const int c = sim::data_code_of(cur);
            if (c < 0) return false;
            out.push_back(c);
            cur.clear();
        } else {
            cur += t[i];
        }
    }
    return true;
}
// What --help says of the TCP modes beside the usage line.
const char* tcp_choices_help()
{
    return "The add dialog's TCP choices: \"SP MB/HLLT\" ticked (link type 11) is served by --mode rtutcp "
           "(or mbhllt);\nunticked, port 1502 by --mode hllt and any other port by --mode mbtcp.\n"
           "--address A serves the TCP modes and the file service of --modules on A (127.0.0.1 by default); "
           "Linux answers on\nevery address of 127.0.0.0/8, so several drives run at once on 127.0.0.2, "
           "127.0.0.3, ..., each with the same\nports, the [Drive_FTP] Port of the program among them.\n"
           "SIGUSR2 makes the drive fall silent while its clock runs on (a jog stops by its communication "
           "time-out); SIGUSR2 again and it answers again.\n"
           "--link PATH gives the terminal of a serial mode a fixed path (a link made as the drive serves and "
           "removed as it ends),\nprinted in place of the terminal's: a [PortMap] entry that names it stays good "
           "when the drive starts again.\n"
           "--alarm CODE puts the drive in alarm: P0.001 of its station holds CODE (42 or 0x2A) until a reset "
           "writes 0 there,\nits servo off and a servo-on refused meanwhile.\n"
           "--plant FILE: the sweep's plant, lines \"b ...\" and \"a ...\" of its discrete coefficients and "
           "\"warm_periods N\"\n(a two-mass machine without it).\n";
}
struct Scope_Options {
    std::string config;
    std::vector<int> vel_ep_codes;
    std::vector<int> codes = std::vector<int>(16, sim::DC_INT16);
    int kind = 0;
    int period_us = -1;
};
} // namespace

int main(int argc, char** argv)
{
    take_stop_signals();
    sim::Mode mode = sim::Mode::RTU;
    int station = 1;
    int tcp = 0;   // 1 hllt, 2 hlt
    int mbtcp = 0; // 1 Modbus/TCP, 2 RTU over TCP
    int port = 1502;
    uint32_t address = sim::kLoopback;
    std::optional<sim::Profile> profile;
    bool modules = false;
    int ftp_port = kDefaultFtpPort;
    bool reboot_drop = false;
    bool encoder = false;
    std::string encoder_ini;
    std::string link_path;
    int32_t alarm = 0;
    Scope_Options scope_opt;
    std::optional<sim::Plant_Model> plant;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mode") && i + 1 < argc) {
            const char* m = argv[++i];
            mode = !std::strcmp(m, "ascii") ? sim::Mode::ASCII
                   : !std::strcmp(m, "hct")  ? sim::Mode::HCT
                   : !std::strcmp(m, "hctl") ? sim::Mode::HCTL
                                             : sim::Mode::RTU;
            tcp = !std::strcmp(m, "hllt") ? 1 : !std::strcmp(m, "hlt") ? 2 : 0;
            mbtcp = !std::strcmp(m, "mbtcp") ? 1 : !std::strcmp(m, "rtutcp") || !std::strcmp(m, "mbhllt") ? 2 : 0;
        } else if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--address") && i + 1 < argc) {
            if (!sim::parse_address(argv[++i], address)) {
                std::fprintf(stderr, "--address must be an IPv4 address such as 127.0.0.2, not %s\n", argv[i]);
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--station") && i + 1 < argc) {
            station = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--modules")) {
            modules = true;
        } else if (!std::strcmp(argv[i], "--ftp-port") && i + 1 < argc) {
            ftp_port = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--link") && i + 1 < argc) {
            link_path = argv[++i];
        } else if (!std::strcmp(argv[i], "--alarm") && i + 1 < argc) {
            if (!sim::parse_alarm_code(argv[++i], alarm)) {
                std::fprintf(stderr, "--alarm takes an alarm code 1..0xFFFF (42 or 0x2A), not %s\n", argv[i]);
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--plant") && i + 1 < argc) {
            // Read before anything serves, as the channel configuration is.
            std::string why;
            if (!plant.emplace().load(argv[++i], why)) {
                std::fprintf(stderr, "cannot read the plant: %s\n", why.c_str());
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--reboot-drop")) {
            reboot_drop = true;
        } else if (!std::strcmp(argv[i], "--encoder")) {
            encoder = true;
        } else if (!std::strcmp(argv[i], "--encoder-ini") && i + 1 < argc) {
            encoder = true;
            encoder_ini = argv[++i];
        } else if (!std::strcmp(argv[i], "--scope-config") && i + 1 < argc) {
            scope_opt.config = argv[++i];
        } else if (!std::strcmp(argv[i], "--scope-kind") && i + 1 < argc) {
            scope_opt.kind = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--scope-period-us") && i + 1 < argc) {
            scope_opt.period_us = std::atoi(argv[++i]);
        } else if ((!std::strcmp(argv[i], "--vel-ep-codes") || !std::strcmp(argv[i], "--scope-codes")) &&
                   i + 1 < argc) {
            const bool vel = !std::strcmp(argv[i], "--vel-ep-codes");
            if (!parse_codes(argv[++i], vel ? scope_opt.vel_ep_codes : scope_opt.codes)) {
                std::fprintf(stderr, "unknown data type in %s\n", argv[i]);
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--profile") && i + 1 < argc) {
            sim::Profile p;
            if (!sim::profile_by_name(argv[++i], p)) {
                std::fprintf(stderr, "profile must be one of %s\n", sim::profile_names().c_str());
                return 2;
            }
            profile = p;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--mode rtu|ascii|hct|hctl|hllt|hlt|mbtcp|rtutcp|mbhllt] [--station N] [--port P] "
                         "[--address A] [--profile %s] [--link PATH] [--modules] [--ftp-port P] [--alarm CODE] "
                         "[--plant FILE] "
                         "[--reboot-drop] [--encoder] "
                         "[--encoder-ini FILE] "
                         "[--scope-config FILE] "
                         "[--vel-ep-codes T,T,..] [--scope-kind K] [--scope-codes T,T,..] [--scope-period-us N]\n"
                         "%s",
                         argv[0], sim::profile_names().c_str(), tcp_choices_help());
            std::fputs(sim::Encoder_Power_Signal::kUsage, stderr);
            return 2;
        }
    }
    if (station < 1 || station > 247) {
        std::fprintf(stderr, "station must be 1..247\n");
        return 2;
    }
    if (!link_path.empty()) {
        std::string why;
        if (mbtcp || tcp) {
            std::fprintf(stderr, "--link gives the terminal of a serial mode a path; the TCP modes have none\n");
            return 2;
        }
        if (!sim::Terminal_Link::may_take(link_path, why)) {
            std::fprintf(stderr, "--link %s\n", why.c_str());
            return 2;
        }
    }
    if (mbtcp) {
        if (port < 0 || port > 65535) {
            std::fprintf(stderr, "port must be 0..65535\n");
            return 2;
        }
        sim::Sim_Mbtcp_Drive drive(mbtcp == 1 ? sim::Mbtcp_Framing::MBAP : sim::Mbtcp_Framing::RTU_TCP, uint8_t(station));
        sim::Sim_Commands commands;
        sim::Standalone_Hooks hooks(drive.model(), commands, profile, uint8_t(station));
        if (plant) hooks.sweep.plant = *plant;
        std::optional<sim::Standalone_Modules> mods;
        if (modules && !serve_modules(mods, drive.model(), commands, uint8_t(station), ftp_port, address)) return 1;
        commands.reboot_drops_link = reboot_drop;
        if (alarm) sim::hold_alarm(drive.model(), uint8_t(station), alarm);
        if (!drive.start(uint16_t(port), address)) {
            std::perror("listen");
            return 1;
        }
        Silence_Switch silence(drive.lock(), drive.model(), hooks.tuning);
        say_address(address, drive.port());
        say_ftp(mods, address);
        wait_for_stop_signal(std::ref(silence));
        drive.stop();
        return 0;
    }
    if (tcp) {
        if (port < 0 || port > 65535) {
            std::fprintf(stderr, "port must be 0..65535\n");
            return 2;
        }
        // The channel configuration is read before anything serves.
        sim::Hllt_Config kip_config;
        if (tcp == 1 && !scope_opt.config.empty()) {
            std::string why;
            if (!sim::load_scope_config_file(scope_opt.config, kip_config, why)) {
                std::fprintf(stderr, "cannot read the channel configuration: %s\n", why.c_str());
                return 2;
            }
        }
        sim::Sim_Tcp_Drive drive(tcp == 1 ? sim::Tcp_Framing::HLLT : sim::Tcp_Framing::HLT, uint8_t(station));
        sim::Sim_Commands commands;   // the drive's side of the device commands
        sim::Standalone_Hooks hooks(drive.model(), commands, profile, uint8_t(station));
        if (plant) hooks.sweep.plant = *plant;
        std::optional<sim::Standalone_Modules> mods;
        if (modules && !serve_modules(mods, drive.model(), commands, uint8_t(station), ftp_port, address)) return 1;
        commands.reboot_drops_link = reboot_drop;
        if (alarm) sim::hold_alarm(drive.model(), uint8_t(station), alarm);
        if (!drive.start(uint16_t(port), address)) {
            std::perror("listen");
            return 1;
        }
        // The drive's scope streams.
        sim::Tcp_Scope scope(drive);
        scope.sample_hook = hooks.scope_source();
        scope.vel_ep_selected = true;
        std::unique_ptr<sim::Hlt_Source> hlt_src;
        std::unique_ptr<sim::Stream_Player> hlt_player;
        // A Kip with its file service streams what was uploaded to it, unless told otherwise.
        const bool kip_uploads = mods && profile == sim::Profile::Kip && scope_opt.config.empty();
        if (tcp == 1 && (!scope_opt.config.empty() || !scope_opt.vel_ep_codes.empty() || kip_uploads)) {
            if (!scope_opt.config.empty()) scope.kip = kip_config;
            if (kip_uploads) mods->stream_uploaded_config(scope);
            scope.vel_ep_codes = scope_opt.vel_ep_codes;
            scope.period_us = scope_opt.period_us >= 0 ? scope_opt.period_us : 16000;
            scope.start();
        } else if (tcp == 2 && scope_opt.kind >= 5 && scope_opt.kind <= 10) {
            static const int rate_hz[] = {500, 1000, 2000, 4000, 8000, 16000};
            hlt_src = std::make_unique<sim::Hlt_Source>(uint8_t(scope_opt.kind), scope_opt.codes);
            hlt_player = std::make_unique<sim::Stream_Player>(
                *hlt_src, [&](const std::vector<uint8_t>& b) { drive.send_raw(b); }, nullptr);
            hlt_player->period_us =
                scope_opt.period_us >= 0
                    ? scope_opt.period_us
                    : int(int64_t(sim::hlt_samples_per_packet(uint8_t(scope_opt.kind))) * 1000000 /
                          rate_hz[scope_opt.kind - 5]);
            hlt_player->start();
        }
        Silence_Switch silence(drive.lock(), drive.model(), hooks.tuning);
        say_address(address, drive.port());
        say_ftp(mods, address);
        wait_for_stop_signal(std::ref(silence));
        // A stream into a connection its reader no longer reads waits in its write for
        // room that never comes: the writes give up first, then the players end.
        drive.abandon_writes();
        if (hlt_player) hlt_player->stop();
        scope.stop();
        drive.stop();
        return 0;
    }
    sim::Sim_Drive drive(mode, uint8_t(station));
    sim::Sim_Commands commands;
    // The family's scope types stream unless the packets of one kind were asked for.
    std::optional<sim::Standalone_Serial> standalone;
    {
        std::lock_guard lk(drive.lock());
        standalone.emplace(drive, commands, profile, uint8_t(station));
    }
    if (scope_opt.kind > 0) standalone->scope.reset();
    if (plant) standalone->hooks.sweep.plant = *plant;
    std::optional<sim::Standalone_Modules> mods;
    if (modules && !serve_modules(mods, drive.model(), commands, uint8_t(station), ftp_port, address)) return 1;
    commands.reboot_drops_link = reboot_drop;
    if (alarm) sim::hold_alarm(drive.model(), uint8_t(station), alarm);
    // A newer drive with an encoder behind it, as the encoder firmware updater meets it,
    // expecting the codes of the updater's own settings file.
    sim::Sim_Encoder enc(sim::Encoder_Keys{});
    std::optional<sim::Encoder_Power_Signal> enc_power;
    if (encoder) {
        std::error_code ec;
        const std::filesystem::path ini =
            !encoder_ini.empty() ? std::filesystem::path(encoder_ini)
                                 : std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() /
                                       "Burn/Encoder/encfwtool.ini";
        std::string why;
        if (!sim::load_encoder_keys(ini, enc.keys, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
        drive.mode = sim::Mode::HCTL;
        drive.hctl_pad = true;
        drive.model().any_station = true;
        drive.model().hook = &enc;
        enc_power.emplace(drive, enc);
    }
    if (!drive.start()) {
        std::perror("openpty");
        return 1;
    }
    standalone->start();
    // Serial scope packets from the start.
    std::unique_ptr<sim::Serial_Source> serial_src;
    std::unique_ptr<sim::Stream_Player> serial_player;
    if (scope_opt.kind > 0) {
        const auto* k = sim::serial_kind(uint8_t(scope_opt.kind), drive.mode == sim::Mode::HCT);
        if (!k || (drive.mode != sim::Mode::HCT && drive.mode != sim::Mode::HCTL)) {
            std::fprintf(stderr, "no serial scope kind %d in this mode\n", scope_opt.kind);
            return 2;
        }
        serial_src = std::make_unique<sim::Serial_Source>(*k, drive.bzip2.load());
        serial_player = std::make_unique<sim::Stream_Player>(
            *serial_src, [&](const std::vector<uint8_t>& b) { drive.send_raw(b); }, nullptr);
        serial_player->period_us =
            scope_opt.period_us >= 0 ? scope_opt.period_us : int(int64_t(k->samples) * 1000000 / k->rate_hz);
        serial_player->start();
    }
    sim::Terminal_Link link;
    if (!link_path.empty()) {
        std::string why;
        if (!link.make(link_path, drive.path(), why)) {
            std::fprintf(stderr, "--link %s\n", why.c_str());
            drive.abandon_writes();
            if (serial_player) serial_player->stop();
            standalone->stop();
            drive.stop();
            return 2;
        }
    }
    Silence_Switch silence(drive.lock(), drive.model(), standalone->hooks.tuning);
    std::printf("%s\n", link_path.empty() ? drive.path().c_str() : link.path().c_str());
    std::fflush(stdout);
    say_ftp(mods, address);
    wait_for_stop_signal(std::ref(silence));
    // A stream, or an answer, into a port its reader no longer reads waits in its write for
    // room that never comes (the drive holds the terminal's other end open): the writes give
    // up first, then the stream and the drive end.
    link.remove();
    drive.abandon_writes();
    if (serial_player) serial_player->stop();
    standalone->stop();
    drive.stop();
    return 0;
}
