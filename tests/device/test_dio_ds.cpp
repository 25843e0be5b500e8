// The digital-I/O data set of one axis over the in-process simulated drive: sizes and
// item marks, the run reads of the settings and the control words with their failure
// texts, the bit switches and tests, the physical field and its text, the function-code
// duplicate check and the control-mode names.
#include "device/C_DIO_DS.h"
#include "tests/device/device_ds_util.h"
#include "tests/sim/Sim_DIO.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using device_test::DS_Device;
using device_test::Log_Capture;

// DI 1-5 are P2.010-P2.014, DI 6-8 P2.040-P2.042: two runs. DO 1-4 are P2.018-P2.021.
std::vector<ST_PARA_ID> di_list()
{
    std::vector<ST_PARA_ID> l;
    for (int n = 0; n < 5; ++n) l.push_back({n, 2, 10 + n, "DI" + std::to_string(n + 1)});
    for (int n = 0; n < 3; ++n) l.push_back({5 + n, 2, 40 + n, "DI" + std::to_string(n + 6)});
    return l;
}

std::vector<ST_PARA_ID> do_list()
{
    std::vector<ST_PARA_ID> l;
    for (int n = 0; n < 4; ++n) l.push_back({n, 2, 18 + n, "DO" + std::to_string(n + 1)});
    return l;
}

std::vector<sim::Dio_Param> params(const std::vector<ST_PARA_ID>& l)
{
    std::vector<sim::Dio_Param> out;
    for (const auto& p : l) out.push_back({p.nGroup, p.nIdx});
    return out;
}

class DioDs : public ::testing::Test {
protected:
    void SetUp() override
    {
        dev.DI_Para_List = di_list();
        dev.DO_Para_List = do_list();
        missing.next = &dev.link->cmds;
        dev.link->model.hook = &missing;
        sim::set_dio_settings(dev.link->model, 1, 0, params(dev.DI_Para_List),
                              {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108});
        sim::set_dio_settings(dev.link->model, 1, 0, params(dev.DO_Para_List), {0x201, 0x202, 0x203, 0x204});
        sim::set_dio_words(dev.link->model, 1, 0, {0x0102, 0x30, 0x00070005, 0x11, 0x22, 0x44, int32_t(0x80000001)});
        sim::set_di_level_support(dev.link->cmds, true);
    }
    // The reads (function 3) since the last mark, as (register, count).
    std::vector<std::pair<uint16_t, uint16_t>> reads()
    {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        for (size_t i = mark; i < dev.link->reqs.size(); ++i)
            if (dev.link->reqs[i].kind == 'R') out.push_back({dev.link->reqs[i].addr, dev.link->reqs[i].count});
        mark = dev.link->reqs.size();
        return out;
    }

    DS_Device dev;
    sim::Sim_Missing missing;
    C_DIO_DS ds;
    size_t mark = 0;
    testsupport::Recording_Ui ui;
};

TEST_F(DioDs, NewSetAndInitSizesItsArraysOnly)
{
    EXPECT_EQ(ds.pDevice, nullptr);
    EXPECT_EQ(ds.nDI_Size, 0);
    EXPECT_EQ(ds.nDO_Size, 0);
    EXPECT_TRUE(ds.pDI_Value.empty());
    EXPECT_FALSE(ds.Get_DI_HW_Flag());

    ds.nAXID = 4;
    ds.nP306 = 7;
    ASSERT_TRUE(ds.Init_DS(&dev));
    EXPECT_EQ(ds.nDI_Size, 8);
    EXPECT_EQ(ds.nDO_Size, 4);
    EXPECT_EQ(ds.pDI_Value, std::vector<int32_t>(8, 0));
    EXPECT_EQ(ds.pDO_Modified, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(ds.nAXID, 4);   // Init_DS leaves the axis and the words alone
    EXPECT_EQ(ds.nP306, 7u);

    Log_Capture log;
    EXPECT_FALSE(ds.Init_DS(nullptr));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The device is null!");
    EXPECT_EQ(ds.nDI_Size, 0);
    EXPECT_TRUE(ds.pDI_Value.empty());
    const auto errs = log.entries_starting({"(400)"});
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find("C_DIO_DS::Init_DS"), std::string::npos) << errs[0];
}

