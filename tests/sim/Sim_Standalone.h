// The drive as vadoz_drive_sim serves it to a person: the family's identity and parameter
// table, the monitor items a drive on line holds (hold_monitor_items), the drive's side of
// gain tuning and the two-point jog (Sim_Tuning, its runs tuned to the simulated plant)
// and of the frequency sweep (Sim_SysDist, sweeping its built-in two-mass plant unless
// another is loaded) in front of its commands, and the scope stream
// of the links on which the family's drives stream: on the serial streaming framings
// (HCT, HCTL) the family's scope types (Sim_Serial_Scope), every channel carrying the
// simulated motor's item its selector names, as the monitor reads it, and the sweep's two
// monitor items the sweep's signals while one is armed. The HLLT drive's stream
// (Tcp_Scope) takes its items the same way (scope_source()).
//
// The hooks are wired when the drive is made; start() begins the scope after the drive
// serves, stop() ends it before the drive stops.
#pragma once
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Ftp_Server.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_File.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/sim/Sim_SysDist.h"
#include "tests/sim/Sim_Tuning.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace sim {

class Standalone_Hooks {
public:
    // Puts the profile (when given) with its parameter table into the model, and the
    // sweep, then the tuning in front of `commands` as the model's hook.
    Standalone_Hooks(Drive_Model& m, Sim_Commands& commands, std::optional<Profile> profile, uint8_t station);

    Sim_Tuning tuning;
    Sim_SysDist sweep;

    // The scope's samples: the sweep's items while a sweep is armed, else the motor's.
    Sample_Hook scope_source();

private:
    uint8_t station_;
};

// A serial drive of the standalone program: the hooks above, and on the streaming
// framings the family's scope types.
class Standalone_Serial {
public:
    // The drive must not serve yet; its mode decides whether a scope streams.
    Standalone_Serial(Sim_Drive& drive, Sim_Commands& commands, std::optional<Profile> profile, uint8_t station);
    ~Standalone_Serial();
    Standalone_Serial(const Standalone_Serial&) = delete;
    Standalone_Serial& operator=(const Standalone_Serial&) = delete;

    // After drive.start(): the scope watches P3.008 from now on.
    void start();
    void stop();

    Standalone_Hooks hooks;
    std::unique_ptr<Sim_Serial_Scope> scope;   // null: the link does not stream
};

// A Kip drive with modules as the standalone program serves it (--modules): a control, a
// power and two drive modules (axes 1 to 3) whose HWC files it serves, every unit's station
// answering, and the control module's parameter files over FTP on loopback (its root a
// temporary folder of its own): the file command 0x0104 writes the parameter file of the
// drive as it stands (kip_parameter_file), so a read of the whole drive fills the program's
// set and the device's hardware configuration. Set in front of the hook the model had (the
// tuning, jog and sweep of Standalone_Hooks), which still answers everything else.
class Standalone_Modules {
public:
    // Under the drive's lock, before it serves; `modules` in slot order (Modules() unless
    // another set is given).
    Standalone_Modules(Drive_Model& m, Sim_Commands& commands, uint8_t station, const Kip_HWC_Profile& modules = Modules());
    ~Standalone_Modules();
    Standalone_Modules(const Standalone_Modules&) = delete;
    Standalone_Modules& operator=(const Standalone_Modules&) = delete;

    // Starts the file service on `port` (0: any free one) of the loopback address;
    // false, with the reason, when it cannot.
    bool start_ftp(uint16_t port, std::string& why, uint32_t address = kLoopback);
    uint16_t ftp_port() const { return ftp.port(); }

    // The modules in slot order.
    static Kip_HWC_Profile Modules();
    // The HLLT scope of this Kip, as it streams on 0xFFFF in P3.008: the channel
    // configuration the program uploads to the file service ("MyScopeConfig.csv" in the
    // root, the system analysis's in "lua"), and before any upload the one the drive holds
    // from the factory, the program's own default file. After start_ftp, while stopped.
    void stream_uploaded_config(Tcp_Scope& scope) const;
    static Hllt_Config factory_scope_config();

    Sim_HWC_Files hwc;
    Sim_Kip_File kip;
    Sim_Ftp_Server ftp;
    std::filesystem::path root;   // the FTP root; the files lie in its "lua" folder
};

} // namespace sim
