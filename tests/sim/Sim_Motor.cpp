/*
 * Works out what a turning motor shows from three inputs: the command position, the command's
 * pulse rate and the drive's parameters. The parameters are read into a settings struct, the
 * struct and the command give a motor state, and the lookups turn that state into status monitor
 * items, scope items and output bits. No motor state is kept between calls: the peak load and the
 * inertia estimate come in from the caller. In the state the command is in PUU but the following
 * error in encoder pulses, so one of them goes through the gear before they are combined.
 */
#include "tests/sim/Sim_Motor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {
// The status monitor's numbering of the items the motor gives.
enum : int32_t {
    // These numbers tie the rows of motor_items() to the cases of motor_item_value(); a change to
    // one needs the same change in the others.
    kFeedbackPuu = 0,
    kCommandPuu = 1,
    kErrorPuu = 2,
    kFeedbackPulse = 3,
    kCommandPulse = 4,
    kErrorPulse = 5,
    kPulseFrequency = 6,
    kMotorSpeed = 7,
    kSpeedInputVolts = 8,
    kSpeedInput = 9,
    kTorqueInputVolts = 10,
    kTorqueInput = 11,
    kAverageLoad = 12,
    kPeakLoad = 13,
    kInertiaRatio = 15,
    kDiStates = 32,
    kDoStates = 33,
    kAlarmCode = 35,
    kAnalogIn1 = 36,
    kAnalogIn2 = 37,
    kPulseInput = 49,
    kLimitedSpeed = 51,
};
// The scope list's.
enum : int32_t {
    kScopeFeedback = 0x00,
    kScopeCommand = 0x01,
    kScopeError = 0x02,
    kScopeSpeed = 0x07,
    kScopeSpeedCommand = 0x09,
    kScopeTorque = 0x0B,
    kScopeDcBus = 0x0F,
};

// Both gear terms serve as divisors in the conversions below, so a register holding 0 or less
// counts as 1.
int64_t at_least_one(int32_t v) { return v < 1 ? 1 : v; }
} // namespace

// A snapshot: a register written afterwards shows only in settings read anew.
Motor_Settings motor_settings(const Drive_Model& m, uint8_t st)
{
    Motor_Settings s;
    s.gear_n = at_least_one(m.param(st, 1, 44));
    s.gear_m = at_least_one(m.param(st, 1, 45));
    s.loop_gain = m.param(st, 2, 0);
    // Held to 0 to 100 so the share left for the following error stays between all and nothing and
    // cannot turn its sign.
    s.feed_forward = std::clamp(m.param(st, 2, 2), 0, 100);
    s.inertia_x10 = m.param(st, 1, 37);
    s.max_speed = m.param(st, 1, 55);
    s.alarm = m.param(st, 0, 1);
    s.servo_on = (m.param(st, 0, 46) & 0x2) != 0;
    return s;
}

int64_t pulses_to_puu(int64_t pulses, const Motor_Settings& s)
{
    // Multiplied before dividing, in 128 bits, because the product of a long position and a gear
    // term can pass 64 bits. The division drops the fraction toward zero: with gear 3:1, 10 pulses
    // are 3 PUU, and converting back gives 9 pulses.
    return int64_t(__int128(pulses) * s.gear_m / s.gear_n);
}

int64_t puu_to_pulses(int64_t puu, const Motor_Settings& s)
{
    return int64_t(__int128(puu) * s.gear_n / s.gear_m);
}

int64_t following_error(double pulses_per_s, const Motor_Settings& s)
{
    // Without a positive loop gain there is no quotient to take, and the motor counts as following
    // exactly.
    if (s.loop_gain <= 0) return 0;
    // The error grows with speed and shrinks with gain and feed forward: 16,777,216 pulses/s at
    // gain 100 and feed forward 50 leave 83,886 pulses.
    return int64_t(pulses_per_s * (100 - s.feed_forward) / 100.0 / s.loop_gain);
}

Motor_State motor_state(int64_t command, double pulses_per_s, const Motor_Settings& s)
{
    Motor_State n;
    n.command = command;
    n.error = following_error(pulses_per_s, s);
    // 60 seconds times 10 for tenths of an rpm: one revolution a second gives 600, which is 60.0
    // rpm.
    n.speed_x10 = std::llround(pulses_per_s * 600.0 / double(kMotorPulsesPerRev));
    const int64_t rpm = n.speed_x10 / 10;
    // Torque takes the sign of the speed: 3000 rpm gives 5 + 30 = 35 %, and -3000 rpm gives -35 %.
    // Below 1 rpm the whole rpm is 0, but a speed of at least 0.1 rpm still takes 5 %.
    n.torque = n.speed_x10 == 0 ? 0 : (n.speed_x10 > 0 ? 1 : -1) * (5 + std::abs(rpm) / 100);
    return n;
}