TEST_F(DioDs, SetItemOutOfRangeChangesNothing)
{
    ASSERT_TRUE(ds.Init_DS(&dev));
    ASSERT_TRUE(ds.Set_DI_Item(7, 0x33));
    ASSERT_TRUE(ds.Set_DO_Item(0, 0x44));
    const auto di = ds.pDI_Value, dout = ds.pDO_Value;
    const auto dim = ds.pDI_Modified, dom = ds.pDO_Modified;
    struct Case {
        bool is_di;
        int32_t index;
        const char* text;
    } cases[] = {{true, 8, "The DI index is out of range!"},
                 {true, -1, "The DI index is out of range!"},
                 {false, 4, "The DO index is out of range!"},
                 {false, -1, "The DO index is out of range!"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(c.is_di ? ds.Set_DI_Item(c.index, 9) : ds.Set_DO_Item(c.index, 9)) << c.index;
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), c.text);
    }
    EXPECT_EQ(ds.pDI_Value, di);
    EXPECT_EQ(ds.pDO_Value, dout);
    EXPECT_EQ(ds.pDI_Modified, dim);
    EXPECT_EQ(ds.pDO_Modified, dom);
    EXPECT_EQ(ds.pDI_Modified[7], 1);
    EXPECT_EQ(ds.pDO_Modified[0], 1);
}

TEST_F(DioDs, ItemsReadRunByRunAndMarksCleared)
{
    ASSERT_TRUE(ds.Init_DS(&dev));
    ASSERT_TRUE(ds.Set_DI_Item(2, 0x7777));
    EXPECT_EQ(ds.pDI_Modified[2], 1);
    reads();
    ASSERT_TRUE(ds.Read_DIO_Items()) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(ds.pDI_Value, (std::vector<int32_t>{0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108}));
    EXPECT_EQ(ds.pDO_Value, (std::vector<int32_t>{0x201, 0x202, 0x203, 0x204}));
    EXPECT_EQ(ds.pDI_Modified, std::vector<uint8_t>(8, 0));
    EXPECT_EQ(ds.nP101, 0x0102);
    EXPECT_TRUE(ds.Get_DI_HW_Flag());
    EXPECT_EQ(ds.nDI_HW_Level, 0x80000001u);
    // One read per run (five, then three DI values), one DO run, P1.001, the query's
    // answer in P2.008, then P0.101.
    const std::vector<std::pair<uint16_t, uint16_t>> want = {
        {0x0214, 10}, {0x0250, 6}, {0x0224, 8}, {0x0102, 2}, {0x0210, 2}, {0x00CA, 2}};
    EXPECT_EQ(reads(), want);
}

TEST_F(DioDs, HardwareLevelFollowsTheQuery)
{
    struct Case {
        const char* name;
        bool support;
        bool query_fails;
        bool level_fails;
        bool flag;
        uint32_t level;
    } cases[] = {
        {"offered", true, false, false, true, 0x80000001u},
        {"not offered", false, false, false, false, 0x5555u},   // nothing more is read
        {"query refused", true, true, false, false, 0u},
        {"level unreadable", true, false, true, true, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        missing.refusals.clear();
        sim::set_di_level_support(dev.link->cmds, c.support);
        if (c.query_fails) missing.refuse(-1, 2, 8, sim::Sim_Missing::Read);
        if (c.level_fails) missing.refuse(-1, 0, 101, sim::Sim_Missing::Read);
        ASSERT_TRUE(ds.Init_DS(&dev));
        ds.nDI_HW_Level = 0x5555;
        EXPECT_TRUE(ds.Read_DIO_Items());
        EXPECT_EQ(ds.Get_DI_HW_Flag(), c.flag);
        EXPECT_EQ(ds.nDI_HW_Level, c.level);
    }
}

TEST_F(DioDs, EmptyDiListStillReadsDoAndMode)
{
    dev.DI_Para_List.clear();
    ASSERT_TRUE(ds.Init_DS(&dev));
    EXPECT_EQ(ds.nDI_Size, 0);
    reads();
    ASSERT_TRUE(ds.Read_DIO_Items());
    const auto r = reads();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0], (std::pair<uint16_t, uint16_t>{0x0224, 8}));
    EXPECT_EQ(r[1], (std::pair<uint16_t, uint16_t>{0x0102, 2}));
    EXPECT_EQ(ds.pDO_Value[3], 0x204);
}

