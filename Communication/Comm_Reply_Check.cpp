#include "Communication/Comm_Reply_Check.h"

#include "Communication/Comm_Check_Codes.h"

#include <algorithm>
#include <cstring>

Reply_Verdict Comm_Check_Reply(const uint8_t* req, int req_len, const uint8_t* rep, int rep_len, uint8_t& exc_code,
                               bool owed)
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
        // 0x06 echoes address and value, 0x10 address and count. The echo is compared only
        // for a reply that pays an earlier try (the drive's documents compare none): a
        // copy of an earlier write's echo that comes while the next write of that station
        // and function waits is taken as its answer, the known limit (BASE_COMM's ledger).
        if (req_len < 6) return Reply_Verdict::Length;
        if (rep_len != 6) return Reply_Verdict::Length;
        if (owed && std::memcmp(rep + 2, req + 2, 4) != 0) return Reply_Verdict::Echo;
        return Reply_Verdict::Ok;
    default: return Reply_Verdict::Ok;
    }
}

bool Comm_Reply_Taken(const uint8_t* req, int req_len, const uint8_t* rep, int rep_len, bool earlier)
{
    // The exception form of its function (bit 7 set, or for the drives' own functions
    // with bit 7, clear) is its answer whatever follows: the request's check reads it.
    if (req_len >= 2 && rep_len >= 2 && rep[1] != req[1] && (rep[1] & 0x7F) == (req[1] & 0x7F) &&
        (req[0] == 255 || rep[0] == req[0]))
        return true;
    uint8_t code = 0;
    const Reply_Verdict v = Comm_Check_Reply(req, req_len, rep, rep_len, code, earlier);
    return v == Reply_Verdict::Ok || v == Reply_Verdict::Exception;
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

// The length of a plain RTU reply by its function (station, function and, for the reads,
// the byte count: b holds n of them): the exception form 5 bytes, the reads 5 + their
// byte count, the writes 8; 0 while a read's byte count has not come; -1 for a function
// whose reply's length its bytes do not give.
int Rtu_Reply_Size(const uint8_t* b, int n)
{
    const uint8_t fn = b[1];
    switch (fn) {
    case 0x06: case 0x10: case 0xF5: return 8;
    case 0x75: case 0x76: return 5;   // the exceptions of 0xF5 and 0xF6 (bit 7 clear)
    case 0x03: case 0x67: case 0xF0: case 0xF6: return n < 3 ? 0 : 5 + b[2];
    default:
        // Functions with bit 7 of their own (0xF0, 0xF5, 0xF6, 0xFE) are taken above or
        // start no frame; bit 7 of any other is its exception form.
        return (fn & 0x80) && fn != 0xFE ? 5 : -1;
    }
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

// ---- which request a reply can answer ----
uint32_t Comm_Key(uint8_t station, uint8_t function)
{
    // Bit 7 marks the exception form of most functions; the drives' own 0xF0, 0xF5 and
    // 0xF6 answer theirs with bit 7 clear: without it both forms share one key.
    return 0x10000u | uint32_t(station) << 8 | uint32_t(function & 0x7F);
}

bool Comm_Key_Answers(uint32_t asked, uint32_t answer)
{
    if (asked == 0 || answer == 0) return true;
    if ((asked & 0xFF) != (answer & 0xFF)) return false;
    const uint32_t station = asked >> 8 & 0xFF;
    return station == 0xFF || station == (answer >> 8 & 0xFF);
}

uint32_t Comm_Key_RTU(const uint8_t* b, int n)
{
    // The wrapping: 0xFE, its length byte (8 or 11), kind 0, the reply, two check bytes,
    // the frame as long as that byte gives. A plain frame of station 254 has its function
    // where the length byte would be, and no frame of it is that long.
    if (n >= 5 && b[0] == 0xFE && (b[1] == 8 || b[1] == 11) && b[2] == 0x00 && n == b[1] + 2)
        return Comm_Key(b[3], b[4]);
    return n >= 2 ? Comm_Key(b[0], b[1]) : 0;
}

uint32_t Comm_Key_ASCII(const uint8_t* b, int n)
{
    if (n < 5 || b[0] != ':') return 0;
    const int s1 = hex_nibble(b[1]), s0 = hex_nibble(b[2]), f1 = hex_nibble(b[3]), f0 = hex_nibble(b[4]);
    if (s1 < 0 || s0 < 0 || f1 < 0 || f0 < 0) return 0;
    return Comm_Key(uint8_t(s1 << 4 | s0), uint8_t(f1 << 4 | f0));
}

uint32_t Comm_Key_MBAP(const uint8_t* b, int n)
{
    return n >= 8 ? Comm_Key(b[6], b[7]) : 0;
}

uint32_t Comm_Key_RTU_TCP(const uint8_t* b, int n)
{
    // 0xFE, L (two bytes), the type byte, station, function, ..., two check bytes: a
    // frame of fewer than 8 bytes carries no station and function of its own.
    return n >= 8 && b[0] == 0xFE ? Comm_Key(b[4], b[5]) : 0;
}

// ---- where a reply ends ----

Reply_Cut Comm_Cut_MBAP(const uint8_t* b, int n)
{
    if (n < 6) return {0, false};
    const int len = b[4] << 8 | b[5];
    if (len > 1024) return {-1, false};
    if (n < 6 + len) return {0, false};
    return {6 + len, true, Comm_Key_MBAP(b, 6 + len)};
}

Reply_Cut Comm_Cut_RTU_TCP(const uint8_t* b, int n)
{
    if (n < 1) return {0, false};
    if (b[0] != 0xFE) return {-1, false};
    if (n < 3) return {0, false};
    const int L = b[1] << 8 | b[2];
    if (L < 3 || L - 3 > 1024) return {-1, false};
    if (n < L + 3) return {0, false};
    uint8_t c1 = 0, c2 = 0;
    Comm_HCT_Sum(b + 3, size_t(L - 2), c1, c2);
    return {L + 3, b[L + 1] == c1 && b[L + 2] == c2, Comm_Key_RTU_TCP(b, L + 3)};
}

Reply_Cut Comm_Cut_RTU(const uint8_t* b, int n)
{
    // Short of its length: the bytes still missing, as far as the head tells.
    const auto lacks = [n](int upto) { return Reply_Cut{0, false, 0, std::max(upto - n, 1)}; };
    if (n < 2) return lacks(2);
    const uint8_t fn = b[1];
    if (b[0] == 0xFE && (fn == 11 || fn == 8)) {
        // The threaded serial link's wrapping: 0xFE, L, kind 0, the reply, two check bytes.
        // Any other frame that starts with 0xFE is one of station 254.
        if (n < 3) return lacks(3);
        if (b[2] != 0x00) return {-1, false};
        if (n < fn + 2) return lacks(fn + 2);
        uint8_t c1 = 0, c2 = 0;
        Comm_HCT_Sum(b + 2, size_t(fn - 2), c1, c2);
        return {fn + 2, b[fn] == c1 && b[fn + 1] == c2, Comm_Key_RTU(b, fn + 2)};
    }
    const int size = Rtu_Reply_Size(b, n);
    if (size == 0) return lacks(3);
    if (size < 0) return {-1, false};
    if (n < size) return lacks(size);
    return {size, Comm_CRC16(b, size_t(size)) == 0, Comm_Key_RTU(b, size)};
}

Reply_Cut Comm_Cut_ASCII(const uint8_t* b, int n)
{
    if (n < 1) return {0, false, 0, 5};
    if (b[0] != ':') return {-1, false};
    static constexpr int kMost = 513;   // ':' and 255 hexadecimal pairs, CR LF
    for (int i = 1; i + 1 < n && i + 1 < kMost; ++i) {
        if (b[i] != '\r' || b[i + 1] != '\n') continue;
        uint8_t bytes[256];
        const int k = Comm_ASCII_Bytes(b, i + 2, bytes, int(sizeof bytes));
        return {i + 2, k >= 2 && Comm_LRC(bytes, size_t(k - 1)) == bytes[k - 1], Comm_Key_ASCII(b, i + 2)};
    }
    if (n >= kMost) return {-1, false};
    // Its length from its head: the RTU frame's, in pairs, with ':' and CR LF (no more
    // than the longest frame). A head that is no hexadecimal, or a frame past the length
    // its head gave, ends only at its CR LF.
    const auto lacks = [n](int upto) { return Reply_Cut{0, false, 0, std::max(std::min(upto, kMost) - n, 1)}; };
    const auto pair = [b](int at) {
        const int hi = hex_nibble(b[at]), lo = hex_nibble(b[at + 1]);
        return hi < 0 || lo < 0 ? -1 : hi << 4 | lo;
    };
    if (n < 5) return lacks(5);
    const int st = pair(1), fn = pair(3);
    if (st < 0 || fn < 0) return lacks(n + 1);
    uint8_t rtu[3] = {uint8_t(st), uint8_t(fn), 0};
    int size = Rtu_Reply_Size(rtu, 2);
    if (size == 0) {
        if (n < 7) return lacks(7);
        const int count = pair(5);
        if (count < 0) return lacks(n + 1);
        rtu[2] = uint8_t(count);
        size = Rtu_Reply_Size(rtu, 3);
    }
    return lacks(size > 0 ? 2 * size + 1 : n + 1);
}

// ---- a frame head that reaches past what came ----
void Comm_Byte_Times::Came(int held, uint32_t tick)
{
    if (held < Held()) Clear();
    if (held <= Held()) return;
    end_ = base_ + uint64_t(held);
    if (count_ > 0 && at(count_ - 1).tick == tick) {
        at(count_ - 1).end = end_;
        return;
    }
    if (count_ == kReads) --count_;   // the newest two become one, of the later's time
    at(count_++) = {end_, tick};
}

void Comm_Byte_Times::Cut(int n)
{
    if (n <= 0) return;
    base_ = std::min(end_, base_ + uint64_t(n));
    while (count_ > 0 && at(0).end <= base_) {
        first_ = (first_ + 1) % kReads;
        --count_;
    }
}

uint32_t Comm_Byte_Times::At(int offset) const
{
    const uint64_t pos = base_ + uint64_t(std::max(offset, 0));
    for (int i = 0; i < count_; ++i)
        if (pos < at(i).end) return at(i).tick;
    return count_ ? at(count_ - 1).tick : 0;
}

bool Comm_Head_Given_Up(const Comm_Byte_Times& t, int offset, int size, uint32_t now, uint32_t us_per_byte,
                        uint32_t gap_ms)
{
    const uint64_t line_ms = (uint64_t(std::max(size, 0)) * us_per_byte + 999) / 1000;
    // The clock's count wraps: the difference is taken in its own width.
    return uint64_t(uint32_t(now - t.At(offset))) > line_ms + gap_ms;
}

uint32_t Comm_Serial_Byte_Us(int baud, int data_bits, char parity, int stop_bits)
{
    if (baud <= 0) return 0;
    const int bits = 1 + data_bits + (parity == 'N' ? 0 : 1) + stop_bits;
    return uint32_t((uint64_t(bits) * 1000000u + uint64_t(baud) - 1) / uint64_t(baud));
}
