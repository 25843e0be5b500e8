// The encoder memory tool as the user opens it from the main window's "Encoder Tool" item:
// one window in the window area with its fixed captions, both read buttons against the
// simulated Vel drive's encoder window on a pseudo-terminal, the message area's clearing,
// an encoder that never gets ready (3,000 ms on the injected clock), and an off-line
// device.
#include "App_Fixture.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/support/As_User.h"
#include "Motor_Tool_Support.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/App_Form_Registry.h"
#include "device/Project.h"
#include "app/Qt_App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Encoder_Window.h"
#include "tools/motor/TEncoder_Tool_F.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_encoder_tool {

using testsupport::Scripted_Prompt;
using motor_test::read_text;
using motor_test::settle;

namespace {

constexpr int kPort = 941;

QStringList memo_lines(TEncoder_Tool_F* w) { return w->Memo1->toPlainText().split('\n', Qt::SkipEmptyParts); }

} // namespace

class EncoderTool : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->show();
        win.next = &cmds;
        auto& mem = win.encoder(3, 0).memory;
        mem[0xEC8] = 0x1234;
        mem[0xEC9] = 0xBEEF;
        mem[0xEC4] = 7;
        mem[0xEC5] = 65535;
    }
    void TearDown() override
    {
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kPort);
        App_Fixture::TearDown();
    }
    // The drive and a Vel device on line, as the user connects it.
    Device* On_Line()
    {
        if (!ui_test::Start_Vel_Drive(drive, &win, kPort)) return nullptr;
        Device* d = ui_test::New_Vel_Device(kPort);
        currentProject->DevVector.push_back(d);
        selectedDevice = d;
        Main_F->UpdateToolBarStatus();   // as a change of the selected device does
        Main_F->show();
        if (!as_user::wait_until([] { return Main_F->isVisible(); }) || !as_user::click(Main_F->imgOnOff))
            return nullptr;
        return d->Get_Comm() && d->Get_Comm()->Is_Open() ? d : nullptr;
    }
    // The menu item, as the user picks it.
    TEncoder_Tool_F* Open_From_Menu()
    {
        // The menu and its item as the developer options' switches show them.
        Main_F->muVUZerod->menuAction()->setVisible(true);
        Main_F->EncoderTool1->setVisible(true);
        if (!as_user::menu(Main_F, "VUZerod", "Encoder Tool")) return nullptr;
        settle();
        return Encoder_Tool_F;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Encoder_Window win;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
};

TEST_F(EncoderTool, TheMenuOpensOneWindowInTheWindowAreaWithItsCaptions)
{
    TEncoder_Tool_F* w = Open_From_Menu();
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), Main_F->MdiArea);
    // The English captions of the built-in texts.
    EXPECT_EQ(w->GroupBox1->title(), "Memory address");
    EXPECT_EQ(w->Label1->text(), "H2-019 address");
    EXPECT_EQ(w->Edit1->text(), "0xEC8");
    EXPECT_EQ(w->Button1->text(), "Read");
    EXPECT_EQ(w->Label3->text(), "Sets H2-019=0xEC8, 0xEC4 by itself");
    EXPECT_EQ(w->btCleanMsg->text(), "Clear");
    EXPECT_FALSE(w->cbAutoCleanMsg->isChecked());
    EXPECT_EQ(Open_From_Menu(), w);   // the open window comes forward
    w->close();
    settle();
    EXPECT_EQ(Encoder_Tool_F, nullptr);
    EXPECT_NE(Open_From_Menu(), nullptr);   // the next use makes a new one
}

TEST_F(EncoderTool, BothButtonsReadTheActiveDevicesEncoderMap)
{
    ASSERT_NE(On_Line(), nullptr);
    TEncoder_Tool_F* w = Open_From_Menu();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::type_into(w->Edit1, "3784"));
    ASSERT_TRUE(as_user::click(w->Button1));
    EXPECT_EQ(memo_lines(w), (QStringList{"H2.019=3784 Result:", "H2.022=4660", "H2.023=48879"}));
    ASSERT_TRUE(as_user::click(w->Button2));   // lines accumulate without the auto-clear box
    EXPECT_EQ(memo_lines(w).size(), 3 + 7);
    EXPECT_EQ(memo_lines(w).mid(3), (QStringList{"H2.019=0xEC8 Result:", "H2.022=4660", "H2.023=48879", "=================",
                                                 "H2.019=0xEC4 Result:", "H2.022=7", "H2.023=65535"}));
    ASSERT_TRUE(as_user::tick(w->cbAutoCleanMsg));
    ASSERT_TRUE(as_user::click(w->Button1));
    EXPECT_EQ(memo_lines(w).size(), 3);
    ASSERT_TRUE(as_user::click(w->btCleanMsg));
    EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(win.commands.back(), 0x70);
    }
}

TEST_F(EncoderTool, NeverReadyEncoderAndOffLineDeviceGiveTheMessageBox)
{
    TEncoder_Tool_F* w = Open_From_Menu();
    ASSERT_NE(w, nullptr);
    Scripted_Prompt p;
    QString box;
    p.expect_dialog("Dlg_Msg_Detail_F", read_text(box));
    ASSERT_TRUE(as_user::click(w->Button1));
    EXPECT_EQ(box.toStdString(), "Reading Encoder Map Addrress failed! : \nIt's off-line");

    ASSERT_NE(On_Line(), nullptr);
    platform::ManualClock clock(5000);
    testsupport::Clock_Scope clock_in_use(clock);
    {
        std::lock_guard lk(drive.lock());
        win.busy_forever = true;
    }
    p.expect_dialog("Dlg_Msg_Detail_F", read_text(box));
    ASSERT_TRUE(as_user::click(w->Button2));
    EXPECT_EQ(box.toStdString(), "Reading Encoder Map Addrress failed! : \nReading Encoder Map Addrress failed!");
    EXPECT_EQ(memo_lines(w).back(), "[Error] : H2.021!=0 !, H2.021=65535");
    EXPECT_GE(clock.tick_count() - 5000, 3000u);
    EXPECT_LT(clock.tick_count() - 5000, 3100u);
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(win.commands, std::vector<int32_t>{0x86});   // stopped before the second address
}

} // namespace test_encoder_tool
