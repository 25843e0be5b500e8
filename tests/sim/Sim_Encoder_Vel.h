// A Vel-protocol encoder behind the simulated drive's tunnel: the word store (0 to 255),
// paged memory (block * 256 + offset), settings, counters and parameters, the memory
// write enable with its key and answer, the calibration and correction keys, the status
// bits at 0xFE84 and the generation word at 0xFE20. Values whose meaning only the
// encoder's firmware gives (positions, temperature, revision, counters, parameters) are
// set by the test.
//
// Attach it to a Sim_Encoder (tunnel_model) and change its fields under the drive's lock.
#pragma once
#include "tests/sim/Sim_Encoder.h"

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

namespace sim {

struct Vel_Keys {
    uint16_t memory_write_key = 0;
    uint16_t memory_write_answer = 0;
    uint16_t correction_reset_key = 0;
    uint16_t encoder_key_1 = 0;
    uint16_t encoder_key_2 = 0;
    std::array<uint16_t, 2> calibration{};   // data word, index word
};

class Sim_Encoder_Vel : public Tunnel_Model {
public:
    explicit Sim_Encoder_Vel(const Vel_Keys& k) : keys(k) {}
    void on_command(Drive_Model& m, uint8_t station, uint8_t code) override;
    void on_read(Drive_Model& m, uint8_t station, uint16_t start, uint16_t count) override;
    bool wrong_echo(uint16_t start) override;

    Vel_Keys keys;

    // ---- state ----
    std::array<uint16_t, 256> words{};        // the word store (0x90 / 0xA0)
    std::map<uint16_t, uint16_t> memory;      // paged memory (0xB0 / 0xC0); absent reads 0
    std::map<uint8_t, uint8_t> settings;      // command 0x8E: setting number -> value
    std::array<uint32_t, 4> counters{};       // command 0x8F
    std::map<uint16_t, uint16_t> parameters;  // command 0x86 selects, 0x70 answers
    bool write_enabled = false;
    std::vector<uint8_t> commands;            // every command code taken, in order
    int calibrations = 0, correction_resets = 0, key_1_sends = 0, key_2_sends = 0;

    // ---- values set by the test ----
    uint16_t generation_word = 0xA000;
    uint8_t temperature = 0;                  // 0x28: high byte of 0xFE2C
    uint8_t temperature_29 = 0;               // 0x29: high byte of 0xFE2C
    std::array<uint16_t, 3> position{};       // 0x25: 0xFE2C, 0xFE2E, 0xFE86
    std::array<uint16_t, 2> revision{};       // 0x60: 0xFE2C, 0xFE2E
    uint16_t calibrated_correction = 0x0012;  // memory 0x244C once a calibration ran
    uint16_t check_after_28 = 0x0280;         // 0xFE84 after 0x28
    uint16_t check_after_8e = 0x08E0;         // 0xFE84 after 0x8E
    int busy_reads = 0;                       // acknowledge reads busy after each command

    // ---- faults ----
    bool ack_never_clears = false;            // every command leaves the tunnel busy
    int stuck_commands = 0;                   // the next n commands leave it busy for good
    int busy_command_reads = 0;               // with busy_command: that many busy reads
    int busy_command = -1;                    // only after this command code
    int wrong_echoes = 0;                     // the next n block writes at 0xFE24 echo wrongly
    int wrong_write_answers = 0;              // the next n enables answer another word
    int unkept_address = -1;                  // memory or word address that keeps nothing
    int unkept_writes = 0;                    // the next n memory writes (0xB0) keep nothing and
                                              // leave the tunnel busy until the next command

private:
    void results(Drive_Model& m, uint8_t st, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3);
    int ack_busy_ = 0;
    uint16_t selected_parameter_ = 0;
};

} // namespace sim
