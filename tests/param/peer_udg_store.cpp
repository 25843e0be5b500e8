// The user-defined group setup files against Python's ElementTree both ways: what the store
// writes reads back element by element (the misspelt count attribute, a negative group,
// the counts matching the children, no declaration), and files ElementTree writes, flat or
// indented, open as the same setup; one that begins with a declaration does not.
#include "param/CUDG_CONTAINER_T2.h"
#include "param/CUDG_SETUP.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kPeer = std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_udg_store.py";

CUDG_GROUP group(const std::string& name, std::vector<CUDG_PARA_DS> paras)
{
    CUDG_GROUP g;
    g.strGroupCaption = name;
    g.paraList = std::move(paras);
    return g;
}

std::string dump(const CUDG_SETUP& s)
{
    std::string out = s.strUDG_setup_name + "\n";
    for (const CUDG_GROUP& g : s.paraGroupList) {
        out += "  " + g.strGroupCaption + "\n";
        for (const CUDG_PARA_DS& p : g.paraList)
            out += "    " + p.strCap + " " + std::to_string(p.gid) + " " + std::to_string(p.pid) + "\n";
    }
    return out;
}

} // namespace

TEST(UdgStorePeer, ElementTreeReadsWhatTheStoreWrites)
{
    testsupport::Temp_Dir dir;
    CUDG_CONTAINER_T2 store(dir.path());
    CUDG_SETUP s;
    s.strUDG_setup_name = "Axis 1";
    // A group name with markup characters and one outside ASCII.
    s.paraGroupList = {group("Speed <&> \"loop\"", {{1, 0, "P1.000"}, {-3, 5, "PM.005"}}), group("", {}),
                       group("\xe9\x80\x9f\xe5\xba\xa6", {{2, 8, "P2-08"}})};
    ASSERT_TRUE(store.Write_Setup_File(s)) << store.Get_Last_Error();
    const auto r = testsupport::run_program({"/usr/bin/python3", kPeer, "read", (dir / "Axis 1.xml").string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    EXPECT_EQ(r.out,
              "root\tKVR_UDG_FILE\t1.0\n"
              "setup\tAxis 1\t3\t3\n"
              "group\tSpeed <&> \"loop\"\t2\t2\t-\n"
              "par\tP1.000\t1\t0\n"
              "par\tPM.005\t-3\t5\n"
              "group\t\t0\t0\t-\n"
              "group\t\xe9\x80\x9f\xe5\xba\xa6\t1\t1\t-\n"
              "par\tP2-08\t2\t8\n");
}

TEST(UdgStorePeer, FilesElementTreeWritesOpenAsTheirSetup)
{
    testsupport::Temp_Dir dir;
    CUDG_CONTAINER_T2 store(dir.path());
    const std::vector<std::string> groups = {"First=P1.000/1/0,PM.005/-3/5", "Empty", "Third=p2.010/9/9"};
    const std::string expected = "Peer\n  First\n    P1.000 1 0\n    PM.005 -3 5\n  Empty\n  Third\n    P2.010 2 10\n";
    for (const std::string style : {"flat", "indent"}) {
        SCOPED_TRACE(style);
        std::vector<std::string> argv{"/usr/bin/python3", kPeer, "write", (dir / "Peer.xml").string(), style, "inside"};
        argv.insert(argv.end(), groups.begin(), groups.end());
        const auto r = testsupport::run_program(argv);
        ASSERT_EQ(r.exit_code, 0) << r.describe;
        CUDG_SETUP s;
        ASSERT_TRUE(store.Open_UDG_Setup("Peer", s)) << store.Get_Last_Error();
        EXPECT_EQ(dump(s), expected);
    }
    // A declaration is the document's first node, so it is taken as the root.
    std::vector<std::string> argv{"/usr/bin/python3", kPeer, "write", (dir / "Declared.xml").string(), "indent+decl",
                                  "inside"};
    argv.insert(argv.end(), groups.begin(), groups.end());
    const auto r = testsupport::run_program(argv);
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    ASSERT_EQ(testsupport::read_bytes(dir / "Declared.xml").rfind("<?xml", 0), 0u);
    CUDG_SETUP d;
    EXPECT_FALSE(store.Open_UDG_Setup("Declared", d));
    EXPECT_EQ(store.Get_Last_Error(), "The UDG file has no UDG_Setup_List!");
}
