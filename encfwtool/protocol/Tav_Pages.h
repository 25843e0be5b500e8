// The page loops of the Tav-protocol classes: the encoder's paged memory read and
// written 256 words a page (pages 0 to 255), blanked, stored, and the encoder-internal
// words behind the write enable. Calls to interface operations go through `self`.
//
// Arrays: the words of pages first..last, page after page, as each loop states. A
// first page above the last does nothing and succeeds; a range outside pages 0 to 255
// sends nothing and fails.
#pragma once
#include "protocol/Tav_Link.h"

#include <functional>

namespace encfw::tav {

constexpr int kPageWords = 256;

bool page_range_ok(int first, int last);

// Own page read of the newer drive's Tav class: Write_Tunnel_Block page select, then per
// word up to 3 tries of Write_Tunnel_Block (k, 0, 12), Wait_Tunnel_Idle, 4 registers.
int read_page_range(const Link& l, Kvr_Model& self, int first, int last, uint16_t* words);
// The same with its own pauses: 1 ms after the select, 5 ms after a failed block, 1 ms
// before the idle and the read and after their failures.
int read_pages_retry(const Link& l, Kvr_Model& self, int first, int last, uint16_t* words);

// Blanks pages first..last (code 11 with data 0, index 0xFFFF), up to 20 tries a page,
// code11Pause after the command write.
int blank_pages(const Link& l, Kvr_Model& self, int first, int last, int code11Pause);

// Writes n words a page with code 11, each confirmed by the acknowledge pair.
int write_pages_older(const Link& l, Kvr_Model& self, const uint16_t* words, int n, int first, int last);
int write_pages_newer(const Link& l, Kvr_Model& self, const uint16_t* words, int n, int first, int last);
// Pages 0 to 7, 256 words each.
int write_all_pages_older(const Link& l, Kvr_Model& self, const uint16_t* words);
int write_all_pages_newer(const Link& l, Kvr_Model& self, const uint16_t* words);
// Pages first..last with the page and write enable checked through the encoder's
// internal words; page p takes words[p * n ...].
int write_pages_verified(const Link& l, Kvr_Model& self, const uint16_t* words, int n, int first, int last);

// An encoder-internal word: (0xD7, address, 8), (0x78, address, 8), (0, 0, 7), 2 at
// 0xFE2C.
int read_asic_word(const Link& l, int address, int32_t* value);
// Up to 3 tries of the write enable frame, checked by the three internal words.
int enable_write_verified(const Link& l);

// Reads n words a page from pages first..last into store(k, word), k from 0 up.
int read_pages(const Link& l, Kvr_Model& self, int n, int first, int last, int pagePause,
               const std::function<void(int, uint16_t)>& store);
// Whole pages, selected by three single writes.
int read_whole_pages(const Link& l, Kvr_Model& self, uint16_t* words, int first, int last, int selectPause,
                     int wordPause);

int read_ready_bit(const Link& l, Kvr_Model& self);
// Store, check Store_Answer, (holdMs), Wait_Encoder_Ready (30,000).
int store_pages_checked(const Link& l, Kvr_Model& self, int holdMs);

} // namespace encfw::tav
