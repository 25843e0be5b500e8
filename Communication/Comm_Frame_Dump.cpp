#include "Communication/Comm_Frame_Dump.h"

#include "Communication/Comm_Settings.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint16_t kAxisFree = 0x1FFF;     // the axis sits in the top three bits
constexpr uint16_t kPassword = 0x05BE;     // P5.095 (two registers), then P5.096
constexpr uint16_t kCommandReg = 0x0210;   // P2.008
constexpr uint16_t kKeepReg = 0x1F54;      // H1.042: every value written there is the keep code

bool is_code(uint32_t v)
{
    return Comm_Settings::Is_Protection_Code(v) || Comm_Settings::Is_Table_Code(v) || Comm_Settings::Is_Switch_Code(v) ||
           Comm_Settings::Is_Soft_Input_Code(v) || Comm_Settings::Is_Encoder_Access_Code(v) ||
           Comm_Settings::Is_Eeprom_Code(v);
}
// The encoder window's second operand H2.019 carries the barcode area's unlock word.
constexpr uint16_t kEncoderOperandReg = 0x1E26;
bool is_secret_at(uint16_t r, uint32_t v)
{
    return (r == kCommandReg && is_code(v)) || (r == kEncoderOperandReg && Comm_Settings::Is_Encoder_Unlock_Word(v));
}

// Marks the secret words of the register writes in a frame that starts with the station
// byte and holds n bytes (with its CRC-16 at the end when `check`).
bool mask_rtu(const uint8_t* f, size_t n, std::vector<bool>& m, size_t base, bool check = true)
{
    if (n < 6) return false;
    bool any = false;
    auto hide = [&](size_t pos) {
        if (pos + 1 < n) {
            m[base + pos] = m[base + pos + 1] = true;
            any = true;
        }
    };
    const uint8_t fc = f[1];
    if (fc == 0x06) {
        uint16_t reg = uint16_t(f[2] << 8 | f[3]);
        uint16_t val = uint16_t(f[4] << 8 | f[5]);
        uint16_t r = reg & kAxisFree;
        if (Comm_Is_Password_Reg(reg) || r == kKeepReg || r == kKeepReg + 1 || is_secret_at(r, val))
            hide(4);
    } else if (fc == 0x10 && n >= 9) {
        uint16_t start = uint16_t(f[2] << 8 | f[3]);
        uint16_t count = uint16_t(f[4] << 8 | f[5]);
        if (f[6] != uint8_t(count * 2)) return false;   // a reply, not a request
        size_t words = std::min<size_t>(count, (n - 7) / 2);
        for (size_t j = 0; j < words; ++j) {
            uint16_t reg = uint16_t(start + j);
            uint16_t r = reg & kAxisFree;
            size_t pos = 7 + 2 * j;
            if (Comm_Is_Password_Reg(reg) || r == kKeepReg || r == kKeepReg + 1) hide(pos);
            if (r == kCommandReg || r == kEncoderOperandReg) {
                uint32_t lo = uint32_t(f[pos] << 8 | f[pos + 1]);
                uint32_t hi = 0;
                bool has_hi = j + 1 < words;
                if (has_hi) hi = uint32_t(f[pos + 2] << 8 | f[pos + 3]);
                if (is_secret_at(r, lo | (hi << 16))) {
                    hide(pos);
                    if (has_hi) hide(pos + 2);
                }
            }
        }
    }
    if (any && check) {   // the check code would reveal the hidden value
        m[base + n - 1] = m[base + n - 2] = true;
    }
    return any;
}

// A reply wrapped in a link frame: the RTU frame of `inner` bytes at `at` (kind 0 only),
// then the frame's own check bytes up to its end `end`, which reveal the value too.
void mask_wrapped(const uint8_t* f, size_t n, std::vector<bool>& m, size_t at, size_t inner, size_t end)
{
    if (at >= n) return;
    inner = std::min(inner, n - at);
    if (mask_rtu(f + at, inner, m, at))
        for (size_t k = at + inner; k < std::min(n, end); ++k) m[k] = true;
}

int hex_digit(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
} // namespace

