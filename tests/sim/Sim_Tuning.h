// The drive's side of gain tuning, installed as a register model's hook in front of
// Sim_Commands: the tuning command H2.045 (taken only while the hidden groups are open:
// 8 and 2 arm, 1 starts a run, 4 ends it keeping the tuned values, 0 ends it), the run's
// progress (monitor item -160) climbing to 100 over `run_ms` of the program's clock
// (platform::tick_count(), so a test's ManualClock drives it), the tuned gain and notch
// values the run leaves behind, the PR stop P5.007 = 1000, a refusable read of the
// response-level limit (monitor item -127) and a drive that refuses writes of P5 and P6
// while its private configuration is closed.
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

private:
    void advance(Drive_Model& m, uint8_t st);
    void on_write(Drive_Model& m, uint8_t st, uint16_t reg, int32_t v);
};

} // namespace sim
