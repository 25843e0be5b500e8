// A Tav-protocol encoder behind the simulated drive, as a model hook: the drive's own
// side (command register, monitor read, position sequence, station) stays with the
// Sim_Encoder it is given; this model answers the encoder tunnel in the Tav protocol.
//
// The variants mix command sets: the plain Tav encoder starts its calibration with tunnel
// code 11; NH4 uses code 11 for page writes and blanking and adds 0xE3, 0x78 and the
// encoder-internal words; AM3 uses code 11 as page blank only, RHM as page blank and
// write (and 0xE3); NH4, AM3 and RHM take the newer command words 0xB0, 0xC0 (at
// 0x244C) and 0x8E through the tunnel for their calibration.
//
// Change its fields under the lock of the drive that serves it.
#pragma once
#include "tests/sim/Sim_Encoder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace sim {

enum class Tav_Variant { Plain, NH4, AM3, RHM };

// The guard values the encoder expects.
struct Tav_Keys {
    uint16_t memory_write = 0;
    uint16_t store = 0;
    uint16_t store_answer = 0;
    std::array<uint16_t, 2> tav_calibration{};   // 8-bit data key, 16-bit index key
    uint8_t tav_correction_reset = 0;
    std::array<uint16_t, 2> calibration{};       // the newer command words' keys
    uint16_t correction_reset = 0;
};

class Sim_Encoder_Tav : public Model_Hook {
public:
    static constexpr int kPageWords = 256;
    // The encoder-internal words behind the write enable.
    static constexpr uint16_t kRecvEN = 0x08B4, kRecvPage = 0x08B8, kRecv55 = 0x08F4, kRecvAA = 0x08F6;

    Sim_Encoder_Tav(Sim_Encoder& drive_side, Tav_Variant variant, const Tav_Keys& keys);
    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

    Sim_Encoder& drive_side;
    Tav_Variant variant;
    Tav_Keys keys;

    // ---- state ----
    std::array<uint16_t, 256> words{};                 // the word store (codes 9, 10)
    std::vector<std::array<uint16_t, kPageWords>> pages;   // 256 pages, blank 0xFFFF
    int selected_page = 0;
    uint16_t selected_parameter = 0;
    bool asic_selected = false;   // the next fetch (code 7) gives an internal word
    uint16_t asic_address = 0;
    bool write_enabled = false;
    std::vector<uint16_t> settings;   // arguments of 0xAF, in order
    int stores = 0, calibrations = 0, correction_resets = 0, blanks = 0;

    // ---- values from the encoder firmware, set by the test ----
    std::map<uint16_t, std::array<uint16_t, 2>> parameters;   // 0xFE2C, 0xFE2E of a fetch
    std::map<uint16_t, uint32_t> items;                       // 0xE9: 0xFE2C low, 0xFE2D high
    int16_t reading = 0;                                      // code 3 and 0xE3 (0xFE2C)
    uint16_t ready_status = 0;                                // code 3 (0xFE2E; bit 0 ready)
    std::array<uint16_t, 2> revision{};                       // code 6: 0xFE2C, 0xFE2E
    // The stored temperature correction: page 0x24, word 0x4C.
    uint16_t& correction() { return pages[0x24][0x4C]; }

    // ---- faults ----
    int busy_reads = 0;                 // the acknowledge pair reads busy n times after a command
    // By tunnel code, or 0x800 | command byte for code 8: n busy reads, -1 never clear.
    std::map<int, int> busy_for;
    int page_write_busy = 0;            // the next n page writes (code 11) leave the pair busy
    int calibration_busy_reads = 3;     // after a calibration start
    int wrong_echoes = 0;               // the next n echoes of 0x46 and 0xAF are off by one
    bool wrong_store_answer = false;
    bool asic_zero = false;             // RecvEN, Recv55 and RecvAA read 0
    bool wrong_asic_page = false;       // RecvPage names the page after the selected one
    int unkept_page = -1, unkept_word = -1;   // that word of that page keeps nothing
    int stuck_page = -1, stuck_word = -1;     // reading that word (code 12) never finishes

    // Every request the drive took, counted (test clocks move by it).
    std::atomic<size_t> exchanges{0};

    // While the drive's scope runs (P3-08 non-zero): the receive frame of that length
    // (168, 136 or 69 bytes) with the payload, in the form the master expects; empty when
    // the scope is stopped.
    std::vector<uint8_t> scope_payload;
    std::vector<uint8_t> scope_frame(const Drive_Model& m, bool newer, int length) const;

private:
    void on_command(Drive_Model& m, uint16_t code);
    void results(Drive_Model& m, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3);
    uint16_t asic_word(uint16_t address) const;
    bool newer_words() const { return variant != Tav_Variant::Plain; }
    void write_page_word(int word, uint16_t value);

    uint8_t station_ = 1;
    int busy_ = 0;
    int calibrating_ = 0;
};

} // namespace sim
