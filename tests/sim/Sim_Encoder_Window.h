// The drive's side of the motor encoder's register window: H2.018..H2.023 (group -2,
// indexes 18..23) over an encoder memory per station and axis, reached after the two
// encoder-access codes were written to P2.008 (the Vel-type barcode commands need only
// the first). The hidden group itself is opened by the command register as Sim_Commands
// models it. This is not the firmware-update tunnel of the Sim_Encoder* models.
//
// Commands written to H2.020 (operands in H2.018 and H2.019):
//   0x99 company identifier -> H2.022 (0x1111 Tav-type, 0x2222 Nikon, another for Vel);
//   8 S_CMD write: address 101 with the unlock word opens the barcode area to 9 and 14;
//   9 / 14 write one word (address, word) on a Tav-type / Nikon encoder;
//   10 read the word at the address into H2.022; 13 select it into H2.023 (Nikon);
//   0x85 unlock with the unlock word: H2.023 answers the acknowledgement mask;
//   0x90 Vel-type write (word, address): H2.022 echoes the address, H2.023 the word
//        the encoder now holds there;
//   0x86 selects the memory-map address in H2.019, 0x70 reads the word there into H2.022
//        and the next one into H2.023 (both need access code 1 only).
// H2.021 reads 0 when a command is done, 0xFFFF while the encoder is busy (for a
// scripted time on the platform clock after each command, or for ever), or an error
// value (a refused command, a command without access).
//
// Install it in front of the Sim_Commands hook; it runs under the drive's lock.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace sim {

class Sim_Commands;

class Sim_Encoder_Window : public Model_Hook {
public:
    enum class Kind { Tav, Vel, Nikon };

    struct Encoder {
        Kind kind = Kind::Tav;
        std::map<int, uint16_t> memory;   // encoder address -> word
        bool scmd_open = false;           // after the S_CMD write with the unlock word
        bool vel_unlocked = false;        // after the Vel-type unlock
        int map_address = 0;              // selected by 0x86
    };

    explicit Sim_Encoder_Window(Model_Hook* next_hook = nullptr) : next(next_hook) {}

    Model_Hook* next;   // not owned

    // ---- what the encoders hold ----
    std::map<std::pair<uint8_t, int>, Encoder> encoders;   // (station, axis) -> encoder
    Encoder& encoder(uint8_t st, int axis) { return encoders[{st, axis}]; }
    // The barcode bytes of an encoder, at its kind's barcode addresses (10.. or 13..).
    void set_barcode(uint8_t st, int axis, Kind kind, const std::vector<uint8_t>& bytes);
    // The barcode the encoder holds, `words` words from its kind's first barcode address.
    std::vector<uint8_t> barcode(uint8_t st, int axis, int words);
    // The company identifier command 0x99 answers for a Vel-type encoder.
    int32_t vel_company_id = 0x3333;

    // ---- faults ----
    int32_t initial_status = 0;       // H2.021 before any command
    uint32_t busy_ms = 0;             // busy after each command for this long on the clock
    bool busy_forever = false;        // every command leaves the encoder busy
    std::set<int32_t> refused;        // commands answered with refuse_status
    int32_t refuse_status = 3;
    bool wrong_echo = false;          // the Vel-type write echoes another word than it holds
    std::set<int> not_sticking;       // addresses whose writes do not stick
    uint16_t ack_bits = 0xFFFF;       // the bits of the mask the unlock answers with

    // ---- what the window saw ----
    std::vector<int32_t> commands;    // every command written to H2.020, in order

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

private:
    struct Access {
        int level = 0;   // 1 after code 1, 2 after code 1 then code 2
    };
    std::map<uint8_t, Access> access_;
    uint32_t busy_until_ = 0;
    int32_t status_after_ = 0;
    bool any_command_ = false;
    void run(Drive_Model& m, uint8_t st, int axis, int32_t cmd);
};

// The barcode bytes of axis 0 as monitor items -137..-142 of a drive that is not of the
// second generation (four bytes each: bits 15-8, 7-0, 31-24, 23-16), up to 24 bytes.
void set_barcode_monitor(Sim_Commands& c, uint8_t st, const std::vector<uint8_t>& bytes);

} // namespace sim
