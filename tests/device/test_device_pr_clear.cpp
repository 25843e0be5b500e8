// PR path and statement clearing against the simulated drive's model (the request log
// shows the block sequences), and the mapping of the data set's PR paths onto a compiled
// statement set.
#include "PrEncode/KvrStatements.h"
#include "device/DEVICE_CMD_Settings.h"
#include "tests/device/device_ds_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using device_test::DS_Device;
using device_test::Log_Capture;
using device_test::Req;

constexpr uint8_t PR_TABLE = 110;

struct Block {
    int group, index, count;
    bool operator==(const Block&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Block& b)
{
    return os << "P" << b.group << "." << b.index << "x" << b.count;
}

// The parameter block writes of axis 0 to groups 6 and 7, in order; every value sent is 0.
std::vector<Block> path_writes(const device_test::Fake_Link& l)
{
    std::vector<Block> out;
    for (const auto& r : l.reqs) {
        const int g = (r.addr >> 8) & 0xFF;
        if (r.kind != 'W' || (g != 6 && g != 7)) continue;
        for (uint16_t w : r.words) {
            EXPECT_EQ(w, 0u) << "a non-zero word in " << r.addr;
        }
        out.push_back({g, (r.addr & 0xFF) / 2, r.count / 2});
    }
    return out;
}

// A drive with `visible` visible groups (3 hidden) and the capacities of groups 6 and 7;
// every path parameter holds a non-zero value first.
void setup_paths(DS_Device& d, int visible, int cap6, int cap7)
{
    d.link->model.set_param(1, -2, 1, 0x0300 | visible);
    d.link->cmds.group_capacity[6] = cap6;
    d.link->cmds.group_capacity[7] = cap7;
    for (int i = 0; i < 100; ++i) {
        d.link->model.set_param(1, 6, i, 0x1000 + i);
        d.link->model.set_param(1, 7, i, 0x2000 + i);
    }
}

TEST(PRClearPath, HundredParameterGroupsGoInBlocksOfFourAndPath0Stays)
{
    DS_Device dev;
    setup_paths(dev, 8, 100, 100);
    ASSERT_TRUE(dev.PR_Clear_PR_Path(0)) << dev.Get_Last_Error();

    const auto c = DEVICE_CMD_Settings::Codes();
    const auto cmd = dev.link->cmd_reg_writes();
    ASSERT_GE(cmd.size(), 2u);
    EXPECT_EQ(cmd[0], c.Protected_Access);
    EXPECT_EQ(cmd[1], c.Hidden_Groups);

    const auto blocks = path_writes(*dev.link);
    ASSERT_EQ(blocks.size(), 25u + 25u);
    EXPECT_EQ(blocks.front(), (Block{6, 2, 4}));
    EXPECT_EQ(blocks[23], (Block{6, 94, 4}));
    EXPECT_EQ(blocks[24], (Block{6, 98, 2}));
    EXPECT_EQ(blocks[25], (Block{7, 0, 4}));
    EXPECT_EQ(blocks.back(), (Block{7, 96, 4}));
    // Consecutive runs without gaps or overlaps.
    for (size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i].group == blocks[i - 1].group) {
            EXPECT_EQ(blocks[i].index, blocks[i - 1].index + blocks[i - 1].count) << i;
        }
    }

    auto& m = dev.link->model;
    EXPECT_EQ(m.param(1, 6, 0), 0x1000);
    EXPECT_EQ(m.param(1, 6, 1), 0x1001);
    for (int i = 2; i < 100; ++i) EXPECT_EQ(m.param(1, 6, i), 0) << "P6." << i;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(m.param(1, 7, i), 0) << "P7." << i;
}

