// The field-description reader against an independent reader written with Python's
// ElementTree from the file format's rules: for the fixture files and for a generated
// file of 2,000 parameters, every field list (also those that fail at the list limit,
// with what they keep) and every item table read the same, line for line.
#include "param/CPara_Field_XML_Worker.h"
#include "tests/param/para_field_dump.h"
#include "tests/param/param_test_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kSource = VADOZ_SOURCE_DIR;
const std::string kPeer = kSource + "/tests/param/peer_pfdd_reader.py";

// The first line where two dumps part, for a readable failure.
std::string first_difference(const std::string& a, const std::string& b)
{
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ga = bool(std::getline(sa, la)), gb = bool(std::getline(sb, lb));
        if (!ga && !gb) return "none";
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(n) + "\n ours:   " + (ga ? la.substr(0, 400) : "(end)") +
                   "\n theirs: " + (gb ? lb.substr(0, 400) : "(end)");
    }
}

// Our reading of the addresses and tables the peer's dump names, in its order.
std::string our_dump(const std::string& file, const std::string& theirs, size_t& paras)
{
    CPara_Field_XML_Worker r;
    EXPECT_TRUE(r.Open_XML_File(file)) << r.Get_Last_Error();
    std::istringstream in(theirs);
    std::string out;
    paras = 0;
    for (std::string line; std::getline(in, line);) {
        int axis = 0, gid = 0, pid = 0;
        char table[256] = {};
        if (std::sscanf(line.c_str(), "PARA axis=%d gid=%d pid=%d", &axis, &gid, &pid) == 3) {
            out += para_field_test::dump_para(r, axis, gid, pid);
            ++paras;
        } else if (std::sscanf(line.c_str(), "TABLE %255s", table) == 1) {
            out += para_field_test::dump_table(r, table);
        }
    }
    return out;
}

void compare_with_peer(const std::string& file, size_t least_paras)
{
    const auto r = testsupport::run_program({"/usr/bin/python3", kPeer, "dump", file});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    size_t paras = 0;
    const std::string ours = our_dump(file, r.out, paras);
    EXPECT_GE(paras, least_paras);
    EXPECT_TRUE(ours == r.out) << file << ": first difference at " << first_difference(ours, r.out);
}

} // namespace

TEST(FieldReaderPeer, FixtureFilesReadAlike)
{
    param_test::temp_root();
    testsupport::Recording_Ui ui;
    for (const char* f : {"PFDD_FIELDT.xml", "PFDD_DIOT.xml"}) {
        SCOPED_TRACE(f);
        compare_with_peer(kSource + "/tests/fixtures/device/dio/" + f, 5);
    }
    compare_with_peer(kSource + "/data/Data/PFDD/PFDD_R12KP.xml", 10);
}

TEST(FieldReaderPeer, AGeneratedFileOfTwoThousandParametersReadsAlike)
{
    param_test::temp_root();
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    for (const char* seed : {"1", "45"}) {
        SCOPED_TRACE(seed);
        const std::string file = (dir / (std::string("gen_") + seed + ".xml")).string();
        const auto g = testsupport::run_program({"/usr/bin/python3", kPeer, "generate", file, "2000", seed});
        ASSERT_EQ(g.exit_code, 0) << g.describe;
        compare_with_peer(file, 2000);
    }
}