TEST_F(DioDs, ReadFailuresNameTheirStepAndKeepWhatWasRead)
{
    struct Case {
        const char* name;
        int group, index;   // refused parameter; group -1: none
        bool offline;
        bool no_device;
        const char* prefix;
        int32_t di0, di7, do0;   // what the set holds afterwards
    } cases[] = {
        {"no device", -1, 0, false, true, "The device is null!", 0, 0, 0},
        {"off-line", -1, 0, true, false, "The device is off-line!", 0, 0, 0},
        {"second DI run", 2, 41, false, false, "Failed to read DI! :", 0x101, 0, 0},
        {"DO run", 2, 19, false, false, "Failed to read DO! :", 0x101, 0x108, 0},
        {"P1.001", 1, 1, false, false, "Reading P1-01 failed! :", 0x101, 0x108, 0x201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DS_Device d;
        d.DI_Para_List = di_list();
        d.DO_Para_List = do_list();
        sim::Sim_Missing miss(&d.link->cmds);
        d.link->model.hook = &miss;
        sim::set_dio_settings(d.link->model, 1, 0, params(d.DI_Para_List),
                              {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108});
        sim::set_dio_settings(d.link->model, 1, 0, params(d.DO_Para_List), {0x201, 0x202, 0x203, 0x204});
        if (c.group >= 0) miss.refuse(-1, c.group, c.index, sim::Sim_Missing::Read);
        if (c.offline) d.Go_Offline();
        C_DIO_DS s;
        if (!c.no_device) {
            ASSERT_TRUE(s.Init_DS(&d));
        }
        Log_Capture log;
        EXPECT_FALSE(s.Read_DIO_Items());
        const std::string text = ErrMsg::Last_Msg_Text.get();
        EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
        if (c.group >= 0) {
            EXPECT_GT(text.size(), std::string(c.prefix).size()) << "the device's reason follows";
        }
        if (!c.no_device) {
            EXPECT_EQ(s.pDI_Value[0], c.di0);
            EXPECT_EQ(s.pDI_Value[7], c.di7);
            EXPECT_EQ(s.pDO_Value[0], c.do0);
        }
        const auto errs = log.entries_starting({"(400)"});
        ASSERT_FALSE(errs.empty());
        EXPECT_NE(errs.back().find("C_DIO_DS::Read_DIO_Items"), std::string::npos) << errs.back();
    }
}

TEST_F(DioDs, ControlWordsPoll)
{
    C_DIO_DS fresh;
    EXPECT_FALSE(fresh.Read_DIO_Control_Paras());
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The device is null!");

    ASSERT_TRUE(ds.Init_DS(&dev));
    reads();
    ASSERT_TRUE(ds.Read_DIO_Control_Paras());   // no item read yet: the level is not asked
    EXPECT_EQ(ds.nP406, 0x00070005u);
    EXPECT_EQ(ds.nP407, 0x11u);
    EXPECT_EQ(ds.nP409, 0x44u);   // P4.008 is read and not kept
    EXPECT_EQ(ds.nP306, 0x30u);
    EXPECT_EQ(ds.nDI_HW_Level, 0u);
    EXPECT_EQ(reads(), (std::vector<std::pair<uint16_t, uint16_t>>{{0x040C, 8}, {0x030C, 2}}));

    ASSERT_TRUE(ds.Read_DIO_Items());
    reads();
    ds.nDI_HW_Level = 0;
    ASSERT_TRUE(ds.Read_DIO_Control_Paras());
    EXPECT_EQ(ds.nDI_HW_Level, 0x80000001u);
    EXPECT_EQ(reads(), (std::vector<std::pair<uint16_t, uint16_t>>{{0x040C, 8}, {0x030C, 2}, {0x00CA, 2}}));

    missing.refuse(-1, 0, 101, sim::Sim_Missing::Read);
    EXPECT_TRUE(ds.Read_DIO_Control_Paras());   // an unreadable level is no failure
    EXPECT_EQ(ds.nDI_HW_Level, 0u);

    struct Case {
        int group, index;
        const char* prefix;
    } cases[] = {{4, 8, "Reading DI/DO status failed! :"}, {3, 6, "Reading DI/DO P3-06 status failed! :"}};
    for (const auto& c : cases) {
        missing.refusals.clear();
        missing.refuse(-1, c.group, c.index, sim::Sim_Missing::Read);
        EXPECT_FALSE(ds.Read_DIO_Control_Paras());
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get().rfind(c.prefix, 0), 0u) << ErrMsg::Last_Msg_Text.get();
    }
    dev.Go_Offline();
    EXPECT_FALSE(ds.Read_DIO_Control_Paras());
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The device is off-line!");
}

