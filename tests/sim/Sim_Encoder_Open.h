// The open-protocol encoder behind the simulated drive's tunnel: tunnel codes 6 to 12 and
// 0xE3, the command bytes sent with code 8 (bank, write enable, setting, store, counter,
// parameter, correction reset), and the newer protocol's calibration words 0xB0, 0xC0
// and 0x8E that the AM3 variant sends through the tunnel. Values whose meaning only the
// encoder's firmware gives come from the tables the test fills.
#pragma once
#include "tests/sim/Sim_Encoder.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace sim {

struct Open_Keys {
    uint16_t memory_write = 0, store = 0;
    uint16_t tav_calibration[2] = {0, 0};   // code 11: data, index
    uint8_t tav_reset = 0;                  // argument of byte 0xFF
    uint16_t calibration[2] = {0, 0};       // 0xB0: data, index
    uint16_t correction_reset = 0;          // index of 0x8E
};

class Sim_Encoder_Open : public Encoder_Protocol {
public:
    explicit Sim_Encoder_Open(const Open_Keys& k) : keys(k) {}
    bool on_write(Sim_Encoder& e, Drive_Model& m, uint8_t st, uint16_t addr, uint16_t value) override;
    void on_read(Sim_Encoder& e, Drive_Model& m, uint8_t st, uint16_t start, uint16_t count) override;

    Open_Keys keys;
    // ---- state ----
    std::array<uint16_t, 256> words{};   // codes 9 and 10
    // Code 12 answers word k of the selected bank as (0xFE2C, 0xFE2E).
    std::map<int, std::map<int, std::pair<uint16_t, uint16_t>>> banks;
    int bank = -1, counter = -1, parameter = -1;
    std::map<uint16_t, uint32_t> parameters;   // code 7: high word at 0xFE2C, low at 0xFE2E
    std::array<uint32_t, 4> counters{};
    std::map<int, int> settings;               // byte 0x4F: setting number -> value byte
    std::array<uint16_t, 4> revision{};        // code 6
    uint16_t position_b = 0;                   // code 0xE3
    std::map<uint16_t, uint16_t> memory;       // 0xC0 reads (0x244C: the correction)
    bool write_enabled = false;
    int stores = 0, calibrations = 0, correction_resets = 0;

    // ---- faults ----
    int busy_reads = 0;                        // the acknowledge reads busy n times per command
    std::map<int, int> busy_after;             // per tunnel code (or 0x100 + command byte)
    bool never_idle = false;
    std::set<uint16_t> unkept;                 // words that do not keep a written value

private:
    bool mine_ = false;
    int busy_ = 0;
};

} // namespace sim
