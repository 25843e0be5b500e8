// The drive's side of gain tuning, installed as a register model's hook in front of
// Sim_Commands: the tuning command H2.045 (taken only while the hidden groups are open:
// 8 and 2 arm, 1 starts a run, 4 ends it keeping the tuned values, 0 ends it), the run's
// progress (monitor item -160) climbing to 100 over `run_ms` of the program's clock
// (platform::tick_count(), so a test's ManualClock drives it), the tuned gain and notch
// values the run leaves behind, the PR stop P5.007 = 1000, a refusable read of the
// response-level limit (monitor item -127) and a drive that refuses writes of P5 and P6
// while its private configuration is closed.
//
// Beside the run, the motion of the two-point jog (when `motion` is set): the software
// switch of the control mode (P1.001, then the switch code to P2.008, then P5.001 from 0
// to 1 or 12; anything else leaves the mode), the jog (P4.005 = speed, then 4998 runs the
// motor in the positive sense and 4999 in the negative one, 0 stops), the monitor
// selection (P0.018..P0.020 choose what P0.010..P0.012 show), the PR run between P6.003
// and P6.005 with P5.041's dwell (P5.007 = 1 starts it, 1000 stops it) and the Dov-L
// model's run on H1.004..H1.008 (H1.008 = 3 runs, 1 idles, 0 ends the mode): a run moves
// the command from one point to the other in `pass_ms`, dwells, and comes back; after
// `passes_to_estimate` passes bit 0 of H2.081 is set and the estimate shows
// `estimate_x10`. The motor counts as a drive of the model does (Sim_Motor): its encoder's
// 16,777,216 pulses a revolution, PUU through the gear P1.044 / P1.045, the feedback
// behind the command by the position loop's following error. The status monitor's items
// follow the motor, as the monitor read (P0.045 -> P0.044) and the status registers present
// them (every item of motor_items the drive simulates), and so do the outputs: P0.046's
// function bits (its servo-on bit 1 as P2.030 leaves it) and, outside the forced-output
// mode, the DO state word P4.009 by the functions P2.018..P2.022 and P2.041 give the
// outputs. With P3.003 = 1 and P3.004 > 0, a jog or run that hears no request for
// P3.004 x `keepalive_unit_ms` stops with alarm 0x20 in P0.001 (the keep-alive's reason).
//
// With `tunes_plant` set, a finished run tunes the drive's loops to its simulated plant by
// the drive's tuning rule (tuning_rule below): the gains of the bandwidth the station's
// tuning level P2.105 reaches with the plant's inertia ratio, each within its record's
// range, before what `tuned` names.
//
// The scope sees the same motor (motor_source()): the stream's samples of the motion's
// items are what the status monitor reads at that moment.
//
// It runs on the drive's thread under the drive's lock (Sim_Drive::lock()); tests read
// and change its members under that lock while a drive serves. The motor's source runs on
// the scope's thread and reads a copy the drive's thread leaves after each request, under
// a lock of its own.
#pragma once
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Motor.h"
#include "tests/sim/Sim_Scope_Stream.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace sim {

class Sim_Commands;

// One parameter a tuning run leaves.
struct Tuned_Value {
    int group, index;
    int32_t value;
};
// The drive's tuning rule. The speed loop's bandwidth, in whole Hz and at least 1:
//     bw = 10 Hz x level / sqrt(1 + JR)
// for a tuning level of 1 to 21 (P2.105; a level outside is taken at its nearer end) and a
// load of JR times the motor's inertia (inertia_x10 in tenths, as P1.037 holds it): the
// level asks for 10 Hz a step on the bare motor, and the load slows the loop by the root
// of the whole inertia the motor turns. From the bandwidth, each truncated:
//     P2.004 speed loop gain             2 pi bw          rad/s
//     P2.000 position loop gain          2 pi bw / 4      rad/s, a quarter of the speed loop
//     P2.089 command response gain       as P2.000
//     P2.006 speed integral compensation bw               rad/s
//     P2.026 disturbance gain            bw
//     P2.025 torque command filter       10000 / (8 bw)   0.1 ms (an eighth of the loop's
//            time constant), 4 to 50
//     P2.049 speed detection filter      as P2.025
//     P1.037 inertia ratio               the load's, in tenths
std::vector<Tuned_Value> tuning_rule(int32_t level, int32_t inertia_x10);
// The rule's bandwidth in Hz.
int32_t tuning_bandwidth(int32_t level, int32_t inertia_x10);

class Sim_Tuning : public Model_Hook {
public:
    explicit Sim_Tuning(Sim_Commands* commands = nullptr) : next(commands) {}

    Sim_Commands* next;   // not owned; the hook behind this one

