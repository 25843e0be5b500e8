// The gain window on a Kip drive whose axes are stations 1, 2 and 5 (not 1..n), the
// simulated drive on loopback Modbus/TCP: the page shows the tree's station, not the
// entry at its position, and the window's monitor follows the station the user picks;
// a download writes the U digit of P2.047 the user chose (only the Kip drive has it).
#include "App_Fixture.h"
#include "Kip_Link_Device.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "app/Qt_App_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/User_Steps.h"
#include "tests/ui/Adjust_Node_Steps.h"
#include "tests/support/Scripted_Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint8_t kGainCM = 200, kGainPM = 100;

sim::Kip_HWC_Profile Gain_Kip_Modules()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, "0x0002002000000000", {{kGainPM, 0x201, 0}}},
                 {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}},
                 {1, 0x100, "0x0001002000080000", {{kGainCM, 0x101, 0}}},
                 // A one-axis module: every unit of the drive has its station.
                 {3, 0x400, "0x0003004500000000", {{5, 0x401, 2}}}};
    return p;
}

} // namespace

class GainWindowKip : public App_Fixture {
protected:
    void Prepare_Files() override { kip_test::Copy_Module_Spec(prog); }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_kip_hwc_profile(drive.model(), hwc, Gain_Kip_Modules(), kGainCM);
            sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kGainCM);
            for (int st : {1, 2, 5, int(kGainPM)}) drive.model().extra_stations.insert(uint8_t(st));
            for (int st : {1, 2, 5}) drive.model().set_param(uint8_t(st), 2, 0, 100 + st);
            hwc.next = &cmds;
            drive.model().hook = &hwc;
        }
        ASSERT_TRUE(drive.start());
        dev = kip_test::Add_Kip_Device("Line 6", drive.port(), kGainCM);
        kip_test::Add_Gain_Units(ds, {1, 2, 5});
        dev->Set_ParaM_Worker(&ds);
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        HWconfig_Worker read;
        ASSERT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->HWC_Set_Info(&read));
        dev->SW_GAIN_TUNE_NODE = 3;
        dev->SW_TUNE_MAIN_NODE = true;
        ProjectTree_F->ReconstructTreeView();
        saved_get = DEVICE_APP::Tree_Get_ActiveAxis;
        saved_set = DEVICE_APP::Tree_Set_ActiveAxis;
        // The tree's axis selection, as the user leaves it.
        DEVICE_APP::Tree_Get_ActiveAxis = [this] { return tree_axis; };
        DEVICE_APP::Tree_Set_ActiveAxis = [this](int a) {
            tree_axis = a;
            return true;
        };
    }
    void TearDown() override
    {
        if (auto* w = TGain_Mode_UI_F::Of_Device(dev)) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DEVICE_APP::Tree_Get_ActiveAxis = saved_get;
        DEVICE_APP::Tree_Set_ActiveAxis = saved_set;
        if (dev) dev->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        App_Fixture::TearDown();
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kGainCM};
    CParaM_Worker ds;
    Device* dev = nullptr;
    int tree_axis = 5;
    std::function<int()> saved_get;
    std::function<bool(int)> saved_set;
};

TEST_F(GainWindowKip, PageShowsTheTreesStationAndTheMonitorFollowsThePick)
{
    Main_F->showMaximized();   // the program's start shows its main window
    ASSERT_TRUE(ui_test::Click_Adjust_Node(dev, "Gain Tuning"));
    TGain_Mode_UI_F* w = TGain_Mode_UI_F::Of_Device(dev);
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? "" : rec.messages.back());
    TScope_Page_GainTune_F* page = w->pGainTunePage;
    std::string entries;
    for (int i = 0; i < page->cmbAxisSta->count(); ++i) entries += page->cmbAxisSta->itemText(i).toStdString() + "|";
    for (const char* st : {"Axis[1]", "Axis[2]", "Axis[5]"}) ASSERT_NE(entries.find(st), std::string::npos) << entries;
    EXPECT_TRUE(page->palAX->isVisibleTo(page));
    EXPECT_EQ(page->nAxis, 5);
    EXPECT_NE(page->cmbAxisSta->currentText().indexOf("[5]"), -1) << page->cmbAxisSta->currentText().toStdString();
    EXPECT_EQ(w->Get_Selected_AXID(), 5);
    EXPECT_EQ(w->MonItem.nAxis.load(), 5);
    EXPECT_EQ(page->pGainJog->nActiveAxis.load(), 5);

    // The user picks station 2: the page, the model, the monitor and the tree follow.
    int entry = -1;
    for (int i = 0; i < page->cmbAxisSta->count(); ++i)
        if (page->cmbAxisSta->itemText(i).contains("[2]")) entry = i;
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(as_user::choose(page->cmbAxisSta, page->cmbAxisSta->itemText(entry)));
    EXPECT_EQ(page->nAxis, 2);
    EXPECT_EQ(w->MonItem.nAxis.load(), 2);
    EXPECT_EQ(page->pGainJog->nActiveAxis.load(), 2);
    EXPECT_EQ(tree_axis, 2);
    EXPECT_EQ(page->pGainJog->nDrivePanel[2][27].load(), 0);   // the status read of station 2
}

TEST_F(GainWindowKip, DownloadWritesTheChosenUDigitOfP2047)
{
    // The data set's ranges the download checks against.
    for (CParaM_MUnit* u : ds.ModuleList)
        for (int g = 1; g <= 2; ++g)
            for (int i = 0; i < 128; ++i) u->Get_Para_By_GPID(g, i)->Update_Cofig(100000, -100000, 0);
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(5, 2, 32, 0);   // manual: no mode change asked
        drive.model().set_param(5, 2, 47, 0);
    }
    Main_F->showMaximized();   // the program's start shows its main window
    ASSERT_TRUE(ui_test::Click_Adjust_Node(dev, "Gain Tuning"));
    TGain_Mode_UI_F* w = TGain_Mode_UI_F::Of_Device(dev);
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? "" : rec.messages.back());
    ASSERT_EQ(w->pGainTunePage->nAxis, 5);
    as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(0));
    // The user area lies below the panels' scrolled view: the person scrolls down to it.
    ASSERT_TRUE(as_user::scroll_into_view(w->bbUploadDriveArea));
    as_user::click(w->bbUploadDriveArea);
    ASSERT_TRUE(w->cmbxP247_U->isVisibleTo(w)) << "the Kip drive's U digit";
    ASSERT_EQ(w->cmbxP247_U->currentIndex(), 0);
    // Box 2, X item 1 and the U item "[2]:": 1 + 32 + 2 * 4096.
    ASSERT_TRUE(as_user::scroll_into_view(w->cbP247));
    ASSERT_TRUE(as_user::choose(w->cbP247, w->cbP247->itemText(1)));
    ui_steps::tick_box(w->cbManualNF[1], true);
    ASSERT_TRUE(as_user::scroll_into_view(w->cmbxP247_U));
    ASSERT_TRUE(as_user::choose(w->cmbxP247_U, w->cmbxP247_U->itemText(1)));
    ASSERT_TRUE(w->cmbxP247_U->currentText().startsWith("[2]:"));
    rec.messages.clear();
    {
        testsupport::Scripted_Prompt script;
        script.expect_message(QMessageBox::Yes);
        ASSERT_TRUE(as_user::scroll_into_view(w->bbDownloadUserArea));
        as_user::click(w->bbDownloadUserArea);
    }
    EXPECT_TRUE(rec.messages.empty()) << rec.messages[0];
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(drive.model().param(5, 2, 47), 8225);
    EXPECT_EQ(drive.model().param(1, 2, 47), 0) << "only the window's station";
}
