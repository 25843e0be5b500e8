// The drive as vadoz_drive_sim serves it to a person: the family's identity and parameter
// table, the drive's side of gain tuning and the two-point jog (Sim_Tuning) and of the
// frequency sweep (Sim_SysDist) in front of its commands, and the scope stream of the
// links on which the family's drives stream: on the serial streaming framings (HCT, HCTL)
// the family's scope types (Sim_Serial_Scope), with the sweep's two monitor items taken
// from the sweep while one is armed. The HLLT drive's stream (Tcp_Scope) takes the sweep's
// items the same way (sweep_source()).
//
// The hooks are wired when the drive is made; start() begins the scope after the drive
// serves, stop() ends it before the drive stops.
#pragma once
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/sim/Sim_SysDist.h"
#include "tests/sim/Sim_Tuning.h"

#include <memory>
#include <optional>

namespace sim {

class Standalone_Hooks {
public:
    // Puts the profile (when given) with its parameter table into the model, and the
    // sweep, then the tuning in front of `commands` as the model's hook.
    Standalone_Hooks(Drive_Model& m, Sim_Commands& commands, std::optional<Profile> profile, uint8_t station);

    Sim_Tuning tuning;
    Sim_SysDist sweep;

    Sample_Hook sweep_source() { return sweep.source(); }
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

} // namespace sim
