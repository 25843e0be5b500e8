// The Tav protocol's encoder commands, in the forms the Tav-protocol classes pick from.
// Where a command calls another interface operation (Wait_Tunnel_Idle, Enable_Memory_Write,
// Read_Encoder_Word, Write_Encoder_Word, Wait_Encoder_Ready, ...) it calls it through
// `self`, so the calling class's own form runs.
#pragma once
#include "protocol/Tav_Link.h"

#include <string>

namespace encfw::tav {

// Generation word at 0xFE20: first hexadecimal digit a gives 1, b gives 2, else 0 (raw
// stored anyway).
int read_tunnel_generation(const Link& l, int32_t* raw, int32_t* generation);

// Command byte 0x65 with Memory_Write_Key, pauses a/b/c; 1 when the writes went out.
int enable_memory_write(const Link& l, int a, int b, int c);
// (0xF4, 0, 8) with pauses a/b/8, then Wait_Tunnel_Idle.
int disable_memory_write(const Link& l, Kvr_Model& self, int a, int b);

// Barcode words read by code 10 from `first` (9 words), two characters a word, high byte
// first. polls 0: each word at once with pauses a/b/7; else up to `polls` requests
// (n, 0, 10) -/-/7 with the acknowledge pair read after each.
int read_barcode(const Link& l, int first, int polls, int a, int b, std::wstring* text);

enum class Barcode_Enable { None, Once, Before_Each };
// Writes the text into words first..first+8 through Write_Encoder_Word. The text must
// convert to at most 18 bytes of the ANSI code page, else nothing is sent and 0.
// Once: Enable_Memory_Write first, which must succeed; Before_Each: before every word,
// its result ignored, then 2 ms.
int write_barcode(Kvr_Model& self, int first, const std::wstring& text, Barcode_Enable enable);
// The text's code-page bytes, refused (false) when a character has no byte form or the
// bytes exceed 18.
bool barcode_bytes(const std::wstring& text, std::string& bytes);

// Code 10: request (address, 0, 10) -/-/8, read 2 at 0xFE2C, pause 1 ms.
int read_word(const Link& l, int address, uint16_t* value);
// Code 10 as one frame, 5 ms, Wait_Tunnel_Idle, read 4 at 0xFE2C, 1 ms.
int read_word_framed(const Link& l, Kvr_Model& self, int address, uint16_t* value);
// Temperature through the tunnel: (0xE9, 1, 8) 2/2/10, Wait_Tunnel_Idle, the first of
// two result words.
int read_tunnel_temperature(const Link& l, Kvr_Model& self, int32_t* value);
// Code 9: request (address, value, 9) a/b/c, then Wait_Tunnel_Idle.
int write_word(const Link& l, Kvr_Model& self, int address, int value, int a, int b, int c);

// Write_Encoder_Word (i, word i) for i = 0 to 127.
int write_encoder_table(Kvr_Model& self, const uint16_t* words);
// Read_Encoder_Word (hi) << 16 | Read_Encoder_Word (lo).
int read_encoder_id(Kvr_Model& self, int hiWord, int loWord, int32_t* value);
// Enable_Memory_Write (not tested), Write_Encoder_Word (word, value), pause 10 ms.
int write_word_enabled(Kvr_Model& self, int word, int value);

// (0xAF, value * 256 + 0xFE, 8) with pauses a/b/8, Wait_Tunnel_Idle; readAck: the idle
// must come and then a read of the acknowledge pair must show a first word of 0.
int setting_fe(const Link& l, Kvr_Model& self, int value, int a, bool readAck);
// (0xAF, value * 256 + 0xFA, 8) -/-/8; checked: then 6 registers from 0xFE2A, 1 when
// the first is 0 and the low byte of the third is not 12.
int setting_fa(const Link& l, int value, bool checked);
// (0xAF, word, 8) with pauses a/b/c, read the acknowledge pair: 1 when both are 0.
int setting_acked(const Link& l, int word, int a, int b, int c);
// (0xAF, word, 8) with pauses a/b/c, then Wait_Tunnel_Idle: its result.
int setting_idle(const Link& l, Kvr_Model& self, int word, int a, int b, int c);

// Page 0x24 (or page) selected with 2/2/8, then words by code 12, 6/6/6 each, none of the
// results tested. lowByte: 2 registers, the first's low byte; else the code-12 word.
// words: 8 (values[0..7] from words 0..7) or, single >= 0, only that word into values[0].
int read_memory_8(const Link& l, int page, bool lowByte, int single, int32_t* values);

// The counters: request (0xE9, item, 8) `times` times with pauses a/b/c, then 2 at
// 0xFE2C as 32 bits, pause 10 ms.
int read_counter(const Link& l, int item, int times, int a, int b, int c, int32_t* value);

// Position parameter: (0xD7, param, 8) 2/2/8, busy first acknowledge word gives 0,
// pause settle, (0, 0, 7) 2/2/8, 0xFE2C and 0xFE2E read, value = raw * 3.2768.
int read_position(const Link& l, int param, int settle, int32_t* value);
// Status polls (0, 0, 3) -/-/6, `perPass` of them a pass, up to 30 passes; then 0xFE2C as
// a signed 16-bit number.
int read_position_b_polled(const Link& l, int perPass, int32_t* value);
// (0, 0, 0xE3) -/-/4, then 0xFE2C as a signed 16-bit number (value cleared first when
// clearFirst).
int read_position_b_e3(const Link& l, bool clearFirst, int32_t* value);

// Page word read: (0x46, page, 8) 2/2/8, (0x4C, 0, 12) -/-/8, Wait_Tunnel_Idle, then
// whole: 4 registers, the code-12 word; else 2 registers, the first >> 8. Pause 3 ms.
int read_page_word_4c(const Link& l, Kvr_Model& self, int page, bool whole, int32_t* value);

// Page 0x22 words 0..count-1: (0x46, 0x22, 8) -/-/8, Wait_Tunnel_Idle, then per word
// (k, 0, 12) -/-/8, Wait_Tunnel_Idle, 4 registers. asRead: first * 256 + third; else
// the code-12 word.
int read_block_2200(const Link& l, Kvr_Model& self, int count, bool asRead, int32_t* values);

// The Tav calibration start (code 11 with Tav_Calibration_Keys) and its checks.
int calibrate_tav(const Link& l, Kvr_Model& self, uint8_t* step);
// The calibration with the newer command words through the tunnel (0xB0 with
// Calibration_Keys, 0xC0 at 0x244C, 0x8E with Correction_Reset_Key); each wait for the
// encoder takes ready_budget ms at most (the open protocol's encoder 4,000).
int calibrate_vel_words(const Link& l, Kvr_Model& self, uint8_t* step, int ready_budget = 5000);

// (0xFF, the Tav correction reset key, 8) 1/1/8, Wait_Encoder_Ready (4,000).
int reset_correction(const Link& l, Kvr_Model& self);
// (0x91, Store_Key, 8) with pauses c; wait > 0: then Wait_Encoder_Ready (wait).
int store(const Link& l, Kvr_Model& self, int c, int wait);

// Read_Scope_Frame from a receive frame: 69 bytes (64 of data) or 136 (132); count
// values each, second[i] the value after first[i]. The frame goes into a zeroed buffer
// larger than any frame, so a value past the frame reads 0.
int read_scope_frame(const Link& l, int frameLength, int count, int32_t* first, int32_t* second, int32_t* countOut);
int read_scope_values(const Link& l, int frameLength, int count, int32_t* values, int32_t* countOut);

// Command 6 alone, 10 ms, 4 registers at 0xFE2C (nothing tested): first * 256 + the
// third's high byte; always 1.
int read_revision(const Link& l, int32_t* value);
// (0xD7, address, 8) 2/2/5, command 7 alone, 3 ms, 4 registers at 0xFE2C, 3 ms: first.
int read_parameter_ec(const Link& l, int address, int32_t* value);
// (0xD7, address, 8) untested, 8 ms, Wait_Tunnel_Idle, command 7 (untested), 8 ms, a
// cleared read (untested): wide: 4 at 0xFE2C, 0xFE2C << 16 | 0xFE2E; else 2 at 0xFE2E.
int read_parameter_am3(const Link& l, Kvr_Model& self, int address, bool wide, int32_t* value);

// Block requests with their checks (the newer drive's form).
int read_memory_2448(const Link& l, Kvr_Model& self, int32_t* value);
int apply_correction(const Link& l, Kvr_Model& self);

} // namespace encfw::tav
