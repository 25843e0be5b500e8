// The Nikon-protocol encoder behind the simulated drive's tunnel: its word store, its
// registers, and the Nikon commands (read and write a register, read and write a word,
// the disable command). The newer protocol's command words it also takes are left to the
// drive's minimal responder (results from its table).
#pragma once
#include "tests/sim/Sim_Encoder.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>

namespace sim {

class Sim_Encoder_Nikon : public Encoder_Protocol {
public:
    bool on_write(Sim_Encoder& e, Drive_Model& m, uint8_t st, uint16_t addr, uint16_t value) override;
    void on_read(Sim_Encoder& e, Drive_Model& m, uint8_t st, uint16_t start, uint16_t count) override;

    // ---- state ----
    std::array<uint16_t, 256> words{};        // the word store (sine table, barcodes, id, ...)
    std::map<uint16_t, uint16_t> registers;   // encoder registers (234, ...)
    bool disabled = false;                    // after command 0x000C
    int commands = 0;                         // Nikon commands taken

    // ---- faults ----
    int busy_reads = 0;            // the acknowledge reads busy this many times per command
    bool never_idle = false;       // the acknowledge never clears
    int wrong_echoes = 0;          // the next n read commands echo another address
    std::set<uint16_t> unkept;     // words and registers that do not keep a written value

private:
    bool mine_ = false;
    int busy_ = 0;
};

} // namespace sim
