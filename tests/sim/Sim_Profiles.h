// Identity profiles of the simulated drive: each family as it answers a connecting
// program (station in P3.000, identity words, firmware version in P0.000 and P5.000, the
// motor kind PM.000, the axis word P0.080 and the monitor items of the device
// information), and the port behaviour of a family where it has one of its own.
//
// Where a parameter lies: the drive keeps parameter group.index of axis a in the 16-bit
// register ((a << 13) XOR (group << 8)) + 2 * index, low word first. Single-axis drives
// and the Kip family (one Modbus station per axis) use axis 0 only, which is
// group * 256 + 2 * index; the Vez family has three axes behind its one Modbus station
// and puts the axis into the address.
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

enum class Profile { Vel, Kip, Unknown, DovL, Tav, Hux, Bry, Mox, CavL, Vez, Rud, Quarn };

// What a profile puts into the drive.
struct Profile_Info {
    Profile profile;
    const char* name;            // as on the command line of vadoz_drive_sim
    uint16_t id_words[3];        // kind, series type, model sub-type
    int32_t version;             // P0.000
    int32_t sub_version;         // P5.000 (and P0.005 at station 200)
    std::optional<int32_t> p0_080;       // the axis word of the families that have one
    std::map<int32_t, int32_t> monitor;  // monitor item -> value (third-generation drives)
    int axes = 1;                        // axes behind the one Modbus station (Vez family: 3)
    // The EEPROM block the family's drives read through their data window (first address,
    // number of addresses; 0: none), as the program's record of the model names it.
    int32_t eeprom_first = 0;
    int32_t eeprom_size = 0;
};

const std::vector<Profile_Info>& profiles();
const Profile_Info& profile_info(Profile p);
// The profile of a command-line name; false for an unknown name.
bool profile_by_name(const std::string& name, Profile& p);
// "vel|kip|..." for a usage text.
std::string profile_names();

// The register of parameter group.index of an axis (see above).
uint16_t axis_param_reg(int axis, int group, int index);
// Parameter group.index of an axis at station st, two registers low word first.
void set_axis_param(Drive_Model& m, uint8_t st, int axis, int group, int index, int32_t v);
int32_t axis_param(const Drive_Model& m, uint8_t st, int axis, int group, int index);

// The identity, station and firmware of a family in the register model (the station
// itself and the control-module station 200 of the multi-axis drives; on a drive of
// several axes behind one station, every axis).
void apply_profile(Drive_Model& m, Profile p, uint8_t station);
// The same, and the monitor items and the EEPROM block the family answers through the
// command hook.
void apply_profile(Drive_Model& m, Sim_Commands& c, Profile p, uint8_t station);
// The same on a drive on a pseudo-terminal, with the port behaviour of the family: a
// drive of the Dov-L family (Dov-L, Cav-L) answers its streaming link (CRC-32/BZIP2
// frames) only while its P3.005 holds 1, and Modbus in the drive's `mode` otherwise.
// Take the drive's lock while it serves.
void apply_profile(Sim_Drive& d, Sim_Commands& c, Profile p, uint8_t station);

// A drive that refuses some parameters or monitor items with an exception reply:
// - `params`: a firmware that lacks them: reads of axis 0 at any station are refused with
//   exception 2 (illegal data address);
// - `refusals`: chosen parameters of a chosen station (or of every station) and axis
//   refuse reads with exception 2, writes with exception 3 (illegal data value: a write
//   the drive does not accept), or both; a request is refused when it touches either
//   register of such a parameter;
// - `monitor_items`: a selection of a listed monitor item (a write to P0.045) is refused
//   with exception 3.
// Everything else goes on to the next hook.
class Sim_Missing : public Model_Hook {
public:
    enum Access : unsigned { Read = 1, Write = 2, Read_Write = 3 };
    struct Refusal {
        int station = -1;   // Modbus station; -1: every station
        int axis = 0;       // the axis in the register address (Vez family)
        int group = 0;
        int index = 0;
        unsigned access = Read_Write;
    };

    explicit Sim_Missing(Model_Hook* next_hook = nullptr) : next(next_hook) {}

    // Adds a refusal of group.index at station (-1: every station) on axis.
    void refuse(int station, int group, int index, unsigned access, int axis = 0)
    {
        refusals.push_back({station, axis, group, index, access});
    }

    Model_Hook* next;   // not owned
    std::set<std::pair<int, int>> params;   // group, index
    std::vector<Refusal> refusals;
    std::set<int32_t> monitor_items;

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;
};

} // namespace sim
