// The device's small queries: the control-mode family and the full-closed loop from the
// parameter data set, the data-array size per drive family on and off line, the presence
// of axes, auto-tuning support of linear-motor drives, the STO state and P0.080. Drive
// reads are answered by the simulated drive's model through the in-process link.
#include "HWconfig/Module_Base.h"
#include "HWconfig/Unit_Info.h"
#include "tests/device/device_ds_util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using device_test::DS_Device;
using device_test::Log_Capture;
using device_test::Req;

// Registers of axis 0 (non-Kip addressing) and of any Kip station.
constexpr uint16_t R_P0_045 = 0x005A;
constexpr uint16_t R_P0_080 = 0x00A0;
constexpr uint16_t R_P5_010 = 0x0514;

struct Mode_Query {
    const char* name;
    bool (DEVICE_MODULE::*fn)(int);
    std::set<int> modes;   // the mode bytes for which the query answers true
};

// The sets as the drive's control modes define them.
const std::vector<Mode_Query>& mode_queries()
{
    static const std::vector<Mode_Query> q = {
        {"IsPositionMode", &DEVICE_MODULE::IsPositionMode, {0, 1, 6, 7, 8, 9, 11, 12, 13, 14, 15}},
        {"IsSpeedMode", &DEVICE_MODULE::IsSpeedMode, {2, 4, 10}},
        {"IsTorqueMode", &DEVICE_MODULE::IsTorqueMode, {3, 5}},
        {"IsPTGroupMode", &DEVICE_MODULE::IsPTGroupMode, {0, 6, 7, 11, 12, 13, 14, 15}},
        {"IsPRMode", &DEVICE_MODULE::IsPRMode, {1}},
        {"IsPRGroupMode", &DEVICE_MODULE::IsPRGroupMode, {1, 8, 9, 11, 12, 13, 14, 15}},
        {"IsSGroupMode", &DEVICE_MODULE::IsSGroupMode, {2, 6, 8, 10, 11, 12, 14}},
        {"IsTGroupMode", &DEVICE_MODULE::IsTGroupMode, {3, 7, 9, 10, 11, 12, 15}},
        {"IsSzMode", &DEVICE_MODULE::IsSzMode, {4, 11, 12}},
        {"IsTzMode", &DEVICE_MODULE::IsTzMode, {5, 11, 12}},
        {"IsCANOpenMode", &DEVICE_MODULE::IsCANOpenMode, {11, 12}},
    };
    return q;
}

// The values written to P0.045 of axis 0 (the monitor items selected), in order.
std::vector<int32_t> monitor_selections(const device_test::Fake_Link& l)
{
    std::vector<int32_t> out;
    for (const auto& r : l.reqs)
        if (r.kind == 'W' && r.addr == R_P0_045) out.push_back(r.value());
    return out;
}

bool logged(const Log_Capture& log, const std::string& text, const std::string& op)
{
    for (const auto& e : log.entries_starting({"(400)"}))
        if (e.find(text) != std::string::npos && e.find("::DEVICE_MODULE::" + op + " ") != std::string::npos) return true;
    return false;
}

TEST(ControlModeQueries, AnswerByTheModeByteOfP1_001InTheDataSet)
{
    DS_Device dev;
    auto* unit = dev.Add_Unit(0, {1, 80});
    // The high byte never counts; 12 behaves as 11; modes above 15 are in no set.
    const std::vector<int32_t> values = {0,  1,  2,  3,  4,  5,      6,      7,      8,          9,  10,
                                         11, 12, 13, 14, 15, 16,     17,     0xFF,   0x010B,     0x0204,
                                         0x010C, 0x0A0A, 0x7FFF000D, -1, -246 /* byte 10 */};
    for (int32_t p1 : values) {
        device_test::set_ds(unit, 1, 1, p1);
        for (const auto& q : mode_queries())
            EXPECT_EQ((dev.*q.fn)(0), q.modes.count(p1 & 0xFF) == 1) << q.name << " P1.001=" << p1;
    }
    EXPECT_TRUE(dev.link->reqs.empty());   // the data set only, never the drive
}

TEST(ControlModeQueries, EachAxisAnswersFromItsOwnUnit)
{
    DS_Device dev(6);
    device_test::set_ds(dev.Add_Unit(1, {1, 2}), 1, 1, 2);   // S
    device_test::set_ds(dev.Add_Unit(2, {1, 2}), 1, 1, 3);   // T
    EXPECT_TRUE(dev.IsSpeedMode(1));
    EXPECT_FALSE(dev.IsTorqueMode(1));
    EXPECT_TRUE(dev.IsTorqueMode(2));
    EXPECT_FALSE(dev.IsSpeedMode(2));
}

