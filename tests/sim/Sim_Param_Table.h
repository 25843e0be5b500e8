// A single-axis drive's whole parameter table in the simulated drive: the group counts in
// the group-size word (H2.001, P7.001 on the first generation), each group's capacity
// behind the selector (H2.002 -> H2.003, P7.002 -> P7.003), one 16-word configuration
// record per parameter (function 0xF0 at group * 256 + index, format 2) and the values at
// group * 256 + index * 2, which agree with the records' defaults unless a test says
// otherwise.
//
// A test describes the table compactly: the groups with their capacities and the
// parameters that differ from a plain one (a value, read-alone, dynamic, a default that
// depends on the device, the power-module bits). Also a fault at a chosen request by its
// register, for the failure cases.
#pragma once
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace sim {

struct Param_Desc {
    int32_t value = 0;
    bool read_alone = false;       // bit 12 of the second attribute word (with the extension)
    int pm_bit = 0;                // 8 or 9: a power-module parameter (read alone)
    bool dynamic = false;          // bit 5 of the second attribute word
    bool device_default = false;   // bit 3 of the first attribute word: maximum and default one above
    bool no_extension = false;     // this record alone without the extension word
    std::array<uint16_t, 16> record{};   // filled by Param_Table::record_of
};

struct Param_Table {
    std::vector<std::pair<int, int>> groups;   // group id, capacity: normal groups first, then -1, -2, ...
    std::map<std::pair<int, int>, Param_Desc> special;   // group id, index -> what differs
    bool extension = true;     // every record carries the configuration extension (P0.000 with it)
    bool first_generation = false;   // the group-size word and selector in P7

    int normal_count() const;
    int negative_count() const;
    int capacity(int gid) const;
    // The parameter's description (a plain one when not special): value index + 100 * group.
    Param_Desc desc(int gid, int index) const;
    // The record the drive sends: maximum 100000, minimum -100000, default the value
    // (both one above for a device-dependent default), the attribute and extension words.
    std::array<uint16_t, 16> record_of(int gid, int index) const;
    // How many parameters the table holds.
    int total() const;
};

// The table of a profile: Vel (P0..P9, H1, H2 and PM with the 33 listed parameters,
// read-alone, dynamic and device-dependent items, PM.000 with PM.032/048/072 and P1.055);
// Rud (first generation, P0..P7 and H1, H2). with_pm false: Vel without its motor group.
Param_Table profile_param_table(Profile p, bool with_pm = true, bool extension = true);

// Puts the table into the drive at the station (axis 0), replacing the hook's records
// and capacities.
void install_param_table(Drive_Model& m, Sim_Commands& c, uint8_t station, const Param_Table& t);

// Fails the n-th request (1: the next one) that touches a register, and every later one
// until cleared (so a link's repeat of it fails too): reads (3), writes (6, 16) that cover
// it, or a configuration record (0xF0) at it. The request is answered with an exception;
// everything else goes on to the next hook.
class Sim_Register_Fault : public Model_Hook {
public:
    explicit Sim_Register_Fault(Model_Hook* next_hook = nullptr) : next(next_hook) {}
    // function 0: any of the above.
    void fail_at(uint8_t function, uint16_t reg, int nth = 1, uint8_t code = 4)
    {
        fn_ = function;
        reg_ = reg;
        left_ = nth;
        code_ = code;
    }
    void clear() { left_ = 0; }

    Model_Hook* next;   // not owned
    int hits = 0;       // failed answers so far

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

private:
    uint8_t fn_ = 0;
    uint16_t reg_ = 0;
    int left_ = 0;
    uint8_t code_ = 4;
};

} // namespace sim