TEST(PRClearPath, GroupsTheDriveLacksAreSkipped)
{
    struct Case {
        int visible, cap6, cap7;
        std::vector<Block> blocks;
    } cases[] = {
        {6, 100, 100, {}},
        {7, 7, 100, {{6, 2, 4}, {6, 6, 1}}},
        {8, 3, 5, {{6, 2, 1}, {7, 0, 4}, {7, 4, 1}}},
        {8, 2, 0, {}},
    };
    for (const auto& c : cases) {
        DS_Device dev;
        setup_paths(dev, c.visible, c.cap6, c.cap7);
        EXPECT_TRUE(dev.PR_Clear_PR_Path(0)) << c.visible;
        EXPECT_EQ(path_writes(*dev.link), c.blocks) << c.visible;
    }
}

TEST(PRClearPath, AFailedBlockEndsTheClearWithTheCommandText)
{
    Log_Capture log;
    DS_Device dev;
    setup_paths(dev, 8, 100, 100);
    // P6.010 and on: register 0x0614.
    dev.link->fail_when = [](const Req& r) { return r.kind == 'W' && r.addr == 0x0614; };
    EXPECT_FALSE(dev.PR_Clear_PR_Path(0));
    EXPECT_EQ(dev.Get_Last_Error().rfind("AX(0)Para(6, 10)", 0), 0u) << dev.Get_Last_Error();
    EXPECT_EQ(path_writes(*dev.link), (std::vector<Block>{{6, 2, 4}, {6, 6, 4}, {6, 10, 4}}));
    for (int i = 2; i < 10; ++i) EXPECT_EQ(dev.link->model.param(1, 6, i), 0) << i;
    EXPECT_EQ(dev.link->model.param(1, 6, 10), 0x100A);
    bool found = false;
    for (const auto& e : log.entries_starting({"(400)"}))
        found = found || e.find("::DEVICE_MODULE::PR_Clear_PR_Path ") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST(PRClearPath, AFailedEnableWritesNothingElse)
{
    DS_Device dev;
    setup_paths(dev, 8, 100, 100);
    dev.link->fail_when = [](const Req& r) { return r.kind == 'W'; };
    EXPECT_FALSE(dev.PR_Clear_PR_Path(0));
    EXPECT_EQ(dev.link->reqs.size(), 1u);   // the first P2.008 write
    EXPECT_FALSE(dev.Get_Last_Error().empty());
}

// ---------------- statements ----------------

// The byte-code size word and non-zero words after it.
void setup_bytecode(DS_Device& d, uint16_t size)
{
    auto& t = d.link->model.blocks[PR_TABLE];
    t[0] = size;
    for (uint16_t i = 1; i < 40; ++i) t[i] = uint16_t(0x5100 + i);
}

std::vector<std::pair<int, int>> downloads(const device_test::Fake_Link& l, uint8_t station)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& r : l.of_kind('D')) {
        EXPECT_EQ(r.st, station);
        for (uint16_t w : r.words) {
            EXPECT_EQ(w, 0u);
        }
        out.push_back({r.addr, r.count});
    }
    return out;
}

bool pane_has(testsupport::Recording_Ui& ui, const std::string& tail)
{
    for (const auto& l : ui.pane_lines())
        if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0 &&
            l.find("]:" + tail) != std::string::npos)
            return true;
    return false;
}

TEST(PRClearStatements, TwentyThreeWordsGoInBlocksOfTen)
{
    testsupport::Recording_Ui ui;
    DS_Device dev;
    setup_bytecode(dev, 23);
    ASSERT_TRUE(dev.PR_Clear_PR_Statements(0)) << dev.Get_Last_Error();

    const auto c = DEVICE_CMD_Settings::Codes();
    EXPECT_EQ(dev.link->cmd_reg_writes(), (std::vector<int32_t>{c.Protected_Access, c.PR_Write}));
    EXPECT_TRUE(pane_has(ui, "Deleting ByteCode size =23"));
    EXPECT_EQ(downloads(*dev.link, 1), (std::vector<std::pair<int, int>>{{0, 10}, {10, 10}, {20, 3}}));
    const auto& t = dev.link->model.blocks[PR_TABLE];
    for (uint16_t i = 0; i < 23; ++i) EXPECT_EQ(t.at(i), 0u) << i;
    EXPECT_EQ(t.at(23), 0x5100 + 23);
}

