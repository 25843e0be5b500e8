// What the motor barcode window decides without its widgets: the texts of its cells, its
// message-pane line and its byte-size label, the pause of a Tav-type write, the byte
// editor's ("Method2") hexadecimal cells, and the write of a barcode through the writer
// of the encoder company the axis reports. The window (TMotorBarCodeRW_F) shows what these
// give; everything here is testable against the simulated drive.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DEVICE_CMD;

namespace barcode_rw {

// The cells of the window: bytes 0..21 of a barcode read.
constexpr int Cell_Count = 22;
// The most characters the edit field takes, and the columns of the byte editor.
constexpr int Edit_Max_Chars = 22;
// The buffer a read fills (a barcode is at most 24 characters and a terminating zero).
constexpr int Read_Buffer_Size = 32;
// The identity of the three-axis drive, the one drive whose window offers an axis choice.
constexpr int32_t Three_Axis_Dev01_Code = 0x30006;

// A byte as a cell shows it: uppercase hexadecimal without leading zeros ("0", "E4").
std::string Cell_Text(uint8_t b);
// The line a read puts into the message pane: each of the first `count` bytes as its cell
// text followed by "," ("41,42,0,...").
std::string Pane_Line(const uint8_t* bytes, int count);
// The barcode as text: the bytes up to the first zero byte (at most `size`).
std::string Barcode_Text(const uint8_t* bytes, int size);
// "<characters>/<largest size for the company>", e.g. "7/18"; an unknown company has 0.
std::string Byte_Size_Text(int chars, int32_t company);
// The axis tabs show only on the three-axis drive.
bool Shows_Axis_Tabs(int32_t dev01_code);

// The pause after each word of a Tav-type write: the number typed (trimmed) when the box
// is ticked, else 1 ms. False, with the conversion's text in `error`, when the typed text
// is no number.
bool Write_Interval(bool ticked, const std::string& typed, int& interval_ms, std::string& error);

// The byte editor's hexadecimal cell of a byte: two uppercase digits ("%02X").
std::string M2_Hex_Text(uint8_t b);
// The bytes the hexadecimal cells hold, read from the first cell on. Each cell is trimmed
// and read as "0x" followed by its text; the first empty cell ends the bytes; each value
// gives its low 8 bits. False, with the conversion's text ("'0x..' is not a valid integer
// value") in `error`, at the first cell that holds no number: nothing is then written.
bool Collect_M2_Bytes(const std::vector<std::string>& hex_cells, std::vector<uint8_t>& bytes, std::string& error);
// "New size=<count>, BarCode=<bytes as text>", the byte editor's pane line before a write.
std::string M2_Pane_Line(const std::vector<uint8_t>& bytes);

// A program-wide counter, raised each time a barcode window shows a company: its new
// value. Odd values show the company in navy, even ones in green.
int Next_Company_Shown();

// Writes the bytes with the writer of the company (as Read_Encoder_Company gave it for the
// axis): Tav-type with the interval and the S_CMD flag, Nikon, or Vel-type with the S_CMD
// flag. False, with the reason in the shared last-error text, when the write fails or the
// company has no writer ("Don't support this type of encoder!").
bool Write_Barcode_For_Company(DEVICE_CMD* device, int axis, int32_t company, const std::vector<uint8_t>& bytes,
                               int interval_ms, bool set_scmd);
// The status line after a successful write; rule type 3 asks for the drive's reboot.
std::string Write_Ok_Text(int barcode_rule_type);

} // namespace barcode_rw
