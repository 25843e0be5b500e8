// The jog helper against the simulated drive on a pseudo-terminal (Modbus RTU): the
// writes each drive kind takes in what order, the kept time-out settings over repeated
// presses, the EEPROM safe mode switched off again after a failed arming, the multi-axis
// alarm check of a Vadoz-Vez drive, and a helper without a device.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/C_JOG_FUNCT_DS.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Jog.h"
#include "tests/sim/Sim_Profiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kPort = 955;

// (axis, group, index, value) of a write, refused or not.
using Wr = std::tuple<int, int, int, int32_t>;
// The same with the drive's refusal.
using WrR = std::tuple<int, int, int, int32_t, bool>;

class Jog : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kPort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kPort, 5, 6));
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // A drive of the family, the device's identity read from it, a fresh helper on it.
    void Use(sim::Profile p, int axes = 0, const sim::Jog_Registers& r = {})
    {
        {
            std::lock_guard lk(drive.lock());
            jog = sim::Sim_Jog();
            sim::apply_jog_profile(drive.model(), cmds, jog, p, 1, axes, r);
        }
        DEV_INF inf;
        dev.DevInf = DEV_INF();
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
        dev.DevInf = inf;
        js = C_JOG_FUNCT_DS();
        js.Set_Device(&dev);
        drive.clear_log();
    }
    std::vector<WrR> writes_refused()
    {
        std::lock_guard lk(drive.lock());
        std::vector<WrR> out;
        for (const auto& w : jog.writes) out.emplace_back(w.axis, w.group, w.index, w.value, w.refused);
        jog.writes.clear();
        return out;
    }
    std::vector<Wr> writes()
    {
        std::vector<Wr> out;
        for (const auto& [a, g, i, v, refused] : writes_refused()) out.emplace_back(a, g, i, v);
        return out;
    }
    int32_t at_drive(int axis, int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), 1, axis, group, index);
    }
    void select(const std::vector<int>& axes)
    {
        for (bool& b : js.bAxis_Sel) b = false;
        for (int a : axes) js.bAxis_Sel[a] = true;
    }
    // The registers the drive was asked to read, in order.
    std::vector<int> reads()
    {
        std::vector<int> out;
        for (const auto& r : drive.requests())
            if (r.function == 0x03) out.push_back(r.pdu[2] << 8 | r.pdu[3]);
        drive.clear_log();
        return out;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Jog jog;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    C_JOG_FUNCT_DS js;
};

