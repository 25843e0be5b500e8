// Writing a data set back to the drive through the command layer against the simulated
// drive: a single-axis drive over Modbus RTU on a pseudo-terminal and over Modbus/TCP on a
// loopback port, and a modular drive of the Kip family over Modbus/TCP with its
// drive-module axes, its power module (100) and its control module (200). What the drive
// saw in which order, the statuses left on the parameters, the failed list and the run of
// failures that stops a write.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param_sim_link.h"
#include "param_test_util.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Stations.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace param_test;

namespace {

constexpr int kPort = 963;
constexpr uint16_t kCmdReg = 0x0210;   // P2.008
using F = CParaM_Function;

struct Req {
    uint8_t station;
    int fc;
    uint16_t reg;
    int32_t value;
};

// The parameter of a register of axis 0.
std::string name_of_reg(uint16_t reg)
{
    const int gid = int(int8_t(reg >> 8));
    const int index = (reg & 0xFF) / 2;
    char b[32];
    if (gid == -3)
        std::snprintf(b, sizeof b, "PM.%03d", index);
    else if (gid < 0)
        std::snprintf(b, sizeof b, "H%d.%03d", -gid, index);
    else
        std::snprintf(b, sizeof b, "P%d.%03d", gid, index);
    return b;
}

// What a request did, in words: the mode commands to P2.008 by their meaning, a parameter
// write by the parameter's name, anything else by its function.
std::string token(const Req& r)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    if (r.fc == 0x10 && r.reg == kCmdReg) {
        if (r.value == c.Private_On) return "private on";
        if (r.value == c.Private_Off) return "private off";
        if (r.value == c.PM_Write) return "PM permission";
        if (r.value == c.Protected_Access) return "access";
        if (r.value == c.Hidden_Groups) return "hidden";
        if (r.value == c.PR_Write) return "PR path";
        return "P2.008=" + std::to_string(r.value);
    }
    if (r.fc == 0x10 || r.fc == 0x06) return name_of_reg(r.reg);
    char b[16];
    std::snprintf(b, sizeof b, "fc%02X", unsigned(r.fc));
    return b;
}

std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (auto& t : v) s += t + " | ";
    return s;
}

// The small single-axis table the writes send, each value its parameter's number (so a
// value on the drive tells which write brought it): P2 reaches P2.057, P3.001/P3.002 hold
// the link's own serial setting (a change would make the link reconnect), P4.002 and
// P4.003 belong to the power module, and the motor group is there.
sim::Param_Table write_table(bool with_pm = true)
{
    sim::Param_Table t;
    t.groups = {{0, 4}, {1, 8}, {2, 58}, {3, 6}, {4, 4}, {-1, 2}, {-2, 4}};
    if (with_pm) t.groups.push_back({-3, 3});
    t = sim::numbered_values(t);
    t.special[{3, 1}].value = 5;
    t.special[{3, 2}].value = 6;
    t.special[{2, 8}].value = 0;
    t.special[{-2, 2}].value = 0;
    t.special[{-2, 3}].value = 0;
    t.special[{4, 2}].pm_bit = 8;
    t.special[{4, 3}].pm_bit = 9;
    return t;
}

// Marks a parameter read-only in the data set (the command register is not part of a
// group write).
void make_read_only(CParaM_MUnit* u, int gid, int index) { u->Get_Para_By_GPID(gid, index)->Get_sConfig()[6] |= 0x0400; }

