// Numbers and texts taken one after another from a fuzz target's input, for the targets
// that drive functions of several arguments; zeros once the input is used up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class Fuzz_Reader {
public:
    Fuzz_Reader(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    uint8_t byte()
    {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    // The input bytes not taken yet.
    size_t left() const { return n_; }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }
    uint64_t u64() { return uint64_t(u32()) << 32 | u32(); }
    // A span wider than one byte is reached only up to lo + 255; the modulus is taken
    // unnarrowed, so that a span of exactly 256 (0..255) does not wrap to zero.
    int small(int lo, int hi) { return lo + int(byte() % unsigned(hi - lo + 1)); }
    bool flag() { return byte() & 1; }
    // A sample of any kind: a 32-bit integer, a float or a double bit pattern (NaN,
    // infinities and huge numbers among them) or a small signed integer.
    double any_value()
    {
        switch (byte() % 4) {
        case 0: return double(int32_t(u32()));
        case 1: {
            const uint32_t bits = u32();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return double(f);
        }
        case 2: {
            const uint64_t bits = u64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        default: return double(int8_t(byte()));
        }
    }
    // An index, a count or a pixel: any 32-bit integer, a plausible one from small(lo, hi)
    // or a 16-bit one.
    int32_t any_index(int lo, int hi)
    {
        switch (byte() % 3) {
        case 0: return int32_t(u32());
        case 1: return small(lo, hi);
        default: return int32_t(int16_t(u32()));
        }
    }
    // A text up to the next zero byte (at most 64 characters).
    std::string text()
    {
        std::string s;
        while (n_ > 0 && s.size() < 64) {
            const uint8_t c = byte();
            if (c == 0) break;
            s.push_back(char(c));
        }
        return s;
    }

private:
    const uint8_t* p_;
    size_t n_;
};
