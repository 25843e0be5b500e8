// The dashboard pages' rules without a window: the station of an axis entry, the group a
// normal group's caption names, the grid layout of a group kind and spread choice, the
// group a list selection shows; the shipped "DASHBOARD" setup as the setup store writes
// it, read by Python's ElementTree and naming only Vel parameters; and its seeding into
// the user's folder, never over the user's own file.
#include "Dashboard/Dashboard_Page_Rules.h"
#include "param/CUDG_CONTAINER_T2.h"
#include "param/CUDG_SETUP.h"
#include "platform/AppPaths.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(VADOZ_TEST_SOURCE_DIR) / "data/Data/UDG/DASHBOARD.xml";

std::string dp_read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CUDG_GROUP dp_group(const std::string& caption, const std::vector<std::pair<int, int>>& paras)
{
    CUDG_GROUP g;
    g.strGroupCaption = caption;
    for (auto [gid, pid] : paras) {
        char cap[16];
        std::snprintf(cap, sizeof cap, "P%d.%03d", gid, pid);
        g.Add_Para({gid, pid, cap});
    }
    return g;
}

// The dashboard's setup as the program ships it: the page shows the second group first.
CUDG_SETUP dp_dashboard_setup()
{
    CUDG_SETUP s;
    s.Set_Name(dashpage::Dashboard_Setup_Name);
    s.Add_Group(dp_group("Basic", {{1, 1}, {1, 55}, {3, 3}, {3, 4}}));
    s.Add_Group(dp_group("Gain Tuning",
                         {{1, 37}, {2, 0}, {2, 2}, {2, 4}, {2, 6}, {2, 25}, {2, 26}, {2, 31}, {2, 32}}));
    return s;
}

} // namespace

TEST(DashboardPageRules, AxisEntriesNameTheirStation)
{
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"CM", 200},          {"PM", 100},         {"Axis[3] ", 3},     {"  Axis[ 12 ]", 12},
        {"Axis[0]", 0},       {"", std::nullopt},  {"Axis[]", std::nullopt}, {"Axis[x]", std::nullopt},
        {"Axis[2147483648]", std::nullopt},       {"CM1", std::nullopt},
    };
    for (const auto& [text, station] : cases) EXPECT_EQ(dashpage::Station_Of_Axis_Entry(text), station) << text;
}

TEST(DashboardPageRules, GroupCaptionsNameTheirGroupNumber)
{
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"  PM.XXX  ", -3},   {"  H1.XXX  ", -1},   {"  P2.XXX  ", 2},    {"  P0.XXX  ", 0},
        {"CP2.XXX", 2},       {"VP2.XXX", 2},       {"", 0},              {"   ", 0},
        {"Unknown", std::nullopt},                  {"  P.XXX  ", std::nullopt},
        {"P4294967298.XXX", std::nullopt},          {"H2147483648.XXX", std::nullopt},
        {"H-2147483648.XXX", std::nullopt},         {"P12", std::nullopt},
        {"H-1.XXX", std::nullopt},                  {"H0.XXX", 0},
    };
    for (const auto& [text, gid] : cases) EXPECT_EQ(dashpage::Normal_Group_Of_Caption(text), gid) << text;
}