class Drive_Fixture : public ::testing::Test {
protected:
    void start(bool tcp_link, sim::Profile profile, std::vector<uint8_t> stations = {})
    {
        temp_root();
        missing.next = &fault;
        fault.next = &cmds;
        if (!tcp_link) {
            ASSERT_NO_FATAL_FAILURE(connect_rtu_drive(rtu, &missing, dev, kPort));
        } else {
            ASSERT_NO_FATAL_FAILURE(connect_tcp_drive(tcp, &missing, dev));
        }
        set_profile_identity(dev.DevInf, profile);
        ASSERT_TRUE(dev.Spec_Setup_by_DevInf(dev.DevInf));
        ds.DevInf = dev.DevInf;
        dev.Set_ParaM_Worker(&ds);
        if (stations.empty()) stations = {1};
        with_drive([&](sim::Drive_Model& m) {
            sim::apply_profile(m, cmds, profile, 1);
            sim::install_param_table_at(m, cmds, stations, table);
        });
        fn.Set_Progress_Callback([this](int32_t kind, int32_t pos, std::string) {
            if (kind == F::NOTE_SET) positions.push_back(pos);
        });
        clear_log();
    }
    void TearDown() override
    {
        dev.Set_ParaM_Worker(nullptr);
        dev.FreeComm();
        if (rtu) rtu->stop();
        if (tcp) tcp->stop();
        platform::unregister_port_path(kPort);
    }
    template <class Fn>
    void with_drive(Fn f)
    {
        std::lock_guard lk(rtu ? rtu->lock() : tcp->lock());
        f(rtu ? rtu->model() : tcp->model());
    }
    void clear_log() { seen = (rtu ? rtu->requests() : tcp->requests()).size(); }
    std::vector<Req> reqs()
    {
        std::vector<Req> out;
        const auto all = rtu ? rtu->requests() : tcp->requests();
        for (size_t n = seen; n < all.size(); ++n) {
            const auto& p = all[n].pdu;
            if (p.size() < 4) continue;
            // A link repeats a request whose answer came late; the writers never repeat
            // one back to back.
            if (n > seen && all[n - 1].pdu == p) continue;
            Req r{all[n].station, all[n].function, uint16_t(p[2] << 8 | p[3]), 0};
            if (r.fc == 0x10 && p.size() >= 11)
                r.value = int32_t(uint32_t(p[7] << 8 | p[8]) | uint32_t(p[9] << 8 | p[10]) << 16);
            out.push_back(r);
        }
        return out;
    }
    // The requests in words, of one station (0: all).
    std::vector<std::string> tokens(uint8_t station = 0)
    {
        std::vector<std::string> out;
        for (auto& r : reqs())
            if (station == 0 || r.station == station) out.push_back(token(r));
        return out;
    }
    int sent(const std::string& name, uint8_t station = 0)
    {
        auto t = tokens(station);
        return int(std::count(t.begin(), t.end(), name));
    }
    int32_t drive_value(uint8_t st, int gid, int index)
    {
        int32_t v = 0;
        with_drive([&](sim::Drive_Model& m) { v = sim::axis_param(m, st, 0, gid, index); });
        return v;
    }

    size_t seen = 0;
    sim::Sim_Commands cmds;
    sim::Sim_Register_Fault fault;
    sim::Sim_Missing missing;
    std::unique_ptr<sim::Sim_Drive> rtu;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    sim::Param_Table table = write_table();
    DEVICE_MODULE dev;
    CParaM_Function fn;
    CParaM_Worker ds;
    std::vector<int32_t> positions;
};

enum class Link { RTU, TCP };

class SingleAxisWrite : public Drive_Fixture, public ::testing::WithParamInterface<Link> {
protected:
    void SetUp() override
    {
        start(GetParam() == Link::TCP, sim::Profile::Vel);
        unit = sim::add_table_unit(ds, 0, 3, table);
        ASSERT_NE(unit, nullptr);
        make_read_only(unit, 2, 8);
        // The drive's serial setting as the link holds it: a change would make the link
        // follow it.
        item(3, 1)->Set_Value_Raw(dev.Get_Comm()->ComInf.nBaud, 0);
        item(3, 2)->Set_Value_Raw(dev.Get_Comm()->ComInf.nPtrl, 0);
    }
    CParaM_Item* item(int gid, int index) { return unit->Get_Para_By_GPID(gid, index); }
    // The names the group pass of a group sends, in order, less the listed ones.
    std::vector<std::string> group_names(int gid, std::vector<std::string> except = {})
    {
        std::vector<std::string> out;
        for (int i = 0; i < unit->Get_Group_Capacity_by_GID(gid); ++i) {
            CParaM_Item* it = item(gid, i);
            const std::string n = it->Get_Name_Text(true, 0);
            if (!it->Is_Batch_Writable() || std::count(except.begin(), except.end(), n)) continue;
            out.push_back(n);
        }
        return out;
    }
    CParaM_MUnit* unit = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Links, SingleAxisWrite, ::testing::Values(Link::RTU, Link::TCP),
                         [](const auto& i) { return i.param == Link::RTU ? std::string("RTU") : std::string("TCP"); });