bool Comm_Is_Password_Reg(uint16_t reg)
{
    uint16_t r = reg & kAxisFree;
    return r >= kPassword && r < kPassword + 4;
}

std::vector<bool> Comm_Secret_Mask(const uint8_t* f, size_t n, Comm_Frame_Layout layout)
{
    std::vector<bool> m(n, false);
    if (!f || n == 0) return m;
    switch (layout) {
    case Comm_Frame_Layout::RTU: mask_rtu(f, n, m, 0); return m;
    case Comm_Frame_Layout::PDU: mask_rtu(f, n, m, 0, false); return m;
    case Comm_Frame_Layout::MBAP:
        if (n > 6) {
            const size_t len = size_t(f[4] << 8 | f[5]);
            mask_rtu(f + 6, std::min(len, n - 6), m, 6, false);
        }
        return m;
    case Comm_Frame_Layout::HCT:
        if (n >= 5 && f[0] == 0xFE && f[2] == 0 && f[1] >= 3) mask_wrapped(f, n, m, 3, f[1] - 3u, f[1] + 2u);
        return m;
    case Comm_Frame_Layout::Stream:
        if (n >= 6 && f[0] == 0xFE && f[2] == 0 && f[1] >= 6)
            mask_wrapped(f, n, m, 4, std::min<size_t>(f[3], f[1] - 6u), f[1] + 2u);
        return m;
    case Comm_Frame_Layout::TCP_Stream:
        if (n >= 6 && f[0] == 0xFE && f[3] == 0) {
            const size_t L = size_t(f[1] << 8 | f[2]);
            if (L >= 3) mask_wrapped(f, n, m, 4, L - 3, L + 3);
        }
        return m;
    case Comm_Frame_Layout::ASCII: break;
    }
    // ASCII: decode the pairs after ':' (and the LRC behind them), mask in byte terms.
    size_t start = 0;
    while (start < n && f[start] != ':') ++start;
    if (start >= n) return m;
    std::vector<uint8_t> bytes;
    size_t p = start + 1;
    while (p + 1 < n) {
        int a = hex_digit(f[p]), b = hex_digit(f[p + 1]);
        if (a < 0 || b < 0) break;
        bytes.push_back(uint8_t(a << 4 | b));
        p += 2;
    }
    std::vector<bool> bm(bytes.size(), false);
    if (bytes.size() >= 2) {
        // The LRC is the last byte; treat it like a two-byte check code over the frame.
        std::vector<uint8_t> rtu(bytes);
        rtu.push_back(0);   // room for a second check byte
        std::vector<bool> rm(rtu.size(), false);
        if (mask_rtu(rtu.data(), rtu.size(), rm, 0))
            for (size_t k = 0; k < bytes.size(); ++k) bm[k] = rm[k];
    }
    for (size_t k = 0; k < bm.size(); ++k)
        if (bm[k]) m[start + 1 + 2 * k] = m[start + 2 + 2 * k] = true;
    return m;
}

std::string Comm_Dump_Hex(const uint8_t* f, size_t n, bool ascii_frame)
{
    return Comm_Dump_Hex(f, n, ascii_frame ? Comm_Frame_Layout::ASCII : Comm_Frame_Layout::RTU);
}

std::string Comm_Dump_Hex(const uint8_t* f, size_t n, Comm_Frame_Layout layout)
{
    std::vector<bool> m = Comm_Secret_Mask(f, n, layout);
    std::string out;
    out.reserve(n * 3);
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        if (m[i]) {
            out += "** ";
        } else {
            std::snprintf(b, sizeof b, "%02X ", f[i]);
            out += b;
        }
    }
    return out;
}

std::string Comm_Dump_Text(const uint8_t* f, size_t n)
{
    std::vector<bool> m = Comm_Secret_Mask(f, n, Comm_Frame_Layout::ASCII);
    std::string out;
    out.reserve(n + 8);
    for (size_t i = 0; i < n; ++i) {
        if (m[i]) out += '*';
        else if (f[i] == '\r') out += "\\CR";
        else if (f[i] == '\n') out += "\\LF";
        else out += char(f[i]);
    }
    return out;
}
