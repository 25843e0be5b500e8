// Rebooting a drive from the project tree on the links that carry the reboot request (the
// streaming serial link against the simulated drive on a pseudo-terminal, the streaming
// and Modbus/TCP links on loopback): the drive's answer as the user reads it, and the
// off-line notice an accepted reboot brings.
#include "App_Fixture.h"
#include "Ui_Waits.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/support/As_User.h"

#include "Communication/BASE_COMM.h"
#include "Communication/CHCTL_COMM.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <QPushButton>

#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <thread>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_tree_reboot {

using testsupport::Scripted_Prompt;
using ui_test::until;
using ui_test::answer;

namespace {

constexpr int kPort = 936;

struct Link {
    const char* name;
    int type;
};
void PrintTo(const Link& l, std::ostream* os) { *os << l.name; }

std::unique_ptr<sim::Link_Drive> drive_for(const Link& l)
{
    return l.type == 4 ? std::make_unique<sim::Link_Drive>(sim::Mode::HCTL, 3) : std::make_unique<sim::Link_Drive>(l.type, 3);
}

} // namespace

class TreeReboot : public App_Fixture, public ::testing::WithParamInterface<Link> {
protected:
    TreeReboot() : owned(drive_for(GetParam())), drive(*owned) {}
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer2->stop();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::Vel, 3);
        }
        ASSERT_TRUE(drive.start());
        dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Vel");
        dev->ComInf.nCOMM_Type = GetParam().type;
        if (drive.serial()) {
            IniCfg::pAppIni->WriteString("PortMap", std::to_string(kPort), drive.path());
            dev->ComInf.nPort = kPort;
            dev->ComInf.nStat = 255;
            dev->ComInf.nBaud = 3;
            dev->ComInf.nPtrl = 6;
        } else {
            dev->ComInf.tcp_ip = "127.0.0.1";
            dev->ComInf.nPort = drive.port();
            dev->ComInf.nStat = 3;
        }
        currentProject->DevVector.push_back(dev);
        selectedDevice = dev;
        tree = ProjectTree_F;
        ASSERT_NE(tree, nullptr);
        // The head's on/off-line switch, as shown for the selected device.
        Main_F->UpdateToolBarStatus();
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_TRUE(online()) << dev->Get_Last_Error();
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kPort);
        nRebootReplyCode = 0;
        App_Fixture::TearDown();
    }
    bool online() { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }
    // The reboot button of the special commands panel, which the developer options
    // window's OK shows (that window is reached by a developer's key; here the panel is
    // shown for it).
    void Press_Reboot()
    {
        tree->Show_SP_Tool_Panel();
        ASSERT_TRUE(as_user::click(tree->btnReboot));
    }
    int reboots()
    {
        std::lock_guard lk(drive.lock());
        return cmds.reboots;
    }

    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Link_Drive> owned;
    sim::Link_Drive& drive;
    Device* dev = nullptr;
    TProjectTree_F* tree = nullptr;
};

TEST_P(TreeReboot, AnAcceptedRebootDropsTheLinkWithoutAnOfflineMessage)
{
    {
        std::lock_guard lk(drive.lock());
        cmds.reboot_answer = 1;
        cmds.reboot_drops_link = true;
    }
    QString main, detail;
    // The drive's answer as the tree holds it while the result is shown: once the window is
    // shown, the drop's notice may come before the test looks again.
    int code_shown = -1;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "YES"));
        p.expect_dialog("Dlg_Msg_Detail_F", [&, ok = answer(main, detail, "OK")](QDialog& d) {
            code_shown = nRebootReplyCode;
            ok(d);
        });
        Press_Reboot();
    }
    EXPECT_EQ(main.toStdString(), "Send reboot cmd successfully! \n\nPlease wait 10 seconds to re-connect to the device!")
        << detail.toStdString();
    EXPECT_EQ(reboots(), 1);
    EXPECT_EQ(code_shown, 1);

    // The drive is gone: the link's notice reaches the main window, which takes the link
    // off line without a word and forgets the request. Any message box fails the script.
    Scripted_Prompt silent;
    EXPECT_TRUE(until([&] {
        if (online()) tree->Refresh_Selected_Device_Status(dev, true);   // a request notices the drop
        return !online() && nRebootReplyCode == 0;
    })) << "online " << online() << ", reply code " << nRebootReplyCode;
    EXPECT_TRUE(silent.seen.empty());
}