TEST(ControlModeQueries, AMissingP1_001ReadsAsMode0)
{
    struct Case {
        const char* what;
        bool data_set;
        int unit_station;
        int group1_capacity;
    } cases[] = {
        {"no data set", false, 0, 0},
        {"no unit for the axis", true, 5, 80},
        {"no P1.001 in the unit", true, 0, 1},
    };
    for (const auto& c : cases) {
        DS_Device dev;
        if (c.data_set) dev.Add_Unit(c.unit_station, {1, c.group1_capacity});
        for (const auto& q : mode_queries()) {
            const bool as_mode_0 = q.modes.count(0) == 1;   // IsPositionMode, IsPTGroupMode
            EXPECT_EQ((dev.*q.fn)(0), as_mode_0) << c.what << ": " << q.name;
        }
        EXPECT_FALSE(dev.IsFullClosedLoop(0)) << c.what;
        EXPECT_EQ(dev.Get_Last_Error(), "P1.074 the parameter doesn't exist!") << c.what;
        EXPECT_TRUE(dev.link->reqs.empty()) << c.what;
    }
}

TEST(ControlModeQueries, FullClosedLoopIsLowNibbleOfP1_074ExactlyOne)
{
    DS_Device dev;
    auto* unit = dev.Add_Unit(0, {1, 80});
    const std::pair<int32_t, bool> cases[] = {{0x21, true}, {0x12, false}, {0x01, true}, {0x11, true},
                                              {0x00, false}, {0x0F, false}, {0x1001, true}};
    for (auto [p1_074, on] : cases) {
        device_test::set_ds(unit, 1, 74, p1_074);
        EXPECT_EQ(dev.IsFullClosedLoop(0), on) << std::hex << p1_074;
    }
    device_test::set_ds(unit, 1, 1, 0x21);   // P1.001 is not the switch
    device_test::set_ds(unit, 1, 74, 0);
    EXPECT_FALSE(dev.IsFullClosedLoop(0));
}

TEST(DataArraySize, DriveValueOnLineFamilyDefaultOtherwise)
{
    struct Case {
        const char* what;
        int series;
        bool online;
        bool read_fails;
        int32_t p5_010;
        int expected;
    } cases[] = {
        {"Kip off-line", 18, false, false, 1234, 800},
        {"Kip on-line, even 0", 18, true, false, 0, 0},
        {"Kip series 28 on-line", 28, true, false, 640, 640},
        {"Vez off-line", 6, false, false, 3000, 1500},
        {"Vez on-line", 6, true, false, 3000, 3000},
        {"Wik off-line", 11, false, false, 64, 128},
        {"Wik read fails", 11, true, true, 64, 128},
        {"other off-line", 7, false, false, 99, 800},
        {"other read fails", 7, true, true, 99, 800},
        {"other on-line", 7, true, false, 4321, 4321},
    };
    for (const auto& c : cases) {
        DS_Device dev(c.series);
        if (c.series == 18 || c.series == 28) dev.Make_Kip(c.series);
        const uint8_t station = (c.series == 18 || c.series == 28) ? 200 : 1;
        dev.link->model.set_param(station, 5, 10, c.p5_010);
        if (!c.online) dev.Go_Offline();
        if (c.read_fails) dev.link->fail_when = [](const Req& r) { return r.kind == 'R'; };
        EXPECT_EQ(dev.GetDataArraySize(), c.expected) << c.what;
        if (!c.online) {
            EXPECT_TRUE(dev.link->reqs.empty()) << c.what;
        } else {
            auto reads = dev.link->of_kind('R');
            ASSERT_EQ(reads.size(), 1u) << c.what;
            EXPECT_EQ(reads[0].st, station) << c.what;
            EXPECT_EQ(reads[0].addr, R_P5_010) << c.what;
        }
    }
    DS_Device no_link(6);
    no_link.Drop_Link();
    EXPECT_EQ(no_link.GetDataArraySize(), 1500);
}

TEST(HasAxis, SingleAxisTypesAlwaysModularOnesByTheirConfiguration)
{
    auto add_dm = [](DS_Device& d, int table_id) {
        auto m = std::make_unique<Module_Base>();
        m->moduleID = 3;
        auto u = std::make_unique<Unit_Info>();
        u->stationID = 1;
        u->tableID = table_id;
        m->unitList.push_back(std::move(u));
        d.HWC().moduleList.push_back(std::move(m));
    };
    struct Case {
        const char* what;
        int series;
        int dm_table_id;   // -2: no module
        bool expected;
    } cases[] = {
        {"single-axis series 7", 7, -2, true},
        {"series 6 without configuration", 6, -2, false},
        {"Kip without configuration", 18, -2, false},
        {"Kip with a drive-module axis", 18, 0, true},
        {"Kip whose only unit is no real axis", 26, -1, false},
    };
    for (const auto& c : cases) {
        DS_Device dev(c.series);
        if (c.dm_table_id != -2) add_dm(dev, c.dm_table_id);
        dev.Go_Offline();
        EXPECT_EQ(dev.Has_Axis(), c.expected) << c.what;
        EXPECT_TRUE(dev.link->reqs.empty()) << c.what;
    }
}

