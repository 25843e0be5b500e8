// The encoder brand (the encoder company) and the motor barcode of an axis, read from and
// written to the motor's encoder through the device's command layer.
//
// Second-generation drives reach the encoder through a window of six hidden parameters
// (H2.018..H2.023) after encoder access is opened through P2.008; every other drive
// answers the company and the barcode as monitor items (P0.045 -> P0.044), and takes no
// barcode writes. The functions keep no state: each opens the hidden groups and encoder
// access as it needs them and leaves them open (later steps of the motor set-up rely on
// that), and nothing is undone after a write that fails part-way.
//
// Failure idiom of this area: a function returns false and leaves its reason in the
// program's shared last-error text (ErrMsg::Last_Err_Text), never in the device's own
// last error text. The access codes, the unlock word and its acknowledgement mask are
// settings (DEVICE_CMD_Settings::Encoder_Codes) and never reach a trace.
//
// The three public reads can still be replaced by a test through
// Set_Encoder_Barcode_Hooks (the device's own tests use that seam).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DEVICE_CMD;

// Encoder company codes.
namespace enc_company {
constexpr int32_t None = -1;     // "NONE": no company read yet
constexpr int32_t Tav = 0;       // "ENC_NORVIK_TAV"
constexpr int32_t Vel = 1;       // "ENC_NORVIK_VEL"
constexpr int32_t Nikon = 2;     // "ENC_NIKON"
} // namespace enc_company

// The most characters a barcode read delivers, and the least buffer it may be given
// (those characters and a terminating zero).
constexpr int Motor_Barcode_Max_Chars = 24;
constexpr int Motor_Barcode_Buffer_Min = Motor_Barcode_Max_Chars + 1;

// The encoder company code of the axis.
bool Read_Encoder_Company(DEVICE_CMD* device, int axis, int32_t& company);

// Reads the company, then the motor barcode of the axis into the buffer: 20, 22 or 24
// 8-bit characters, nothing written after them (no terminator). The buffer holds at
// least Motor_Barcode_Buffer_Min bytes and the caller zero-fills it first. The company
// is set as soon as it is known.
bool Read_Motor_Barcode(DEVICE_CMD* device, int axis, int32_t& company, char* buffer);

// The text of a company code: -1 "NONE", 0 "ENC_NORVIK_TAV", 1 "ENC_NORVIK_VEL",
// 2 "ENC_NIKON", any other "unknown". Always true.
bool Get_Encoder_Company_Name(int32_t company, std::string& name);

// The largest barcode the writer of the company takes: 18 (Tav), 20 (Vel), 22 (Nikon),
// 0 for any other code. A shorter one is padded with zero bytes to this size.
int Get_Barcode_Max_Size(int32_t company);

// The writers, chosen by the company Read_Encoder_Company gives: 0 Tav, 2 Nikon, 1 Vel.
// `interval_ms` is the Tav writer's pause after each word. `set_scmd` is the state of the
// barcode window's "Set S_CMD" box; the writers always run their unlock step and do not
// use it. A barcode longer than the company's size fails before any drive traffic.
bool Write_Barcode_Tav(DEVICE_CMD* device, int axis, const char* data, int interval_ms, bool set_scmd, int length);
bool Write_Barcode_Nikon(DEVICE_CMD* device, int axis, const char* data, int length);
bool Write_Barcode_Vel(DEVICE_CMD* device, int axis, const char* data, bool set_scmd, int length);

// The steps of the reads and writes, not called from outside this area (the tests call
// them to check their request lists).
bool Wait_Encoder_Ready(DEVICE_CMD* device, int axis, int32_t& status);
bool Set_Encoder_S_CMD(DEVICE_CMD* device, int axis);
bool Read_Encoder_Company_By_Window(DEVICE_CMD* device, int axis, int32_t& company);
bool Read_Encoder_Company_By_Monitor(DEVICE_CMD* device, int axis, int32_t& company);
bool Read_Barcode_By_Window(DEVICE_CMD* device, int axis, char* buffer);
bool Read_Barcode_Nikon_By_Window(DEVICE_CMD* device, int axis, char* buffer);
bool Read_Barcode_By_Monitor(DEVICE_CMD* device, int axis, char* buffer);

// How barcode bytes travel. Through the register window two bytes make one 16-bit word,
// the earlier byte in the high half, both unsigned; a monitor item's 32-bit value carries
// four bytes in the order bits 15-8, 7-0, 31-24, 23-16 (the low word first).
namespace barcode_bytes {
// The words of `bytes`, two bytes each (an odd last byte pairs with a zero).
std::vector<uint16_t> To_Words(const std::vector<uint8_t>& bytes);
// Stores word w as bytes out[0] (high half) and out[1] (low half).
void From_Word(uint16_t w, char* out);
// Stores the four bytes of a monitor value at out[0..3].
void From_Monitor_Value(int32_t v, char* out);
// The monitor value that carries out[0..3]: the inverse of From_Monitor_Value.
int32_t To_Monitor_Value(const uint8_t* bytes);
} // namespace barcode_bytes

// The replaceable implementation. An empty member keeps the built-in answer.
struct Encoder_Barcode_Hooks {
    std::function<bool(DEVICE_CMD* device, int axis, int32_t& company)> read_company;
    std::function<bool(DEVICE_CMD* device, int axis, int32_t& company, char* buffer)> read_barcode;
    std::function<bool(int32_t company, std::string& name)> company_name;
};

// Installs the hooks (all three at once) and returns the ones they replace, so a test can
// put them back.
Encoder_Barcode_Hooks Set_Encoder_Barcode_Hooks(Encoder_Barcode_Hooks hooks);
