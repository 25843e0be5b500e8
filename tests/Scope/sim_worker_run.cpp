// The capture controller's drive writes against the simulated drive on the streaming serial
// framing (a device over link type 4 on a pseudo-terminal): the selectors in slot order
// with their codes and the 5 ms between them by the drive's receive times, a refused
// selector, starts refused before anything reaches the drive, the low-rate period in the
// run command, the second generation's P2.030 around the run, and a start that goes on
// without unit conversion.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_VCH_Convert.h"
#include "Scope/Scope_spec_factory.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"
#include "tests/Scope/worker_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

inline ::testing::Environment* const folders_env = testsupport::program_folders_environment("scope_sim");

constexpr int kPort = 961;

using worker_rig::Write;

class Worker_On_Serial_Drive : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, profile(), 1);
            drive.model().hook = &missing;
        }
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kPort, drive.path()));
        w.pDevice = &dev;
        w.DevInf_Scp = dev.DevInf;
        w.pScpSpec = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(spec_type());
        ASSERT_NE(w.pScpSpec, nullptr);
        drive.clear_log();
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
    }
    virtual sim::Profile profile() const { return sim::Profile::Vel; }
    virtual int32_t spec_type() const { return 4; }   // the Vel family's capability

    // Every parameter write the drive took, in order (a block write's first register).
    std::vector<Write> writes()
    {
        std::vector<Write> out;
        for (const auto& r : drive.requests())
            if (const auto x = worker_rig::write_of(r)) out.push_back(*x);
        return out;
    }
    int reg_of(int group, int index) const { return dev.Get_Para_Addr(0, group, index).reg; }

    // Each slot a normal monitor with its own code.
    void select_all()
    {
        for (int i = 0; i < w.TotChNo; ++i) ASSERT_TRUE(w.Setup_CH_Setting(i, 0, 0, 0x11 + i, false, false));
    }

    // The writes of P3.008 and P2.030, in order, as (parameter, value).
    std::vector<std::pair<std::string, int32_t>> run_writes()
    {
        std::vector<std::pair<std::string, int32_t>> out;
        for (const Write& x : writes()) {
            if (x.reg == reg_of(3, 8)) out.emplace_back("P3.008", x.value);
            else if (x.reg == reg_of(2, 30)) out.emplace_back("P2.030", x.value);
        }
        return out;
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing{&cmds};
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    CSCOPE_WORKER w;   // before the device goes
};

TEST_F(Worker_On_Serial_Drive, SelectorsGoOutInSlotOrderFiveMillisecondsApart)
{
    struct Case {
        int16_t type;
        std::vector<int> indexes;   // the selectors of P0, in slot order
    };
    const std::vector<Case> cases = {
        {503, {4, 6, 5, 7, 65, 67, 66, 68}},
        {504, {4, 6, 5, 7}},
        // The two-channel types write four selectors.
        {552, {4, 6, 5, 7}},
    };
    select_all();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        drive.clear_log();
        w.ScpType = c.type;
        ASSERT_TRUE(w.Write_CH_Cmd()) << ErrMsg::Last_Msg_Text.get();
        const auto got = writes();
        ASSERT_EQ(got.size(), c.indexes.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].reg, reg_of(0, c.indexes[i]));
            EXPECT_EQ(got[i].value, w.Get_CH(int(i))->nMonCmdRipe);
            EXPECT_EQ(got[i].words, 2);
            if (i > 0) {
                EXPECT_GE(got[i].rx_ms - got[i - 1].rx_ms, 5);
            }
        }
    }
    // The ripe codes are composed for the type.
    EXPECT_NE(w.Get_CH(0)->nMonCmdRipe, 0);
}

TEST_F(Worker_On_Serial_Drive, AWorkerWithFewerItemsWritesOnlyItsSlots)
{
    ASSERT_TRUE(w.InitCH(3));
    select_all();
    w.ScpType = 503;
    ASSERT_TRUE(w.Write_CH_Cmd());
    const auto got = writes();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].reg, reg_of(0, 5));
}

