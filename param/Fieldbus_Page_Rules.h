// The fieldbus setting page without its window: the digits of P3.001 (serial and CAN baud
// rates) and P5.003 (the deceleration time of a communication error stop), the values
// written whole from a list or radio group (refused without a choice), the texts of the
// communication card's error status P3.048 and of the deceleration-time list, and the
// checks of the Ethernet settings before anything is pushed to the card.
//
// A list or radio group without a choice gives -1: a composed digit keeps its bits, a
// value written whole is refused.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fieldbus_page {

// P3.001: digit X the serial baud rate, digit Z the CAN baud rate (with CANopen support).
// With CANopen: (value AND 0xF0F0) with X and Z; without: (value AND 0xFFF0) with X. Bits
// 16-31 are cleared either way; a digit without a choice keeps its bits.
uint32_t Compose_P3001(uint32_t value, int x, int z, bool canopen);
// P5.003: digit B (bits 20-23) the index of the deceleration time; every other bit held.
uint32_t Compose_P5003_B(uint32_t value, int b);
// A list or radio group's item index written as the whole value; none without a choice.
std::optional<int32_t> Whole_Value(int index);
// The refusal of a whole value without a choice, naming the parameter.
std::string No_Choice_Text(const char* para);

// What the general tab shows of a drive word: the digit as list position, -1 for a digit
// the list has no item for.
int Shown_Item(uint32_t value, int shift, int count);
// P3.003 shows "stop" for any digit X but 0.
bool Shows_Stop(uint32_t p3003);

// The deceleration-time item i (0-15): "AC%.2d : " + value text + "(" + name + ")".
std::string P5003_Item_Text(int i, const std::string& value_text, const std::string& name_text);

// The communication card's error status: the text of the code and whether it is an error
// (shown in red; code 0 in black).
std::string Card_Status_Text(int32_t code);
bool Card_Status_Is_Error(int32_t code);

// The twelve octets of the static configuration (IP address, net mask, gateway) as typed.
// Every text a decimal integer in 0-255; the first failure's reason names its group ("IP
// Address range : 0~255", "Net Mask range : 0~255", "Gateway range : 0~255") or the
// text that is no integer.
struct Octet_Check {
    std::optional<std::array<int32_t, 12>> values;
    std::string error;
};
Octet_Check Check_Octets(const std::array<std::string, 12>& texts);

// A typed decimal integer (blanks trimmed) within [min, max]; none with the reason.
struct Int_Check {
    std::optional<int32_t> value;
    std::string error;
};
Int_Check Check_Int(std::string_view text, int64_t min, int64_t max, const char* para);

} // namespace fieldbus_page
