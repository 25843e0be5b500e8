// The EtherCAT diagnosis store's run over a real link (the HCT link on a pseudo-terminal)
// against the simulated drive's diagnosis space: the requests of a run and what they
// fill, the mandatory blocks whose failure ends the run with its message, the optional
// blocks that become zero, and a drive without axes.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Ecat.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Reply_Wait_Floor.h"
#include "tools/ecat/ECAT_DIAGNOSIS_DS.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kEcatPort = 974;

class SimEcatDiagnosis : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
            drive.model().hook = &cmds;
            sim::healthy_ecat(drive.model().ecat[1]);
            sim::set_axis_param(drive.model(), 1, 0, 1, 1, 0x010C);
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kEcatPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(COM_TYPE_HCT));   // the link of the drives with F-E reads
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kEcatPort;
        ASSERT_TRUE(link.InitCom(kEcatPort, 401, 6));
        DEV_INF inf;
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
        dev.DevInf = inf;
        ds.Set_Device(&dev);
        drive.clear_log();
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kEcatPort);
    }
    void space(const std::function<void(sim::Drive_Model::Ecat_Space&)>& f)
    {
        std::lock_guard lk(drive.lock());
        f(drive.model().ecat[1]);
    }
    // The F-E requests since the last call: "start+count" each.
    std::vector<std::string> fe_reads()
    {
        std::vector<std::string> out;
        for (const auto& r : drive.requests())
            if (r.pdu.size() >= 6 && r.pdu[1] == 0xFE) {
                char b[32];
                std::snprintf(b, sizeof b, "%04X+%d", r.pdu[2] << 8 | r.pdu[3], r.pdu[4] << 8 | r.pdu[5]);
                out.push_back(b);
            }
        drive.clear_log();
        return out;
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCT, 1};
    Device dev;
    ECAT_DIAGNOSIS_DS ds;
};

TEST_F(SimEcatDiagnosis, HealthyDriveFillsEveryBlock)
{
    ASSERT_TRUE(ds.Read_All_Diagnosis_Data()) << dev.Get_Last_Error();
    // P1.001 through the parameter registers, the rest from the diagnosis space in
    // requests of at most five items.
    EXPECT_EQ(fe_reads(), (std::vector<std::string>{"0000+10", "000A+10", "0014+10", "001E+10", "0028+10", "0032+6",
                                                    "0100+10", "010A+4", "0200+10", "020A+2", "020C+6", "0038+8",
                                                    "0040+10", "004A+10", "0054+4"}));
    EXPECT_EQ(ds.Servo_Mode, 0x010C);
    EXPECT_TRUE(ds.Is_ECAT_Mode());
    EXPECT_TRUE(ds.Is_Port0_Link() && ds.Is_Port1_Link() && ds.Is_Sync_Active());
    EXPECT_EQ(ds.Get_RxPDO_Bytes(), 7);
    EXPECT_EQ(ds.Get_TxPDO_Bytes(), 6);
    EXPECT_TRUE(ds.Is_RxPDO_Length_OK() && ds.Is_TxPDO_Length_OK());
    EXPECT_FALSE(ds.Is_AL_Error() || ds.Is_Quick_Stop() || ds.Is_Max_Speed_Zero() || ds.Is_Max_Torque_Zero());
    EXPECT_EQ(ds.Get_ESM_State_Text(), "[8]: Operational State");
    EXPECT_EQ(ds.Get_Station_ID_Text() + "/" + ds.Get_Station_Alias_Text(), "1001/7");
    EXPECT_EQ(ds.Get_ControlWord_Text(), "0x000F =15");
    EXPECT_EQ(ds.Get_Motion_Item6_Text() + "|" + ds.Get_Motion_Item8_Text(), "61 (0.1%)|123456 (PUU)");
    EXPECT_EQ(ds.Get_TxPDO_OD_Text(2), " 0x6064");
    EXPECT_EQ(ds.Get_FMMU_Logical_Text(1) + " " + ds.Get_FMMU_Physical_Text(1), "0x10007 0x1180");
    // Items 7 ... 9 of GP1 and item 9 of GP2 are never read.
    EXPECT_EQ(ds.GP1[7], 0u);
    EXPECT_EQ(ds.GP2[9], 0u);
    EXPECT_TRUE(ui.pane.empty());
}

