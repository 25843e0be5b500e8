// The drive's compensation tables, installed as a hook in front of Sim_Commands (which
// answers everything else and keeps the hidden groups locked until they are opened):
// - the cogging table behind the hidden registers: a write of H1.045 selects the entry
//   that a read of H1.046 gives; after the table write mode code in P2.008 a write of
//   H1.046 stores the selected entry; the keep code written to H1.042 keeps the table;
// - the dead-time table behind P5.012: after the dead-time read mode code in P2.008 each
//   read of P5.012 gives the next entry (0 to 32 in order) instead of the data-array
//   window, until 0 is written to P2.008.
// A chosen entry's access can be made to fail (exception 4). Change the members under
// the drive's lock while it serves.
#pragma once
#include "tests/sim/Sim_Commands.h"

#include <cstdint>
#include <vector>

namespace sim {

class Sim_Comp_Tables : public Model_Hook {
public:
    explicit Sim_Comp_Tables(Sim_Commands& commands);

    Sim_Commands& cmds;   // not owned

    // ---- the tables ----
    std::vector<int32_t> cogging = std::vector<int32_t>(256, 0);     // by table index
    std::vector<int32_t> dead_time = std::vector<int32_t>(33, 0);

    // ---- faults ----
    int32_t fail_cogging_entry = -1;   // the value access of this cogging entry fails (-1: none)
    int32_t fail_dead_time_read = -1;  // this read of P5.012 in the read mode (0: the first) fails

    // ---- what the drive saw and where it stands ----
    int32_t selected = 0;              // the last index written to H1.045
    bool dead_time_mode = false;
    int32_t dead_time_pos = 0;         // the entry the next read of P5.012 gives
    int keeps = 0;                     // keep codes written to H1.042
    std::vector<int32_t> kept;         // the cogging table as last kept
    int entries_stored = 0;            // values of H1.046 stored into the cogging table
    int index_writes = 0, value_reads = 0, value_writes = 0, dead_time_reads = 0;

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;
};

} // namespace sim
