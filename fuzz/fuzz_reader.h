// Numbers and texts taken one after another from a fuzz target's input, for the targets
// that drive functions of several arguments; zeros once the input is used up.
#pragma once
#include <cstddef>
#include <cstdint>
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
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }
    uint64_t u64() { return uint64_t(u32()) << 32 | u32(); }
    int small(int lo, int hi) { return lo + int(byte() % uint8_t(hi - lo + 1)); }
    bool flag() { return byte() & 1; }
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
