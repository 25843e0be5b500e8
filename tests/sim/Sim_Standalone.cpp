#include "tests/sim/Sim_Standalone.h"

#include "tests/sim/Sim_Kip_Par_File.h"
#include "tests/sim/Sim_Param_Table.h"

#include <cstdlib>
#include <system_error>

namespace sim {

namespace {
constexpr int kControlModuleStation = 200;
constexpr int kDriveModule = 3;   // the module kind whose units are the drive's axes
// The scope sample-rate type a Kip's axis reports: its scope samples at the 8K/16K rates,
// the rates of the analysis' capture.
constexpr int32_t kKipRateType = 1;
} // namespace

Standalone_Hooks::Standalone_Hooks(Drive_Model& m, Sim_Commands& commands, std::optional<Profile> profile,
                                   uint8_t station)
    : tuning(&commands), sweep(&tuning), station_(station)
{
    if (profile) {
        apply_profile(m, commands, *profile, station);
        if (profile_has_param_table(*profile))
            install_param_table(m, commands, station, profile_param_table(*profile));
    }
    hold_monitor_items(commands);
    if (profile == Profile::Kip) commands.station_monitor[station][-143] = kKipRateType;
    // A sweep of the drive shows a machine's response, not its own excitation.
    sweep.plant = Plant_Model::two_mass();
    // The data array of the size the drive's P5.010 tells.
    if (const int32_t size = m.param(station, 5, 10); size > 0) commands.data_array.assign(size_t(size), 0);
    // A person jogs between two points and runs the tuning with the motor turning, and
    // the tuning leaves gains of the motor it turns.
    tuning.motion = true;
    tuning.tunes_plant = true;
    tuning.estimate_x10 = tuning.plant_inertia_x10;
    m.hook = &sweep;
}

Sample_Hook Standalone_Hooks::scope_source()
{
    return [sweep = sweep.source(), motor = tuning.motor_source(station_)](int32_t item, int64_t index, int rate_hz,
                                                                          int64_t& value) {
        return sweep(item, index, rate_hz, value) || motor(item, index, rate_hz, value);
    };
}

Standalone_Serial::Standalone_Serial(Sim_Drive& drive, Sim_Commands& commands, std::optional<Profile> profile,
                                     uint8_t station)
    : hooks(drive.model(), commands, profile, station)
{
    if (profile) {
        // The family's port behaviour (the Dov-L family's streaming link) on top.
        apply_profile(drive, commands, *profile, station);
        drive.model().hook = &hooks.sweep;
    }
    const std::vector<int> types = profile ? serial_scope_family(*profile) : std::vector<int>{};
    const bool streams = drive.mode == Mode::HCT || drive.mode == Mode::HCTL || drive.streaming_when != nullptr;
    if (!types.empty() && streams) {
        scope = std::make_unique<Sim_Serial_Scope>(drive, types);
        scope->sample_hook = hooks.scope_source();
        scope->word_hook = hooks.scope_source();
    }
}

Standalone_Serial::~Standalone_Serial() { stop(); }

void Standalone_Serial::start()
{
    if (scope) scope->start();
}

void Standalone_Serial::stop()
{
    if (scope) scope->stop();
}

Kip_HWC_Profile Standalone_Modules::Modules()
{
    Kip_HWC_Profile p;
    p.modules = {{2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
                 {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}},
                 {1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}},
                 {3, 0x400, "0x0003004000000000", {{3, 0x401, 2}}}};
    return p;
}

Standalone_Modules::Standalone_Modules(Drive_Model& m, Sim_Commands& commands, uint8_t station,
                                       const Kip_HWC_Profile& modules)
    : kip(commands)
{
    Model_Hook* const before = m.hook;
    const Kip_HWC_Profile p = modules;
    apply_kip_hwc_profile(m, hwc, p, station);
    apply_profile(m, commands, Profile::Kip, station);
    install_kip_defaults(m, p);
    // The handshake is the control module's (station 200, as the program addresses it);
    // every other unit's P2.001 and P2.002 are parameters.
    commands.file_handshake_station = kControlModuleStation;
    commands.data_array.assign(size_t(kip_default(5, 10)), 0);
    for (const HWC_Module& mod : p.modules)
        for (const HWC_Unit& u : mod.units) {
            if (u.station != m.own_station) m.extra_stations.insert(uint8_t(u.station));
            if (mod.mid == kDriveModule) commands.station_monitor[uint8_t(u.station)][-143] = kKipRateType;
        }
    kip.next = before;
    kip.prepare = [this, p](Drive_Model& model) {
        std::string why;
        return kip_parameter_file(model, p, hwc.files, why);
    };
    hwc.next = &kip;
    m.hook = &hwc;
}

Standalone_Modules::~Standalone_Modules()
{
    ftp.stop();
    if (!root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
}

bool Standalone_Modules::start_ftp(uint16_t port, std::string& why, uint32_t address)
{
    if (root.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string templ = (std::filesystem::path(base && *base ? base : "/tmp") / "vadoz_drive_ftp.XXXXXX").string();
        if (!::mkdtemp(templ.data())) {
            why = "cannot make the FTP folder";
            return false;
        }
        root = templ;
        std::error_code ec;
        std::filesystem::create_directories(root / "lua", ec);
    }
    kip.ftp_root = root;
    if (!ftp.start(root, port, address)) {
        why = "cannot listen on " + address_text(address) + " port " + std::to_string(port);
        return false;
    }
    return true;
}

void Standalone_Modules::stream_uploaded_config(Tcp_Scope& scope) const
{
    scope.kip = factory_scope_config();
    scope.kip_config_file.clear();
    scope.kip_uploads = {(root / "MyScopeConfig.csv").string(), (root / "lua" / "MyScopeConfig.csv").string()};
}

Hllt_Config Standalone_Modules::factory_scope_config()
{
    // The channels of the program's shipped MyScopeConfig.csv: four 32-bit items at 10 kHz.
    Hllt_Config c;
    parse_scope_config("4,4,0x26,16\n1,nor,0,0x1,int32\n2,nor,0,0x0,int32\n3,nor,0,0x2,int32\n4,nor,0,0x7,int32\n", c);
    return c;
}

} // namespace sim
