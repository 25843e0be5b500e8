// The drive's side of jogging: the registers a jog helper reads and writes (alarm code
// P0.001, servo state P0.046, function switch P2.030, communication time-out P3.003 and
// P3.004, jog command P4.005), a record of every write to them in the order the drive
// took them, alarms that a reset does not clear, the n-th write of a parameter refused,
// and the axis blocks behind a Vez drive's one station (a fourth one included).
//
// Install Sim_Jog as a register model's hook in front of the other hooks; it runs on the
// drive's thread under the drive's lock (Sim_Drive::lock()), so tests read and change
// its members under that lock while the drive serves.
#pragma once
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <cstdint>
#include <map>
#include <vector>

namespace sim {

// One write of a jog parameter as the drive took it.
struct Jog_Write {
    int station = 0;
    int axis = 0;
    int group = 0;
    int index = 0;
    int32_t value = 0;
    bool refused = false;   // answered with exception 3; the register kept its value

    bool operator==(const Jog_Write&) const = default;
};

// What a drive holds in the jog's registers of one axis before a test starts.
struct Jog_Registers {
    int32_t alarm = 0;          // P0.001
    bool servo_on = true;       // bit 1 of P0.046
    int32_t tmo_p3_003 = 0;     // the user's communication time-out settings
    int32_t tmo_p3_004 = 0;
    int32_t safe_mode = -5;     // P2.030
    int32_t jog = 0;            // P4.005
};

class Sim_Jog : public Model_Hook {
public:
    explicit Sim_Jog(Model_Hook* next_hook = nullptr) : next(next_hook) {}

    // The n-th write (n = 1: the next one) of group.index on an axis, counted from now,
    // is refused with exception 3. Several such faults may wait at once.
    void fail_write(int axis, int group, int index, int n);

    Model_Hook* next;   // not owned
    // The axis blocks behind the drive's station: requests into the block of a higher
    // axis (addresses below 0x8000, axis = address >> 13) are refused with exception 2,
    // as by a drive that has no such axis. 0: no such check (single-axis drives).
    int axes = 0;
    // Axis -> an alarm code that stays in P0.001 whatever is written there.
    std::map<int, int32_t> latched_alarms;
    // Every write of a jog parameter, in order.
    std::vector<Jog_Write> writes;

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

private:
    struct Write_Fault {
        int axis, group, index, left;
    };
    std::vector<Write_Fault> faults_;
};

// Sets the jog's registers of an axis at station st.
void set_jog_registers(Drive_Model& m, uint8_t st, int axis, const Jog_Registers& r);

// A drive of a family for jogging: the profile, the jog's registers of each axis set to
// `r`, and jog installed as the model's hook in front of `c`. `axes` is the number of
// axis blocks behind the station: 0 keeps the family's own (a Vez drive has three);
// more axes than the family's get the family's identity registers too (a Vez drive with
// a fourth axis block). On a drive of several axes jog refuses the blocks beyond them.
void apply_jog_profile(Drive_Model& m, Sim_Commands& c, Sim_Jog& jog, Profile p, uint8_t station, int axes = 0,
                       const Jog_Registers& r = {});

} // namespace sim