TEST_P(TreeReboot, ARefusedRebootShowsTheDrivesCode)
{
    struct Case {
        const char* what;
        const char* code_text;   // the language file's text for code 3 (null: none)
        const char* shown;
    };
    const Case cases[] = {
        {"no text for the code", nullptr, "Reject code=3"},
        {"the language file's text", "Busy, try again", "Busy, try again"},
    };
    {
        std::lock_guard lk(drive.lock());
        cmds.reboot_answer = 3;
        cmds.reboot_drops_link = true;   // only an accepted request drops the link
    }
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.code_text) IniCfg::pMessageIni->WriteString("RebootCode", "3.0", c.code_text);
        QString main, detail;
        {
            Scripted_Prompt p;
            p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "YES"));
            p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "OK"));
            Press_Reboot();
        }
        EXPECT_EQ(main.toStdString(), std::string("Send reboot cmd successfully! \n\nHowerver, Reboot is rejected!\n\n"
                                                  "The device response reject code! : \n") +
                                          c.shown)
            << detail.toStdString();
        EXPECT_EQ(reboots(), ++sent);
        EXPECT_EQ(nRebootReplyCode, 3);
        EXPECT_TRUE(online());
        nRebootReplyCode = 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, TreeReboot,
                         ::testing::Values(Link{"HCTL", 4}, Link{"HLLT", 10}, Link{"HLT", 9}),
                         [](const ::testing::TestParamInfo<Link>& i) { return std::string(i.param.name); });

// A drive that answers the reboot request and closes the connection at once: the link may
// see the close before the requesting thread asks for the reply. The reply that came in
// first is still the drive's answer. The request is written, the test waits until the
// link has gone down, and only then asks for the reply.
TEST(StreamLinkReply, AReplyThatCameBeforeTheDropIsKept)
{
    testsupport::Temp_Dir folder;   // the link logs: into the test's folder
    testsupport::Folder_Scope folders{{.program = folder.path(), .user = folder.path(), .log = folder / "Log"}};
    for (sim::Tcp_Framing framing : {sim::Tcp_Framing::HLLT, sim::Tcp_Framing::HLT}) {
        SCOPED_TRACE(framing == sim::Tcp_Framing::HLLT ? "HLLT" : "HLT");
        sim::Sim_Commands cmds;
        cmds.reboot_answer = 1;
        cmds.reboot_drops_link = true;
        sim::Sim_Tcp_Drive drive(framing, 3);
        drive.model().hook = &cmds;
        ASSERT_TRUE(drive.start());
        Device dev;
        ASSERT_TRUE(dev.CreateComm(framing == sim::Tcp_Framing::HLLT ? 10 : 9)) << dev.Get_Last_Error();
        BASE_COMM* link = dev.Get_Comm();
        ASSERT_TRUE(link->InitCom_TCP("127.0.0.1", drive.port()));
        const uint8_t req[] = {3, 0x70, 0x00, 0x01};
        std::memcpy(link->TX_MB_Frame, req, sizeof req);
        const uint16_t crc = sim::crc16(req, sizeof req);
        link->TX_MB_Frame[4] = uint8_t(crc);
        link->TX_MB_Frame[5] = uint8_t(crc >> 8);
        auto* stream = dynamic_cast<CHCTL_COMM*>(link);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(stream->Write_Modbus(6));
        ASSERT_TRUE(until([&] { return !link->Is_Open(); })) << "the drive kept the connection";
        ASSERT_TRUE(stream->Read_Modbus()) << "the reply was lost with the connection";
        EXPECT_EQ(link->RX_MB_Size, 6);
        EXPECT_EQ(link->RX_MB_Frame[1], 0x70);
        EXPECT_EQ(link->RX_MB_Frame[3], 0x01);
        dev.FreeComm();
        drive.stop();
    }
}

} // namespace test_tree_reboot