TEST_F(Worker_On_Serial_Drive, ARefusedSelectorStopsTheWritesWithTheLinksText)
{
    select_all();
    w.ScpType = 503;
    sim::Fault_Spec f;
    f.kind = sim::Fault::Refuse_Write;
    f.code = 4;
    f.group = 0;
    f.index = 5;
    drive.inject(f);
    EXPECT_FALSE(w.Write_CH_Cmd());
    const auto got = writes();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].reg, reg_of(0, 5));
    const std::string link_text = ErrMsg::Last_Msg_Text.get();
    EXPECT_FALSE(link_text.empty());
    EXPECT_EQ(link_text.find("Write CMD failed"), std::string::npos);
}

TEST_F(Worker_On_Serial_Drive, AStartWithoutABaseChannelWritesNothing)
{
    select_all();
    w.ScpType = 503;
    for (int i = 0; i < w.TotChNo; ++i) w.Get_CH(i)->Used = false;
    ErrMsg::Last_Msg_Text = "an earlier failure";
    EXPECT_FALSE(w.Write_ScpCmd(650));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Base CH not found!");
    EXPECT_TRUE(writes().empty());
}

TEST_F(Worker_On_Serial_Drive, StartsRefusedByTheirChecksAskTheDriveNothing)
{
    struct Case {
        const char* name;
        int16_t type;
        bool queues;      // false: no channel has a buffer, so there is no base channel
        int32_t period;   // set after the set-up
        int32_t width;
        const char* text;
    };
    const Case cases[] = {
        {"no base channel", 503, false, 1, 650, "Base CH not found!"},
        {"width 0", 503, true, 1, 0, "Plot width must be above 0!"},
        {"negative width", 503, true, 1, -650, "Plot width must be above 0!"},
        {"period 16", 505, true, 16, 650, "Low rate period out of range!"},
        {"period -1", 505, true, -1, 650, "Low rate period out of range!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER v;
        v.pDevice = &dev;
        v.DevInf_Scp = dev.DevInf;
        v.pScpSpec = w.pScpSpec;
        v.ScpType = c.type;
        if (c.queues) {
            ASSERT_TRUE(v.InitScp(dev.DevInf, c.type, 3)) << v.asLastErr;
        }
        v.nLowRatePeriod = c.period;
        for (int i = 0; i < v.TotChNo; ++i) ASSERT_TRUE(v.Setup_CH_Setting(i, 0, 0, 0x11 + i, false, false));
        drive.clear_log();
        ErrMsg::Last_Msg_Text = "an earlier failure";
        EXPECT_FALSE(v.Set_Scope_Run(c.width));
        EXPECT_EQ(v.asLastErr, c.text);
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), c.text);
        // Not even the unit parameters were read.
        EXPECT_TRUE(drive.requests().empty());
        EXPECT_FALSE(v.Is_Scope_Running());
    }
}

TEST_F(Worker_On_Serial_Drive, TheLowRatePeriodReachesTheRunCommand)
{
    // P3.008 = the run command (1) + 16 x the period.
    for (const auto& [period, cmd] : {std::pair{3, 49}, std::pair{15, 241}}) {
        SCOPED_TRACE(period);
        ASSERT_TRUE(w.InitScp(dev.DevInf, 505, period)) << w.asLastErr;
        select_all();
        drive.clear_log();
        ASSERT_TRUE(w.Set_Scope_Run(650)) << w.asLastErr;
        EXPECT_EQ(w.nLowRatePeriod, period);
        dev.Get_Comm()->Set_Scope_Run(0);
        ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
        const auto got = run_writes();
        const decltype(got) want = {{"P3.008", cmd}, {"P3.008", 0}};
        EXPECT_EQ(got, want);
    }
}

