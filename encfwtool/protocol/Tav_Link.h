// What the Tav-protocol encoder classes share: the link to the drive (its master, the
// guard settings, the drive's registers and parameters) and the Tav tunnel's request and
// answer layouts. The classes are siblings; they share code only through this helper and
// the command and page helpers beside it.
//
// A Tav request (d, i, c) is three single-register writes: data 0xFE24 := d, index
// 0xFE26 := i, command 0xFE28 := c, with pauses a, b, c (ms) after them; kNone leaves a
// pause out. A block request puts the three words into one tunnel frame at 0xFE24.
//
// Guard values come from the settings module and are never shown, written or traced. An
// operation whose setting is missing sends nothing and returns 0.
#pragma once
#include "modbus/Vadoz_Modbus.h"
#include "protocol/Kvr_Model.h"
#include "settings/Encoder_Codes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace encfw::tav {

constexpr int kNone = -1;   // no pause

// Drive parameters (Pg-ii at register g * 256 + ii * 2, low word first).
constexpr int P0_00 = 0x0000, P0_01 = 0x0002, P0_02 = 0x0004, P0_04 = 0x0008, P0_05 = 0x000A, P0_06 = 0x000C,
              P0_07 = 0x000E, P0_09 = 0x0012, P0_17 = 0x0022, P0_49 = 0x0062, P0_50 = 0x0064, P0_51 = 0x0066,
              P0_52 = 0x0068, P2_08 = 0x0210, P2_71 = 0x028E, P3_00 = 0x0300, P3_06 = 0x030C, P3_08 = 0x0310,
              P4_06 = 0x040C, P4_07 = 0x040E, P4_09 = 0x0412;
// The encoder tunnel.
constexpr int T_GENERATION = 0xFE20, T_DATA = 0xFE24, T_INDEX = 0xFE26, T_COMMAND = 0xFE28, T_ACK = 0xFE2A,
              T_RESULT = 0xFE2C, T_RESULT_HI = 0xFE2E;

// The word of a code-12 answer (4 registers from 0xFE2C): the low byte of the first
// register is the word's high byte, the high byte of the third its low byte.
inline uint16_t word12(const int32_t r[4]) { return uint16_t((r[0] & 0xFF) << 8 | ((r[2] & 0xFFFF) >> 8)); }
// A register value taken as a signed 16-bit number.
inline int32_t signed16(int32_t v) { return int16_t(uint16_t(v)); }
// Two registers, low word first, as 32 bits.
inline int32_t dword(const int32_t w[2]) { return int32_t(uint32_t(w[1] & 0xFFFF) << 16 | uint32_t(w[0] & 0xFFFF)); }
// A pause of ms, none for kNone.
void pause(int ms);

class Link {
public:
    // older: the older drives' master (Vadoz_Modbus_Tav), else the newer drives'.
    explicit Link(bool older);

    Vadoz_Modbus& m() const { return *master_; }
    Vadoz_Modbus_Port& port() const { return *master_; }
    encfw::Encoder_Codes codes;

    // ---- settings ----
    bool has(Code_Role role, size_t count = 1) const { return codes.values(role).size() >= count; }
    uint16_t code(Code_Role role, size_t i = 0) const;
    // The Tav protocol's correction reset key: the high byte of Correction_Reset_Key
    // when its low byte is 0xFF; false (no valid key) otherwise or when it is missing.
    bool tav_reset_key(uint8_t& key) const;

    // ---- registers ----
    int wr(int reg, int value) const;
    int rd(int reg, int count, int32_t* values) const;
    // The Tav request (d, i, c) with its pauses; 0 at the first failed write.
    int request(int d, int i, int c, int a = kNone, int b = kNone, int cc = kNone) const;
    // The block request: one tunnel frame at 0xFE24 (no pause).
    int frame(int d, int i, int c) const;
    // One read of the acknowledge pair: 1 when it succeeds and both words are 0.
    int ack_clear() const;

    // ---- the drive link ----
    int select_transport(int kind);
    // Station, wrapped-reply flag and framing as the mode gives them; baud as given.
    int connect(int port, int mode, int baud, int wrapped, uint8_t station);
    int disconnect() const { return master_->Close(); }
    int read_station(uint16_t* station) const;
    int set_station(uint16_t station) const;
    // The special command: the three codes, then (withFinal) the final code, pausing
    // pauses[k] after code k; 0 at the first failed write.
    int special_command(bool withFinal, const int pauses[4]) const;

    // ---- drive parameters ----
    // Item to P0-02, pause, P0-17 := 123, pause beforeRead, (afterIdle: the object's
    // Wait_Tunnel_Idle), read P0-09.
    int monitor_read(Kvr_Model& self, int item, int beforeRead, bool afterIdle, int32_t w[2]) const;
    int monitor_byte(uint8_t* value) const;
    int monitor_word(Kvr_Model& self, uint16_t* value) const;
    int drive_version(uint16_t* version) const;
    int monitor_tenths(int32_t* value) const;
    int set_drive_scope(int32_t a, int32_t b) const;
    int start_drive_scope(int32_t value) const;
    int stop_drive_scope() const;
    int read_do_status_once(uint16_t* status) const;
    int reset_absolute_position() const;
    int position_and_turn(int32_t* p52, int32_t* p51, uint16_t* status) const;
    int alarm_code(uint16_t* alarm) const;
    int monitor_dword(int32_t* value) const;
    int write_station_register32(uint8_t station, int reg, int32_t value) const;
    // P0-17 := 123, pause 3, P0-02 := item, pause, read P0-09: the 32-bit value.
    // checked: each step must succeed; else nothing is tested and the result is 1.
    int monitor_item32(int item, int pauseMs, bool checked, int32_t* value) const;
    static void convert_to_multibyte(const std::wstring& text, char* buffer);

    // ---- waits ----
    // Polls the acknowledge pair until both words are 0 (1) or budgetMs have passed (0),
    // reading again at once after every poll.
    int wait_idle(int budgetMs) const;
    // Up to 30 passes of request (0, 0, 10), pause probePause, read the acknowledge pair
    // (not tested), pause budget / 30; 1 when a pass found both words 0.
    int wait_ready(int budgetMs, int probePause) const;

private:
    std::shared_ptr<Vadoz_Modbus_Port> master_;
};

} // namespace encfw::tav
