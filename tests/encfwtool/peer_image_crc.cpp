// The image checksum shown at import (CRC-16/ARC) against python3-crcmod's catalogue
// function on random data, a whole image among it.
#include "Crc_Peer_Blocks.h"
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

// The peer prints the checksums of all blocks as one line, in file order, so the test needs a
// single wait_line and then walks its blocks and the words together. Reading stdin at the end
// keeps the process alive until its input closes.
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
    auto blocks = enc_test::Random_Blocks(7321, 32, 300);
    std::mt19937 rng(7321);
    std::vector<uint8_t> image(encfw::kImageBytes - 2);
    for (auto& x : image) x = uint8_t(rng());
    // Appended before the file is written, so its checksum is the last word of the line.
    blocks.push_back(image);
    enc_test::Write_Hex_Lines(dir / "blocks.txt", blocks);
    testsupport::Peer_Process peer({"/usr/bin/python3", "-c", kScript, (dir / "blocks.txt").string()});
    std::string line;
    ASSERT_TRUE(peer.wait_line(line));
    std::istringstream in(line);
    for (const auto& b : blocks) {
        std::string want;
        ASSERT_TRUE(in >> want) << peer.describe();
        char got[8];
        // The comparison is of text, so case and padding must match the script's: 0xA3 becomes
        // "00a3".
        std::snprintf(got, sizeof got, "%04x", encfw::CalcCrc16(b.data(), b.size()));
        EXPECT_EQ(got, want) << "block of " << b.size() << " bytes";
    }
}

} // namespace
