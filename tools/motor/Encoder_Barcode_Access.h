// The encoder brand (the encoder company) and the motor barcode of an axis, read from the
// motor's encoder through the device's command layer.
//
// The drive traffic of these reads is not built yet. The three functions are a seam: the
// motor set-up (and a test) installs its implementation with Set_Encoder_Barcode_Hooks;
// until then both reads report failure with a clear text in the program's shared
// last-error text, and the company names come from the fixed table below.
//
// Failure idiom of this area: a function returns false and leaves its reason in the
// program's shared last-error text (ErrMsg::Last_Err_Text), never in the device's own
// last error text.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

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

// The replaceable implementation. An empty member keeps the built-in answer.
struct Encoder_Barcode_Hooks {
    std::function<bool(DEVICE_CMD* device, int axis, int32_t& company)> read_company;
    std::function<bool(DEVICE_CMD* device, int axis, int32_t& company, char* buffer)> read_barcode;
    std::function<bool(int32_t company, std::string& name)> company_name;
};

// Installs the hooks (all three at once) and returns the ones they replace, so a test can
// put them back.
Encoder_Barcode_Hooks Set_Encoder_Barcode_Hooks(Encoder_Barcode_Hooks hooks);
