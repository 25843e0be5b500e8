// Test data for the check-code comparisons with python3-crcmod: random blocks after the
// catalogue's check string "123456789" and a single zero byte, written one hexadecimal
// line per block for the Python side to read.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace enc_test {

inline std::vector<std::vector<uint8_t>> Random_Blocks(uint32_t seed, int count, int max_len)
{
    std::mt19937 rng(seed);
    std::vector<std::vector<uint8_t>> blocks = {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, {0x00}};
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> b(rng() % uint32_t(max_len) + 1);
        for (auto& x : b) x = uint8_t(rng());
        blocks.push_back(b);
    }
    return blocks;
}

inline void Write_Hex_Lines(const std::filesystem::path& file, const std::vector<std::vector<uint8_t>>& blocks)
{
    std::ofstream f(file);
    for (const auto& b : blocks) {
        for (uint8_t x : b) {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", x);
            f << h;
        }
        f << '\n';
    }
}

} // namespace enc_test
