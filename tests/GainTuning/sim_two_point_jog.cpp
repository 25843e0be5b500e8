// The two-point jog over a real link (Modbus RTU on a pseudo-terminal) against the
// simulated drive's motion model, the test's clock installed: the control mode the drive
// really runs after entering and leaving, the private configuration opened before any P5
// or P6 write, the run's estimate, the Dov-L model's run on its state word, and a jog
// that the drive stops by itself when the link goes quiet.
#include "Communication/BASE_COMM.h"
#include "GainTuning/CGAIN_JOG_2_POINT_GTav.h"
#include "GainTuning/CGAIN_JOG_2_POINT_GVel.h"
#include "GainTuning/CGAIN_JOG_2_POINT_WikB.h"
#include "device/Device.h"
#include "param/CParaM_Worker.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Test_Sync.h"
#include "device/TClearTimeoutThread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr int kPort = 959;

class SimTwoPoint : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        clock_in_use.emplace(clock);
        {
            std::lock_guard lk(drive.lock());
            tuning.next = &cmds;
            tuning.motion = true;
            tuning.estimate_x10 = 37;
            drive.model().hook = &tuning;
            auto& m = drive.model();
            m.set_param(1, 1, 1, 0x0102);
            m.set_param(1, 0, 46, 2);
            m.set_param(1, 0, 18, 7);
            m.set_param(1, 6, 0, 55);
            m.set_param(1, 1, 44, 1);
            m.set_param(1, 1, 45, 1);
            cmds.stations[1].monitor_sel = 0;
        }
        // The data set's P0.000 says the firmware has private parameters: the private
        // configuration is really switched on the drive.
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = 0;
        u->Setup_Group_Size(7, 0);
        for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 10);
        uint16_t w[16] = {};
        w[8] = 1;
        u->Get_Para_By_GPID(0, 0)->Set_Config(0, 0, 2, w);
        ds.ModuleList.push_back(u);
        dev.Set_ParaM_Worker(&ds);

        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kPort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kPort, 5, 6));
    }
    void TearDown() override
    {
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        drive.stop();
        platform::unregister_port_path(kPort);
        clock_in_use.reset();
    }
    sim::Sim_Tuning::Motion motion()
    {
        std::lock_guard lk(drive.lock());
        return tuning.motions[1];
    }
    int32_t get(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, group, index);
    }
    // The parameter writes in the drive's request log, as "Pg.iii=value" (a 32-bit write's
    // low word first), in the order they came.
    std::vector<std::string> writes()
    {
        std::vector<std::string> out;
        for (const auto& r : drive.requests()) {
            const auto& q = r.pdu;
            if (q.size() < 6 || (q[1] != 0x06 && q[1] != 0x10)) continue;
            const int addr = q[2] << 8 | q[3];
            int64_t v = 0;
            if (q[1] == 0x06) v = int16_t(q[4] << 8 | q[5]);
            else {
                const int n = q[4] << 8 | q[5];
                if (q.size() < size_t(7 + 2 * n)) continue;
                const uint32_t lo = q[7] << 8 | q[8];
                const uint32_t hi = n > 1 ? uint32_t(q[9] << 8 | q[10]) : 0;
                v = n > 1 ? int32_t(lo | hi << 16) : int16_t(lo);
            }
            char name[16];
            std::snprintf(name, sizeof name, "P%d.%03d", addr >> 8, (addr & 0xFF) / 2);
            out.push_back(std::string(name) + "=" + std::to_string(v));
        }
        return out;
    }

    platform::ManualClock clock{10000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    CParaM_Worker ds;
    Device dev;
};

} // namespace