    // ---- how the drive tunes ----
    uint32_t run_ms = 3000;   // from the start of a run to progress 100
    // (group, index) -> the value a finished run leaves in the drive.
    std::map<std::pair<int, int>, int32_t> tuned;
    bool stall_at_99 = false;   // progress never passes 99
    bool jump_to_101 = false;   // progress jumps from below 100 to 101
    bool alarm_mid_run = false; // at half the run P0.001 becomes 0x21 and the run stops
    bool refuse_level_limit = false;   // a read of monitor item -127 gets exception 4
    // Writes of P5 and P6 parameters are refused (exception 4) while the private
    // configuration of the station is closed.
    bool p5_p6_need_private = false;
    static constexpr int32_t kRunAlarm = 0x21;
    // The run tunes to the plant (tuning_rule with P2.105 and plant_inertia_x10).
    bool tunes_plant = false;
    int32_t plant_inertia_x10 = 30;   // the load the simulated motor turns: 3.0 times its own

    // ---- the two-point jog's motion ----
    bool motion = false;
    int32_t switch_code = 501;          // what P2.008 takes before a control-mode switch
    uint32_t pass_ms = 1000;            // one pass from point to point
    int passes_to_estimate = 4;
    int32_t estimate_x10 = 0;
    uint32_t keepalive_unit_ms = 1000;   // P3.004 counts seconds
    static constexpr int32_t kKeepAliveAlarm = 0x20;
    struct Motion {
        int32_t mode = 0;            // the control mode the drive runs (P1.001 as taken)
        int32_t pending_mode = 0;    // the last P1.001 written
        int switch_step = 0;         // 1: the switch code came, 2: then P5.001 = 0
        int32_t jog_speed = 0;       // rpm
        int jog_dir = 0;             // -1, 0, 1
        bool running = false;        // a back-and-forth run (PR path or H1.008 = 3)
        uint32_t run_started = 0;
        int32_t pt1 = 0, pt2 = 0, dwell = 0;   // the run's points (PUU) and dwell (ms)
        // The command position in PUU (at rest the motor's position too), and the part of
        // a PUU a jog has moved past it, in 1 / (60000 x P1.044) of a PUU.
        int64_t pos = 0;
        int64_t pos_part = 0;
        int32_t jl_x10 = 0;          // the estimate, once a run has made one
        bool estimated = false;
        int64_t peak_load = 0;       // %, since the drive started
        uint32_t last_update = 0;
        uint32_t last_request = 0;
        bool heard = false;          // a request came since the drive started
        int keepalive_stops = 0;
    };
    std::map<uint8_t, Motion> motions;

    // ---- what the drive saw ----
    std::vector<int32_t> tune_cmds;   // every value H2.045 took, in order
    int pr_stops = 0;                 // P5.007 = 1000 taken
    int refused_private = 0;          // P5/P6 writes refused for the private configuration

    // The run's state of a station.
    struct Run {
        bool armed = false;
        bool running = false;
        bool finished = false;
        uint32_t started = 0;
        int32_t progress = 0;
    };
    std::map<uint8_t, Run> runs;

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

    // The drive's communication time-out runs on its own clock, also while no request
    // comes: a test that waits for the stop on a link gone quiet lets the drive look at
    // the clock now (under the drive's lock). Counts as no request.
    void watch_keepalive(Drive_Model& m, uint8_t st);

    // The motor at a moment of the program's clock (platform::tick_count()), with the
    // drive's settings of its counts and loop: its command, following error, speed and
    // torque.
    Motor_State motor_at(const Motion& mo, const Motor_Settings& s, uint32_t now) const;

    // The scope's source of the station's motor (Sample_Hook): the value of a monitor item
    // at the moment its sample is made, in the units of the scope's item list
    // (Data/ScopeMonItems/Scope.xml, scope_motor_items): 0 the feedback and 1 the command
    // position and 2 the position error (PUU), 7 the motor speed and 9 the speed command
    // (0.1 rpm), 11 the torque command (0.01 %), 15 the DC bus voltage (0.1 V, the status monitor's item 14 as the
    // drive answers it). The item is a configuration row's code or a serial selector's
    // value (the monitor kind's 0x1 in bits 28..31, the item in the low word but bit 7);
    // any other item, and a selector of another kind, reads 0: the drive models nothing
    // else.
    Sample_Hook motor_source(uint8_t station);

private:
    void advance(Drive_Model& m, uint8_t st);
    void on_write(Drive_Model& m, uint8_t st, uint16_t reg, int32_t v);
    void move(Drive_Model& m, uint8_t st);
    void on_motion_write(Drive_Model& m, uint8_t st, uint16_t reg, int32_t v);
    // The monitor items and the output states of the motion at the station
    // (Sim_Commands::station_monitor, P0.046, P4.009, the status registers).
    void show_motion(Drive_Model& m, uint8_t st, Motion& mo);
    // The gains a finished run leaves at the station.
    void leave_tuned(Drive_Model& m, uint8_t st);
    // The motion as this request left it, for the scope's thread.
    void publish(const Drive_Model& m, uint8_t st);
    bool motor_sample(uint8_t st, int32_t item, int64_t& value) const;

    struct Published {
        Motion motion;
        Motor_Settings settings;
        int32_t dc_bus = 0;   // V
    };
    mutable std::mutex view_m_;
    std::map<uint8_t, Published> view_;
};

} // namespace sim
