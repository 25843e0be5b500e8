// A single-axis drive's whole parameter table in the simulated drive: the group counts in
// the group-size word (H2.001, P7.001 on the first generation), each group's capacity
// behind the selector (H2.002 -> H2.003, P7.002 -> P7.003; the other pair is a plain
// parameter), one 16-word configuration record per parameter (function 0xF0 at
// group * 256 + index, format 2) and the values at group * 256 + index * 2. Each value
// starts at its record's default, as on a drive fresh from the factory: the value the
// model names (the control mode, the DI and DO functions, the maximum speed, ...), else 0
// within the parameter's range. Reads and writes of a value both go to those registers,
// so what a write left is what the next read answers.
//
// Each parameter has the width, sign and range of the drive model: 16 or 32 bits (bit 13
// of the first attribute word), signed or unsigned (bit 7), and the model's range where it
// has one, else the whole range of its width. A test describes the table compactly: the
// groups with their capacities and the parameters that differ from a plain one (a value,
// width, sign, range, read-alone, dynamic, a default that depends on the device, the
// power-module bits). Also a fault at a chosen request by its register, for the failure
// cases.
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
    int32_t value = 0;             // what the drive holds from the start: its record's default
    bool named = false;            // the model (or a test) names the value; else the plain 0
    bool wide = false;             // 32-bit: bit 13 of the first attribute word
    bool is_unsigned = false;      // bit 7 of the first attribute word
    bool ranged = false;           // the model gives the range below; else the width's own
    int64_t min = 0, max = 0;
    bool read_alone = false;       // bit 12 of the second attribute word (with the extension)
    int pm_bit = 0;                // 8 or 9: a power-module parameter (read alone)
    bool dynamic = false;          // bit 5 of the second attribute word
    bool device_default = false;   // bit 3 of the first attribute word: maximum and default one above
    bool no_extension = false;     // this record alone without the extension word
    std::array<uint16_t, 16> record{};   // filled by Param_Table::record_of

    // The range the record gives: the model's, else the whole range of the width.
    int64_t lowest() const;
    int64_t highest() const;
};

struct Param_Table {
    std::vector<std::pair<int, int>> groups;   // group id, capacity: normal groups first, then -1, -2, ...
    std::map<std::pair<int, int>, Param_Desc> special;   // group id, index -> what differs
    bool extension = true;     // every record carries the configuration extension (P0.000 with it)
    bool first_generation = false;   // the group-size word and selector in P7

    int normal_count() const;
    int negative_count() const;
    int capacity(int gid) const;
    // The parameter's description (a plain one when not special: 16-bit signed, value 0).
    Param_Desc desc(int gid, int index) const;
    // The record the drive sends: maximum, minimum (Param_Desc::highest, lowest) and
    // default the value (maximum and default one above for a device-dependent default),
    // the attribute words (width, sign, device default; dynamic, read-alone, power module)
    // and the extension word.
    std::array<uint16_t, 16> record_of(int gid, int index) const;
    // How many parameters the table holds.
    int total() const;
    // The table's description of one parameter, a plain one made if it had none (for a
    // test's changes).
    Param_Desc& at(int gid, int index);
};

// The table of a profile. Vel and the families of its firmware layout (Quarn, Bry, Mox,
// Dov-L, Cav-L): P0..P9, H1, H2 and PM with every parameter the program's windows read or
// write (P0.000..P0.101, P1.000..P1.111, P2.000..P2.126, P3.000..P3.069, P4.000..P4.010,
// P5.000..P5.111, P6 and P7 with 100 each, P8.000..P8.029, P9.000..P9.063,
// H1.000..H1.033, H2.000..H2.081, PM.000..PM.072), the 32-bit and unsigned ones of the
// model, read-alone, dynamic and device-dependent items, PM.000 with PM.032/048/072 and
// P1.055. The values the model names: the control mode P1.001 PT (0), the DI and DO
// functions of vel_dio_functions, each mapping target naming its own mapping parameter,
// the values of vel_held_values, and 0 in the registers the drive answers itself; every
// other parameter holds 0 within its range (the gears 1). Rud: first generation,
// P0..P7 and H1, H2, all 16-bit. with_pm false: without the motor group.
Param_Table profile_param_table(Profile p, bool with_pm = true, bool extension = true);
// Whether a profile has a parameter table (the single-axis families above and Rud).
bool profile_has_param_table(Profile p);

// A value the model's drive holds from the factory, what it is and where the value comes
// from: the drive's own tuning rule, the program's shipped files, the model's data.
struct Held_Value {
    int group, index;
    int32_t value;
    const char* what;
    const char* source;
};
// The values the Vel model (and so every drive of its parameter layout, the Kip's units
// among them) holds beside the selectors: the loop gains of a drive fresh from the factory,
// its inertia ratio, response level and tuning level, its notch filters standing off, the
// data-array size, the maximum speed, the motor's values. Every parameter of the table not listed here or among the selectors and the
// registers the drive answers itself holds 0 within its range (the gears 1).
const std::vector<Held_Value>& vel_held_values();

// A monitor item whose value a drive on line holds whatever its motor does, what it is
// and where the value comes from: its bus, its power stage, the encoder of its motor. The
// items of the motor's motion are the tuning hook's (Sim_Tuning; every item of the status
// monitor and the scope's list, simulated or not, in motor_items of Sim_Motor).
struct Held_Item {
    int32_t item;
    int32_t value;
    const char* what;
    const char* source;
};
constexpr int32_t kDcBusItem = 14;             // V
constexpr int32_t kIgbtTemperatureItem = 16;   // degrees C
constexpr int32_t kMotorEncoderTypeItem = -164;
// The encoder type a Vel drive's motor reports (the families of Vel's firmware share it).
constexpr int32_t kVelEncoderType = 1;
const std::vector<Held_Item>& held_monitor_items();
// The drive answers those items (on every station and axis without values of their own).
void hold_monitor_items(Sim_Commands& c);

// The functions the model's inputs and outputs carry from the factory, in the order of
// their setting parameters (DI1 P2.010 .. DI8 P2.017, DI9 P2.036 .., DO1 P2.018 ..; the
// ones past the list carry none), each with contact A (bit 8): the inputs 0x01, 0x02,
// TRQLM, SPDLM, SPD0, SPD1, TCM0, immediate pulse inhibition on DI8 as the model wants
// it, GNUM0 and GNUM1; the outputs 0x01, 0x02, 0x03, the brake and 0x07.
struct Dio_Defaults {
    std::vector<std::pair<int, int>> di_params, do_params;   // group, index
    std::vector<int32_t> di, dos;
};
const Dio_Defaults& vel_dio_functions();

// A test's table whose values tell its parameters apart: every parameter whose value the
// model does not name holds index + 100 * group (within its range), P2.025 225, H1.003
// -97; the named ones (the selectors, the registers the drive answers itself) keep theirs.
Param_Table numbered_values(Param_Table t);

// Puts the table into the drive at the station (axis 0), replacing the hook's records
// and capacities; P2.001 and P2.002 become the table's parameters (no file handshake).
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
