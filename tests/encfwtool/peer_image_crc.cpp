// The image checksum shown at import (CRC-16/ARC) against python3-crcmod's catalogue
// function on random data, a whole image among it.
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"
#include "update/Firmware_Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kScript = R"(
import sys, crcmod.predefined as p
arc = p.mkCrcFun('crc-16')
out = ['%04x' % arc(bytes.fromhex(line.strip())) for line in open(sys.argv[1])]
print(' '.join(out), flush=True)
sys.stdin.read()
)";

TEST(EncImagePeer, Crc16ArcMatchesTheCatalogue)
{
    testsupport::Temp_Dir dir;
    std::mt19937 rng(7321);
    std::vector<std::vector<uint8_t>> blocks = {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, {0x00}};
    for (int i = 0; i < 32; ++i) {
        std::vector<uint8_t> b(rng() % 300 + 1);
        for (auto& x : b) x = uint8_t(rng());
        blocks.push_back(b);
    }
    std::vector<uint8_t> image(encfw::kImageBytes - 2);
    for (auto& x : image) x = uint8_t(rng());
    blocks.push_back(image);
    {
        std::ofstream f(dir / "blocks.txt");
        for (const auto& b : blocks) {
            for (uint8_t x : b) {
                char h[3];
                std::snprintf(h, sizeof h, "%02x", x);
                f << h;
            }
            f << '\n';
        }
    }
    testsupport::Peer_Process peer({"/usr/bin/python3", "-c", kScript, (dir / "blocks.txt").string()});
    std::string line;
    ASSERT_TRUE(peer.wait_line(line));
    std::istringstream in(line);
    for (const auto& b : blocks) {
        std::string want;
        ASSERT_TRUE(in >> want) << peer.describe();
        char got[8];
        std::snprintf(got, sizeof got, "%04x", encfw::CalcCrc16(b.data(), b.size()));
        EXPECT_EQ(got, want) << "block of " << b.size() << " bytes";
    }
}

} // namespace
