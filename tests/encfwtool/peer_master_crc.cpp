// The check codes the masters use, against python3-crcmod's catalogue functions on
// random data.
#include "Communication/Comm_Check_Codes.h"
#include "Crc_Peer_Blocks.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Each block yields one word, the 16-bit code and the 32-bit code joined by a colon without
// spaces, so one extraction in the test takes both and a mismatch in either fails that block.
constexpr const char* kScript = R"(
import sys, crcmod.predefined as p
m, c32 = p.mkCrcFun('modbus'), p.mkCrcFun('crc-32')
out = []
for line in open(sys.argv[1]):
    b = bytes.fromhex(line.strip())
    out.append('%04x:%08x' % (m(b), c32(b)))
print(' '.join(out), flush=True)
sys.stdin.read()
)";

TEST(EncCheckCodesPeer, Crc16ModbusAndCrc32MatchTheCatalogue)
{
    testsupport::Temp_Dir dir;
    const auto blocks = enc_test::Random_Blocks(20240611, 64, 260);
    enc_test::Write_Hex_Lines(dir / "blocks.txt", blocks);
    testsupport::Peer_Process peer({"/usr/bin/python3", "-c", kScript, (dir / "blocks.txt").string()});
    std::string line;
    ASSERT_TRUE(peer.wait_line(line));
    std::istringstream in(line);
    for (const auto& b : blocks) {
        std::string want;
        // Too few words from the peer end the test here, with its description, instead of
        // comparing stale text.
        ASSERT_TRUE(in >> want) << peer.describe();
        char got[16];
        // Same layout as the script's: 4 + 1 + 8 characters and the terminator take 14 of the 16
        // bytes.
        std::snprintf(got, sizeof got, "%04x:%08x", Comm_CRC16(b.data(), b.size()), Comm_CRC32(b.data(), b.size()));
        EXPECT_EQ(got, want) << "block of " << b.size() << " bytes";
    }
    // A fixed value that does not depend on the peer; it holds only while the first block keeps
    // its first nine bytes.
    EXPECT_EQ(Comm_CRC16(blocks[0].data(), 9), 0x4B37);
}

} // namespace