// A refused block: the mandatory ones end the run with their message and keep what the
// store held; the optional ones become zero and the run goes on.
TEST_F(SimEcatDiagnosis, RefusedBlocks)
{
    // The drive's refusal of a block read carries the read's own function (0xFE has bit 7
    // set already), so each try waits out the floor for an answer of its own.
    const testsupport::Refused_Reply_Waits refused_waits;
    struct Case {
        const char* name;
        std::function<void(sim::Drive_Model::Ecat_Space&)> fault;
        bool ok;
        std::vector<std::string> pane;
        std::function<void(const ECAT_DIAGNOSIS_DS&)> check;
    } cases[] = {
        {"GP0", [](auto& s) { s.refuse_gp0 = true; }, false, {"Read EtherCAT GP0 failed!"},
         [](const ECAT_DIAGNOSIS_DS& d) {
             EXPECT_EQ(d.Servo_Mode, 0x010C);   // read before the failure
             EXPECT_EQ(d.GP0[0], 0x11u);        // the previous value
             EXPECT_EQ(d.GP1[0], 5u);
         }},
        {"motion values", [](auto& s) { s.refuse_020c = true; }, true, {},
         [](const ECAT_DIAGNOSIS_DS& d) {
             EXPECT_EQ(d.Get_Value(0x020A), 15000);
             EXPECT_EQ(d.Get_Value(0x020C), 0);
             EXPECT_EQ(d.Get_Value(0x0210), 0);
         }},
        {"sync managers", [](auto& s) { s.refuse_sm = true; }, true, {},
         [](const ECAT_DIAGNOSIS_DS& d) {
             EXPECT_EQ(d.Get_SM_Length(2), 0);
             EXPECT_FALSE(d.Is_RxPDO_Length_OK());
             EXPECT_FALSE(d.Is_TxPDO_Length_OK());
             EXPECT_EQ(d.FMMU[2], 0x1100u);
         }},
        {"FMMUs", [](auto& s) { s.refuse_fmmu = true; }, true, {},
         [](const ECAT_DIAGNOSIS_DS& d) {
             for (uint32_t v : d.FMMU) EXPECT_EQ(v, 0u);
             EXPECT_EQ(d.Get_SM_Length(3), 6);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the store held before: marks in every group.
        ECAT_DIAGNOSIS_DS before;
        ds = before;
        ds.Set_Device(&dev);
        ds.GP0[0] = 0x11;
        ds.GP1[0] = 5;
        for (uint32_t& v : ds.FMMU) v = 0xAA;
        for (uint32_t& v : ds.SM) v = 0xAA;
        space(c.fault);
        ui.pane.clear();
        EXPECT_EQ(ds.Read_All_Diagnosis_Data(), c.ok);
        EXPECT_EQ(ui.pane, c.pane);
        c.check(ds);
        space([](auto& s) { s.refuse_gp0 = s.refuse_020c = s.refuse_sm = s.refuse_fmmu = false; });
    }
}

TEST_F(SimEcatDiagnosis, NoAxisOrNoControlModeEndsTheRun)
{
    ECAT_DIAGNOSIS_DS unset;
    EXPECT_FALSE(unset.Read_All_Diagnosis_Data());
    const DEV_INF inf = dev.DevInf;
    dev.DevInf.nDev1 = 6;   // a multi-axis series without a hardware configuration
    ASSERT_FALSE(dev.Has_Axis());
    EXPECT_FALSE(ds.Read_All_Diagnosis_Data());
    EXPECT_EQ(ui.pane, (std::vector<std::string>{"The device has no DM modules!", "The device has no DM modules!"}));
    EXPECT_TRUE(drive.requests().empty());

    dev.DevInf = inf;
    ui.pane.clear();
    drive.inject({sim::Fault::Exception, 100});
    EXPECT_FALSE(ds.Read_All_Diagnosis_Data());
    drive.clear_faults();
    EXPECT_EQ(ui.pane, std::vector<std::string>{"Read P1.001 failed!"});
    EXPECT_EQ(ds.Servo_Mode, 0);
    EXPECT_TRUE(fe_reads().empty());
}

} // namespace
