// The encoder memory tool's read of one address of the motor encoder's memory map,
// through the encoder register window (H2.019 = the address, command 0x86 selects it,
// 0x70 twice reads it, the words come in H2.022 and H2.023), on axis 0 of a device.
// It reads only. Hidden parameters and encoder access stay open on the drive afterwards.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class DEVICE_CMD;

// Each status poll of H2.021 lasts up to this long on platform::clock().
constexpr uint32_t Encoder_Map_Poll_Ms = 3000;

// Reads the address into the two words. Progress and failure lines go to `show_line`
// ("Reading H2-21 failed!:..." per failed poll, "[Error] : <reason>" on failure).
bool Read_Encoder_Map(DEVICE_CMD* device, int32_t address, int32_t& first, int32_t& second,
                      const std::function<void(const std::string&)>& show_line);

// The address typed by the user: trimmed, decimal or hexadecimal after "0x". False with
// the conversion's error text for anything else.
bool Parse_Encoder_Map_Address(const std::string& text, int32_t& address, std::string& error);
