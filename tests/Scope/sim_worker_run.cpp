// The capture controller's drive writes against the simulated drive on the streaming serial
// framing (a device over link type 4 on a pseudo-terminal): the selectors in slot order
// with their codes and the 5 ms between them by the drive's receive times, a refused
// selector, and starts refused before anything reaches the drive.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_spec_factory.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

inline ::testing::Environment* const folders_env = testsupport::program_folders_environment("scope_sim");

constexpr int kPort = 961;

struct Write {
    int reg = 0;
    int32_t value = 0;
    int words = 0;
    int64_t rx_ms = 0;
};

class Worker_On_Serial_Drive : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        sim::apply_profile(drive, cmds, profile(), 1);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        dev.ComInf.nCOMM_Type = 4;
        dev.ComInf.nPort = kPort;
        dev.ComInf.nBaud = 5;
        dev.ComInf.nPtrl = 6;
        dev.ComInf.nStat = 1;
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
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
        for (const auto& r : drive.requests()) {
            if (r.function != 0x10 && r.function != 0x06) continue;
            Write x;
            x.reg = r.pdu[2] << 8 | r.pdu[3];
            x.rx_ms = r.rx_ms;
            if (r.function == 0x06) {
                x.words = 1;
                x.value = int16_t(r.pdu[4] << 8 | r.pdu[5]);
            } else {
                x.words = r.pdu[4] << 8 | r.pdu[5];
                const uint32_t lo = uint32_t(r.pdu[7] << 8 | r.pdu[8]);
                const uint32_t hi = x.words >= 2 ? uint32_t(r.pdu[9] << 8 | r.pdu[10]) : 0u;
                x.value = int32_t(lo | hi << 16);
            }
            out.push_back(x);
        }
        return out;
    }
    int reg_of(int group, int index) const { return dev.Get_Para_Addr(0, group, index).reg; }

    // Each slot a normal monitor with its own code.
    void select_all()
    {
        for (int i = 0; i < w.TotChNo; ++i) ASSERT_TRUE(w.Setup_CH_Setting(i, 0, 0, 0x11 + i, false, false));
    }

    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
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
            if (i > 0) EXPECT_GE(got[i].rx_ms - got[i - 1].rx_ms, 5);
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

} // namespace