TEST_P(SingleAxisWrite, WholeWriteSendsInItsOrderAndMarksEveryParameter)
{
    item(1, 3)->Set_Value_Raw(4321, 0);
    item(1, 3)->Set_Modified(true);
    ASSERT_TRUE(fn.API_Write_Para_DS(&dev, &ds, F::WRITE_ALL, {0})) << fn.Get_Last_Error();

    std::vector<std::string> want = {"private on"};
    if (dev.PARA_Is_Group_Visible(0, -3)) {
        want.insert(want.end(), {"access", "hidden"});
        for (auto& n : group_names(-3)) want.push_back(n);
    }
    want.insert(want.end(), {"P2.032", "P2.057", "access", "PR path"});
    for (int g = 0; g < unit->Get_Normal_Group_Num(); ++g)
        if (dev.PARA_Is_Group_Visible(0, g))
            for (auto& n : group_names(g, {"P2.032", "P2.057"})) want.push_back(n);
    want.push_back("P0.002");
    want.push_back("fcF6");   // the PR statement version
    want.push_back("private off");
    EXPECT_EQ(joined(tokens()), joined(want));

    EXPECT_EQ(drive_value(1, 1, 3), 4321);
    EXPECT_FALSE(item(1, 3)->Is_Modified());
    for (auto [g, i] : {std::pair{2, 32}, {2, 57}, {0, 2}, {1, 3}, {4, 2}})
        EXPECT_EQ(item(g, i)->Get_UI_OP(), F::UI_OP_WRITTEN) << g << "." << i;
    EXPECT_EQ(item(2, 8)->Get_UI_OP(), F::UI_OP_WRITE_SKIPPED);
    EXPECT_TRUE(fn.FailedList.empty());
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions.back(), 100);
}

TEST_P(SingleAxisWrite, NormalGroupWriteKindsAndTheirEdges)
{
    // The normal-group write: no private parameters, no motor group.
    ASSERT_TRUE(fn.API_Write_Para_DS(&dev, &ds, F::WRITE_NORMAL, {0})) << fn.Get_Last_Error();
    auto t = tokens();
    EXPECT_EQ(std::count(t.begin(), t.end(), "private on"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "PM.000"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "P2.032"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "P0.002"), 2);   // with group 0 and last

    // A kind outside 0-3 and an empty station list write nothing and succeed.
    struct Case {
        int32_t kind;
        std::vector<int32_t> stations;
        std::vector<int32_t> progress;
    };
    for (const auto& c : {Case{7, {0}, {0, 0, 100}}, Case{F::WRITE_ALL, {}, {0, 100}}}) {
        clear_log();
        positions.clear();
        EXPECT_TRUE(fn.API_Write_Para_DS(&dev, &ds, c.kind, c.stations));
        EXPECT_TRUE(reqs().empty());
        EXPECT_EQ(positions, c.progress) << c.kind;
    }

    // A station the data set lacks stops there with the text; the station before it is
    // written.
    clear_log();
    item(1, 1)->Set_Modified(true);
    EXPECT_FALSE(fn.API_Write_Para_DS(&dev, &ds, F::WRITE_MODIFIED, {0, 9}));
    EXPECT_EQ(fn.Get_Last_Error(), "The target axis of the station is not exist!");
    EXPECT_EQ(sent("P1.001"), 1);
}

