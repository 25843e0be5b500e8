// The capture/compare editor's job on a Kip drive of the simulated drive with its modules
// on Modbus/TCP (the power module at station 100, a drive module of the axes 1 and 2, the
// control module at 200, which the link addresses), as a person does it with only the
// screen: the device on line, "Capture/Compare" opened from the tree (the Kip's own model
// offers no such node; it is shown here as the window gallery shows it) and "Load From
// Drive" showing the capture settings of a drive module's axis, with no failure in a box
// or in the message pane.
#include "App_Fixture.h"
#include "Grid_Kip_Fixture.h"
#include "Kip_Link_Device.h"

#include "HWconfig/HWconfig_Worker.h"
#include "Motion/TCapCmp_F.h"
#include "Motion/TCapCmp_F_Registration.h"
#include "device/Qt_Form_Registry.h"
#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/Gallery_Verdict.h"
#include "tests/ui/support/As_User.h"

#include <QLineEdit>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kCapCmpKipCM = 200;

class CapCmpKipJob : public App_Fixture {
protected:
    void Prepare_Files() override { kip_test::Copy_Program_Data(prog); }
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Register_CapCmp_Form();
        ASSERT_TRUE(kip_test::Start_Two_Axis_Drive(drive, hwc, cmds));
        {
            std::lock_guard lk(drive.lock());
            cmds.array_size_in_p5_010 = true;
            cmds.data_array.assign(510, 0);   // the drive's array: addresses 0 .. 509
        }
        dev = kip_test::Add_Kip_Device("Kip", drive.port(), kCapCmpKipCM);
        dev->Set_Dev_No(1);
        // The data set and the module list a whole read at the connect leaves the device.
        set = Make_Set();
        dev->Set_ParaM_Worker(set.get());
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        HWconfig_Worker read;
        ASSERT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->HWC_Set_Info(&read));
        dev->SW_CAPCMP_NODE = 7;   // capture, compare and the data array
        dev->SW_MOTION_MAIN_NODE = true;
        Main_F->resize(1500, 950);
        Main_F->show();
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (dev) delete TCapCmp_F::Of_Device(dev);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dev) dev->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        Qt_Form_Registry::Unregister(Device_Form_Kind::CapCmp);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    // One unit per module in slot order, each with the groups 0 to 5 (group 5 long enough
    // for the second capture) of plain 16-bit parameters.
    static std::unique_ptr<CParaM_Worker> Make_Set()
    {
        auto ds = std::make_unique<CParaM_Worker>();
        for (const sim::HWC_Module& m : kip_test::Two_Axis_Modules().modules)
            for (const sim::HWC_Unit& su : m.units) {
                auto* u = new CParaM_MUnit(ds.get());
                u->nStationID = su.station;
                u->nLayoutID = su.lid;
                u->nModuleID = m.mid;
                u->Setup_Group_Size(6, 3);
                for (int g = 0; g < 6; ++g) {
                    const int size = g == 5 ? 120 : 12;
                    u->Setup_Group_Capacity(g, size);
                    for (int p = 0; p < size; ++p) {
                        CParaM_Item* it = u->Get_Para_By_GPID(g, p);
                        it->Set_GPID(g, p);
                        grid_kip::Set_Record(*it, {g, p});
                    }
                }
                ds->ModuleList.push_back(u);
            }
        return ds;
    }
    void Set_Drive(int station, int group, int index, int32_t value)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(uint8_t(station), group, index, value);
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    // What reports a failure: boxes and the message pane's error lines.
    std::vector<std::string> failures()
    {
        std::lock_guard lk(rec.m);
        return gallery::reported_failures(rec.messages, rec.error_boxes, rec.pane);
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kCapCmpKipCM};
    Device* dev = nullptr;
    std::unique_ptr<CParaM_Worker> set;
};

} // namespace

TEST_F(CapCmpKipJob, OpenedFromTheTreeItWorksOnADriveModulesAxisAndReadsItsCaptureSettings)
{
    // Told apart: the first drive-module axis, the other one, and the control module that
    // also answers the unit 0 of the link.
    for (auto [station, start] : {std::pair{1, 21}, {2, 22}, {int(kCapCmpKipCM), 99}}) {
        Set_Drive(station, 5, 36, start);
        Set_Drive(station, 5, 38, 4);
    }
    ASSERT_TRUE(as_user::tree_node(Tree(), Tree()->topLevelItem(0)->text(0), "Kip", "Motion", "Capture/Compare"));
    QPointer<TCapCmp_F> w;
    ASSERT_TRUE(as_user::wait_until([&] { return (w = TCapCmp_F::Of_Device(dev)) != nullptr; }))
        << (rec.messages.empty() ? std::string() : rec.messages.back());
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    EXPECT_EQ(failures(), std::vector<std::string>{});

    ASSERT_TRUE(as_user::click(w->ToolBar1->widgetForAction(w->tbLoadFromDrv)));
    EXPECT_TRUE(as_user::sees(w, "Read from Servo OK!"));
    ASSERT_TRUE(as_user::scroll_into_view(w->edP5_36));
    EXPECT_EQ(w->edP5_36->text(), "21");
    EXPECT_EQ(w->edP5_38->text(), "4");
    EXPECT_EQ(failures(), std::vector<std::string>{});
}