TEST(PRClearStatements, ARefusedBlockStopsAndNamesItsOffset)
{
    testsupport::Recording_Ui ui;
    DS_Device dev;
    setup_bytecode(dev, 23);
    dev.link->fail_when = [](const Req& r) { return r.kind == 'D' && r.addr == 10; };
    EXPECT_FALSE(dev.PR_Clear_PR_Statements(0));
    EXPECT_EQ(dev.Get_Last_Error(), "[0xF5] PR-Statement fail at Offset = 10");
    EXPECT_EQ(downloads(*dev.link, 1), (std::vector<std::pair<int, int>>{{0, 10}, {10, 10}}));
    const auto& t = dev.link->model.blocks[PR_TABLE];
    EXPECT_EQ(t.at(0), 0u);   // the size word went with the first block
    EXPECT_EQ(t.at(10), 0x5100 + 10);
}

TEST(PRClearStatements, NoByteCodeSendsNothing)
{
    for (uint16_t size : {uint16_t(0), uint16_t(0xFFFF)}) {
        testsupport::Recording_Ui ui;
        DS_Device dev;
        setup_bytecode(dev, size);
        EXPECT_TRUE(dev.PR_Clear_PR_Statements(0));
        EXPECT_TRUE(pane_has(ui, "Deleting ByteCode size =" + std::to_string(int16_t(size))));
        EXPECT_TRUE(dev.link->of_kind('D').empty());
    }
}

TEST(PRClearStatements, KipDrivesAddressTheAxisStation)
{
    testsupport::Recording_Ui ui;
    DS_Device dev;
    dev.Make_Kip();
    setup_bytecode(dev, 12);
    ASSERT_TRUE(dev.PR_Clear_PR_Statements(3)) << dev.Get_Last_Error();
    ASSERT_EQ(dev.link->of_kind('U').size(), 1u);
    EXPECT_EQ(dev.link->of_kind('U')[0].st, 3);
    EXPECT_EQ(downloads(*dev.link, 3), (std::vector<std::pair<int, int>>{{0, 10}, {10, 2}}));
}

TEST(PRClearStatements, EnableOrSizeFailureIsUnableToRead)
{
    for (char failing : {'W', 'U'}) {
        testsupport::Recording_Ui ui;
        DS_Device dev;
        setup_bytecode(dev, 5);
        dev.link->fail_when = [failing](const Req& r) { return r.kind == failing; };
        EXPECT_FALSE(dev.PR_Clear_PR_Statements(0));
        EXPECT_EQ(dev.Get_Last_Error(), "Unable to read Statements!");
        EXPECT_TRUE(dev.link->of_kind('D').empty());
        EXPECT_TRUE(ui.pane_lines().empty());
    }
}

// ---------------- path mapping ----------------

struct Mapping : ::testing::Test {
    Mapping()
    {
        set.AddNewStatement();
        set.AddNewStatement();
        (*set.statementsList)[0]->headerAddress = 1;
        (*set.statementsList)[0]->strPrIndex = "5";   // made for PR 5: kept, the mapping adds
        (*set.statementsList)[1]->headerAddress = 20;
    }
    // Path n of the unit: its two words in group 6 (n < 50) or group 7.
    static void path(CParaM_MUnit* u, int n, int32_t def, int32_t data)
    {
        const int g = n < 50 ? 6 : 7;
        const int i = n < 50 ? 2 * n : 2 * n - 100;
        device_test::set_ds(u, g, i, def);
        device_test::set_ds(u, g, i + 1, data);
    }
    testsupport::Recording_Ui ui;
    DS_Device dev;
    KvrStatements set{60160, 1152, 64};
};

