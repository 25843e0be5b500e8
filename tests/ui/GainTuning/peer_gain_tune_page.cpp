// The gain-tune page and the gain window against an independent Modbus RTU server
// (pymodbus, a separate process on one end of a socat pseudo-terminal pair) holding a
// drive's registers: the level-limit box changes bit 3 of P2.125 alone and a
// response-level step writes P2.031; the gain window opened in the main window from the
// project tree's gain node, a download checks the drive's identity (the server
// answers the identity and configuration requests as a drive does) and writes the user
// area, each value at holding registers group * 256 + index * 2, low word first; the
// dashboard's gain-mode page changes the level bit and steps the level through the
// device's command layer.
#include "Communication/BASE_COMM.h"
#include "Dashboard/TDashboard_Page_GainMode_F.h"
#include "Dashboard/TScope_Page_GainTune_F.h"
#include "GainTuning/C_GAINJOG.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "platform/SerialPort.h"
#include "Peer_Regs.h"
#include "Pymodbus_Rtu_Pair.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/Status_Frame_Test_Util.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/User_Steps.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/Adjust_Node_Steps.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/Built_In_Forms.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "app/Vcl_Timer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

TEST(GainTunePagePeer, LevelBitAndLevelStepLandInTheRegistersOfAPymodbusRtuServer)
{
    constexpr int kPort = 986;
    status_frame_test::Temp_Folders folders;   // the log and the settings stay out of the build
    testsupport::Recording_Ui rec;
    ui_test::Pymodbus_Rtu_Pair pair;
    ASSERT_TRUE(pair.Start());
    platform::register_port_path(kPort, pair.Port_End());

    Device dev;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    dev.SetDevInf(inf);
    dev.Cfg_Fmt_Ver = 3;
    Register_Built_In_Forms();
    Qt_Form_Registry registry{dev};
    dev.Set_Form_Registry(&registry);
    ASSERT_TRUE(ui_test::Peer_Link(dev, kPort));
    // The drive tunes in mode 1 at level 20; P2.125 has bits the box does not own.
    ui_test::Peer_Hold(dev, 2, 32, 1);
    ui_test::Peer_Hold(dev, 2, 31, 20);
    ui_test::Peer_Hold(dev, 2, 125, 0x10031);

    {
        auto page = std::make_unique<TScope_Page_GainTune_F>(nullptr, &dev);
        page->Setup_Link_Device(nullptr, &dev, 400);
        page->resize(500, 700);
        page->show();
        QApplication::processEvents();

        ASSERT_FALSE(page->ckbP2125_B3->isChecked());
        // The server answers no frequency-response status, so the page keeps its level box
        // hidden (the window tests tick it on the simulated drive): clicked from code here.
        page->ckbP2125_B3->click();   // hidden without the drive's status: no person clicks it
        EXPECT_TRUE(page->ckbP2125_B3->isChecked());
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 125), 0x10039);
        page->ckbP2125_B3->click();   // hidden without the drive's status: no person clicks it
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 125), 0x10031);

        // One step up from the drive's level (the server holds no limit: the bar's top).
        ASSERT_TRUE(page->pGainJog->Read_Paras_For_Drive_Panel(0)) << page->pGainJog->Get_Err_Msg();
        EXPECT_TRUE(as_user::click(page->bbtnFreqResInc));
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 31), 21);
        EXPECT_EQ(page->ProgressBar_GainFrqRes->value(), 21);
        EXPECT_TRUE(as_user::click(page->bbtnFreqResDec));
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 31), 20);
    }
    dev.Set_Form_Registry(nullptr);
    dev.FreeComm();
    platform::unregister_port_path(kPort);
}

namespace {

// The program as it starts, the device in its project once the test has linked it.
class GainWindowPeer : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
    }
    void TearDown() override
    {
        // The test owns the device, and the next test must not find it selected.
        ui_test::Leave_Project(&dev);
        App_Fixture::TearDown();
    }
    Device dev;
};

} // namespace

