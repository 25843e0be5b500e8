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
// to 1 or 12; anything else leaves the mode), the jog (P4.005 = speed, then 4998 or 4999
// moves a position counter, 0 stops), the monitor selection (P0.018..P0.020 choose what
// P0.010..P0.012 show: 0 the position, 15 the J/L estimate times 10), the PR run between
// P6.003 and P6.005 with P5.041's dwell (P5.007 = 1 starts it, 1000 stops it) and the Dov-L
// model's run on H1.004..H1.008 (H1.008 = 3 runs, 1 idles, 0 ends the mode): after
// `passes_to_estimate` passes bit 0 of H2.081 is set and the estimate shows
// `estimate_x10`. The status monitor's items follow the motion, as the monitor read
// (P0.045 -> P0.044) and the status registers present them: the feedback and command
// positions 0 and 1 (PUU) the position, the error 2 none, the motor speed 7 and the speed
// command 9 (0.1 rpm) the jog's speed or a run's (this motor turns 1 rpm as 1 PUU a
// millisecond), the torque command 11 (%) the load's at that speed, 0 at standstill. With P3.003 = 1 and P3.004 > 0, a jog or run that hears no request for
// P3.004 × `keepalive_unit_ms` stops with alarm 0x20 in P0.001 (the keep-alive's reason).
//
// It runs on the drive's thread under the drive's lock (Sim_Drive::lock()); tests read
// and change its members under that lock while a drive serves.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace sim {

class Sim_Commands;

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
        int32_t jog_speed = 0;
        int jog_dir = 0;             // -1, 0, 1
        bool running = false;        // a back-and-forth run (PR path or H1.008 = 3)
        uint32_t run_started = 0;
        int32_t pt1 = 0, pt2 = 0, dwell = 0;
        int64_t pos = 0;
        int32_t jl_x10 = 0;          // the estimate, once a run has made one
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

private:
    void advance(Drive_Model& m, uint8_t st);
    void on_write(Drive_Model& m, uint8_t st, uint16_t reg, int32_t v);
    void move(Drive_Model& m, uint8_t st);
    void on_motion_write(Drive_Model& m, uint8_t st, uint16_t reg, int32_t v);
    // The monitor items of the motion at the station (Sim_Commands::station_monitor).
    void show_motion(uint8_t st, const Motion& mo);
};

} // namespace sim