TEST_F(Worker_On_Serial_Drive, AStopTheDriveDoesNotAnswerSaysSoWithTheLinksReason)
{
    ASSERT_TRUE(w.InitScp(dev.DevInf, 503, -1)) << w.asLastErr;
    select_all();
    ASSERT_TRUE(w.Set_Scope_Run(650)) << w.asLastErr;
    dev.Get_Comm()->Set_Scope_Run(0);
    sim::Fault_Spec f;
    f.kind = sim::Fault::No_Answer;
    f.count = 1000;
    drive.inject(f);
    EXPECT_FALSE(w.Close_ScpCmd());
    // The reason leads, in one line: what happened in words, the link's number and own text.
    EXPECT_EQ(w.asLastErr,
              "The drive did not take the stop (P3.008 = 0): " + dev.Get_Comm()->Get_Err_Words());
    EXPECT_EQ(w.asLastErr.rfind("The drive did not take the stop (P3.008 = 0): The drive did not answer. (CERR#", 0), 0u)
        << w.asLastErr;
    EXPECT_EQ(w.asLastErr.find("<br>"), std::string::npos);
    EXPECT_NE(w.asLastErr.find("HCTL ERR#"), std::string::npos) << w.asLastErr;
}

TEST_F(Worker_On_Serial_Drive, UnreadableUnitParametersLeaveTheStartGoingWithTheirText)
{
    {
        std::lock_guard lk(drive.lock());
        missing.refuse(-1, 1, 45, sim::Sim_Missing::Read);
    }
    ASSERT_TRUE(w.InitScp(dev.DevInf, 503, -1)) << w.asLastErr;
    select_all();
    ASSERT_TRUE(w.Set_Scope_Run(650)) << w.asLastErr;
    EXPECT_TRUE(w.Is_Scope_Running());
    const std::string head = "Unable to convert UNIT for mm unit! <BR> Read Uint paras failed! :";
    ASSERT_EQ(w.asLastErr.rfind(head, 0), 0u) << w.asLastErr;
    EXPECT_GT(w.asLastErr.size(), head.size());   // the device's own text follows
    bool shown = false;
    for (const std::string& line : ui.pane_lines()) shown = shown || line.find(w.asLastErr) != std::string::npos;
    EXPECT_TRUE(shown);
    // The run command went out all the same.
    ASSERT_FALSE(run_writes().empty());
    EXPECT_EQ(run_writes().back(), std::make_pair(std::string("P3.008"), 4));
    dev.Get_Comm()->Set_Scope_Run(0);
    EXPECT_TRUE(w.Close_ScpCmd());
}

TEST_F(Worker_On_Serial_Drive, ARefusedSelectorFailsTheStartWithTheLinksText)
{
    commtest::Log_Env log;
    ASSERT_TRUE(w.InitScp(dev.DevInf, 503, -1)) << w.asLastErr;
    select_all();
    sim::Fault_Spec f;
    f.kind = sim::Fault::Refuse_Write;
    f.code = 4;
    f.group = 0;
    f.index = 5;   // slot 2's selector
    drive.inject(f);
    EXPECT_FALSE(w.Set_Scope_Run(650));
    const std::string link_text = ErrMsg::Last_Msg_Text.get();
    EXPECT_FALSE(link_text.empty());
    EXPECT_EQ(w.asLastErr, link_text);
    EXPECT_NE(log.text().find("CH3 : Write CMD failed!: " + dev.Get_Last_Error()), std::string::npos) << log.text();
    EXPECT_TRUE(run_writes().empty());
    EXPECT_FALSE(w.Is_Scope_Running());
}

// A drive of the second generation: its scope runs between P2.030 = 7 and -7.
class Worker_On_Gen2_Drive : public Worker_On_Serial_Drive {
protected:
    sim::Profile profile() const override { return sim::Profile::Tav; }
    int32_t spec_type() const override { return 1; }   // the Tav family's capability
};