TEST(DashboardPageRules, GroupKindAndSpreadChooseTheGridLayout)
{
    using L = dashpage::Grid_Layout;
    struct Case {
        int kind;
        bool spread;
        int32_t station;
        L layout;
    };
    const Case cases[] = {
        {1, true, 0, L::UDG_All_Axes},    {1, true, 200, L::UDG_All_Axes},  {1, false, 3, L::Dashboard},
        {0, true, 3, L::Group_All_Axes},  {0, true, 99, L::Group_All_Axes}, {0, true, 100, L::Group_One_Axis},
        {0, true, 200, L::Group_One_Axis}, {0, false, 3, L::Group_One_Axis}, {-1, true, 1, L::Group_All_Axes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dashpage::Layout_For(c.kind, c.spread, c.station), c.layout)
            << c.kind << " " << c.spread << " " << c.station;
}

TEST(DashboardPageRules, ListSelectionIsClampedToTheGroups)
{
    const int cases[][3] = {{1, 2, 1}, {1, 1, 0}, {-1, 1, 0}, {-1, 3, 0}, {5, 3, 2}, {0, 0, -1}, {1, 0, -1}};
    for (const auto& c : cases) EXPECT_EQ(dashpage::Group_Index_For(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
    EXPECT_EQ(dashpage::Level_Step_Limit(0), 50);
    EXPECT_EQ(dashpage::Level_Step_Limit(-4), 50);
    EXPECT_EQ(dashpage::Level_Step_Limit(30), 30);
    EXPECT_EQ(dashpage::With_Level_Limit_Bit(0x31, true), 0x39);
    EXPECT_EQ(dashpage::With_Level_Limit_Bit(int32_t(0xFFFFFFFF), false), int32_t(0xFFFFFFF7));
}

// The shipped file is what the setup store writes for the dashboard's setup. After a
// change of dp_dashboard_setup, `VADOZ_WRITE_DASHBOARD_SETUP=1 ./bin/dashboard_tests
// --gtest_filter='*ShippedDashboard*'` writes it into data/Data/UDG.
TEST(DashboardPageRules, ShippedDashboardSetupIsWhatTheStoreWrites)
{
    testsupport::Temp_Dir tmp;
    const char* regen = std::getenv("VADOZ_WRITE_DASHBOARD_SETUP");
    CUDG_CONTAINER_T2 store(regen && *regen == '1' ? kShipped.parent_path() : tmp.path());
    ASSERT_TRUE(store.Write_Setup_File(dp_dashboard_setup())) << store.Get_Last_Error();
    EXPECT_EQ(dp_read(store.Folder() / "DASHBOARD.xml"), dp_read(kShipped));

    // And the store reads it back as the page will.
    CUDG_CONTAINER_T2 shipped(kShipped.parent_path());
    ASSERT_TRUE(shipped.Scan_UDG_Files());
    EXPECT_EQ(shipped.SetupNameList, std::vector<std::string>{"DASHBOARD"});
    CUDG_SETUP s;
    ASSERT_TRUE(shipped.Open_UDG_Setup("DASHBOARD", s)) << shipped.Get_Last_Error();
    ASSERT_EQ(s.paraGroupList.size(), 2u);
    EXPECT_EQ(s.paraGroupList[1].paraList.size(), 9u);
    EXPECT_EQ(s.paraGroupList[1].paraList[7].gid, 2);
    EXPECT_EQ(s.paraGroupList[1].paraList[7].pid, 31);
}

// An independent reader: Python's ElementTree lists every entry of the shipped file with
// the group and index its caption spells; each is a parameter of the Vel drive's table.
TEST(DashboardPageRules, ElementTreeReadsOnlyVelParametersFromTheShippedSetup)
{
    const std::string script = R"(
import re, sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
setups = root.findall('./UDG_Setup_List/UDG_Setup')
assert len(setups) == 1 and setups[0].get('Name') == 'DASHBOARD', setups
groups = setups[0].findall('Group')
assert len(groups) >= 2 and int(setups[0].get('GruopNum')) == len(groups)
for gi, g in enumerate(groups):
    pars = g.findall('PAR')
    assert int(g.get('ParaNum')) == len(pars) and pars, g.get('Name')
    for p in pars:
        m = re.fullmatch(r'P(\d+)\.(\d{3})', p.get('Name'))
        assert m and int(m.group(1)) == int(p.get('GID')) and int(m.group(2)) == int(p.get('PID')), p.attrib
        print(gi, m.group(1), m.group(2))
)";
    const auto run = testsupport::run_program({"/usr/bin/python3", "-c", script, kShipped.string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe << run.err;
    const sim::Param_Table vel = sim::profile_param_table(sim::Profile::Vel);
    std::istringstream lines(run.out);
    int group = 0, gid = 0, pid = 0, entries = 0;
    std::vector<std::pair<int, int>> second;
    while (lines >> group >> gid >> pid) {
        ++entries;
        // The simulated table is compact and stops at P3.003; P3.004, the communication
        // time-out the jog arms beside P3.003, is played by the simulated drive's jog registers.
        const bool timeout_pair = gid == 3 && (pid == 3 || pid == 4);
        EXPECT_TRUE(vel.capacity(gid) > pid || timeout_pair) << "P" << gid << "." << pid << " is no Vel parameter";
        if (group == 1) second.emplace_back(gid, pid);
    }
    EXPECT_EQ(entries, 13);
    const std::vector<std::pair<int, int>> gain = {{1, 37}, {2, 0},  {2, 2},  {2, 4}, {2, 6},
                                                   {2, 25}, {2, 26}, {2, 31}, {2, 32}};
    EXPECT_EQ(second, gain);
}

TEST(DashboardPageRules, DashboardSetupIsSeededOnlyWhereTheUserHasNone)
{
    testsupport::Temp_Dir prog, user;
    fs::create_directories(prog.path() / "Data/UDG");
    fs::copy_file(kShipped, prog.path() / "Data/UDG/DASHBOARD.xml");
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = user.path()}};
    const fs::path mine = user.path() / "Data/UDG/DASHBOARD.xml";

    // No user folder yet: made with the shipped setup.
    EXPECT_EQ(dashpage::Seed_Dashboard_Setup(), mine);
    EXPECT_EQ(dp_read(mine), dp_read(kShipped));
    // The user's own file stays as it is.
    { std::ofstream(mine, std::ios::trunc) << "<mine/>"; }
    dashpage::Seed_Dashboard_Setup();
    EXPECT_EQ(dp_read(mine), "<mine/>");
    // A user folder without it (the user deleted it, or it holds other setups) gets it back.
    fs::remove(mine);
    { std::ofstream(user.path() / "Data/UDG/Other.xml") << "<x/>"; }
    dashpage::Seed_Dashboard_Setup();
    EXPECT_EQ(dp_read(mine), dp_read(kShipped));
    EXPECT_EQ(dp_read(user.path() / "Data/UDG/Other.xml"), "<x/>");
}