TEST_F(SimTwoPoint, GeneralVariantSwitchesTheDriveToPrControlAndBackAndEstimates)
{
    {
        std::lock_guard lk(drive.lock());
        tuning.p5_p6_need_private = true;
        tuning.motions[1].mode = 0x0102;   // what the drive runs now
    }
    CGAIN_JOG_2_POINT_GVel jog;
    jog.pDevice = &dev;
    const uint32_t t0 = clock.tick_count();
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    EXPECT_GE(clock.tick_count() - t0, 170u);
    EXPECT_EQ(motion().mode, 0x0101);   // PR control, the digit in bits 8 to 11 kept

    // The two points by jogging, then the run.
    ASSERT_TRUE(jog.Write_CW_Run(3));
    clock.advance(100);
    ASSERT_TRUE(jog.Write_CW_Stop());
    ASSERT_TRUE(jog.Read_Monitor_Paras()) << jog.sErrText;
    jog.nPt1Pos = jog.nCurPos;
    jog.bPt1Set = true;
    EXPECT_LT(jog.nPt1Pos, 0) << "the CW run's 4999 turns the motor in the drive's negative sense";
    jog.nPt2Pos = jog.nPt1Pos + 16777216;
    jog.bPt2Set = true;
    ASSERT_TRUE(jog.Write_Velocity(300, 100, 0)) << jog.sErrText;
    ASSERT_TRUE(jog.Check_Input_Range()) << jog.sErrText;
    ASSERT_TRUE(jog.Write_Gain_Jog_2_Point_Start(200)) << jog.sErrText;
    ASSERT_TRUE(jog.Read_Monitor_Paras());
    EXPECT_FALSE(jog.Is_Estimate_Complete());
    for (int i = 0; i < 5; ++i) {
        clock.advance(1200);   // one pass and its dwell, the link kept busy by the monitor
        ASSERT_TRUE(jog.Read_Monitor_Paras()) << jog.sErrText;
    }
    EXPECT_TRUE(jog.Is_Estimate_Complete());
    EXPECT_EQ(jog.nJL_x10, 37);
    ASSERT_TRUE(jog.Write_Gain_Jog_2_Point_Stop());

    const uint32_t t1 = clock.tick_count();
    ASSERT_TRUE(jog.Leave_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    EXPECT_GE(clock.tick_count() - t1, 2115u);
    EXPECT_EQ(motion().mode, 0x0102);
    EXPECT_EQ(get(1, 1), 0x0102);
    EXPECT_EQ(get(0, 18), 7);
    EXPECT_EQ(get(6, 0), 55);
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(tuning.refused_private, 0) << "every P5/P6 write came with the private configuration open";
    EXPECT_FALSE(cmds.stations[1].private_on);
    EXPECT_FALSE(cmds.stations[1].hidden_open) << "the leave closes the hidden groups";
}

TEST_F(SimTwoPoint, AWrongSwitchCodeLeavesTheDrivesControlMode)
{
    {
        std::lock_guard lk(drive.lock());
        tuning.switch_code = 777;   // a drive that expects another code
        tuning.motions[1].mode = 0x0102;
    }
    CGAIN_JOG_2_POINT_GVel jog;
    jog.pDevice = &dev;
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    EXPECT_EQ(get(1, 1), 0x0101);
    EXPECT_EQ(motion().mode, 0x0102);
}

TEST_F(SimTwoPoint, AJogThatHearsNothingForTheArmedTimeIsStoppedByTheDrive)
{
    CGAIN_JOG_2_POINT_GVel jog;
    jog.pDevice = &dev;
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode()) << jog.sErrText;   // P3.003 = 1
    ASSERT_TRUE(jog.Write_CCW_Run(10));                                // P3.004 = 20
    for (int i = 0; i < 3; ++i) {
        clock.advance(19000);   // kept alive: a request within the 20 s armed
        ASSERT_TRUE(jog.Read_Monitor_Paras());
    }
    EXPECT_EQ(jog.nAlarmCode, 0);
    EXPECT_EQ(motion().jog_dir, 1) << "the CCW run's 4998 turns the motor in the drive's positive sense";
    clock.advance(20001);   // the link went quiet
    ASSERT_TRUE(jog.Read_Monitor_Paras());
    EXPECT_EQ(jog.nAlarmCode, sim::Sim_Tuning::kKeepAliveAlarm);
    EXPECT_EQ(motion().jog_dir, 0);
    EXPECT_EQ(motion().keepalive_stops, 1);
}