TEST_F(GainWindowPeer, DownloadChecksTheDrivesIdentityAndLandsInThePymodbusRegisters)
{
    constexpr int kPort = 987;
    testsupport::Recording_Ui rec;
    ui_test::Pymodbus_Rtu_Pair pair;
    pair.As_Drive(3, 7, 0);
    ASSERT_TRUE(pair.Start());
    platform::register_port_path(kPort, pair.Port_End());

    // The data set the window takes its first drive values and the ranges from.
    CParaM_Worker ds;
    auto* u = new CParaM_MUnit(&ds);
    u->nStationID = 0;
    u->Setup_Group_Size(7, 0);
    for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 128);
    ds.ModuleList.push_back(u);
    for (int g = 1; g <= 2; ++g)
        for (int i = 0; i < 128; ++i) u->Get_Para_By_GPID(g, i)->Update_Cofig(100000, -100000, 0);
    std::unique_ptr<TParaM_Form_F> own_form;
    if (!ParaM_Form_F) {
        own_form = std::make_unique<TParaM_Form_F>(nullptr);
        ParaM_Form_F = own_form.get();
    }

    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    dev.SetDevInf(inf);
    dev.Cfg_Fmt_Ver = 3;
    dev.Set_ParaM_Worker(&ds);
    Register_Built_In_Forms();
    Qt_Form_Registry registry{dev};
    dev.Set_Form_Registry(&registry);
    ASSERT_TRUE(ui_test::Peer_Link(dev, kPort));
    DEV_INF read;
    ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, read)) << dev.Get_Last_Error();
    EXPECT_EQ(read.Get_Dev12_Code(), inf.Get_Dev12_Code()) << "the server answers the identity request";
    dev.SW_GAIN_TUNE_NODE = 3;
    dev.SW_TUNE_MAIN_NODE = true;
    dev.Spec_Tune.Notch_Size = 2;
    // The device in the project, its tree showing the gain node.
    currentProject->DevVector.push_back(&dev);
    ProjectTree_F->ReconstructTreeView();
    // The drive tunes in mode 1; its P2.047 has an X digit without an item and bits the
    // window does not show.
    ui_test::Peer_Hold(dev, 2, 32, 1);
    ui_test::Peer_Hold(dev, 2, 0, 35);
    ui_test::Peer_Hold(dev, 2, 47, 0x2E05);

    {
        ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Gain Tuning"));
        QPointer<TGain_Mode_UI_F> w = TGain_Mode_UI_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
        EXPECT_TRUE(as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(0)));
        as_user::click(w->bbUploadDriveArea);
        ASSERT_EQ(w->edGain[1]->text(), "35");
        ASSERT_TRUE(as_user::type_into(w->edGain[0], "45"));
        ASSERT_TRUE(as_user::type_into(w->edGain[5], "2.35"));
        ui_steps::tick_box(w->cbManualNF[1], true);
        auto download = [&](bool manual_page) {
            testsupport::Scripted_Prompt script;
            script.expect_message(QMessageBox::Yes);
            if (manual_page)
                script.expect_dialog("ParaM_Form_F", [](QDialog& d) { EXPECT_TRUE(as_user::click(static_cast<TParaM_Form_F&>(d).bbYes)); });
            rec.messages.clear();
            as_user::click(w->bbDownloadUserArea);
        };
        download(true);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages[0];
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 32), 0) << "switched to manual first";
        EXPECT_EQ(ui_test::Peer_Held(dev, 1, 37), 450);
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 0), 35);
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 25), 23);
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 47), 0x2E25) << "the drive's other bits kept, box 2 added";

        // Another drive answers now (its sub-type differs): nothing is written.
        ui_test::Peer_Hold(dev, 2, 32, 1);
        ui_test::Peer_Hold(dev, 1, 37, 7);
        dev.DevInf.nDev2 = 1;
        download(false);
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages[0].rfind("Download Abort !\n\nThe device is not the same! Can NOT download!", 0), 0u)
            << rec.messages[0];
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 32), 1);
        EXPECT_EQ(ui_test::Peer_Held(dev, 1, 37), 7);
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    dev.Set_Form_Registry(nullptr);
    dev.FreeComm();
    dev.Set_ParaM_Worker(nullptr);
    if (own_form) ParaM_Form_F = nullptr;
    platform::unregister_port_path(kPort);
}

TEST(GainTunePagePeer, DashboardGainModePageChangesOnlyBit3AndStepsTheLevelOnAPymodbusRtuServer)
{
    constexpr int kPort = 987;
    status_frame_test::Temp_Folders folders;
    testsupport::Recording_Ui rec;
    ui_test::Pymodbus_Rtu_Pair pair;
    ASSERT_TRUE(pair.Start());
    platform::register_port_path(kPort, pair.Port_End());

    Device dev;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    dev.SetDevInf(inf);
    ASSERT_TRUE(ui_test::Peer_Link(dev, kPort));
    ui_test::Peer_Hold(dev, 2, 31, 20);
    ui_test::Peer_Hold(dev, 2, 89, 33);
    ui_test::Peer_Hold(dev, 2, 125, 0x10031);
    {
        QWidget host;
        auto* page = new TDashboard_Page_GainMode_F(&host);
        (new QVBoxLayout(&host))->addWidget(page);   // whole, as the dashboard holds it
        host.show();
        page->Set_Device(&dev);
        ASSERT_TRUE(page->Set_Acive_AXID(0));
        EXPECT_EQ(page->nP2_031, 20);
        EXPECT_EQ(page->edCmdResponse->text(), "33");

        // As above: the level box stays hidden without the status, clicked from code.
        page->ckbP2125_B3->click();   // hidden without the drive's status: no person clicks it
        EXPECT_TRUE(page->ckbP2125_B3->isChecked());
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 125), 0x10039);
        page->ckbP2125_B3->click();   // hidden without the drive's status: no person clicks it
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 125), 0x10031);

        EXPECT_TRUE(as_user::click(page->bbtnFreqResInc));
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 31), 21);
        EXPECT_TRUE(as_user::click(page->bbtnFreqResDec));
        EXPECT_EQ(ui_test::Peer_Held(dev, 2, 31), 20);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    }
    dev.FreeComm();
    platform::unregister_port_path(kPort);
}
