// The drive's side of the motor identification of the motor setting wizard, installed as a
// register model's hook in front of Sim_Commands: a run starts when P2.030 = 1 (servo on)
// comes after PM.001 = 1 (the identification request), and ends with P2.030 = -1. While it
// runs, each read of monitor item -160 gives the next scripted progress value (the last
// one repeats); at a scripted read the drive raises an alarm in P0.001 (a reset writes 0
// there), and progress reads can be refused. The writes of PM.001 and P2.030 are recorded
// in order.
//
// It runs on the drive's thread under the drive's lock (Sim_Drive::lock()).
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <map>
#include <vector>

namespace sim {

class Sim_Commands;

class Sim_Motor_Identify : public Model_Hook {
public:
    explicit Sim_Motor_Identify(Model_Hook* next_hook = nullptr) : next(next_hook) {}

    Model_Hook* next;   // not owned

    // ---- how the run goes ----
    std::vector<int32_t> progress{0, 30, 65, 80, 100};   // per read of -160 while running
    int alarm_at_read = -1;      // the read (0 first) at which P0.001 takes alarm_code
    int32_t alarm_code = 0x9;
    bool refuse_progress = false;   // reads of -160 are answered with exception 4

    // ---- what the drive saw ----
    std::vector<int32_t> pm001_writes;
    std::vector<int32_t> p2030_writes;
    bool running = false;
    int progress_reads = 0;

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

private:
    std::map<uint8_t, int32_t> selection_;   // P0.045 per station
    bool requested_ = false;
};

} // namespace sim