TEST_P(SingleAxisWrite, FailedAdvanceWriteStaysFailedAndIsSentOnce)
{
    item(2, 32)->Set_Modified(true);
    with_drive([&](sim::Drive_Model&) { missing.refuse(-1, 2, 32, sim::Sim_Missing::Write); });
    EXPECT_FALSE(fn.API_Write_Para_DS(&dev, &ds, F::WRITE_NORMAL, {0}));
    EXPECT_EQ(sent("P2.032"), 1);
    EXPECT_EQ(item(2, 32)->Get_UI_OP(), F::UI_OP_WRITE_FAILED);
    EXPECT_TRUE(item(2, 32)->Is_Modified());
    // Sent ahead and written: marked written, sent once.
    EXPECT_EQ(sent("P2.057"), 1);
    EXPECT_EQ(item(2, 57)->Get_UI_OP(), F::UI_OP_WRITTEN);
    ASSERT_EQ(fn.FailedList.size(), 3u);   // empty line, header, the line
    EXPECT_EQ(fn.FailedList[1], "Station[0]  : failed to write the following parameters!");
    EXPECT_EQ(fn.FailedList[2].rfind("P2.032 Write failed!Error! CMD_write_para()", 0), 0u) << fn.FailedList[2];

    // A failure left by that write is sent again by the next one (the list of this call
    // is gone), and a mark written ahead by an earlier call is taken as written.
    with_drive([&](sim::Drive_Model&) { missing.refusals.clear(); });
    item(1, 2)->Set_UI_OP(F::UI_OP_WRITTEN_AHEAD);
    clear_log();
    EXPECT_TRUE(fn.Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(&dev, unit, 2));
    EXPECT_EQ(sent("P2.032"), 1);
    EXPECT_EQ(item(2, 32)->Get_UI_OP(), F::UI_OP_WRITTEN);
    EXPECT_TRUE(fn.Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(&dev, unit, 1));
    EXPECT_EQ(sent("P1.002"), 0);
    EXPECT_EQ(item(1, 2)->Get_UI_OP(), F::UI_OP_WRITTEN);
}

// Runs of refused writes: (refused parameters, the last parameter sent, written ok after).
TEST_P(SingleAxisWrite, RunsOfFailuresStopTheWrite)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> refused;
        bool stops;
        std::string last_sent;   // the last parameter the drive saw
    };
    const std::vector<Case> cases = {
        {"five in a row then a success go on", {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}, false, "P0.002"},
        {"six in a row stop", {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}, true, "P1.005"},
        {"two at the end of one group and four at the start of the next",
         {{1, 6}, {1, 7}, {2, 0}, {2, 1}, {2, 2}, {2, 3}},
         true,
         "P2.003"},
        {"power-module failures do not count",
         {{3, 4}, {3, 5}, {4, 0}, {4, 1}, {4, 2}, {4, 3}},
         false,
         "P0.002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        with_drive([&](sim::Drive_Model&) {
            missing.refusals.clear();
            for (auto [g, i] : c.refused) missing.refuse(-1, g, i, sim::Sim_Missing::Write);
        });
        clear_log();
        EXPECT_FALSE(fn.API_Write_Para_DS(&dev, &ds, F::WRITE_NORMAL, {0}));
        auto t = tokens();
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t.back(), c.last_sent);
        const auto& fl = fn.FailedList;
        if (c.stops) {
            ASSERT_GE(fl.size(), 3u);
            EXPECT_EQ(fl[fl.size() - 3], "Error! failed too many times! ");
            EXPECT_EQ(fl[fl.size() - 2], "The action is not conpleted! ");
            const auto [g, i] = c.refused.back();
            EXPECT_EQ(fl.back(), " tile : Station[0]  Para(" + std::to_string(g) + ", " + std::to_string(i) + ")");
            EXPECT_EQ(fn.Get_Last_Error(), "Error! failed too many times! ");
        } else {
            EXPECT_EQ(fl.size(), 2 + c.refused.size());
        }
    }
    // The power module's lines name it.
    EXPECT_EQ(fn.FailedList[2 + 4].rfind("P4.002 (Power Module)  Write failed!  : ", 0), 0u) << fn.FailedList[6];
    EXPECT_EQ(fn.FailedList[2].rfind("P3.004 Write failed!  : ", 0), 0u) << fn.FailedList[2];
}