TEST(DioBits, SwitchesAndTests)
{
    C_DIO_DS s;
    EXPECT_TRUE(s.Switch_DI_P306_Bit(31, true));
    EXPECT_TRUE(s.Is_DI_P306_Bit_On(31));
    EXPECT_EQ(s.nP306, 0x80000000u);
    s.Switch_DI_P306_Bit(0, true);
    s.Switch_DI_P306_Bit(31, false);
    EXPECT_EQ(s.nP306, 1u);

    s.Switch_DI_P407_Bit(5, true);
    bool on = false;
    EXPECT_TRUE(s.Is_DI_P407_Bit_On(5, on));
    EXPECT_TRUE(on);
    EXPECT_TRUE(s.Get_DI_P407_Bit(5));
    s.Switch_Auto_DI_P407_Bit(5);
    s.Is_DI_P407_Bit_On(5, on);
    EXPECT_FALSE(on);
    s.Switch_Auto_DI_P407_Bit(31);
    EXPECT_EQ(s.nP407, 0x80000000u);

    s.nP406 = 0xABCD0000u;
    s.Switch_Auto_DO_P406_Bit(3);
    EXPECT_EQ(s.nP406, 0xABCD0008u);
    s.Switch_Auto_DO_P406_Bit(3);
    EXPECT_EQ(s.nP406, 0xABCD0000u);
    s.Switch_Auto_DO_P406_Bit(20);   // only the low 16 bits are switched
    s.Switch_Auto_DO_P406_Bit(16);
    EXPECT_EQ(s.nP406, 0xABCD0000u);

    s.nP409 = 0x80000000u;
    s.nDI_HW_Level = 0x80000000u;
    EXPECT_TRUE(s.Is_DO_P409_Bit_On(31));
    EXPECT_TRUE(s.Is_DI_HW_Bit_On(31));
    EXPECT_FALSE(s.Is_DI_HW_Bit_On(30));
    EXPECT_FALSE(s.Is_DI_HW_Bit_On(40));   // no such bit
}

TEST_F(DioDs, PhysicalFieldAndItsText)
{
    ASSERT_TRUE(ds.Init_DS(&dev));
    ds.Set_DI_Item(1, 0x00030012);
    ds.Set_DO_Item(1, 0x00030012);
    ds.Set_DI_Item(2, 0x00000012);
    ds.Set_DI_Item(3, int32_t(0xFF120012));   // the DC field is not part of it
    struct Case {
        int32_t kind, index;
        int32_t ba;
        const char* text;
        bool logged;
    } cases[] = {
        {1, 1, 3, "DI-3", false}, {2, 1, 3, "DO-3", false}, {1, 2, 0, "N/A", false}, {1, 3, 0x12, "DI-18", false},
        {3, 1, -1, "---", false}, {1, 8, -1, "---", true},  {2, -1, -1, "---", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.index));
        Log_Capture log;
        EXPECT_EQ(ds.Get_DIO_BA_Field(c.kind, c.index), c.ba);
        EXPECT_EQ(log.entries_starting({"(400)"}).size(), c.logged ? 1u : 0u);
        EXPECT_EQ(ds.Get_DIO_Item_Text(c.kind, c.index), c.text);
    }
    ds.Get_DIO_BA_Field(1, 8);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The DI index is out of range!");
    ds.Get_DIO_BA_Field(2, 4);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The DO index is out of range!");
}

