// The Vel model's parameter table as the program's command and data layers meet it over a
// pseudo-terminal: each parameter's record decodes to the model's width, sign and range,
// each parameter starts at its record's default and the selectors at choices the program's
// shipped files name, every group holds what the windows read, the capacity pair of the
// other generation is a plain parameter that reads what it holds, and a value written
// reads back whole.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "device/Device_spec.h"
#include "param/CPara_Field_XML_Worker.h"
#include "param/CParaM_Item.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kTablePort = 948;

// The program's folders and its log in a temporary folder, from before the device is
// made until after it is gone.
struct Table_Folders {
    testsupport::Temp_Dir dir;
    testsupport::Folder_Scope folders{{.program = dir / "prog", .user = dir / "user", .log = dir / "Log"}};
};

class ModelTable : public ::testing::Test {
protected:
    void Start(sim::Profile p)
    {
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, p, 1);
            sim::install_param_table(drive.model(), cmds, 1, sim::profile_param_table(p));
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kTablePort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kTablePort;
        ASSERT_TRUE(link.InitCom(kTablePort, 5, 6));
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, dev.DevInf)) << dev.Get_Last_Error();
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kTablePort);
    }
    // The parameter's record as the drive sends it, decoded as the data layer does.
    ::testing::AssertionResult Item(int group, int index, CParaM_Item& item)
    {
        uint16_t words[16] = {};
        if (!dev.CMD_read_para_config(0, group, index, 16, words))
            return ::testing::AssertionFailure() << dev.Get_Last_Error();
        if (!item.Set_Config(group, index, 2, words)) return ::testing::AssertionFailure() << "record refused";
        return ::testing::AssertionSuccess();
    }

    Table_Folders folders;   // first: the device logs from its construction on
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_CMD dev;
};

TEST_F(ModelTable, EachRecordGivesTheModelsWidthSignAndRange)
{
    ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Vel));
    struct Case {
        int group, index;
        bool wide, is_unsigned;
        int64_t min, max;
    };
    const Case cases[] = {
        {2, 25, false, false, -32768, 32767},          // a plain 16-bit signed item
        {0, 0, false, true, 0, 65535},                 // the firmware version
        {3, 0, false, true, 1, 254},                   // the station address
        {1, 44, true, false, 1, 536870911},            // gear numerator
        {1, 45, true, false, 1, 2147483647},           // gear denominator
        {2, 60, true, false, 1, 536870911},
        {0, 35, true, false, INT32_MIN, INT32_MAX},    // a mapping target word
        {6, 10, true, false, INT32_MIN, INT32_MAX},    // a PR path word
        {2, 94, false, false, -32768, 32767},          // the last of the gain window's block
        {2, 103, false, false, -32768, 32767},         // notch 5's width
        {-3, 72, false, false, -32768, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P" << c.group << "." << c.index);
        CParaM_Item item;
        ASSERT_TRUE(Item(c.group, c.index, item));
        EXPECT_EQ(item.Is_32Bit(), c.wide);
        EXPECT_EQ(item.Is_Unsigned(), c.is_unsigned);
        EXPECT_EQ(item.Get_Min(), c.min);
        EXPECT_EQ(item.Get_Max(), c.max);
        EXPECT_FALSE(item.Is_No_Fly());
    }
}