TEST_P(SingleAxisWrite, ModifiedWriteSendsOnlyModifiedParameters)
{
    make_read_only(unit, 0, 3);
    for (auto [g, i] : {std::pair{0, 1}, {0, 3}, {-1, 1}, {-3, 2}}) item(g, i)->Set_Modified(true);
    item(1, 1)->Set_UI_OP(F::UI_OP_WRITE_FAILED);
    // The motor-group permission is refused: reported, and the write goes on.
    with_drive([&](sim::Drive_Model&) { fault.fail_at(0x10, kCmdReg, 2); });
    testsupport::Recording_Ui ui;
    with_drive([&](sim::Drive_Model&) { cmds.lock_hidden = false; });
    EXPECT_TRUE(fn.API_Write_Para_DS(&dev, &ds, F::WRITE_MODIFIED, {0})) << fn.Get_Last_Error();
    // Read-only P0.003 is sent as modified, H1.001 without opening the hidden groups.
    EXPECT_EQ(joined(tokens()), joined({"private on", "PM permission", "P0.001", "P0.003", "H1.001", "PM.002"}));
    auto pane = pane_texts(ui);
    EXPECT_EQ(std::count(pane.begin(), pane.end(), "Enable PM failed!"), 1);
    EXPECT_EQ(item(0, 1)->Get_UI_OP(), F::UI_OP_WRITTEN);
    EXPECT_EQ(item(1, 1)->Get_UI_OP(), 0);
    EXPECT_FALSE(item(-3, 2)->Is_Modified());
    // One per-group share per group: 100 / 8 groups.
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 0, 12, 24, 36, 48, 60, 72, 84, 96, 100}));
}

TEST_P(SingleAxisWrite, HiddenAndMotorGroupWrites)
{
    EXPECT_TRUE(fn.Write_Para_To_Drive_For_Hidden_Groups(&dev, unit, false)) << fn.Get_Last_Error();
    EXPECT_EQ(joined(tokens()),
              joined({"access", "hidden", "H1.000", "H1.001", "access", "hidden", "H2.000", "H2.001", "H2.002", "H2.003"}));

    // The motor group after its permission.
    clear_log();
    EXPECT_TRUE(fn.Write_Para_To_Drive_For_PM_Group(&dev, unit)) << fn.Get_Last_Error();
    EXPECT_EQ(joined(tokens()), joined({"PM permission", "access", "hidden", "PM.000", "PM.001", "PM.002"}));

    // A refused permission sends nothing more.
    clear_log();
    with_drive([&](sim::Drive_Model&) { fault.fail_at(0x10, kCmdReg, 1); });
    EXPECT_FALSE(fn.Write_Para_To_Drive_For_PM_Group(&dev, unit));
    EXPECT_EQ(joined(tokens()), joined({"PM permission"}));
    with_drive([&](sim::Drive_Model&) { fault.clear(); });

    // Single failed parameters: the text names the group, not an older failure.
    with_drive([&](sim::Drive_Model&) { missing.refuse(-1, -3, 1, sim::Sim_Missing::Write); });
    ErrMsg::Last_Msg_Text = "an earlier text";
    EXPECT_FALSE(fn.Write_Para_To_Drive_For_PM_Group(&dev, unit));
    EXPECT_EQ(fn.Get_Last_Error(), "Failed to write the PM group!");
    EXPECT_EQ(item(-3, 1)->Get_UI_OP(), F::UI_OP_WRITE_FAILED);
}

// P3.005 of the L models is never part of a group write; other models send it.
class LModelWrite : public Drive_Fixture, public ::testing::WithParamInterface<sim::Profile> {};

INSTANTIATE_TEST_SUITE_P(Models, LModelWrite, ::testing::Values(sim::Profile::DovL, sim::Profile::Vel),
                         [](const auto& i) { return std::string(sim::profile_info(i.param).name); });

TEST_P(LModelWrite, P3005IsSkippedOnTheLModelsOnly)
{
    start(true, GetParam());
    CParaM_MUnit* u = sim::add_table_unit(ds, 0, 3, table);
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(fn.Write_Para_Values_To_Drive_For_One_Group_For_BatchWrite(&dev, u, 3)) << fn.Get_Last_Error();
    const bool l = GetParam() == sim::Profile::DovL;
    EXPECT_EQ(sent("P3.005"), l ? 0 : 1);
    EXPECT_EQ(sent("P3.004"), 1);
    EXPECT_EQ(u->Get_Para_By_GPID(3, 5)->Get_UI_OP(), l ? F::UI_OP_WRITE_SKIPPED : F::UI_OP_WRITTEN);
}

