#include "tests/sim/Sim_Standalone.h"

#include "tests/sim/Sim_Param_Table.h"

namespace sim {

Standalone_Hooks::Standalone_Hooks(Drive_Model& m, Sim_Commands& commands, std::optional<Profile> profile,
                                   uint8_t station)
    : tuning(&commands), sweep(&tuning)
{
    if (profile) {
        apply_profile(m, commands, *profile, station);
        if (profile_has_param_table(*profile))
            install_param_table(m, commands, station, profile_param_table(*profile));
    }
    // A person jogs between two points and runs the tuning with the motor turning.
    tuning.motion = true;
    m.hook = &sweep;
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
        scope->sample_hook = hooks.sweep_source();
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

} // namespace sim
