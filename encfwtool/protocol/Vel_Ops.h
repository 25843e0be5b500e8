// The exchanges that the newer-generation drive classes share: the drive link and its
// registers, the encoder tunnel, and the Vel-protocol encoder commands. The family's base
// (Kvr_Vel_Link_Model) keeps the master and guard codes and hands them in as a Link for
// one call; the object's own interface operations are reached through Link::self, so a class that overrides
// Wait_Tunnel_Idle, Enable_Memory_Write, Read_Encoder_Word or Write_Encoder_Word changes
// every operation built on them.
//
// Where the classes differ only in a pause or a number of tries, the helper takes it as
// an argument. Guard values are read from the codes only when sent; none is ever shown,
// written to a file or traced.
#pragma once
#include "modbus/Vadoz_Modbus.h"
#include "protocol/Kvr_Model.h"
#include "settings/Encoder_Codes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace encfw::vel {

// Drive parameters (Pg-ii at g * 256 + ii * 2, low word first) and the encoder tunnel.
constexpr int P0_00 = 0x0000, P0_01 = 0x0002, P0_02 = 0x0004, P0_04 = 0x0008, P0_05 = 0x000A, P0_06 = 0x000C,
              P0_07 = 0x000E, P0_09 = 0x0012, P0_17 = 0x0022, P0_49 = 0x0062, P0_50 = 0x0064, P0_51 = 0x0066,
              P0_52 = 0x0068, P2_08 = 0x0210, P2_71 = 0x028E, P3_00 = 0x0300, P3_06 = 0x030C, P3_08 = 0x0310,
              P4_06 = 0x040C, P4_07 = 0x040E, P4_09 = 0x0412;
constexpr int T_GENERATION = 0xFE20, T_DATA = 0xFE24, T_INDEX = 0xFE26, T_COMMAND = 0xFE28, T_ACK = 0xFE2A,
              T_RESULT = 0xFE2C, T_ECHO = 0xFE2E, T_CHECK = 0xFE84, T_EXTRA = 0xFE86;
constexpr int kMonitorRequest = 123;

// One call's view of a class: the object (for calls through the interface), its master
// and its guard codes.
struct Link {
    Kvr_Model& self;
    Vadoz_Modbus& m;
    const Encoder_Codes& codes;

    int wr(int reg, int value) const { return m.WriteRegister(reg & 0xFFFF, uint16_t(value)); }
    int rd(int reg, int count, int32_t* values) const { return m.ReadRegisters(reg, count, values); }
    bool has(Code_Role r) const { return codes.has(r); }
    uint16_t code(Code_Role r, size_t i = 0) const
    {
        const auto& v = codes.values(r);
        return i < v.size() ? v[i] : 0;
    }
};

// Second word * 65536 + first word.
inline int32_t dword(const int32_t w[2])
{
    return int32_t(uint32_t(w[1] & 0xFFFF) << 16 | uint32_t(w[0] & 0xFFFF));
}

// ---------------- the drive link and registers ----------------

// A fresh master for transport kind 2 (older drives) or 3 (newer); null for any other.
std::shared_ptr<Vadoz_Modbus_Port> make_master(int kind, int wakeFd);
// Sets the station and the wrapped-reply flag, then opens the port in the mode's framing
// (0 to 6 and 10 to 12; any other mode opens nothing). Every protocol class connects so.
int open_in_mode(Vadoz_Modbus& m, int port, int mode, int baud, int wrapped, uint8_t station);
int connect_drive(const Link& l, int port, int mode, int baud, int wrapped, uint8_t station);
int send_special_command(const Link& l);
// echoed: the reply must carry the master's station (else any station is taken).
int read_station_address(const Link& l, uint16_t* station, bool echoed);
// P0-02 := item, 7 ms, P0-17 := 123, `settle` ms, [Wait_Tunnel_Idle], read P0-09.
int monitor_read(const Link& l, int item, bool afterIdle, uint32_t settle, int32_t w[2]);
int read_monitor_byte(const Link& l, uint8_t* value);
int read_monitor_word(const Link& l, uint16_t* value, uint32_t settle);
int read_drive_version(const Link& l, uint16_t* version);
int read_monitor_tenths(const Link& l, int32_t* value);
int set_drive_scope(const Link& l, int32_t a, int32_t b);
int start_drive_scope(const Link& l, int32_t value);
int stop_drive_scope(const Link& l);
int read_do_status(const Link& l, uint16_t* status);
int reset_absolute_position(const Link& l);
// The position read: P0-49 := 1, wait for it to clear, then P0-50, P0-51 and P0-52.
int read_position_and_turn(const Link& l, int32_t* p51, int32_t* p52, uint16_t* status);
int read_position_and_turn_raw(const Link& l, int32_t* valueB, int32_t* valueA, uint16_t* status);
// Whole characters of the ANSI code page, at most text.size() bytes, then a zero.
void convert_to_multibyte(const std::wstring& text, char* buffer);
int read_alarm_code(const Link& l, uint16_t* alarm);
int read_monitor_dword(const Link& l, int32_t* value);
int write_tunnel_block(const Link& l, int data, int index, int command, uint32_t pause);
int write_station_register32(const Link& l, uint8_t station, int reg, int32_t value);
// Polls the acknowledge pair every `poll` ms until both read 0 or `budget` ms have gone.
int wait_tunnel_idle(const Link& l, int budget, uint32_t poll);
int wait_encoder_ready(const Link& l, int budgetMs);
// Monitor item read through P0-17 := 123, 3 ms, P0-02 := item, 10 ms (or `settle`), P0-09.
// always_ok: the result is 1 whatever the exchanges gave (the value is 0 on failure).
int read_monitor_item(const Link& l, int item, uint32_t settle, bool always_ok, int32_t* value);