// A modular drive: drive-module axes 1 and 2 with the motor group, the power module 100
// and the control module 200 without one.
class KipWrite : public Drive_Fixture {
protected:
    void SetUp() override
    {
        start(true, sim::Profile::Kip, {1, 2, 100, 200});
        const sim::Param_Table modules = write_table(false);
        for (auto [st, mid] : {std::pair{1, 3}, {2, 3}, {100, 2}, {200, 1}}) {
            CParaM_MUnit* u = sim::add_table_unit(ds, st, mid, mid == 3 ? table : modules);
            ASSERT_NE(u, nullptr);
            make_read_only(u, 2, 8);
        }
    }
};

TEST_F(KipWrite, ModifiedWriteAsksTheMotorPermissionOfEachDriveModuleAxis)
{
    for (int32_t st : {1, 2, 100, 200}) {
        ds.Get_MUnit_By_StationID(st)->Get_Para_By_GPID(1, 2)->Set_Value_Raw(st + 7, 0);
        ds.Get_MUnit_By_StationID(st)->Get_Para_By_GPID(1, 2)->Set_Modified(true);
    }
    EXPECT_TRUE(fn.API_Write_Para_DS(&dev, &ds, F::WRITE_MODIFIED, {1, 2, 100, 200})) << fn.Get_Last_Error();
    for (uint8_t st : {1, 2}) EXPECT_EQ(joined(tokens(st)), joined({"private on", "PM permission", "P1.002"})) << int(st);
    for (uint8_t st : {100, 200}) EXPECT_EQ(joined(tokens(st)), joined({"private on", "P1.002"})) << int(st);
    for (auto& r : reqs()) EXPECT_NE(r.station, 0);
    for (uint8_t st : {1, 2, 100, 200}) EXPECT_EQ(drive_value(st, 1, 2), st + 7);
}

TEST_F(KipWrite, WholeWriteReachesEveryStationAndListsFailuresByUnit)
{
    with_drive([&](sim::Drive_Model&) { missing.refuse(2, 1, 3, sim::Sim_Missing::Write); });
    with_drive([&](sim::Drive_Model&) { missing.refuse(100, 0, 1, sim::Sim_Missing::Write); });
    EXPECT_FALSE(fn.API_Write_Para_DS(&dev, &ds, F::WRITE_ALL, {1, 2, 100, 200}));
    for (uint8_t st : {1, 2, 100, 200}) {
        auto t = tokens(st);
        ASSERT_GE(t.size(), 2u);
        EXPECT_EQ(t.front(), "private on") << int(st);
        EXPECT_EQ(t.back(), "private off") << int(st);
        EXPECT_EQ(std::count(t.begin(), t.end(), "P1.007"), 1) << int(st);
        // The PR paths and the final P0.002 belong to the drive modules.
        EXPECT_EQ(std::count(t.begin(), t.end(), "PR path"), st < 100 ? 1 : 0) << int(st);
        EXPECT_EQ(std::count(t.begin(), t.end(), "P0.002"), st < 100 ? 2 : 1) << int(st);
    }
    EXPECT_EQ(drive_value(200, 1, 7), 107);
    const auto& fl = fn.FailedList;
    ASSERT_EQ(fl.size(), 6u);
    EXPECT_EQ(fl[0], "");
    EXPECT_EQ(fl[1], "Station[2]  : failed to write the following parameters!");
    EXPECT_EQ(fl[2].rfind("P1.003 Write failed!  : ", 0), 0u) << fl[2];
    EXPECT_EQ(fl[3], "");
    EXPECT_EQ(fl[4], "Station[100]  : failed to write the following parameters!");
    EXPECT_EQ(fl[5].rfind("P0.001 Write failed!  : ", 0), 0u) << fl[5];
}

} // namespace
