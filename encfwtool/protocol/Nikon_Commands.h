// The Nikon-protocol encoder's exchanges: its own word and register commands beside the
// newer protocol's command words, the sine table, the identification words, the drive
// function and the least-squares fit. Calls to interface operations go through `self`,
// so the calling class's own form runs.
#pragma once
#include "protocol/Tav_Link.h"

namespace encfw::nikon {

// Nikon command words (high byte 0).
constexpr int kReadRegister = 0x0000, kWriteRegister = 0x0002, kDisableWrite = 0x000C, kReadWord = 0x000D,
              kWriteWord = 0x000E;

// Polls the acknowledge pair until both words are 0 (1) or budgetMs have passed (0):
// a failed read polls again at once, a busy answer after pauseMs.
int wait_idle(const tav::Link& l, int budgetMs, int pauseMs);
// Up to 30 passes of command word 0x0070, 10 ms, the acknowledge pair (not tested), one
// interval (budget / 30; a budget of 0 or less gives 1 ms); 1 when a pass found it idle.
int wait_ready(const tav::Link& l, int budgetMs);

// A read command sent twice (data := what, index := 0, command := code, 10 ms after each
// sending; withPauses adds 1 ms after the data and the index writes), then the
// acknowledge (first word 0; bothAck: both words) and the echo of `what` in 0xFE2C.
int read_sent_twice(const tav::Link& l, int what, int code, bool withPauses, bool bothAck);

// The Nikon word read and write (the write is judged by reading the word back).
int read_word(const tav::Link& l, int address, uint16_t* value);
int write_word(const tav::Link& l, Kvr_Model& self, int address, int value);

// Barcode words first..first+8 through Read_Encoder_Word; a failed word reads 0; always 1.
int read_barcode(Kvr_Model& self, int first, std::wstring* text);

// The sine table: element i in word 163 - i; word 121 flags it (0 cleared, 3 written).
int clear_table(Kvr_Model& self);
int write_table(Kvr_Model& self, const int32_t* values);
int read_table(Kvr_Model& self, int32_t* values);

// Identification words 198, 197, 196: high, middle and low byte.
int read_encoder_id(const tav::Link& l, int32_t* value);

int send_tunnel_command_0d(const tav::Link& l);
int run_drive_function(const tav::Link& l);
int set_register234_bit7(const tav::Link& l);

// Least-squares polynomial of `degree` through the points; coefficients c[0..degree]. A
// count below 1, a negative degree or a null array writes nothing. A degree not below
// the count or above 64 gives NaN coefficients (the equations are singular or the
// system too large); so does a zero pivot during the elimination.
void fit_polynomial(int count, const double* x, const double* y, int degree, double* c);

} // namespace encfw::nikon