TEST_F(Mapping, StatementPathsOfTheDataSetAreRecordedOnTheirStatements)
{
    auto* u = dev.Add_Unit(0, {1, 1, 1, 1, 1, 1, 100, 100});
    path(u, 0, 0x0B, 1);    // homing is never mapped
    path(u, 3, 0x0B, 1);
    path(u, 5, 0x0A, 1);    // not a statement path
    path(u, 7, 0x1B, 1);    // only the low four bits count
    path(u, 12, 0x0B, 99);  // no statement starts there
    path(u, 60, 0x2B, 20);
    ASSERT_TRUE(dev.Process_Map_Statements_With_Path_ID(0, &set)) << dev.Get_Last_Error();
    EXPECT_EQ((*set.statementsList)[0]->strPrIndex, "5|3|7|");
    EXPECT_EQ((*set.statementsList)[1]->strPrIndex, "60|");
    EXPECT_TRUE(pane_has(ui, "KvrStatements::MappingFromPrMode() Path12 doesn't find the statement index!"));
    EXPECT_EQ(ui.pane_lines().size(), 1u);
    EXPECT_TRUE(dev.link->reqs.empty());   // the data set, never the drive
}

TEST_F(Mapping, GroupsLargerThanThePathBufferNeverOverrunIt)
{
    // 150 + 100 values: the buffer takes P6.000-P6.149 and P7.000-P7.049; path 99 is
    // P7.048/P7.049, and what lies beyond never reaches the mapping.
    auto* u = dev.Add_Unit(0, {1, 1, 1, 1, 1, 1, 150, 100});
    device_test::set_ds(u, 6, 148, 0x0B);   // path 74
    device_test::set_ds(u, 6, 149, 20);
    device_test::set_ds(u, 7, 48, 0x0B);    // path 99
    device_test::set_ds(u, 7, 49, 1);
    for (int i = 50; i < 100; i += 2) {
        device_test::set_ds(u, 7, i, 0x0B);
        device_test::set_ds(u, 7, i + 1, 20);
    }
    ASSERT_TRUE(dev.Process_Map_Statements_With_Path_ID(0, &set)) << dev.Get_Last_Error();
    EXPECT_EQ((*set.statementsList)[0]->strPrIndex, "5|99|");
    EXPECT_EQ((*set.statementsList)[1]->strPrIndex, "74|");
    EXPECT_TRUE(ui.pane_lines().empty());
}

TEST_F(Mapping, GroupSevenContinuesWhereASmallGroupSixEnds)
{
    auto* u = dev.Add_Unit(0, {1, 1, 1, 1, 1, 1, 40});   // no group 7
    device_test::set_ds(u, 6, 6, 0x0B);   // path 3
    device_test::set_ds(u, 6, 7, 20);
    ASSERT_TRUE(dev.Process_Map_Statements_With_Path_ID(0, &set));
    EXPECT_EQ((*set.statementsList)[1]->strPrIndex, "3|");

    DS_Device two;
    auto* v = two.Add_Unit(0, {1, 1, 1, 1, 1, 1, 40, 100});
    device_test::set_ds(v, 7, 0, 0x0B);   // entries 40/41: path 20
    device_test::set_ds(v, 7, 1, 1);
    KvrStatements other{60160, 1152, 64};
    other.AddNewStatement();
    (*other.statementsList)[0]->headerAddress = 1;
    ASSERT_TRUE(two.Process_Map_Statements_With_Path_ID(0, &other));
    EXPECT_EQ((*other.statementsList)[0]->strPrIndex, "20|");
}

TEST_F(Mapping, WithoutAUnitForTheAxisItFails)
{
    EXPECT_FALSE(dev.Process_Map_Statements_With_Path_ID(0, &set));   // no data set
    EXPECT_EQ(dev.Get_Last_Error(), "The Parameter Unit is NULL!");
    dev.Add_Unit(1, {1});
    EXPECT_FALSE(dev.Process_Map_Statements_With_Path_ID(0, &set));   // no unit for axis 0
    EXPECT_EQ(dev.Get_Last_Error(), "The Parameter Unit is NULL!");
    EXPECT_EQ((*set.statementsList)[0]->strPrIndex, "5");
}

} // namespace