// ---------------- Vel-protocol encoder commands ----------------

// a/b/c (either case) -> 3/2/1; c_counts: whether a 'c' is a generation at all.
int read_tunnel_generation(const Link& l, int32_t* raw, int32_t* generation, bool c_counts);
// index := Memory_Write_Key, command 0x85, 4 ms.
int enable_memory_write(const Link& l);
// As enable_memory_write, confirmed by Memory_Write_Answer at 0xFE2E; three attempts,
// 10 ms apart.
int enable_memory_write_confirmed(const Link& l);
int disable_memory_write(const Link& l, uint32_t pause);
// Barcode A (first word 0, `tries` acknowledge polls a word) and B (first word 10,
// tries 0: no polls).
int read_barcode(const Link& l, int firstWord, int tries, std::wstring* text);
// The converted barcode (ANSI code page), 18 bytes zero-filled; false when the text
// cannot be converted or needs more than 18 bytes.
bool barcode_bytes(const std::wstring& text, std::array<uint8_t, 18>& out);
int write_barcode(const Link& l, int firstWord, const std::wstring& text);
int write_encoder_table(const Link& l, const uint16_t* words);
int read_encoder_word(const Link& l, int address, uint16_t* value);
int write_encoder_word(const Link& l, int address, int value, uint32_t pause);
// [data := `data`,] index := `index`, [`pre` ms,] command; then `post` ms. Writes only.
int tunnel_command(const Link& l, int index, uint32_t pre, int command, uint32_t post, int data = -1);
int set_setting_fe(const Link& l, int value);
int set_setting_fe_checked(const Link& l, int value);
int read_memory_8(const Link& l, int32_t* values, int first, int resultRegs);
int calibrate_temperature(const Link& l, uint8_t* step, uint32_t readPause);
// `passes` times: index := n, [`pre` ms,] command 0x8F, `post` ms; then the 32-bit value.
int read_counter(const Link& l, int n, int passes, uint32_t pre, uint32_t post, int32_t* value);
int read_encoder_position(const Link& l, int32_t* a, int32_t* b);   // 77 (b null), 79
int read_encoder_position_b(const Link& l, int32_t* value);
int read_encoder_range(const Link& l, int firstBlock, int lastBlock, int32_t* values, int tries, bool checked);
int read_encoder_memory_dump(const Link& l, int32_t* values);
int write_encoder_range(const Link& l, int firstBlock, int lastWord, const int32_t* values);
int write_encoder_block_1800(const Link& l, const int32_t* values);
int read_encoder_block_1800(const Link& l, int32_t* values);
int read_encoder_id(const Link& l, int32_t* value);
int read_memory_words(const Link& l, int base, int count, int32_t* values);
int read_memory_044c(const Link& l, int32_t* value, uint32_t pause);
int read_temperature_correction(const Link& l, int32_t* value, uint32_t pause);
int reset_temperature_correction(const Link& l);
// Data := value >> split, index := value & ((1 << split) - 1), command 0x83.
int write_encoder_dword(const Link& l, int32_t value, int split);
// Enable_Memory_Write, the word, 10 ms; must_enable: the enable's failure ends it.
int write_word_enabled(const Link& l, int address, int value, bool must_enable);
int read_scope_frame(const Link& l, int32_t* first, int32_t* second, int32_t* count);
int send_encoder_key(const Link& l, Code_Role key);
int read_parameter_waited(const Link& l, int address, int32_t* value);
int read_parameter_plain(const Link& l, int address, int32_t* value);
int read_memory_2448(const Link& l, int32_t* value);
int set_setting_04(const Link& l);
int apply_temperature_correction(const Link& l);
int read_parameter(const Link& l, int address, int32_t* value);
// Command 0x60: (0xFE2C & 0xFF) * scale + 0xFE2E; always 1.
int read_encoder_revision(const Link& l, int32_t* value, int32_t scale);
// Paged memory: the word number in the index's low byte, the page in its high byte.
int write_pages(const Link& l, const uint16_t* words, int wordsPerPage, int firstPage, int lastPage);
int read_pages(const Link& l, uint16_t* words, int wordsPerPage, int firstPage, int lastPage);
// The encoder type's configuration word (word 113); 0 when the type is not known.
int encoder_type_configuration(int type);
int configure_encoder_type(const Link& l, int type);

} // namespace encfw::vel
