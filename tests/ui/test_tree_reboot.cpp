// Rebooting a drive from the project tree on a link that carries the reboot request (the
// streaming serial link against the simulated drive on a pseudo-terminal): the drive's
// answer as the user reads it, and the off-line notice an accepted reboot brings.
#include "App_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "main/Project.h"
#include "main/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <QPushButton>

#include <chrono>
#include <thread>

using testsupport::Scripted_Prompt;

namespace {

template <class F> bool until(F f)
{
    for (int i = 0; i < 500; ++i) {
        if (f()) return true;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return f();
}

// Plays the user on the shared message window: keeps its main and detail texts and
// presses the named button.
Scripted_Prompt::Dialog_Act answer(QString& main, QString& detail, const char* button)
{
    return [&main, &detail, button](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        main = m.stMsgMain->text();
        detail = m.stMsgDetail->text();
        QPushButton* b = std::string(button) == "YES" ? m.btnYES : m.btnOK;
        testsupport::click(b);
    };
}

constexpr int kPort = 936;

} // namespace

class TreeReboot : public App_Fixture {
protected:
    TreeReboot() : drive(sim::Mode::HCTL, 3) {}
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
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kPort), drive.path());
        dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Vel");
        dev->ComInf.nCOMM_Type = 4;
        dev->ComInf.nPort = kPort;
        dev->ComInf.nStat = 255;
        dev->ComInf.nBaud = 3;
        dev->ComInf.nPtrl = 6;
        currentProject->DevVector.push_back(dev);
        selectedDevice = dev;
        tree = ProjectTree_F;
        ASSERT_NE(tree, nullptr);
        Main_F->imgOnOffClick();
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
    int reboots()
    {
        std::lock_guard lk(drive.lock());
        return cmds.reboots;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive;
    Device* dev = nullptr;
    TProjectTree_F* tree = nullptr;
};

TEST_F(TreeReboot, AnAcceptedRebootDropsTheLinkWithoutAnOfflineMessage)
{
    {
        std::lock_guard lk(drive.lock());
        cmds.reboot_answer = 1;
        cmds.reboot_drops_link = true;
    }
    QString main, detail;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "YES"));
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "OK"));
        tree->btnRebootClick();
    }
    EXPECT_EQ(main.toStdString(), "Send reboot cmd successfully! \n\nPlease wait 10 seconds to re-connect to the device!");
    EXPECT_EQ(reboots(), 1);
    EXPECT_EQ(nRebootReplyCode, 1);

    // The drive is gone: the link's notice reaches the main window, which takes the link
    // off line without a word and forgets the request. Any message box fails the script.
    Scripted_Prompt silent;
    EXPECT_TRUE(until([&] {
        if (online()) tree->Refresh_Selected_Device_Status(dev, true);   // a request notices the drop
        return !online() && nRebootReplyCode == 0;
    })) << "online " << online() << ", reply code " << nRebootReplyCode;
    EXPECT_TRUE(silent.seen.empty());
}

TEST_F(TreeReboot, ARefusedRebootShowsTheDrivesCode)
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
            tree->btnRebootClick();
        }
        EXPECT_EQ(main.toStdString(), std::string("Send reboot cmd successfully! \n\nHowerver, Reboot is rejected!\n\n"
                                                  "The device response reject code! : \n") +
                                          c.shown);
        EXPECT_EQ(reboots(), ++sent);
        EXPECT_EQ(nRebootReplyCode, 3);
        EXPECT_TRUE(online());
        nRebootReplyCode = 0;
    }
}
