// Identity profiles of the simulated drive: each family as it answers a connecting
// program (station in P3.000, identity words, firmware version in P0.000 and P5.000, the
// motor kind PM.000, the axis word P0.080 and the monitor items of the device
// information), and the port behaviour of a family where it has one of its own.
#pragma once
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sim {

enum class Profile { Vel, Kip, Unknown, DovL, Tav, Hux, Bry, Mox, CavL };

// What a profile puts into the drive.
struct Profile_Info {
    Profile profile;
    const char* name;            // as on the command line of vadoz_drive_sim
    uint16_t id_words[3];        // kind, series type, model sub-type
    int32_t version;             // P0.000
    int32_t sub_version;         // P5.000 (and P0.005 at station 200)
    std::optional<int32_t> p0_080;       // the axis word of the families that have one
    std::map<int32_t, int32_t> monitor;  // monitor item -> value (third-generation drives)
};

const std::vector<Profile_Info>& profiles();
const Profile_Info& profile_info(Profile p);
// The profile of a command-line name; false for an unknown name.
bool profile_by_name(const std::string& name, Profile& p);
// "vel|kip|..." for a usage text.
std::string profile_names();

// The identity, station and firmware of a family in the register model (the station
// itself and the control-module station 200 of the multi-axis drives).
void apply_profile(Drive_Model& m, Profile p, uint8_t station);
// The same, and the monitor items the family answers through the command hook.
void apply_profile(Drive_Model& m, Sim_Commands& c, Profile p, uint8_t station);
// The same on a drive on a pseudo-terminal, with the port behaviour of the family: a
// drive of the Dov-L family (Dov-L, Cav-L) answers its streaming link (CRC-32/BZIP2
// frames) only while its P3.005 holds 1, and Modbus in the drive's `mode` otherwise.
// Take the drive's lock while it serves.
void apply_profile(Sim_Drive& d, Sim_Commands& c, Profile p, uint8_t station);

// A drive whose firmware lacks some parameters or monitor items: reads of the listed
// parameters are refused with exception 2 (illegal data address) and a selection of a
// listed monitor item (a write to P0.045) with exception 3 (illegal data value);
// everything else goes on to the next hook. Parameters are of axis 0 at any station.
class Sim_Missing : public Model_Hook {
public:
    explicit Sim_Missing(Model_Hook* next_hook = nullptr) : next(next_hook) {}

    Model_Hook* next;   // not owned
    std::set<std::pair<int, int>> params;   // group, index
    std::set<int32_t> monitor_items;

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;
};

} // namespace sim