// Each drive kind's writes in order: the arming of the time-out stop (on nAXID alone,
// even on Vadoz-Vez), the start and stop of a jog, and a restore without kept values.
TEST_F(Jog, WriteOrderOfEachDriveKind)
{
    enum Op { Arm, Start, Stop, Restore };
    struct Case {
        const char* name;
        sim::Profile profile;
        int axid;
        std::vector<int> selected;
        Op op;
        int dir;
        bool rev;
        std::vector<Wr> expect;
    };
    const std::vector<Case> cases = {
        {"Vez arm: safe mode around the writes, on nAXID", sim::Profile::Vez, 1, {0, 2}, Arm, 0, false,
         {{1, 2, 30, 5}, {1, 0, 1, 0}, {1, 3, 3, 1}, {1, 3, 4, 1}, {1, 2, 30, -5}}},
        {"other arm", sim::Profile::Tav, 0, {}, Arm, 0, false,
         {{0, 2, 30, 5}, {0, 0, 1, 0}, {0, 3, 3, 1}, {0, 3, 4, 1}, {0, 2, 30, -5}}},
        {"Hux arm: no safe mode", sim::Profile::Hux, 0, {}, Arm, 0, false, {{0, 0, 1, 0}, {0, 3, 3, 1}, {0, 3, 4, 1}}},
        {"first generation arm", sim::Profile::Rud, 0, {}, Arm, 0, false, {{0, 3, 3, 1}, {0, 3, 4, 1}}},
        {"Vez start: axes 0 and 2", sim::Profile::Vez, 1, {0, 2}, Start, 1, false,
         {{0, 4, 5, 300}, {0, 4, 5, 4998}, {2, 4, 5, 300}, {2, 4, 5, 4998}}},
        {"Vez stop: axes 0 and 2", sim::Profile::Vez, 1, {0, 2}, Stop, 0, false, {{0, 4, 5, 0}, {2, 4, 5, 0}}},
        {"Vez start: none selected", sim::Profile::Vez, 0, {}, Start, 1, false, {}},
        {"Vez stop: none selected", sim::Profile::Vez, 0, {}, Stop, 0, false, {}},
        {"other start: direction 1", sim::Profile::Tav, 0, {0, 1}, Start, 1, false, {{0, 4, 5, 300}, {0, 4, 5, 4998}}},
        {"other start: direction 2", sim::Profile::Tav, 0, {}, Start, 2, false, {{0, 4, 5, 300}, {0, 4, 5, 4999}}},
        {"other start: direction 1 reversed", sim::Profile::Tav, 0, {}, Start, 1, true, {{0, 4, 5, 300}, {0, 4, 5, 4999}}},
        {"other start: direction 2 reversed", sim::Profile::Tav, 0, {}, Start, 2, true, {{0, 4, 5, 300}, {0, 4, 5, 4998}}},
        {"Hux start", sim::Profile::Hux, 0, {}, Start, 2, false, {{0, 4, 5, 300}, {0, 4, 5, 4999}}},
        {"first generation start on nAXID", sim::Profile::Rud, 1, {}, Start, 1, false, {{1, 4, 5, 300}, {1, 4, 5, 4998}}},
        {"other stop", sim::Profile::Tav, 0, {}, Stop, 0, false, {{0, 4, 5, 0}}},
        {"Hux stop", sim::Profile::Hux, 0, {}, Stop, 0, false, {{0, 4, 5, 0}}},
        {"first generation stop: 5000 on axis 0 whatever nAXID", sim::Profile::Rud, 1, {}, Stop, 0, false, {{0, 4, 5, 5000}}},
        {"Vez restore without kept values", sim::Profile::Vez, 2, {0}, Restore, 0, false, {{2, 3, 4, 0}}},
        {"first generation restore", sim::Profile::Rud, 0, {}, Restore, 0, false, {{0, 3, 4, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.profile);
        js.Set_AXID(c.axid);
        select(c.selected);
        bool ok = false;
        switch (c.op) {
        case Arm: ok = js.TMO_Write_Enable_Paras(); break;
        case Start: ok = js.Jog_Write_Cmd_Start(c.dir, c.rev, 300); break;
        case Stop: ok = js.Jog_Write_Cmd_Stop(); break;
        case Restore: ok = js.TMO_Write_Restore_Paras(); break;
        }
        EXPECT_TRUE(ok) << js.Get_Err_Text();
        EXPECT_EQ(writes(), c.expect);
    }
}

// A second press keeps the values read before the first one; the restore writes P3.004
// = 0 (not the kept value) and the first P3.003, a second restore only P3.004 = 0. A
// restore whose P3.004 write fails keeps the values for the next one.
TEST_F(Jog, TwoBackupsAndTwoRestores)
{
    sim::Jog_Registers user;
    user.tmo_p3_003 = 7;
    user.tmo_p3_004 = 9;
    Use(sim::Profile::Tav, 0, user);
    const int p3_003 = sim::axis_param_reg(0, 3, 3), p3_004 = sim::axis_param_reg(0, 3, 4);

    ASSERT_TRUE(js.TMO_Read_Backup_Paras()) << js.Get_Err_Text();
    EXPECT_EQ(reads(), (std::vector<int>{p3_003, p3_004}));
    ASSERT_TRUE(js.TMO_Write_Enable_Paras()) << js.Get_Err_Text();
    ASSERT_TRUE(js.TMO_Read_Backup_Paras()) << js.Get_Err_Text();
    EXPECT_EQ(reads(), std::vector<int>{});
    EXPECT_TRUE(js.bTMO_Backup_Valid);
    EXPECT_EQ(js.nBackup_P3_03, 7);
    EXPECT_EQ(js.nBackup_P3_04, 9);
    writes();

    // A restore that fails keeps the values and writes no P3.003.
    {
        std::lock_guard lk(drive.lock());
        jog.fail_write(0, 3, 4, 1);
    }
    EXPECT_FALSE(js.TMO_Write_Restore_Paras());
    EXPECT_TRUE(js.bTMO_Backup_Valid);
    EXPECT_EQ(writes_refused(), (std::vector<WrR>{{0, 3, 4, 0, true}}));
    EXPECT_EQ(js.Get_Err_Text(), dev.Get_Last_Error());
    EXPECT_EQ(js.Get_Err_Text().rfind("Error! CMD_write_para():AX(0)Para(3, 4)", 0), 0u) << js.Get_Err_Text();

    ASSERT_TRUE(js.TMO_Write_Restore_Paras()) << js.Get_Err_Text();
    EXPECT_EQ(writes(), (std::vector<Wr>{{0, 3, 4, 0}, {0, 3, 3, 7}}));
    EXPECT_FALSE(js.bTMO_Backup_Valid);
    EXPECT_EQ(at_drive(0, 3, 3), 7);
    EXPECT_EQ(at_drive(0, 3, 4), 0);
    ASSERT_TRUE(js.TMO_Write_Restore_Paras()) << js.Get_Err_Text();
    EXPECT_EQ(writes(), (std::vector<Wr>{{0, 3, 4, 0}}));
}

// A failed arming write, that of P2.030 = 5 included, is followed by P2.030 = -5 on every
// drive but Hux and the first generation, so the drive does not stay in EEPROM safe
// mode; the caller reads the first failure, and a failing switch-off is logged as well.
TEST_F(Jog, FailedArmingLeavesTheSafeModeOff)
{
    struct Case {
        const char* name;
        sim::Profile profile;
        int axid;
        std::vector<std::tuple<int, int, int>> refused;   // group, index, n-th write
        std::vector<WrR> expect;
        std::string first;   // the failing command's parameter in its error text
        bool switch_off_fails = false;
    };
    const bool R = true, A = false;
    const std::vector<Case> cases = {
        {"P2.030 = 5 refused", sim::Profile::Tav, 0, {{2, 30, 1}},
         {{0, 2, 30, 5, R}, {0, 2, 30, -5, A}}, "AX(0)Para(2, 30)"},
        {"P0.001 refused", sim::Profile::Tav, 0, {{0, 1, 1}},
         {{0, 2, 30, 5, A}, {0, 0, 1, 0, R}, {0, 2, 30, -5, A}}, "AX(0)Para(0, 1)"},
        {"P3.003 refused (Vez, nAXID 2)", sim::Profile::Vez, 2, {{3, 3, 1}},
         {{2, 2, 30, 5, A}, {2, 0, 1, 0, A}, {2, 3, 3, 1, R}, {2, 2, 30, -5, A}}, "AX(2)Para(3, 3)"},
        {"P3.004 refused", sim::Profile::Tav, 0, {{3, 4, 1}},
         {{0, 2, 30, 5, A}, {0, 0, 1, 0, A}, {0, 3, 3, 1, A}, {0, 3, 4, 1, R}, {0, 2, 30, -5, A}}, "AX(0)Para(3, 4)"},
        {"P3.004 refused, and the switch-off too", sim::Profile::Tav, 0, {{3, 4, 1}, {2, 30, 2}},
         {{0, 2, 30, 5, A}, {0, 0, 1, 0, A}, {0, 3, 3, 1, A}, {0, 3, 4, 1, R}, {0, 2, 30, -5, R}}, "AX(0)Para(3, 4)", true},
        {"the last step's switch-off refused: not tried twice", sim::Profile::Tav, 0, {{2, 30, 2}},
         {{0, 2, 30, 5, A}, {0, 0, 1, 0, A}, {0, 3, 3, 1, A}, {0, 3, 4, 1, A}, {0, 2, 30, -5, R}}, ""},
        {"Hux: no safe mode to leave", sim::Profile::Hux, 0, {{3, 3, 1}}, {{0, 0, 1, 0, A}, {0, 3, 3, 1, R}},
         "AX(0)Para(3, 3)"},
        {"first generation: no safe mode to leave", sim::Profile::Rud, 0, {{3, 3, 1}}, {{0, 3, 3, 1, R}},
         "AX(0)Para(3, 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Jog_Registers regs;
        regs.safe_mode = 0;
        Use(c.profile, 0, regs);
        js.Set_AXID(c.axid);
        {
            std::lock_guard lk(drive.lock());
            for (const auto& [g, i, n] : c.refused) jog.fail_write(c.axid, g, i, n);
        }
        device_test::Log_Capture log;
        EXPECT_FALSE(js.TMO_Write_Enable_Paras());
        EXPECT_EQ(writes_refused(), c.expect);

        const std::string err = js.Get_Err_Text();
        if (c.first.empty()) {
            EXPECT_EQ(err, "write P2-30 disable EEPROM safe mode function failed!");
        } else {
            EXPECT_EQ(err.rfind("Error! CMD_write_para():" + c.first, 0), 0u) << err;
        }
        const auto records = log.entries_starting({"(400)"});
        std::vector<std::string> mine;
        for (const auto& e : records)
            if (e.find("C_JOG_FUNCT_DS::TMO_Write_Enable_Paras") != std::string::npos) mine.push_back(e);
        ASSERT_EQ(mine.size(), c.switch_off_fails ? 2u : 1u);
        EXPECT_NE(mine[0].find(err), std::string::npos) << mine[0];
        if (c.switch_off_fails) {
            EXPECT_NE(mine[1].find("write P2-30 disable EEPROM safe mode function failed!"), std::string::npos) << mine[1];
        }
        // Only a refused switch-off leaves the drive in safe mode.
        const bool safe_mode_left = c.profile != sim::Profile::Hux && c.profile != sim::Profile::Rud &&
                                    !c.switch_off_fails && !c.first.empty();
        if (safe_mode_left) {
            EXPECT_EQ(at_drive(c.axid, 2, 30), -5);
        }
    }
}

// The servo check, the start and the alarm check of a Vadoz-Vez drive walk the selected
// axes; the alarm check clears every axis below the model's axis count (at most four),
// selected or not, and asks only the selected ones for their alarm code.
TEST_F(Jog, VezAxesOfServoStartAndAlarmChecks)
{
    sim::Jog_Registers regs;
    Use(sim::Profile::Vez, 4, regs);
    const auto alarm_reg = [](int a) { return int(sim::axis_param_reg(a, 0, 1)); };
    const auto servo_reg = [](int a) { return int(sim::axis_param_reg(a, 0, 46)); };

    // Servo check: no selection answers true without asking; axis 3 off makes it false.
    select({});
    bool on = false;
    ASSERT_TRUE(js.Check_Is_Servo_On(on)) << js.Get_Err_Text();
    EXPECT_TRUE(on);
    EXPECT_EQ(reads(), std::vector<int>{});
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 3, 0, 46, 0);
    }
    select({1, 3});
    ASSERT_TRUE(js.Check_Is_Servo_On(on)) << js.Get_Err_Text();
    EXPECT_FALSE(on);
    EXPECT_EQ(reads(), (std::vector<int>{servo_reg(1), servo_reg(3)}));

    // The first refused start write ends the start: the axes after it are not written.
    select({0, 2, 3});
    {
        std::lock_guard lk(drive.lock());
        jog.fail_write(2, 4, 5, 2);
    }
    EXPECT_FALSE(js.Jog_Write_Cmd_Start(2, false, 50));
    EXPECT_EQ(writes_refused(),
              (std::vector<WrR>{{0, 4, 5, 50, false}, {0, 4, 5, 4999, false}, {2, 4, 5, 50, false}, {2, 4, 5, 4999, true}}));
    EXPECT_EQ(js.Get_Err_Text(), dev.Get_Last_Error());

    struct Case {
        const char* name;
        int axis_size;
        std::vector<int> selected;
        std::map<int, int32_t> alarms;   // axis -> an alarm a reset does not clear
        std::vector<int> cleared;
        std::vector<int> asked;
        bool alarm_free;
    };
    const std::vector<Case> cases = {
        {"four axes, 1 and 3 selected, alarm on 3", 4, {1, 3}, {{0, 5}, {3, 0x21}}, {0, 1, 2, 3}, {1, 3}, false},
        {"four axes, alarm only on an axis not selected", 4, {1, 3}, {{0, 5}, {2, 7}}, {0, 1, 2, 3}, {1, 3}, true},
        {"one axis, axis 0 not selected", 1, {1, 2}, {{0, 5}}, {0}, {}, true},
        {"one axis, axis 0 selected with an alarm", 1, {0, 3}, {{0, 5}}, {0}, {0}, false},
        {"more axes than the helper can select", 6, {3}, {}, {0, 1, 2, 3}, {3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev.Axis_Size = c.axis_size;
        select(c.selected);
        {
            std::lock_guard lk(drive.lock());
            jog.latched_alarms = c.alarms;
        }
        writes();
        reads();
        bool free = !c.alarm_free;
        ASSERT_TRUE(js.Check_Alarm_Status(free)) << js.Get_Err_Text();
        EXPECT_EQ(free, c.alarm_free);
        std::vector<Wr> cleared;
        for (int a : c.cleared) cleared.emplace_back(a, 0, 1, 0);
        EXPECT_EQ(writes(), cleared);
        std::vector<int> asked;
        for (int a : c.asked) asked.push_back(alarm_reg(a));
        EXPECT_EQ(reads(), asked);
    }
}

// Without a device every operation fails with one text, logged under its own name, and
// changes nothing (kept values stay kept).
TEST_F(Jog, WithoutDeviceEveryOperationFails)
{
    C_JOG_FUNCT_DS none;
    none.bTMO_Backup_Valid = true;
    none.nBackup_P3_03 = 4;
    bool out = false;
    const std::vector<std::pair<const char*, std::function<bool()>>> ops = {
        {"Check_Is_Servo_On", [&] { return none.Check_Is_Servo_On(out); }},
        {"Jog_Write_Cmd_Start", [&] { return none.Jog_Write_Cmd_Start(1, false, 100); }},
        {"Jog_Write_Cmd_Stop", [&] { return none.Jog_Write_Cmd_Stop(); }},
        {"TMO_Read_Backup_Paras", [&] { return none.TMO_Read_Backup_Paras(); }},
        {"TMO_Write_Enable_Paras", [&] { return none.TMO_Write_Enable_Paras(); }},
        {"TMO_Write_Restore_Paras", [&] { return none.TMO_Write_Restore_Paras(); }},
        {"Check_Alarm_Status", [&] { return none.Check_Alarm_Status(out); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        ErrMsg::Last_Msg_Text = "before";
        device_test::Log_Capture log;
        EXPECT_FALSE(op());
        EXPECT_EQ(none.Get_Err_Text(), "The device is null!");
        const auto records = log.entries_starting({"(400)"});
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NE(records[0].find(std::string("The device is null! ::C_JOG_FUNCT_DS::") + name), std::string::npos)
            << records[0];
    }
    EXPECT_TRUE(none.bTMO_Backup_Valid);
    EXPECT_EQ(none.nBackup_P3_03, 4);
    EXPECT_TRUE(drive.requests().empty());
}

// A jog operation the drive refuses keeps its own reason for the window that asks for it
// afterwards, even when another thread (the keep-alive, a link's receive loop) stores a
// reason of its own in the program-wide text meanwhile.
TEST_F(Jog, AFailureKeepsItsOwnReasonWhenAnotherThreadStoresOneMeanwhile)
{
    struct Case {
        const char* name;
        std::tuple<int, int, int> refused;   // group, index, n-th write
        std::function<bool()> op;
        const char* reason;   // the start of the failing command's text
    };
    const std::vector<Case> cases = {
        {"arming", {3, 4, 1}, [&] { return js.TMO_Write_Enable_Paras(); }, "Error! CMD_write_para():AX(0)Para(3, 4)"},
        {"start", {4, 5, 1}, [&] { return js.Jog_Write_Cmd_Start(1, false, 100); }, "Error! CMD_write_para():AX(0)Para(4, 5)"},
        {"stop", {4, 5, 1}, [&] { return js.Jog_Write_Cmd_Stop(); }, "Error! CMD_write_para():AX(0)Para(4, 5)"},
        {"restore", {3, 4, 1}, [&] { return js.TMO_Write_Restore_Paras(); }, "Error! CMD_write_para():AX(0)Para(3, 4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(sim::Profile::Tav);
        {
            std::lock_guard lk(drive.lock());
            const auto& [g, i, n] = c.refused;
            jog.fail_write(0, g, i, n);
        }
        EXPECT_FALSE(c.op());
        std::thread([] {
            ErrMsg::Last_Msg_Text = std::string("A reason of another thread");
            ErrMsg::Last_Err_Text = std::string("A reason of another thread");
        }).join();
        const std::string err = js.Get_Err_Text();
        EXPECT_EQ(err.rfind(c.reason, 0), 0u) << err;
    }
}

} // namespace