uint32_t output_functions(const Motor_State& n, const Motor_Settings& s)
{
    // Function numbers count from 1, so function n lies at bit n - 1 and 0x08 is bit 7.
    // output_states() reads the word the same way.
    auto bit = [](int function) { return 1u << (function - 1); };
    uint32_t f = 0;
    if (s.alarm == 0) f |= bit(0x01);
    // Servo on and alarm are judged apart: an alarm does not clear the servo-on bits here. With no
    // alarm, servo on and the motor at rest, the word is 0x87.
    if (s.servo_on) f |= bit(0x02) | bit(0x08);
    if (n.speed_x10 == 0) f |= bit(0x03);
    if (s.alarm != 0) f |= bit(0x07);
    return f;
}

// Turns each output's setting into its level: the low byte names the function, and 0x100 chooses
// whether the output is on while the function is active or while it is not. With function 1
// active, 0x101 sets the bit and 0x001 clears it.
int32_t output_states(uint32_t functions, const std::vector<int32_t>& settings)
{
    uint32_t word = 0;
    for (size_t k = 0; k < settings.size() && k < 32; ++k) {
        const int function = settings[k] & 0xFF;
        // An output without a function stays 0 whatever its contact bit says.
        if (function == 0) continue;
        // The range test comes before the shift, as a shift by 32 or more is undefined. A function
        // above 32 counts as inactive, so a setting of 0x021 turns its output on.
        const bool active = function <= 32 && (functions >> (function - 1) & 1u) != 0;
        const bool contact_a = (settings[k] & 0x100) != 0;
        if (active == contact_a) word |= 1u << k;
    }
    return int32_t(word);
}

const std::vector<Motor_Item>& motor_items()
{
    // The last field tells whether the simulation gives the item a value. Items 14 and 16 say true
    // though motor_item_value() returns false for them: their values are held in the drive's
    // table.
    static const std::vector<Motor_Item> t = {
        {0, "Feedback position (PUU)", "the command position less the following error (through the gear)", true},
        {1, "Position command (PUU)", "where the jog or the run has brought the command", true},
        {2, "Position error (PUU)", "the position loop's following error through the gear: item 1 less item 0", true},
        {3, "Feedback position (pulse)", "the encoder's count, 16,777,216 pulses a revolution", true},
        {4, "Position command (pulse)", "the command in the encoder's pulses, through the gear", true},
        {5, "Position error (pulse)", "the following error in the encoder's pulses: item 4 less item 3", true},
        {6, "Pulse command frequency (kpps)", "0: no pulse train reaches the drive's pulse input", true},
        {7, "Motor speed (0.1 rpm)", "the speed the motor turns at, its command's", true},
        {8, "Speed input command (0.01 V)", "0: no voltage at the analog speed input", true},
        {9, "Speed input command (0.1 rpm)", "the speed the jog or the run commands", true},
        {10, "Torque input command (0.01 V)", "0: no voltage at the analog torque input", true},
        {11, "Torque input command (%)", "the torque the load takes: 5 % to turn, 1 % more each 100 rpm", true},
        {12, "Average load (%)", "the load the motor turns at a steady speed, its present one", true},
        {13, "Peak load (%)", "the highest load since the drive started", true},
        {14, "DC bus voltage (V)", "a held item of the drive's table (held_monitor_items)", true},
        {15, "Load inertia ratio (x 0.1)", "the two-point run's estimate once it made one, else P1.037", true},
        {16, "IGBT temperature (deg C)", "a held item of the drive's table (held_monitor_items)", true},
        {17, "Resonance frequency (Hz)", "not simulated: the simulated plant has no resonance to find", false},
        {18, "Encoder Z phase offset (pulse)", "not simulated: the encoder's mark is not modelled", false},
        {19, "Mapping parameter 1", "not simulated as an item: the status monitor reads P0.025 itself", false},
        {20, "Mapping parameter 2", "not simulated as an item: the status monitor reads P0.026 itself", false},
        {21, "Mapping parameter 3", "not simulated as an item: the status monitor reads P0.027 itself", false},
        {22, "Mapping parameter 4", "not simulated as an item: the status monitor reads P0.028 itself", false},
        {23, "Mapping parameter 5", "not simulated as an item: the status monitor reads P0.029 itself", false},
        {24, "Mapping parameter 6", "not simulated as an item: the status monitor reads P0.030 itself", false},
        {25, "Mapping parameter 7", "not simulated as an item: the status monitor reads P0.031 itself", false},
        {26, "Mapping parameter 8", "not simulated as an item: the status monitor reads P0.032 itself", false},
        {27, "Status monitor register 1", "not simulated as an item: the status monitor reads P0.009 itself", false},
        {28, "Status monitor register 2", "not simulated as an item: the status monitor reads P0.010 itself", false},
        {29, "Status monitor register 3", "not simulated as an item: the status monitor reads P0.011 itself", false},
        {30, "Status monitor register 4", "not simulated as an item: the status monitor reads P0.012 itself", false},
        {31, "Status monitor register 5", "not simulated as an item: the status monitor reads P0.013 itself", false},
        {32, "Digital input status (hex)", "the DI state word P4.007", true},
        {33, "Digital output status (hex)", "the DO state word P4.009, the outputs' functions as the motor gives them", true},
        {34, "Drive status", "not simulated: its bits are not modelled", false},
        {35, "Alarm code", "the alarm P0.001 holds", true},
        {36, "Analog input 1 (0.01 V)", "0: no voltage at the analog input", true},
        {37, "Analog input 2 (0.01 V)", "0: no voltage at the analog input", true},
        {38, "Motor current (0.01 A)", "not simulated: the motor's rated current is not modelled", false},
        {39, "Main circuit voltage (V)", "not simulated: the mains are not modelled beside the DC bus", false},
        {49, "Pulse command input (pulse)", "0: no pulse train reaches the drive's pulse input", true},
        {51, "Speed command after limits (rpm)", "the command speed within the maximum speed P1.055", true},
    };
    return t;
}