// A drive fresh from the factory: every parameter holds its record's default, within the
// record's range, a parameter the model names nothing for holds 0, and the selectors hold
// choices of the model as the program's shipped files name them: the control mode a code
// of the description file's mode table with its text, each DI and DO function a code of its
// table, on the parameters the model's set-up lists.
TEST_F(ModelTable, EachParameterStartsAtItsRecordsDefaultAndTheSelectorsAtChoicesOfTheModel)
{
    ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Vel));
    const sim::Param_Table t = sim::profile_param_table(sim::Profile::Vel);
    for (auto [group, capacity] : t.groups)
        for (int i = 0; i < capacity; ++i) {
            SCOPED_TRACE(testing::Message() << "P" << group << "." << i);
            // The record the drive sends and the value it holds.
            std::vector<uint16_t> words;
            int32_t held = 0;
            {
                std::lock_guard lk(drive.lock());
                words = cmds.cfg[uint16_t(uint32_t(group) * 256u + uint32_t(i))];
                held = sim::axis_param(drive.model(), 1, 0, group, i);
            }
            ASSERT_EQ(words.size(), 16u);
            CParaM_Item item;
            ASSERT_TRUE(item.Set_Config(group, i, 2, words.data()));
            // A default that depends on the device is sent one above the value it stands for.
            EXPECT_EQ(item.Get_Default() - (t.desc(group, i).device_default ? 1 : 0), held);
            EXPECT_GE(held, item.Get_Min());
            EXPECT_LE(held, item.Get_Max());
        }
    int32_t v = -1;
    ASSERT_TRUE(dev.CMD_read_para(0, 2, 25, v)) << dev.Get_Last_Error();
    EXPECT_EQ(v, 0) << "a parameter the model names nothing for";

    const std::filesystem::path data = std::filesystem::path(VADOZ_SOURCE_DIR) / "data";
    CPara_Field_XML_Worker pfdd;
    ASSERT_TRUE(pfdd.Open_XML_File((data / "Data" / "PFDD" / "PFDD_R12KP.xml").string())) << pfdd.Get_Last_Error();
    const platform::IniFile sys(data / "Language" / "SysMessage.ini");
    auto codes = [&](const char* table) {
        std::vector<int32_t> c;
        EXPECT_TRUE(pfdd.Parse_Table_Item_List(table, c)) << pfdd.Get_Last_Error();
        return c;
    };
    auto in = [](const std::vector<int32_t>& c, int32_t code) { return std::find(c.begin(), c.end(), code) != c.end(); };
    ASSERT_TRUE(dev.CMD_read_para(0, 1, 1, v)) << dev.Get_Last_Error();
    EXPECT_TRUE(in(codes("CTRL_TBL"), v & 0xFF)) << "control mode " << v;
    EXPECT_NE(sys.ReadString("Vel_P101_Control_Mode", std::to_string(v & 0xFF) + ".0", ""), "");
    DEVICE_SPEC spec;
    ASSERT_TRUE(spec.Spec_Setup_Vel());
    struct List {
        const char* table;
        const std::vector<ST_PARA_ID>& params;
    };
    for (const List& l : {List{"DI_TBL", spec.DI_Para_List}, List{"DO_TBL", spec.DO_Para_List}}) {
        const std::vector<int32_t> table = codes(l.table);
        int with_function = 0;
        for (const ST_PARA_ID& p : l.params) {
            ASSERT_TRUE(dev.CMD_read_para(0, p.nGroup, p.nIdx, v)) << dev.Get_Last_Error();
            EXPECT_TRUE(in(table, v & 0xFF)) << p.strName << " holds " << v;
            with_function += (v & 0xFF) != 0;
        }
        EXPECT_GE(with_function, 5) << l.table << ": the inputs and outputs carry functions";
    }
}

// The values a working drive of the model holds beside its selectors, each with where it
// comes from, reach the program as the drive holds them and lie within their records'
// ranges: loop gains a motor turns with, an inertia ratio, the tuning level, the data
// array's size, the maximum speed. The factory's gains are the drive's own tuning rule at
// the factory's tuning level and inertia ratio.
TEST_F(ModelTable, TheDriveHoldsTheValuesOfAWorkingDriveOfTheModel)
{
    ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Vel));
    ASSERT_TRUE(dev.CMD_enable_hidden_par(0)) << dev.Get_Last_Error();
    for (const sim::Held_Value& h : sim::vel_held_values()) {
        SCOPED_TRACE(testing::Message() << "P" << h.group << "." << h.index << " " << h.what);
        EXPECT_GT(std::string(h.source).size(), 8u) << "no source given";
        int32_t v = -1;
        ASSERT_TRUE(dev.CMD_read_para(0, h.group, h.index, v)) << dev.Get_Last_Error();
        EXPECT_EQ(v, h.value);
        CParaM_Item item;
        ASSERT_TRUE(Item(h.group, h.index, item));
        EXPECT_GE(v, item.Get_Min());
        EXPECT_LE(v, item.Get_Max());
    }
    // Every loop gain of the speed and position loops is one a motor turns with.
    for (int i = 0; i <= 6; ++i) {
        int32_t v = 0;
        ASSERT_TRUE(dev.CMD_read_para(0, 2, i, v)) << dev.Get_Last_Error();
        EXPECT_GT(v, 0) << "P2.00" << i;
    }
    int32_t level = 0, inertia = 0;
    ASSERT_TRUE(dev.CMD_read_para(0, 2, 105, level)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_read_para(0, 1, 37, inertia)) << dev.Get_Last_Error();
    for (const sim::Tuned_Value& t : sim::tuning_rule(level, inertia)) {
        if (!(t.group == 2 && (t.index == 0 || t.index == 4 || t.index == 6))) continue;
        int32_t v = 0;
        ASSERT_TRUE(dev.CMD_read_para(0, t.group, t.index, v)) << dev.Get_Last_Error();
        EXPECT_EQ(v, t.value) << "P2.00" << t.index << " is not the rule's at level " << level;
    }
    // The size the program assumes for the model's data array.
    int32_t size = 0;
    ASSERT_TRUE(dev.CMD_read_para(0, 5, 10, size)) << dev.Get_Last_Error();
    EXPECT_EQ(size, 800);
}

