// The drive's wrapped replies of the older generation and the fixed-length frames both
// generations send unasked.
#include "tests/sim/Sim_Drive.h"

#include "Communication/Comm_Check_Codes.h"

namespace sim {

// The two check bytes cover the wrapped reply alone, not the three bytes put before it. Byte 1
// counts the frame without its last two bytes: an 8-byte reply gives 11 in a frame of 13. A bad
// check alters X only, so S still matches.
std::vector<uint8_t> Sim_Drive::hct_reply_frame(const std::vector<uint8_t>& rtu_reply, bool good_check)
{
    std::vector<uint8_t> f(rtu_reply.size() + 3);
    f[0] = 0xFE;
    f[1] = uint8_t(rtu_reply.size() + 3);
    f[2] = 0x00;
    std::copy(rtu_reply.begin(), rtu_reply.end(), f.begin() + 3);
    uint8_t x = 0, s = 0;
    Comm_HCT_Sum(rtu_reply.data(), rtu_reply.size(), x, s);
    f.push_back(good_check ? x : uint8_t(x ^ 0x5A));
    f.push_back(s);
    return f;
}

// Makes a frame of exactly `length` bytes, or an empty vector for a length the chosen generation
// does not have. The payload is cut or zero-filled to the body size: 168 is 3 + 1 + 160 + 4, and
// 69 is 3 + 64 + 2.
std::vector<uint8_t> Sim_Drive::receive_frame(bool newer, int length, const std::vector<uint8_t>& payload,
                                              bool good_check)
{
    uint8_t kind = 0;
    size_t body = 0;
    switch (length) {
    case 168: kind = 0x0E; body = 160; break;
    case 136: kind = 0x0C; body = 128; break;
    case 69: kind = 0x0A; body = 64; break;
    default: return {};
    }
    std::vector<uint8_t> f{0xFE, uint8_t(length - 2), kind};
    if (newer) {
        if (length == 69) return {};
        f.push_back(0x00);   // not examined
        std::vector<uint8_t> p = payload;
        p.resize(body, 0);
        f.insert(f.end(), p.begin(), p.end());
        // The CRC runs from the 0xFE on and goes out low byte first.
        uint32_t c = Comm_CRC32(f.data(), f.size());
        if (!good_check) c ^= 0x00000100;
        for (int i = 0; i < 4; ++i) f.push_back(uint8_t(c >> (8 * i)));
        return f;
    }
    uint8_t x = 0, s = 0;
    if (length == 69) {
        std::vector<uint8_t> p = payload;
        p.resize(body, 0);
        f.insert(f.end(), p.begin(), p.end());
        // The sum starts at the kind byte, leaving out 0xFE and the length.
        Comm_HCT_Sum(f.data() + 2, f.size() - 2, x, s);
        f.push_back(good_check ? x : uint8_t(x ^ 0x21));
        f.push_back(s);
        return f;
    }
    // Byte 3, the payload, two zero bytes, then S before X.
    f.push_back(0x00);
    std::vector<uint8_t> p = payload;
    p.resize(body, 0);
    f.insert(f.end(), p.begin(), p.end());
    f.push_back(0);
    f.push_back(0);
    Comm_HCT_Sum(f.data() + 2, f.size() - 2, x, s);
    f.push_back(s);
    f.push_back(good_check ? x : uint8_t(x ^ 0x21));
    return f;
}

} // namespace sim
