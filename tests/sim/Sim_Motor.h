// The simulated motor as a drive of the Vel layout counts and shows it: its encoder's
// pulses, the position user units (PUU) its electronic gear makes of them, the position
// loop's following error, and every monitor item the status monitor and the scope list
// for the model, each either what such a drive shows for the motor's state or named as
// not simulated (motor_items, scope_motor_items).
//
// The counts: the encoder gives kMotorPulsesPerRev pulses a revolution, so a motor
// turning n rpm moves n x kMotorPulsesPerRev / 60000 pulses a millisecond. The gear
// P1.044 / P1.045 (N / M) turns the position user units (PUU) the drive commands in into
// pulses, pulses = PUU x N / M, so a revolution is kMotorPulsesPerRev x M / N PUU, as the
// program reckons it.
//
// The position loop: the command position (PUU) moves as the jog or the run commands; the
// motor follows it at the loop's steady following error
//     error = v x (1 - P2.002 / 100) / P2.000
// for a command speed v (pulses/s), a position loop gain P2.000 (rad/s) and a position
// feed forward P2.002 (%, within 0 to 100): the feedback is the command less the error.
// A gain of 0 or less (a drive without the parameter table) follows without error.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <vector>

namespace sim {

constexpr int64_t kMotorPulsesPerRev = 16777216;   // 2 to the power 24

// What of the drive's parameters the motor's counts, loop and outputs depend on, as the
// drive holds them at a request.
struct Motor_Settings {
    int64_t gear_n = 1;          // P1.044; a value below 1 is taken as 1
    int64_t gear_m = 1;          // P1.045; likewise
    int32_t loop_gain = 0;       // P2.000, rad/s
    int32_t feed_forward = 0;    // P2.002, %
    int32_t inertia_x10 = 0;     // P1.037, tenths
    int32_t max_speed = 0;       // P1.055, rpm; 0 or less: no limit
    int32_t alarm = 0;           // P0.001
    bool servo_on = false;       // bit 1 of P0.046
};
Motor_Settings motor_settings(const Drive_Model& m, uint8_t st);

// PUU of a pulse count through the gear (towards zero), and pulses of PUU.
int64_t pulses_to_puu(int64_t pulses, const Motor_Settings& s);
int64_t puu_to_pulses(int64_t puu, const Motor_Settings& s);
// The position loop's following error (pulses) at a command speed in pulses a second.
int64_t following_error(double pulses_per_s, const Motor_Settings& s);
// A count as the drive's 32-bit registers hold it: the low 32 bits, as a drive's counter
// runs over.
inline int32_t wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The motor at one moment.
struct Motor_State {
    int64_t command = 0;     // the command position, PUU
    int64_t error = 0;       // the following error, pulses
    int64_t speed_x10 = 0;   // the command speed, which the motor turns at, 0.1 rpm
    int64_t torque = 0;      // the torque its load takes, % of the rated torque
};
// The state the motor is in at a command position (PUU) and speed (pulses/s): its error,
// its speed in 0.1 rpm and its load's torque (5 % to turn, 1 % more each 100 rpm).
Motor_State motor_state(int64_t command, double pulses_per_s, const Motor_Settings& s);

// What else the drive knows of the motor beside its state: the highest load since it
// started and its inertia estimate, once a two-point run made one.
struct Motor_Memory {
    int64_t peak_load = 0;   // %
    bool estimated = false;
    int32_t estimate_x10 = 0;
};

// The functions of the drive's outputs (the low byte of a DO setting) the drive drives:
// servo ready 0x01 (on without an alarm), servo on 0x02, zero speed 0x03 (on while the
// motor stands), servo alarm 0x07 and brake release 0x08 (on while the servo is on). Bit
// f - 1 of the answer is function f (bits 0..7, as P0.046 shows them); the others
// (target speed and position reached, torque limited, ...) stay off.
uint32_t output_functions(const Motor_State& n, const Motor_Settings& s);
// The state word of outputs with these setting words (DO1 first): bit k is DO k+1, on
// when its function is, the other way round for a contact B (bit 8 clear) output; an
// output without a function is off.
int32_t output_states(uint32_t functions, const std::vector<int32_t>& settings);

// One monitor item of the status monitor (its own items, the choices of its status rows)
// or of the scope's list: what it is and what the drive shows of it.
struct Motor_Item {
    int32_t item;
    const char* what;    // the status monitor's or the scope list's name of it
    const char* shown;   // what the simulated drive shows, or why it is not simulated
    bool simulated;      // false: the drive answers it as 0
};
// The status monitor's items: its plain items 0..18, 49 and 51 and the choices of its
// status rows 0..39, each once. The DC bus voltage and the IGBT temperature are the held
// items of the drive's table (held_monitor_items).
const std::vector<Motor_Item>& motor_items();
// The scope list's items for the model's rotary motor, in the scope's numbering.
const std::vector<Motor_Item>& scope_motor_items();

// What else an item needs from the drive: its DI and DO state words as they stand.
struct Motor_Words {
    int32_t di_states = 0;   // P4.007
    int32_t do_states = 0;   // P4.009
};
// The value of a status monitor item; false for an item the drive does not simulate (and
// for the held items, which the drive answers from its table).
bool motor_item_value(int32_t item, const Motor_State& n, const Motor_Settings& s, const Motor_Memory& mem,
                      const Motor_Words& words, int32_t& value);
// The value of a scope item in the scope's units (0.01 % torque, 0.1 V bus voltage); false
// for one the drive does not simulate.
bool scope_item_value(int32_t item, const Motor_State& n, const Motor_Settings& s, int32_t dc_bus_v, int64_t& value);

} // namespace sim
