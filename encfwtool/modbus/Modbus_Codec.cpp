#include "modbus/Modbus_Codec.h"

#include "Communication/Comm_Check_Codes.h"

#include <algorithm>
#include <cstring>

namespace mbcodec {

namespace {
const char kHex[] = "0123456789ABCDEF";

uint8_t lrc_of_text(const uint8_t* text, int pairs, bool& ok)
{
    uint8_t sum = 0;
    ok = true;
    for (int i = 0; i < pairs; ++i) {
        const int h = Hex_Value(text[2 * i]), l = Hex_Value(text[2 * i + 1]);
        if (h < 0 || l < 0) {
            ok = false;
            return 0;
        }
        sum = uint8_t(sum + (h << 4 | l));
    }
    return uint8_t(-sum);
}

int round4(int n) { return (n + 3) / 4 * 4; }
} // namespace

void Put_Hex8(uint8_t* out, uint8_t v)
{
    out[0] = uint8_t(kHex[v >> 4]);
    out[1] = uint8_t(kHex[v & 15]);
}

void Put_Hex16(uint8_t* out, uint16_t v)
{
    Put_Hex8(out, uint8_t(v >> 8));
    Put_Hex8(out + 2, uint8_t(v));
}

int Hex_Value(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Decode_Hex(const uint8_t* text, int n, uint8_t* out)
{
    for (int i = 0; i < n; ++i) {
        const int h = Hex_Value(text[2 * i]), l = Hex_Value(text[2 * i + 1]);
        if (h < 0 || l < 0) return false;
        out[i] = uint8_t(h << 4 | l);
    }
    return true;
}

int Build_Six(bool ascii, uint8_t station, uint8_t function, uint16_t address, uint16_t value, uint8_t* out)
{
    if (ascii) {
        out[0] = ':';
        Put_Hex8(out + 1, station);
        Put_Hex8(out + 3, function);
        Put_Hex16(out + 5, address);
        Put_Hex16(out + 9, value);
        return 13;
    }
    out[0] = station;
    out[1] = function;
    out[2] = uint8_t(address >> 8);
    out[3] = uint8_t(address);
    out[4] = uint8_t(value >> 8);
    out[5] = uint8_t(value);
    return 6;
}

int Frame_Request(bool ascii, const uint8_t* req, int len, uint8_t* out)
{
    if (!req || len < 1 || len > kMaxRequest) return 0;
    std::memcpy(out, req, size_t(len));
    if (ascii) {
        if (req[0] != ':' || (len - 1) % 2) return 0;
        bool ok = false;
        const uint8_t lrc = lrc_of_text(req + 1, (len - 1) / 2, ok);
        if (!ok) return 0;
        Put_Hex8(out + len, lrc);
        out[len + 2] = '\r';
        out[len + 3] = '\n';
        return len + 4;
    }
    const uint16_t c = Comm_CRC16(req, size_t(len));
    out[len] = uint8_t(c);
    out[len + 1] = uint8_t(c >> 8);
    return len + 2;
}

int Rtu_Or_Ascii_Len(bool ascii, int expected) { return expected + (ascii ? 4 : 2); }
int Hct_Wrapped_Len(bool ascii, int expected) { return Rtu_Or_Ascii_Len(ascii, expected) + 5; }
int Hctl_Wrapped_Len(bool ascii, int expected) { return round4(Rtu_Or_Ascii_Len(ascii, expected)) + 8; }

int Check_Ascii(const uint8_t* f, int n)
{
    // ":", at least one byte as hex, the LRC, CR LF; the text between holds whole pairs.
    if (n < 7 || f[n - 2] != '\r' || f[n - 1] != '\n' || (n - 5) % 2 != 0) return -1;
    bool ok = false;
    const uint8_t lrc = lrc_of_text(f + 1, (n - 5) / 2, ok);
    if (!ok) return -1;
    uint8_t got = 0;
    if (!Decode_Hex(f + n - 4, 1, &got) || got != lrc) return -1;
    return n - 4;
}

int Check_Rtu(const uint8_t* f, int n)
{
    if (n < 3) return -1;
    const uint16_t c = Comm_CRC16(f, size_t(n - 2));
    if (f[n - 2] != uint8_t(c) || f[n - 1] != uint8_t(c >> 8)) return -1;
    return n - 2;
}

bool Unwrap_Hct(const uint8_t* f, int n, int& off, int& len)
{
    if (n < 6 || f[0] != 0xFE || f[2] != 0x00 || f[1] + 2 != n) return false;
    uint8_t x = 0, s = 0;
    Comm_HCT_Sum(f + 3, size_t(n - 5), x, s);
    if (f[n - 2] != x || f[n - 1] != s) return false;
    off = 3;
    len = n - 5;
    return true;
}

bool Unwrap_Hctl(const uint8_t* f, int n, bool ascii, int& off, int& len)
{
    if (n < 9 || f[0] != 0xFE || f[2] != 0x00 || f[1] + 2 != n) return false;
    const uint32_t c = Comm_CRC32(f, size_t(n - 4));
    for (int i = 0; i < 4; ++i)
        if (f[n - 4 + i] != uint8_t(c >> (8 * i))) return false;
    const int inner = f[3];
    if (inner > n - 8 || inner < (ascii ? 5 : 2)) return false;
    off = 4;
    len = inner;
    return true;
}

int Tav_Reply(bool ascii, bool hct, int expected, const uint8_t* f, int n, uint8_t* out)
{
    int off = 0, len = n;
    if (hct && !Unwrap_Hct(f, n, off, len)) return -1;
    const uint8_t* r = f + off;
    if (ascii) {
        const int body = Check_Ascii(r, len);
        if (body < 0) return -1;
        std::memcpy(out, r, size_t(body));
        return body;
    }
    // The Modbus reply fills the frame: the CRC-16 sits behind its `expected` bytes.
    if (len != expected + 2 || expected < 3 || Check_Rtu(r, len) < 0) return -1;
    const int count = std::min<int>(r[2], expected - 3);
    std::memcpy(out, r + 3, size_t(count));
    return count;
}

int Vel_Reply(bool ascii, bool hctl, const uint8_t* f, int n, uint8_t* out)
{
    int off = 0, len = n;
    if (hctl && !Unwrap_Hctl(f, n, ascii, off, len)) return -1;
    const uint8_t* r = f + off;
    const int body = ascii ? Check_Ascii(r, len) : Check_Rtu(r, len);
    if (body < 0) return -1;
    std::memcpy(out, r, size_t(body));
    return body;
}

int Receive_Frame_Output(int length)
{
    switch (length) {
    case 168: return 164;
    case 136: return 132;
    case 69: return 64;
    default: return 0;
    }
}

namespace {
bool frame_head(int length, const uint8_t* f, int n)
{
    uint8_t kind = 0;
    switch (length) {
    case 168: kind = 0x0E; break;
    case 136: kind = 0x0C; break;
    case 69: kind = 0x0A; break;
    default: return false;
    }
    return n == length && f[0] == 0xFE && f[1] == uint8_t(length - 2) && f[2] == kind;
}
} // namespace

bool Tav_Receive_Frame(int length, const uint8_t* f, int n, uint8_t* out)
{
    if (!frame_head(length, f, n)) return false;
    uint8_t x = 0, s = 0;
    if (length == 69) {
        Comm_HCT_Sum(f + 2, 65, x, s);   // bytes 2 to 66
        if (f[67] != x || f[68] != s) return false;
        std::memcpy(out, f + 3, 64);
        return true;
    }
    // Two zero bytes close the checked run, then S before X.
    Comm_HCT_Sum(f + 2, size_t(length - 4), x, s);
    if (f[length - 4] != 0 || f[length - 3] != 0 || f[length - 2] != s || f[length - 1] != x) return false;
    std::memcpy(out, f + 4, size_t(length - 4));
    return true;
}

bool Vel_Receive_Frame(int length, const uint8_t* f, int n, uint8_t* out)
{
    if (length == 69 || !frame_head(length, f, n)) return false;
    const uint32_t c = Comm_CRC32(f, size_t(length - 4));
    for (int i = 0; i < 4; ++i)
        if (f[length - 4 + i] != uint8_t(c >> (8 * i))) return false;
    std::memcpy(out, f + 4, size_t(length - 4));
    return true;
}

} // namespace mbcodec
