// The open protocol's exchanges, shared by the two open-protocol classes. The tunnel
// codes (6 to 12) fill the registers as the Tav protocol does, so the Tav link's request
// is reused; the command bytes sent with code 8 are the open protocol's own. Calls to
// interface operations go through `self`, so the calling class's own form runs.
#pragma once
#include "protocol/Tav_Link.h"

namespace encfw::open {

// Command bytes (data register, tunnel code 8).
constexpr int kSelectBank = 0x56, kEnableWrite = 0xB5, kDisableWrite = 0x64, kSetting = 0x4F, kStore = 0xD1,
              kSelectCounter = 0x19, kSelectParameter = 0x87, kResetCorrection = 0xFF;
// Tunnel codes.
constexpr int kRevision = 6, kFetchParameter = 7, kCommandByte = 8, kWriteWord = 9, kReadWord = 10,
              kCalibrate = 11, kReadBank = 12, kPositionB = 0xE3;

int enable_memory_write(const tav::Link& l);
int disable_memory_write(const tav::Link& l, Kvr_Model& self);

// (0x4F, (value << 8 | 0xFE) as 16 bits) -/1/8, Wait_Tunnel_Idle (must give 1), then the
// first acknowledge word must read 0.
int setting_fe(const tav::Link& l, Kvr_Model& self, int value);
int setting_fa(const tav::Link& l, int value);
// The value's three low bytes to settings 0x06 to 0x08, each followed by
// Wait_Encoder_Ready (500).
int write_dword(const tav::Link& l, Kvr_Model& self, int32_t value);

// Bank 0x24 selected, words 0 to 7 by code 12, none of those steps tested; values[i] :=
// the low byte of the first result word.
int read_memory_8(const tav::Link& l, int32_t* values);
// Bank selected, word 0x4C by code 12, Wait_Tunnel_Idle, value := first word >> 8.
int read_bank_word_4c(const tav::Link& l, Kvr_Model& self, int bank, int32_t* value);
// Bank 0x22 words 0 to 127: first word * 256 + third word.
int read_block_2200(const tav::Link& l, Kvr_Model& self, int32_t* values);

// The store byte with Store_Key; wait > 0: then Wait_Encoder_Ready (wait).
int store(const tav::Link& l, Kvr_Model& self, int wait);
// Counter n (0 to 3): selection by byte 0x19 with 0x1D + n as its own pauses give, then
// two registers at 0xFE2C as 32 bits and 10 ms.
int read_counter(const tav::Link& l, int n, int32_t* value);

// Parameter selected by byte 0x87, fetched by code 7: 0xFE2C * 65,536 + 0xFE2E.
int read_position(const tav::Link& l, int parameter, int32_t* value);

// Code 11 with the Tav calibration keys, 1,500 ms, Wait_Encoder_Ready (5,000), then
// Read_Temperature_Correction; no reset step follows (the correction read is at most 255).
int calibrate(const tav::Link& l, Kvr_Model& self, uint8_t* step);
// The newer protocol's words through the tunnel: 0xB0 with Calibration_Keys, 0xC0 at
// 0x244C, 0x8E with Correction_Reset_Key above 255; both readiness waits 4,000 ms.
int calibrate_vel_words(const tav::Link& l, Kvr_Model& self, uint8_t* step);

// Code 6 (not tested), 10 ms, four result words (not tested): (first & 0xFF) * 256 +
// third; always 1.
int read_revision(const tav::Link& l, int32_t* value);

} // namespace encfw::open
