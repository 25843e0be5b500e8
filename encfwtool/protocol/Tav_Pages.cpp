#include "protocol/Tav_Pages.h"

#include "protocol/Spin_Wait.h"

namespace encfw::tav {

namespace {
constexpr int kWriteAttempts = 70;
constexpr int kAsicEnable = 0x08B4, kAsicPage = 0x08B8, kAsic55 = 0x08F4, kAsicAA = 0x08F6;

int enable_frame(const Link& l) { return l.frame(0x65, l.code(Code_Role::Memory_Write_Key), 8); }

// Words 0 and 1 of page 0 read back through the object's Read_Pages: a word 1 still
// blank means the page did not take the write.
int page0_read_back(Kvr_Model& self)
{
    uint16_t scratch[10] = {};
    if (!self.Read_Pages(scratch, 2, 0, 0)) return 0;
    return scratch[1] == 0xFFFF ? 0 : 1;
}
} // namespace

bool page_range_ok(int first, int last) { return first > last || (first >= 0 && last <= 255); }

int read_page_range(const Link& l, Kvr_Model& self, int first, int last, uint16_t* words)
{
    if (!page_range_ok(first, last) || (!words && first <= last)) return 0;
    int n = 0;
    for (int p = first; p <= last; ++p) {
        if (!self.Write_Tunnel_Block(T_DATA, 0x46, p, 8)) return 0;
        for (int k = 0; k < kPageWords; ++k) {
            bool done = false;
            for (int t = 0; t < 3 && !done; ++t) {
                int32_t r[4] = {};
                if (!self.Write_Tunnel_Block(T_DATA, k, 0, 12)) {
                    pause(4);
                    continue;
                }
                if (!self.Wait_Tunnel_Idle() || !l.rd(T_RESULT, 4, r)) {
                    pause(1);
                    continue;
                }
                words[n++] = word12(r);
                done = true;
            }
            if (!done) return 0;
        }
    }
    return 1;
}

int read_pages_retry(const Link& l, Kvr_Model& self, int first, int last, uint16_t* words)
{
    if (!page_range_ok(first, last) || (!words && first <= last)) return 0;
    int n = 0;
    for (int p = first; p <= last; ++p) {
        if (!self.Write_Tunnel_Block(T_DATA, 0x46, p, 8)) return 0;
        pause(1);
        for (int j = 0; j < kPageWords; ++j) {
            bool done = false;
            for (int t = 0; t < 3 && !done; ++t) {
                if (!self.Write_Tunnel_Block(T_DATA, j, 0, 12)) {
                    pause(5);
                    continue;
                }
                pause(1);
                if (!self.Wait_Tunnel_Idle()) {
                    pause(1);
                    continue;
                }
                pause(1);
                int32_t r[4] = {};
                if (!l.rd(T_RESULT, 4, r)) {
                    pause(1);
                    continue;
                }
                words[n++] = word12(r);
                done = true;
            }
            if (!done) return 0;
        }
    }
    return 1;
}

int blank_pages(const Link& l, Kvr_Model& self, int first, int last, int code11Pause)
{
    if (!l.has(Code_Role::Memory_Write_Key) || !page_range_ok(first, last)) return 0;
    for (int p = first; p <= last; ++p) {
        if (!l.frame(0x46, p, 8)) return 0;
        pause(10);
        if (!self.Wait_Tunnel_Idle()) return 0;
        bool blanked = false;
        for (int t = 0; t < 20 && !blanked; ++t) {
            bool failed = !self.Enable_Memory_Write();
            if (!failed) failed = !l.wr(T_DATA, 0);
            pause(2);
            if (!failed) failed = !l.wr(T_INDEX, 0xFFFF);
            pause(2);
            if (!failed) failed = !l.wr(T_COMMAND, 11);
            pause(code11Pause);
            blanked = !failed;
        }
        if (!blanked) return 0;
        pause(40);
    }
    return 1;
}

int write_pages_older(const Link& l, Kvr_Model& self, const uint16_t* words, int n, int first, int last)
{
    if (!l.has(Code_Role::Memory_Write_Key) || !page_range_ok(first, last)) return 0;
    if (!words && n > 0 && first <= last) return 0;
    int i = 0;
    for (int p = first; p <= last; ++p, ++i) {
        if (!l.frame(0x46, p, 8)) return 0;
        pause(4);
        if (!self.Wait_Tunnel_Idle()) return 0;
        pause(1);
        enable_frame(l);   // not tested
        pause(3);
        for (int j = 0; j < n; ++j) {
            bool confirmed = false;
            for (int a = 0; a < kWriteAttempts && !confirmed; ++a) {
                if (!l.frame(j, words[i * n + j], 11)) {
                    pause(1);
                    continue;
                }
                pause(j == 255 ? 35 : 4);
                if (l.ack_clear()) {
                    confirmed = true;
                    break;
                }
                pause(2);
                if (a >= 20) {
                    enable_frame(l);   // not tested
                    pause(4);
                }
            }
            if (!confirmed) return 0;
        }
    }
    return 1;
}

int write_pages_newer(const Link& l, Kvr_Model& self, const uint16_t* words, int n, int first, int last)
{
    if (!l.has(Code_Role::Memory_Write_Key) || !page_range_ok(first, last)) return 0;
    if (!words && n > 0 && first <= last) return 0;
    int i = 0;
    for (int p = first; p <= last; ++p, ++i) {
        if (!l.frame(0x46, p, 8)) return 0;
        pause(10);
        if (!self.Wait_Tunnel_Idle()) return 0;
        pause(3);
        if (!self.Enable_Memory_Write()) return 0;
        int d = 6;
        for (int j = 0; j < n; ++j) {
            bool confirmed = false;
            for (int a = 0; a < kWriteAttempts && !confirmed; ++a) {
                if (!l.frame(j, words[i * n + j], 11)) {
                    if (!self.Enable_Memory_Write()) return 0;
                    continue;
                }
                pause(j == 255 ? 50 : d);
                if (l.ack_clear()) {
                    confirmed = true;
                    break;
                }
                pause(5);
                if (a >= 10 && !self.Enable_Memory_Write()) return 0;
                ++d;
            }
            if (!confirmed) return 0;
        }
        if (p == 0 && !page0_read_back(self)) return 0;
    }
    return 1;
}

int write_all_pages_older(const Link& l, Kvr_Model& self, const uint16_t* words)
{
    if (!words || !l.has(Code_Role::Memory_Write_Key)) return 0;
    for (int p = 0; p < 8; ++p) {
        if (!l.frame(0x46, p, 8)) return 0;
        pause(6);
        if (!self.Wait_Tunnel_Idle()) return 0;
        pause(1);
        enable_frame(l);   // not tested
        pause(5);
        for (int j = 0; j < kPageWords; ++j) {
            bool confirmed = false;
            for (int a = 0; a < kWriteAttempts && !confirmed; ++a) {
                if (!l.frame(j, words[p * kPageWords + j], 11)) continue;
                if (j == 255) pause(30);
                else encfw::spin_wait(3'000'000);
                confirmed = l.ack_clear() == 1;
                if (!confirmed) pause(7);
            }
            if (!confirmed) return 0;
        }
    }
    return 1;
}

int write_all_pages_newer(const Link& l, Kvr_Model& self, const uint16_t* words)
{
    if (!words || !l.has(Code_Role::Memory_Write_Key)) return 0;
    for (int p = 0; p < 8; ++p) {
        if (!l.frame(0x46, p, 8)) return 0;
        pause(10);
        if (!self.Wait_Tunnel_Idle()) return 0;
        pause(1);
        if (!self.Enable_Memory_Write()) return 0;
        int d = 6;
        for (int j = 0; j < kPageWords; ++j) {
            bool confirmed = false;
            for (int a = 0; a < kWriteAttempts && !confirmed; ++a) {
                if (!l.frame(j, words[p * kPageWords + j], 11)) continue;
                pause(j == 255 ? 45 : d);
                if (l.ack_clear()) {
                    confirmed = true;
                    break;
                }
                pause(5);
                if (a >= 10 && !self.Enable_Memory_Write()) return 0;
                ++d;
            }
            if (!confirmed) return 0;
        }
    }
    return 1;
}

int read_asic_word(const Link& l, int address, int32_t* value)
{
    if (!l.frame(0xD7, address, 8)) return 0;
    pause(4);
    if (!l.frame(0x78, address, 8)) return 0;
    pause(4);
    if (!l.frame(0, 0, 7)) return 0;
    pause(5);
    int32_t w[2] = {};
    if (!l.rd(T_RESULT, 2, w)) return 0;
    if (value) *value = w[0];
    return 1;
}

int enable_write_verified(const Link& l)
{
    if (!l.has(Code_Role::Memory_Write_Key)) return 0;
    for (int t = 0; t < 3; ++t) {
        enable_frame(l);   // not tested
        pause(5);
        int32_t en = 0, x55 = 0, xaa = 0;
        if (!read_asic_word(l, kAsicEnable, &en) || !read_asic_word(l, kAsic55, &x55) ||
            !read_asic_word(l, kAsicAA, &xaa))
            return 0;
        if (en && x55 && xaa) return 1;
    }
    return 0;
}

int write_pages_verified(const Link& l, Kvr_Model& self, const uint16_t* words, int n, int first, int last)
{
    if (!l.has(Code_Role::Memory_Write_Key) || !page_range_ok(first, last)) return 0;
    if (!words && n > 0 && first <= last) return 0;
    for (int p = first; p <= last; ++p) {
        if (!l.frame(0x46, p, 8)) return 0;
        pause(10);
        if (!self.Wait_Tunnel_Idle()) return 0;
        pause(3);
        int32_t page = -1;
        if (!read_asic_word(l, kAsicPage, &page) || page != p) return 0;
        if (!enable_write_verified(l)) return 0;
        int d = 6;
        for (int j = 0; j < n; ++j) {
            // The words of page p sit at p * n, whatever the first page.
            const uint16_t value = words[p * n + j];
            bool confirmed = false;
            for (int a = 0; a < kWriteAttempts && !confirmed; ++a) {
                if (!l.frame(j, value, 11)) {
                    if (!enable_write_verified(l)) return 0;
                    continue;
                }
                pause(j == 255 ? 50 : d);
                if (l.ack_clear()) {
                    confirmed = true;
                    break;
                }
                pause(5);
                ++d;
                if (a >= 10 && !enable_write_verified(l)) return 0;
            }
            if (!confirmed) return 0;
        }
        if (p == 0 && !page0_read_back(self)) return 0;
    }
    return 1;
}

int read_pages(const Link& l, Kvr_Model& self, int n, int first, int last, int pagePause,
               const std::function<void(int, uint16_t)>& store)
{
    if (!page_range_ok(first, last)) return 0;
    int k = 0;
    for (int p = first; p <= last; ++p) {
        if (!l.frame(0x46, p, 8)) return 0;
        pause(pagePause);
        if (!self.Wait_Tunnel_Idle()) return 0;
        for (int j = 0; j < n; ++j) {
            if (!l.frame(j, 0, 12)) return 0;
            pause(4);
            if (!self.Wait_Tunnel_Idle()) return 0;
            int32_t r[4] = {};
            if (!l.rd(T_RESULT, 4, r)) return 0;
            store(k++, word12(r));
        }
    }
    return 1;
}

int read_whole_pages(const Link& l, Kvr_Model& self, uint16_t* words, int first, int last, int selectPause,
                     int wordPause)
{
    if (!page_range_ok(first, last) || (!words && first <= last)) return 0;
    int k = 0;
    for (int p = first; p <= last; ++p) {
        if (!l.wr(T_DATA, 0x46)) return 0;
        pause(5);
        if (!l.wr(T_INDEX, p)) return 0;
        pause(5);
        if (!l.wr(T_COMMAND, 8)) return 0;
        pause(selectPause);
        if (!self.Wait_Tunnel_Idle()) return 0;
        for (int j = 0; j < kPageWords; ++j) {
            if (!l.frame(j, 0, 12)) return 0;
            pause(wordPause);
            if (!self.Wait_Tunnel_Idle()) return 0;
            int32_t r[4] = {};
            if (!l.rd(T_RESULT, 4, r)) return 0;
            words[k++] = word12(r);
        }
    }
    return 1;
}

int read_ready_bit(const Link& l, Kvr_Model& self)
{
    if (!l.wr(T_COMMAND, 3)) return 0;
    pause(8);
    if (!self.Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT_HI, 2, w)) return 0;
    return w[0] & 1;
}

int store_pages_checked(const Link& l, Kvr_Model& self, int holdMs)
{
    if (!l.has(Code_Role::Store_Key) || !l.has(Code_Role::Store_Answer)) return 0;
    if (!l.request(0x91, l.code(Code_Role::Store_Key), 8)) return 0;
    pause(10);
    int32_t w[2] = {};
    if (!l.rd(T_RESULT, 2, w) || w[0] != l.code(Code_Role::Store_Answer)) return 0;
    pause(holdMs);
    return self.Wait_Encoder_Ready(30000);
}

} // namespace encfw::tav