// A write the drive takes is what the next read answers, also of P2.001 and P2.002, which
// are this drive's own parameters (no file handshake behind them).
TEST_F(ModelTable, AWriteTheDriveTookReadsBack)
{
    ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Vel));
    struct Case {
        int group, index;
        int32_t value;
    };
    for (const Case& c : {Case{2, 2, 50}, Case{2, 1, 7}, Case{1, 1, 2}, Case{2, 10, 0x121}, Case{1, 44, 16777216}}) {
        SCOPED_TRACE(testing::Message() << "P" << c.group << "." << c.index);
        ASSERT_TRUE(dev.CMD_write_para(0, c.group, c.index, c.value)) << dev.Get_Last_Error();
        int32_t v = -1;
        ASSERT_TRUE(dev.CMD_read_para(0, c.group, c.index, v)) << dev.Get_Last_Error();
        EXPECT_EQ(v, c.value);
    }
}

TEST_F(ModelTable, EveryGroupHoldsWhatTheWindowsRead)
{
    ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Vel));
    const sim::Param_Table t = sim::profile_param_table(sim::Profile::Vel);
    ASSERT_TRUE(dev.CMD_enable_hidden_par(0)) << dev.Get_Last_Error();
    int32_t visible = 0, semi = 0, hidden = 0;
    ASSERT_TRUE(dev.CMD_read_para_group_size(0, visible, semi, hidden)) << dev.Get_Last_Error();
    EXPECT_EQ(visible, 10);
    for (auto [group, capacity] : t.groups) {
        int32_t cap = -1;
        ASSERT_TRUE(dev.CMD_read_para_group_capacity(0, group, cap)) << dev.Get_Last_Error();
        EXPECT_EQ(cap, capacity) << "group " << group;
    }
    // The last parameter of each run a window takes whole.
    const std::pair<int, int> last[] = {{0, 45}, {1, 111}, {2, 126}, {5, 111}, {6, 99}, {7, 99}, {-2, 81}, {-3, 72}};
    for (auto [g, i] : last) EXPECT_GT(t.capacity(g), i) << "P" << g << "." << i;
}

TEST_F(ModelTable, TheOtherGenerationsCapacityPairIsAPlainParameter)
{
    ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Vel));
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 0, 7, 3, 703);
        sim::set_axis_param(drive.model(), 1, 0, 7, 2, 702);
    }
    int32_t v = 0;
    ASSERT_TRUE(dev.CMD_read_para(0, 7, 3, v)) << dev.Get_Last_Error();
    EXPECT_EQ(v, 703);
    ASSERT_TRUE(dev.CMD_read_para(0, 7, 2, v)) << dev.Get_Last_Error();
    EXPECT_EQ(v, 702);
    // One table serves reads and writes: a 32-bit value written reads back whole.
    for (int32_t w : {70000, -99997}) {
        ASSERT_TRUE(dev.CMD_write_para(0, 7, 3, w)) << dev.Get_Last_Error();
        ASSERT_TRUE(dev.CMD_read_para(0, 7, 3, v)) << dev.Get_Last_Error();
        EXPECT_EQ(v, w);
    }
}

TEST_F(ModelTable, AFirstGenerationDriveAnswersItsCapacitiesInP7)
{
    ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Rud));
    ASSERT_TRUE(dev.DevInf.Is_Gen1());
    const sim::Param_Table t = sim::profile_param_table(sim::Profile::Rud);
    for (auto [group, capacity] : t.groups) {
        int32_t cap = -1;
        ASSERT_TRUE(dev.CMD_read_para_group_capacity(0, group, cap)) << dev.Get_Last_Error();
        EXPECT_EQ(cap, capacity) << "group " << group;
    }
    // H2.003 holds what was written to it: no capacity behind it on this drive.
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 0, -2, 2, 1);
    }
    int32_t v = -1;
    ASSERT_TRUE(dev.CMD_enable_hidden_par(0)) << dev.Get_Last_Error();
    ASSERT_TRUE(dev.CMD_read_para(0, -2, 3, v)) << dev.Get_Last_Error();
    EXPECT_EQ(v, 0);
}

} // namespace
