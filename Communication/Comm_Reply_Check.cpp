#include "Communication/Comm_Reply_Check.h"

#include <cstring>

Reply_Verdict Comm_Check_Reply(const uint8_t* req, int req_len, const uint8_t* rep, int rep_len, uint8_t& exc_code)
{
    exc_code = 0;
    if (req_len < 2 || rep_len < 2) return Reply_Verdict::Length;
    const uint8_t fn = req[1];
    // Station 255 reaches a drive whose station is not known yet: it answers with its own.
    if (req[0] != 255 && rep[0] != req[0]) return Reply_Verdict::Station;
    // A function with bit 7 set (0xFE, the block transfers) has no exception form of its own.
    if (!(fn & 0x80) && rep[1] == uint8_t(fn | 0x80)) {
        if (rep_len != 3) return Reply_Verdict::Length;
        exc_code = rep[2];
        return Reply_Verdict::Exception;
    }
    if (rep[1] != fn) return Reply_Verdict::Function;
    switch (fn) {
    case 0x03:
    case 0xFE: {
        if (req_len < 6) return Reply_Verdict::Length;
        const int words = (req[4] << 8) | req[5];
        if (rep_len < 3) return Reply_Verdict::Length;
        if (rep[2] != uint8_t(2 * words) || 2 * words > 250) return Reply_Verdict::Byte_Count;
        if (rep_len != 3 + 2 * words) return Reply_Verdict::Length;
        return Reply_Verdict::Ok;
    }
    case 0x06:
    case 0x10:
        // 0x06 echoes address and value, 0x10 address and count.
        if (req_len < 6) return Reply_Verdict::Length;
        if (rep_len != 6) return Reply_Verdict::Length;
        if (std::memcmp(rep + 2, req + 2, 4) != 0) return Reply_Verdict::Echo;
        return Reply_Verdict::Ok;
    default: return Reply_Verdict::Ok;
    }
}

int Comm_Reply_Step(Reply_Verdict v)
{
    switch (v) {
    case Reply_Verdict::Ok: return 0;
    case Reply_Verdict::Exception: return 208;
    case Reply_Verdict::Station: return 210;
    case Reply_Verdict::Function: return 209;
    case Reply_Verdict::Byte_Count: return 207;
    case Reply_Verdict::Length: return 206;
    case Reply_Verdict::Echo: return 213;
    }
    return 206;
}

namespace {
int hex_nibble(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
} // namespace

int Comm_ASCII_Bytes(const uint8_t* text, int n, uint8_t* out, int cap)
{
    if (n < 5 || text[0] != ':' || text[n - 2] != '\r' || text[n - 1] != '\n') return -1;
    const int digits = n - 3;
    if (digits % 2 != 0 || digits / 2 > cap) return -1;
    for (int i = 0; i < digits / 2; ++i) {
        const int a = hex_nibble(text[1 + 2 * i]), b = hex_nibble(text[2 + 2 * i]);
        if (a < 0 || b < 0) return -1;
        out[i] = uint8_t(a << 4 | b);
    }
    return digits / 2;
}