const std::vector<Motor_Item>& scope_motor_items()
{
    // The scope numbers its items by its own list and scales some differently, so each row names
    // the status monitor item behind it and the unit of the value given.
    static const std::vector<Motor_Item> t = {
        {kScopeFeedback, "Motor feedback position [PUU]", "the status monitor's item 0", true},
        {kScopeCommand, "Position command [PUU]", "the status monitor's item 1", true},
        {kScopeError, "Position error [PUU]", "the status monitor's item 2", true},
        {kScopeSpeed, "Motor speed [rpm]", "the status monitor's item 7, in 0.1 rpm", true},
        {kScopeSpeedCommand, "Speed command [rpm] (a selector's item)", "the status monitor's item 9, in 0.1 rpm", true},
        {kScopeTorque, "Torque command [%]", "the status monitor's item 11, in 0.01 %", true},
        {kScopeDcBus, "DC bus voltage [V]", "the status monitor's item 14 (a held item), in 0.1 V", true},
    };
    return t;
}

// Returns false for an item the motor does not give and leaves `value` as it was, so a caller can
// look elsewhere for it.
bool motor_item_value(int32_t item, const Motor_State& n, const Motor_Settings& s, const Motor_Memory& mem,
                      const Motor_Words& words, int32_t& value)
{
    // Each error is converted once and used for both the feedback and the error, so command less
    // feedback equals the error exactly in either unit. With gear 2:1, command 1000 PUU and error
    // 101 pulses: error 50 and feedback 950 PUU, command 2000 and feedback 1899 pulses.
    const int64_t error_puu = pulses_to_puu(n.error, s);
    const int64_t command_pulses = puu_to_pulses(n.command, s);
    int64_t v = 0;
    switch (item) {
    case kFeedbackPuu: v = n.command - error_puu; break;
    case kCommandPuu: v = n.command; break;
    case kErrorPuu: v = error_puu; break;
    case kFeedbackPulse: v = command_pulses - n.error; break;
    case kCommandPulse: v = command_pulses; break;
    case kErrorPulse: v = n.error; break;
    case kMotorSpeed:
    case kSpeedInput: v = n.speed_x10; break;
    case kTorqueInput: v = n.torque; break;
    case kAverageLoad: v = std::abs(n.torque); break;
    // Compares with the remembered peak but does not store the result; keeping the peak up to date
    // is the caller's part.
    case kPeakLoad: v = std::max<int64_t>(mem.peak_load, std::abs(n.torque)); break;
    case kInertiaRatio: v = mem.estimated ? mem.estimate_x10 : s.inertia_x10; break;
    case kDiStates: v = words.di_states; break;
    case kDoStates: v = words.do_states; break;
    case kAlarmCode: v = s.alarm; break;
    case kPulseFrequency:
    case kSpeedInputVolts:
    case kTorqueInputVolts:
    case kAnalogIn1:
    case kAnalogIn2:
    case kPulseInput: v = 0; break;
    case kLimitedSpeed: {
        const int64_t rpm = n.speed_x10 / 10;
        // A maximum of 0 or less means no limit; it must not reach clamp, whose lower bound may
        // not lie above its upper one.
        v = s.max_speed > 0 ? std::clamp<int64_t>(rpm, -s.max_speed, s.max_speed) : rpm;
        break;
    }
    default: return false;
    }
    // The arithmetic stays in 64 bits and is brought to the item's 32 bits only here.
    value = wrap32(v);
    return true;
}

bool scope_item_value(int32_t item, const Motor_State& n, const Motor_Settings& s, int32_t dc_bus_v, int64_t& value)
{
    // An empty memory and empty words are enough, because the three position items borrowed from
    // the status monitor use neither.
    const Motor_Memory none;
    int32_t v = 0;
    switch (item) {
    case kScopeFeedback: motor_item_value(kFeedbackPuu, n, s, none, {}, v); value = v; return true;
    case kScopeCommand: motor_item_value(kCommandPuu, n, s, none, {}, v); value = v; return true;
    case kScopeError: motor_item_value(kErrorPuu, n, s, none, {}, v); value = v; return true;
    case kScopeSpeed:
    case kScopeSpeedCommand: value = n.speed_x10; return true;
    // Whole percent to hundredths: 35 % becomes 3500.
    case kScopeTorque: value = n.torque * 100; return true;
    case kScopeDcBus: value = int64_t(dc_bus_v) * 10; return true;
    // Unlike motor_item_value(), an unknown item sets the value to 0 as well as returning false.
    default: value = 0; return false;
    }
}

} // namespace sim