TEST_F(DioDs, FunctionCodeDuplicates)
{
    ASSERT_TRUE(ds.Init_DS(&dev));
    for (int i = 0; i < 8; ++i) ds.Set_DI_Item(i, 0x0100 + i + 1);
    ds.Set_DI_Item(0, 0x00070012);
    ds.Set_DI_Item(4, 0x0312);
    ds.Set_DI_Item(2, 0x0012);   // the item being changed is never compared with itself
    ds.Set_DI_Item(6, 0x0000);
    ds.Set_DI_Item(7, 0x0100);   // function 0, other bits set
    const std::string header = "The following items are duplicated!";
    struct Case {
        const char* name;
        int series;
        int32_t axis, index, value;
        bool found;
        std::vector<std::string> lines;
    } cases[] = {
        {"code 0x12", 7, 0, 2, 0x12, true, {header, "    DI[3] VS DI[1]", "    DI[3] VS DI[5]"}},
        // The 32-bit value is taken and only its low 8 bits compared.
        {"32-bit value", 7, 0, 2, 0x00450112, true, {header, "    DI[3] VS DI[1]", "    DI[3] VS DI[5]"}},
        {"code 0", 7, 0, 2, 0x00000000, false, {}},
        {"code 0 with other bits", 7, 0, 5, 0x00070100, false, {}},
        {"no clash", 7, 0, 2, 0x55, false, {}},
        {"Kip axis 2", 18, 2, 2, 0x12, true, {"Axis[2] " + header, "    DI[3] VS DI[1]", "    DI[3] VS DI[5]"}},
        {"Vez axis 2", 6, 2, 2, 0x12, true, {header, "    DI[3] VS DI[1]", "    DI[3] VS DI[5]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev.DevInf.nDev1 = int16_t(c.series);
        ds.nAXID = c.axis;
        bool found = !c.found;
        std::vector<std::string> lines{"stale"};
        EXPECT_TRUE(ds.Check_DI_Value_Duplicate(c.index, c.value, found, lines));
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(DioModeName, NamesByDriveGeneration)
{
    const char* names[16] = {"Pt Mode",   "Pr Mode",   "S  Mode",  "T  Mode",      "Sz Mode", "Tz Mode",
                             "Pt/S Mode", "Pt/T Mode", "Pr/S Mode", "Pr/T Mode",   "S/T Mode", "CANopen Mode",
                             "",          "Pt/Pr Mode", "Pt/Pr/S Mode", "Pt/Pr/T Mode"};
    DS_Device dev;
    C_DIO_DS s;
    ASSERT_TRUE(s.Init_DS(&dev));
    struct Case {
        int series;
        int32_t p101;
        std::string name;
    } cases[] = {
        {7, 0x0102, "S  Mode"}, {7, 0x000B, "CANopen Mode"}, {1, 11, ""},           {7, 12, ""},
        {2, 108, "Pr/S Mode"},  {7, 0x108, "Pr/S Mode"},     {2, -108, ""},         {3, 210, "S/T Mode"},
        {7, 16, ""},            {7, 0x10F, "Pt/Pr/T Mode"},  {7, -1, ""},            {1, 1015, ""},
    };
    for (const auto& c : cases) {
        dev.DevInf.nDev1 = int16_t(c.series);
        s.nP101 = c.p101;
        EXPECT_EQ(s.Get_ContrlMode_Name(), c.name) << c.series << " " << c.p101;
    }
    dev.DevInf.nDev1 = 7;
    for (int m = 0; m < 16; ++m) {
        s.nP101 = 0x0300 + m;
        EXPECT_EQ(s.Get_ContrlMode_Name(), names[m]) << m;
    }
    dev.DevInf.nDev1 = 2;
    for (int m = 0; m < 16; ++m) {
        s.nP101 = 500 + m;
        EXPECT_EQ(s.Get_ContrlMode_Name(), m <= 10 ? names[m] : "") << m;
    }

    C_DIO_DS none;
    Log_Capture log;
    none.nP101 = 2;
    EXPECT_EQ(none.Get_ContrlMode_Name(), "");
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The device is null!");
    const auto errs = log.entries_starting({"(400)"});
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find("C_DIO_DS::Get_ContrlMode_Name"), std::string::npos);
}

} // namespace
