// The drive's PR trigger P5.007 as the PR editor uses it, installed as a register model's
// hook in front of the others (the tuning core's P5.007 = 1 and 1000 keep working behind
// it): every write of P5.007 is recorded in order per station; a path n (1..9999) written
// while that station's servo is on (bit 1 of P0.046) makes P5.007 read 10000 + n for
// `busy_reads` reads, then n; 1000 stops (reads give 1000). Writes of P1.044 and P1.045
// are refused with exception 4 while the station's servo is on.
//
// It runs on the drive's thread under the drive's lock; tests read and change its members
// under that lock while a drive serves.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <map>
#include <vector>

namespace sim {

class Sim_PR_Trigger : public Model_Hook {
public:
    explicit Sim_PR_Trigger(Model_Hook* next_hook = nullptr) : next(next_hook) {}

    Model_Hook* next;   // not owned
    int busy_reads = 2;
    std::map<uint8_t, std::vector<int32_t>> triggers;   // station -> P5.007 writes in order
    int refused = 0;                                    // refused P1.044/P1.045 writes

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

private:
    std::map<uint8_t, int> busy_;   // station -> reads left that show 10000 + n
};

} // namespace sim
