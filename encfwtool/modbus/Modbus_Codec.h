// The Modbus framing and the reply checks of the updater's masters, as pure functions
// over bytes: the masters build requests and check what the port delivered with them, and
// the fuzz target feeds them arbitrary bytes.
//
// Replies may come wrapped by the drive:
// - HCT (older drives): 0xFE, N = total − 2, 0x00, the Modbus reply, X and S of the HCT
//   check over the Modbus reply;
// - HCTL (newer drives): 0xFE, N, 0x00, L' (the Modbus reply's length), the reply, padding
//   to a multiple of four bytes, CRC-32 of all before it, low byte first.
#pragma once
#include <cstdint>

namespace mbcodec {

// Limits of the masters' buffers.
constexpr int kMaxRequest = 196;   // a request before its check code
constexpr int kMaxFrame = 200;     // a request with its check, or a whole reply
constexpr int kMaxAsciiRegs = 10;
constexpr int kMaxRtuRegs = 48;

// Two upper-case hex characters per byte, high nibble first.
void Put_Hex8(uint8_t* out, uint8_t v);
void Put_Hex16(uint8_t* out, uint16_t v);
// Value of a hex character (either case); -1 for any other.
int Hex_Value(uint8_t c);
// Decodes n bytes from 2n hex characters; false on a non-hex character.
bool Decode_Hex(const uint8_t* text, int n, uint8_t* out);

// The request part without check code; returns its length.
// ASCII: ":", station, function, address, value (13 characters); RTU: 6 bytes.
int Build_Six(bool ascii, uint8_t station, uint8_t function, uint16_t address, uint16_t value, uint8_t* out);

// Appends the check code: ASCII the LRC over the characters after ":" and CR LF, RTU the
// CRC-16 low byte first. Returns the framed length, 0 when the request is empty, over
// kMaxRequest bytes, or (ASCII) not ":" followed by hex pairs.
int Frame_Request(bool ascii, const uint8_t* req, int len, uint8_t* out);

// Length of the reply frame the master reads for a reply of `expected` bytes before its
// check code. hctl: the newer drives' wrapping; hct: the older ones'.
int Rtu_Or_Ascii_Len(bool ascii, int expected);
int Hct_Wrapped_Len(bool ascii, int expected);
int Hctl_Wrapped_Len(bool ascii, int expected);

// Checks an ASCII reply (":", hex pairs, LRC, CR LF); its length before the LRC, or -1.
int Check_Ascii(const uint8_t* f, int n);
// Checks an RTU reply's CRC-16 over all but its last two bytes; its length without the
// CRC, or -1.
int Check_Rtu(const uint8_t* f, int n);

// Unwraps an HCT frame: the inner reply's offset and length, false when the frame is bad.
bool Unwrap_Hct(const uint8_t* f, int n, int& off, int& len);
// Unwraps an HCTL frame; the inner reply must be at least as long as its own check code.
bool Unwrap_Hctl(const uint8_t* f, int n, bool ascii, int& off, int& len);

// The checks of a received reply, out holding at least kMaxFrame bytes. Each returns the
// number of bytes delivered, or -1 when the reply fails.
// Older drives: ASCII delivers everything before the LRC; RTU only the data bytes of a
// read reply (count at byte 2, from byte 3, at most expected − 3 of them).
int Tav_Reply(bool ascii, bool hct, int expected, const uint8_t* f, int n, uint8_t* out);
// Newer drives: ASCII delivers everything before the LRC, RTU the reply without its CRC.
int Vel_Reply(bool ascii, bool hctl, const uint8_t* f, int n, uint8_t* out);

// The fixed-length frames the drive sends unasked: 168, 136 or 69 bytes. The output is
// 164, 132 or 64 bytes. Returns false for a frame that fails its checks (the newer drives
// send no 69-byte frame).
bool Tav_Receive_Frame(int length, const uint8_t* f, int n, uint8_t* out);
bool Vel_Receive_Frame(int length, const uint8_t* f, int n, uint8_t* out);
// Output size of a receive frame of that length; 0 for another length.
int Receive_Frame_Output(int length);

} // namespace mbcodec