TEST(AutoTuneSupport, RotaryDrivesWithoutAskingLinearOnesByBit0OfItem206)
{
    {
        DS_Device rotary;
        rotary.Go_Offline();
        EXPECT_TRUE(rotary.Check_Support_Auto_Tune_Status());
        EXPECT_TRUE(rotary.link->reqs.empty());
    }
    for (auto [status, supported] : {std::pair{1, true}, {3, true}, {0, false}, {2, false}}) {
        DS_Device linear;
        linear.DevInf.nRL = 2;
        linear.link->cmds.monitor[-206] = status;
        EXPECT_EQ(linear.Check_Support_Auto_Tune_Status(), supported) << status;
        EXPECT_EQ(monitor_selections(*linear.link), std::vector<int32_t>{-206});
    }
    Log_Capture log;
    DS_Device offline;
    offline.DevInf.nRL = 2;
    offline.Go_Offline();
    EXPECT_FALSE(offline.Check_Support_Auto_Tune_Status());
    EXPECT_EQ(offline.Get_Last_Error(), "unable to read the support status of Linear!");
    EXPECT_TRUE(logged(log, "unable to read the support status of Linear!", "Check_Support_Auto_Tune_Status"));
}

TEST(ScopeSampleRate, OffLineFailsWithZeroWhileModeQueriesStillAnswer)
{
    DS_Device dev;
    device_test::set_ds(dev.Add_Unit(0, {1, 2}), 1, 1, 2);
    dev.Go_Offline();
    int32_t type = 77;
    EXPECT_FALSE(dev.Read_Scope_Sample_Rate_Type(0, type));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(dev.Get_Last_Error(), "DEVICE_MODULE::Read_Scope_Sample_Rate_Type() read monitor -143 failed!");
    EXPECT_TRUE(dev.IsSpeedMode(0));
}

TEST(STOState, ItemMinus226DecidesWhetherTheStatusIsRead)
{
    struct Case {
        int32_t function;   // item -226
        int32_t status;     // item -181
        int expected;
        bool status_read;
    } cases[] = {
        {0, 0x30, 0, false}, {5, 0x30, 0, false},  {-1, 0x30, 0, false}, {3, 0x30, 1, true},
        {3, 0xB5, 1, true},  {3, 0x70, 2, true},   {3, 0x10, 2, true},   {3, 0x00, 2, true},
        {3, 0x0F, 2, true},
    };
    for (const auto& c : cases) {
        DS_Device dev;
        dev.link->cmds.monitor[-226] = c.function;
        dev.link->cmds.monitor[-181] = c.status;
        EXPECT_EQ(dev.STO_Is_Enabled(0), c.expected) << c.function << "/" << c.status;
        const std::vector<int32_t> want = c.status_read ? std::vector<int32_t>{-226, -181} : std::vector<int32_t>{-226};
        EXPECT_EQ(monitor_selections(*dev.link), want) << c.function << "/" << c.status;
    }
}

TEST(STOState, AFailedReadAnswersMinusOneWithTheCommandText)
{
    auto selects = [](int32_t item) {
        return [item](const Req& r) { return r.kind == 'W' && r.addr == R_P0_045 && r.value() == item; };
    };
    for (int32_t failing : {-226, -181}) {
        Log_Capture log;
        DS_Device dev;
        dev.link->cmds.monitor[-226] = 3;
        dev.link->fail_when = selects(failing);
        EXPECT_EQ(dev.STO_Is_Enabled(0), -1) << failing;
        const std::string text = dev.Get_Last_Error();
        EXPECT_EQ(text.rfind("write P0-45 failed!", 0), 0u) << text;
        EXPECT_TRUE(logged(log, text, "STO_Is_Enabled")) << failing;
        EXPECT_EQ(monitor_selections(*dev.link).back(), failing);   // nothing after the failure
    }
}

TEST(P0_080, OnlyBryAndMoxDrivesAskAndOnlyAReadZeroIsZero)
{
    struct Case {
        const char* what;
        int series;
        int32_t p0_080;
        bool read_fails;
        bool expected;
        size_t reads;
    } cases[] = {
        {"Bry, 0", 20, 0, false, true, 1},   {"Mox, 0", 23, 0, false, true, 1},
        {"Mox, 2", 23, 2, false, false, 1},  {"Mox, read fails", 23, 0, true, false, 1},
        {"series 7, 0", 7, 0, false, false, 0}, {"Kip, 0", 18, 0, false, false, 0},
    };
    for (const auto& c : cases) {
        DS_Device dev(c.series);
        dev.link->model.set_param(1, 0, 80, c.p0_080);
        if (c.read_fails) dev.link->fail_when = [](const Req& r) { return r.kind == 'R'; };
        EXPECT_EQ(dev.Is_P0_080_Zero(), c.expected) << c.what;
        auto reads = dev.link->of_kind('R');
        ASSERT_EQ(reads.size(), c.reads) << c.what;
        if (c.reads) {
            EXPECT_EQ(reads[0].addr, R_P0_080) << c.what;
        }
        EXPECT_TRUE(dev.link->of_kind('W').empty()) << c.what;
    }
}

} // namespace
