// The status monitor's job on a Kip drive of the simulated drive with its modules on
// Modbus/TCP, as a person does it with only the screen: the device switched on line from
// the tree's head, "Status Monitor" opened from the tree (the Kip's own model offers no such
// node; it is shown here as the window gallery shows it), the mapping rows choosing among
// the control module's parameter groups, and Run drawing the drive's values, with no
// failure in a box or in the message pane.
#include "App_Fixture.h"
#include "Kip_Link_Device.h"

#include "Communication/BASE_COMM.h"
#include "device/Qt_Form_Registry.h"
#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_Control.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/Gallery_Verdict.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tools/TMonState_F.h"
#include "tools/TMonState_F_Registration.h"
#include "device/TMonThread.h"
#include "tools/TMon_Item_Frames.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kMonKipCM = 200;

class MonStateKipJob : public App_Fixture {
protected:
    void Prepare_Files() override { kip_test::Copy_Program_Data(prog); }
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Register_MonState_Form();
        ASSERT_TRUE(kip_test::Start_Two_Axis_Drive(drive, hwc, cmds));
        dev = kip_test::Add_Kip_Device("Kip", drive.port(), kMonKipCM);
        dev->Set_Dev_No(1);
        Main_F->resize(1500, 950);
        Main_F->show();
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dev)
            if (auto* t = dev->Get_Mon_Thread()) {
                t->Set_Run_State(TMonThread::kStop);
                t->wait_idle(5000);
            }
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        for (size_t i = 0; i < Mon_Item_Table().size(); ++i) Mon_Item_Table()[i].bUsed = i < MON_DEFAULT_ITEMS;
        TMonState_F::nLastMarkerRow = -1;
        Qt_Form_Registry::Unregister(Device_Form_Kind::MonState);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    QString cell(int r, int c) const
    {
        auto* it = w->sgMon->item(r, c);
        return it ? it->text() : QString();
    }
    // What reports a failure: boxes and the message pane's error lines.
    std::vector<std::string> failures()
    {
        std::lock_guard lk(rec.m);
        return gallery::reported_failures(rec.messages, rec.error_boxes, rec.pane);
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kMonKipCM};
    Device* dev = nullptr;
    QPointer<TMonState_F> w;
};

} // namespace

TEST_F(MonStateKipJob, OpenedFromTheTreeItReadsTheControlModuleAndRunDrawsTheDrivesValues)
{
    const CMonItemSel& item0 = Mon_Item_Table()[0];
    {
        std::lock_guard lk(drive.lock());
        cmds.station_monitor[kMonKipCM] = {{item0.nIdx, 12345}};
    }
    ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev));
    dev->SW_MONITOR_NODE = true;
    ProjectTree_F->ReconstructTreeView();
    ASSERT_TRUE(as_user::tree_node(Tree(), Tree()->topLevelItem(0)->text(0), "Kip", "Status Monitor"));
    ASSERT_TRUE(as_user::wait_until([&] { return (w = TMonState_F::Of_Device(dev)) != nullptr; }));
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    EXPECT_EQ(failures(), std::vector<std::string>{});

    // The mapping rows choose among the control module's nine visible groups.
    ASSERT_TRUE(as_user::choose_tab(w->pcMonSet->tabBar(), w->pcMonSet->tabText(w->pcMonSet->indexOf(w->tsSelItem))));
    EXPECT_EQ(w->vMapParFrames[0]->cmbGID_H->count(), 9);

    ASSERT_TRUE(as_user::choose_tab(w->pcMonSet->tabBar(), w->pcMonSet->tabText(w->pcMonSet->indexOf(w->tsItemShow))));
    ASSERT_TRUE(as_user::click(w->bbStop));
    ASSERT_TRUE(as_user::wait_until([&] { return !cell(1, 2).isEmpty(); }));
    char expect[64];
    std::snprintf(expect, sizeof expect, item0.strFormat.c_str(), 12345.0 * double(item0.fScale));
    EXPECT_EQ(cell(1, 2).toStdString(), expect);
    EXPECT_EQ(cell(1, 3), "0x00003039");
    ASSERT_TRUE(as_user::click(w->bbStop));
    ASSERT_TRUE(as_user::wait_until([&] { return w->bbStop->text() == "Run"; }));
    EXPECT_EQ(failures(), std::vector<std::string>{});
}