TEST_F(Worker_On_Gen2_Drive, P2030FramesTheRun)
{
    ASSERT_TRUE(w.DevInf_Scp.Is_Gen2_Scope_Type());
    ASSERT_TRUE(w.InitScp(dev.DevInf, 202, -1)) << w.asLastErr;
    select_all();
    ASSERT_TRUE(w.Set_Scope_Run(650)) << w.asLastErr;
    const auto all = writes();
    ASSERT_GE(all.size(), 2u);
    // After the selectors: P2.030 then the run command.
    EXPECT_EQ(all[all.size() - 2].reg, reg_of(2, 30));
    dev.Get_Comm()->Set_Scope_Run(0);
    ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
    const auto got = run_writes();
    const decltype(got) want = {{"P2.030", 7}, {"P3.008", 2}, {"P3.008", 0}, {"P2.030", -7}};
    EXPECT_EQ(got, want);
    // The stop is a block write of one parameter.
    EXPECT_EQ(writes()[writes().size() - 2].words, 2);
}

TEST_F(Worker_On_Gen2_Drive, ARefusedRunCommandLeavesP2030AtSevenAndTheRunUnstamped)
{
    ASSERT_TRUE(w.InitScp(dev.DevInf, 202, -1)) << w.asLastErr;
    select_all();
    sim::Fault_Spec f;
    f.kind = sim::Fault::Refuse_Write;
    f.code = 3;
    f.group = 3;
    f.index = 8;
    drive.inject(f);
    w.dtPC_Start = 45000.5;
    EXPECT_FALSE(w.Set_Scope_Run(650));
    const std::string link_text = ErrMsg::Last_Msg_Text.get();
    EXPECT_FALSE(link_text.empty());
    EXPECT_EQ(link_text.find("Wrtie P3.008 failed!"), std::string::npos);
    EXPECT_EQ(w.asLastErr, link_text);
    EXPECT_EQ(w.dtPC_Start, 45000.5);
    EXPECT_FALSE(w.Is_Scope_Running());
    // Nothing is rolled back; a following stop writes -7. (The drive logs the refused
    // request too.)
    ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
    const auto got = run_writes();
    const decltype(got) want = {{"P2.030", 7}, {"P3.008", 2}, {"P3.008", 0}, {"P2.030", -7}};
    EXPECT_EQ(got, want);
}

} // namespace

// The receive thread writes the channel queues while a capture runs: virtual channels are
// made only once it has stopped.
TEST_F(Worker_On_Serial_Drive, VirtualChannelsWaitUntilTheCaptureHasStopped)
{
    ASSERT_TRUE(w.InitScp(dev.DevInf, 503, -1)) << w.asLastErr;
    select_all();
    CSCP_CHITEM_II* earlier = w.Create_One_VCH();
    CSCP_VCH_Convert cvt;
    cvt.Add_VCH_Setting(SVIRTUALCH{1, 0, 0, 3, 0, 0, ""});
    cvt.Add_VCH_Setting(SVIRTUALCH{2, 0, 0, 0, 0, 0, "ch1+ch2"});

    ASSERT_TRUE(w.Set_Scope_Run(650)) << w.asLastErr;
    ASSERT_TRUE(w.Is_Scope_Running());
    EXPECT_FALSE(cvt.ConvertDataToVCH(&w));
    EXPECT_EQ(cvt.Last_Failure(), "The scope is running!");
    ASSERT_EQ(w.Get_VCH_Count(), 1u);
    EXPECT_EQ(w.Get_VCH(0), earlier);

    dev.Get_Comm()->Set_Scope_Run(0);
    ASSERT_TRUE(w.Close_ScpCmd()) << w.asLastErr;
    EXPECT_TRUE(cvt.ConvertDataToVCH(&w)) << cvt.Last_Failure();
    EXPECT_EQ(w.Get_VCH_Count(), 2u);
}
