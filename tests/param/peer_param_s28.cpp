// Section 28 of scope files against an independent Python reader and writer
// (peer_s28.py, struct module, from the published layout): the bytes we write parse field
// by field as the table holds it, and the peer's sections read back as it wrote them, a
// section cut inside the third group's items included.
#include "param/CKvr_FILE_Block_Base.h"
#include "param/CPARAM_BIN.h"
#include "param_test_util.h"
#include "platform/Error.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using testsupport::read_bytes;
using testsupport::Temp_Dir;
using testsupport::write_bytes;

namespace {

const std::string kPeer = std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_s28.py";

std::string hex(const std::string& s)
{
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

std::string item_line(const CPARAM_BIN_ITEM& it)
{
    std::ostringstream os;
    os << it.Axis << ' ' << it.GID << ' ' << it.PID << ' ' << it.Value << ' ' << it.Usage << ' ' << it.OP;
    return os.str();
}

std::string read_peer(const std::filesystem::path& file, CPARAM_BIN& bin)
{
    Kvr_Memory_Stream s(std::make_shared<std::string>(read_bytes(file)));
    try {
        ParaBin_Read_Section28(s, bin);
    } catch (const platform::app_error& e) {
        return e.what();
    }
    return {};
}

// The table in the peer's expect.txt notation.
std::string listing(const CPARAM_BIN& bin)
{
    std::string out;
    for (size_t g = 0; g < bin.vGroups.size(); ++g) {
        out += "group " + std::to_string(g) + " " + hex(bin.vGroups[g].strGroupName) + "\n";
        for (auto& it : bin.vGroups[g].vItems) out += "item " + item_line(it) + "\n";
    }
    return out;
}

} // namespace

TEST(PeerSection28, OurBytesParseFieldByField)
{
    param_test::temp_root();
    Temp_Dir d;
    CPARAM_BIN bin;
    bin.Add_Para("UnitGrp", 0, 1, 44, 2);
    bin.Add_Para("UnitGrp", 0, -3, 4, 1);
    bin.vGroups[0].vItems[1].Value = -123456;
    bin.vGroups[0].vItems[1].OP = -1;
    bin.vGroups[0].vItems[2].Usage = 1;
    bin.Add_Group("");
    bin.Add_Group("A name of 17 byte");
    bin.vGroups.back().Add_Para(2, 6, 10, 1);

    CKvr_FILE_Block_Base f;
    auto buf = std::make_shared<std::string>();
    ASSERT_TRUE(f.Open_Stream(std::make_unique<Kvr_Memory_Stream>(buf, true)));
    PARAM_FILE_BLOCK_INFO e;
    e.SID = 28;
    e.SSIZE = int32_t(ParaBin_Section28_Size(bin));
    f.vBlockInfo.push_back(e);
    ASSERT_NO_THROW(ParaBin_Write_Section28(f, bin));
    write_bytes(d / "ours.s28", *buf);

    const auto r = testsupport::run_program({"/usr/bin/python3", kPeer, "parse", (d / "ours.s28").string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe << r.err;
    EXPECT_EQ(r.out, "SID 28\nSSIZE 384\nG 3\n"
                     "group 0 pos 0 N 3 L 7 name " + hex("UnitGrp") + "\n"
                     "item 0.0 0 1 44 0 0 0\n"
                     "item 0.1 0 1 45 -123456 0 -1\n"
                     "item 0.2 0 -3 4 0 1 0\n"
                     "group 1 pos 1 N 0 L 0 name \n"
                     "group 2 pos 2 N 1 L 17 name " + hex("A name of 17 byte") + "\n"
                     "item 2.0 2 6 10 0 0 0\n"
                     "end\n");
}

TEST(PeerSection28, ThePeersSectionsReadAsWritten)
{
    param_test::temp_root();
    Temp_Dir d;
    const auto r = testsupport::run_program({"/usr/bin/python3", kPeer, "write", d.path().string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe << r.err;
    const std::string expect = read_bytes(d / "expect.txt");

    CPARAM_BIN bin;
    bin.strName = "kept";
    EXPECT_EQ(read_peer(d / "full.s28", bin), "");
    EXPECT_EQ(listing(bin), expect);
    EXPECT_EQ(bin.strName, "kept");

    // Cut inside the third group's items: the first two groups stay, the third does not.
    CPARAM_BIN cut;
    EXPECT_EQ(read_peer(d / "cut.s28", cut), "Err #S28-C3!");
    EXPECT_EQ(listing(cut), expect.substr(0, expect.find("group 2")));
}