TEST_F(SimTwoPoint, DovLVariantRunsOnItsStateWordAndEndsTheMode)
{
    dev.DevInf.nDev1 = 0x10;
    dev.DevInf.nDev2 = 3;
    {
        std::lock_guard lk(drive.lock());
        tuning.motions[1].mode = 0x0102;
    }
    CGAIN_JOG_2_POINT_WikB jog;
    jog.pDevice = &dev;
    ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    EXPECT_EQ(motion().mode, 0x0100);
    EXPECT_EQ(get(-1, 8), 1);   // the mode on, idle
    jog.nPt1Pos = 0;
    jog.nPt2Pos = 20000000;
    jog.bPt1Set = jog.bPt2Set = true;
    ASSERT_TRUE(jog.Write_Velocity(300, 100, 0));
    ASSERT_TRUE(jog.Write_Gain_Jog_2_Point_Start(100)) << jog.sErrText;
    EXPECT_TRUE(motion().running);
    for (int i = 0; i < 5; ++i) {
        clock.advance(1100);
        ASSERT_TRUE(jog.Read_Monitor_Paras()) << jog.sErrText;
    }
    EXPECT_TRUE(jog.Is_Estimate_Complete());
    EXPECT_EQ(jog.nJL_x10, 37);
    ASSERT_TRUE(jog.Write_Gain_Jog_2_Point_Stop());
    EXPECT_FALSE(motion().running);
    ASSERT_TRUE(jog.Leave_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    EXPECT_EQ(get(-1, 8), 0);
    EXPECT_EQ(motion().mode, 0x0102);
    std::lock_guard lk(drive.lock());
    EXPECT_FALSE(cmds.stations[1].hidden_open);
}

// The gain window's enabled panel keeps the drive fed without a heartbeat; a jog that
// needs one joins that keep-alive. Whichever claim came first, a user interface that
// stops stamping (nothing stamps here after the start) lets the drive's own time-out end
// the jog; the jog's end gives back only its own claim, so the panel's plain reads go on.
TEST_F(SimTwoPoint, AHungJogEndsInTheDrivesStopAlsoBesideAPlainKeepAliveAndEndsOnlyItsOwnClaim)
{
    const platform::MsgHandle panel = 11, jog_window = 12;
    TClearTimeoutThread& k = *dev.Get_Clear_Timeout_Thread();
    const struct {
        const char* name;
        bool plain_first;
    } rows[] = {{"the panel's plain keep-alive first", true}, {"the jog's heartbeat first", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            std::lock_guard lk(drive.lock());
            tuning.motions[1] = {};
            drive.model().set_param(1, 0, 1, 0);
        }
        CGAIN_JOG_2_POINT_GVel jog;
        jog.pDevice = &dev;
        ASSERT_TRUE(jog.Enter_Gain_Jog_2_Point_Mode()) << jog.sErrText;   // P3.003 = 1
        if (row.plain_first) {
            ASSERT_TRUE(dev.Run_Clear_Timeout_Thread(panel));
            dev.Stamp_Clear_Timeout_Heartbeat();
            ASSERT_TRUE(dev.Run_Clear_Timeout_Thread_Heartbeat(jog_window));
        } else {
            dev.Stamp_Clear_Timeout_Heartbeat();
            ASSERT_TRUE(dev.Run_Clear_Timeout_Thread_Heartbeat(jog_window));
            ASSERT_TRUE(dev.Run_Clear_Timeout_Thread(panel));
        }
        EXPECT_TRUE(k.Uses_Heartbeat());
        ASSERT_TRUE(jog.Write_CCW_Run(10));   // P3.004 = 20: 20 s of silence stop it
        EXPECT_EQ(motion().jog_dir, 1);       // 4998: the drive's positive sense
        // The keep-alive's own 1 ms pauses move the test's clock past the armed time.
        const uint32_t from = clock.tick_count();
        ASSERT_TRUE(testsupport::eventually([&] { return clock.tick_count() - from > 25000; }))
            << "the keep-alive went idle";
        ASSERT_TRUE(jog.Read_Monitor_Paras());
        EXPECT_EQ(jog.nAlarmCode, sim::Sim_Tuning::kKeepAliveAlarm) << "the keep-alive fed a hung jog";
        EXPECT_EQ(motion().jog_dir, 0);

        // The jog ends: the panel's keep-alive reads on, without the heartbeat.
        dev.Pause_Clear_Timeout_Thread(jog_window);
        EXPECT_EQ(k.Get_State(), 1);
        EXPECT_FALSE(k.Uses_Heartbeat());
        const auto requests = [&] { return drive.requests().size(); };
        const size_t before = requests();
        EXPECT_TRUE(testsupport::eventually([&] { return requests() > before + 50; }))
            << "the jog's end stopped the panel's keep-alive";
        dev.Pause_Clear_Timeout_Thread(panel);
        ASSERT_TRUE(testsupport::eventually([&] { return k.suspended(); }));
        ASSERT_TRUE(jog.Leave_Gain_Jog_2_Point_Mode()) << jog.sErrText;
    }
}

// The Dov-L and Cav-L models' own two-point jogs, each through the whole of its use: the
// entry, a jog whose writes the drive sees in their order, the points, the run to its
// estimate, and the leave that gives the drive its control mode back with no jog left on.
TEST_F(SimTwoPoint, TheDovLAndCavLVariantsEnterJogRunToTheEstimateAndLeave)
{
    struct Case {
        const char* name;
        int series;
        int32_t mode_in;   // the control mode the drive runs while in the mode
        // P0.018 to P0.020 after the leave: the Dov-L model's leave keeps the selections
        // the mode set, the Cav-L model's puts the kept ones back.
        std::vector<int32_t> monitor_after;
        std::function<std::unique_ptr<CGAIN_JOG_2_POINT_BASE>()> make;
    };
    const Case cases[] = {
        {"WikB (Dov-L)", 0x10, 0x0100, {0, 15, 41}, [] { return std::make_unique<CGAIN_JOG_2_POINT_WikB>(); }},
        {"GTav (Cav-L)", 0x18, 0x0101, {7, 3, 4}, [] { return std::make_unique<CGAIN_JOG_2_POINT_GTav>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev.DevInf.nDev1 = c.series;
        dev.DevInf.nDev2 = 3;
        {
            std::lock_guard lk(drive.lock());
            tuning.motions[1] = {};
            tuning.motions[1].mode = 0x0102;
            drive.model().set_param(1, 0, 18, 7);
            drive.model().set_param(1, 0, 19, 3);
            drive.model().set_param(1, 0, 20, 4);
        }
        std::unique_ptr<CGAIN_JOG_2_POINT_BASE> jog = c.make();
        const std::unique_ptr<CGAIN_JOG_2_POINT_BASE> chosen = CGAIN_JOG_2_POINT_BASE::Create_By_Device(dev.DevInf);
        const CGAIN_JOG_2_POINT_BASE& chosen_jog = *chosen;
        const CGAIN_JOG_2_POINT_BASE& made_jog = *jog;
        ASSERT_TRUE(typeid(chosen_jog) == typeid(made_jog)) << "the panel chooses this variant for the model";
        jog->pDevice = &dev;
        ASSERT_TRUE(jog->Enter_Gain_Jog_2_Point_Mode()) << jog->sErrText;
        EXPECT_EQ(motion().mode, c.mode_in);

        // The jog: the jog command, the speed, the direction; the stop in the other order.
        drive.clear_log();
        ASSERT_TRUE(jog->Write_CW_Run(3)) << jog->sErrText;
        EXPECT_EQ(writes(), (std::vector<std::string>{"P3.004=1", "P4.005=3", "P4.005=4999"}));
        EXPECT_EQ(motion().jog_dir, -1) << "4999 runs the drive's negative sense";
        clock.advance(100);
        drive.clear_log();
        ASSERT_TRUE(jog->Write_CW_Stop()) << jog->sErrText;
        EXPECT_EQ(writes(), (std::vector<std::string>{"P4.005=0", "P3.004=0"}));
        EXPECT_EQ(motion().jog_dir, 0);
        ASSERT_TRUE(jog->Read_Monitor_Paras()) << jog->sErrText;
        EXPECT_LT(jog->nCurPos, 0) << "the jog moved the motor the negative way";

        // The points and the run to the estimate.
        jog->nPt1Pos = jog->nCurPos;
        jog->nPt2Pos = jog->nCurPos + 20000000;
        jog->bPt1Set = jog->bPt2Set = true;
        ASSERT_TRUE(jog->Write_Velocity(300, 100, 0)) << jog->sErrText;
        ASSERT_TRUE(jog->Write_Gain_Jog_2_Point_Start(100)) << jog->sErrText;
        EXPECT_TRUE(motion().running);
        for (int i = 0; i < 5; ++i) {
            clock.advance(1200);
            ASSERT_TRUE(jog->Read_Monitor_Paras()) << jog->sErrText;
        }
        EXPECT_TRUE(jog->Is_Estimate_Complete());
        EXPECT_EQ(jog->nJL_x10, 37);
        ASSERT_TRUE(jog->Write_Gain_Jog_2_Point_Stop()) << jog->sErrText;
        EXPECT_FALSE(motion().running);

        drive.clear_log();
        ASSERT_TRUE(jog->Leave_Gain_Jog_2_Point_Mode()) << jog->sErrText;
        EXPECT_FALSE(writes().empty());
        EXPECT_EQ(motion().mode, 0x0102);
        EXPECT_EQ(get(1, 1), 0x0102);
        EXPECT_EQ((std::vector<int32_t>{get(0, 18), get(0, 19), get(0, 20)}), c.monitor_after);
        EXPECT_EQ(get(6, 0), 55);
        EXPECT_EQ(get(3, 4), 0) << "no jog command left on";
        EXPECT_EQ(motion().jog_dir, 0);
        std::lock_guard lk(drive.lock());
        EXPECT_FALSE(cmds.stations[1].hidden_open) << "the leave closes the hidden groups";
    }
}
