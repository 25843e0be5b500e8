// The E-CAM editor's job as a person does it with only the screen: the device's "E-CAM" node
// under "Motion" in the project tree opens the editor over the main window, a way is chosen
// from its list, the steps are walked with Next, a table of five areas is made, downloaded
// into the drive's data array, and E-CAM is switched on and off; each step's buttons are in
// view and uncovered in the main window's work area.
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "Motion/Ecam.h"
#include "Motion/Ecam_Registration.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "app/Qt_Form_Registry.h"
#include "main/TProjectTree_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/support/As_User.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kEcamJobPort = 1071;

class EcamJob : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Register_ECAM_Form();
        cmds.pw_state_in_p5_005 = true;
        cmds.array_size_in_p5_010 = true;
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &cmds, kEcamJobPort));
        dev = ui_test::New_Vel_Device(kEcamJobPort);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        dev->SW_ECAM_NODE = true;
        dev->SW_MOTION_MAIN_NODE = true;
        dev->Cfg_Fmt_Ver = 2;
        Main_F->showMaximized();   // the program's start shows it so, not a person's act
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (dev) delete TECAM_F::Of_Device(dev);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kEcamJobPort);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM_FastInput);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    int32_t p5(int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(3, 5, index);
    }
    QString Node_Text(int depth) const
    {
        QTreeWidgetItem* root = ProjectTree_F->projectTreeView->topLevelItem(0);
        if (!root) return {};
        return depth == 0 ? root->text(0) : root->child(0) ? root->child(0)->text(0) : QString();
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
};

} // namespace

TEST_F(EcamJob, FromTheTreeATableIsMadeDownloadedAndSwitchedOn)
{
    ASSERT_TRUE(as_user::tree_node(ProjectTree_F->projectTreeView, {Node_Text(0), Node_Text(1), "Motion", "E-CAM"}));
    TECAM_F* w = TECAM_F::Of_Device(dev);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));

    // The manual way, then its table step.
    ASSERT_GT(w->cbCreateTable->count(), 0);
    ASSERT_TRUE(as_user::choose(w->cbCreateTable, w->cbCreateTable->itemText(0)));
    // The steps scroll inside their column; the step buttons below them are in view.
    ASSERT_TRUE(as_user::scroll_into_view(w->bbNext));
    ASSERT_TRUE(as_user::click(w->bbNext));
    ASSERT_TRUE(as_user::scroll_into_view(w->edAreaNo));
    ASSERT_TRUE(as_user::type_into(w->edAreaNo, "5"));
    ASSERT_TRUE(as_user::scroll_into_view(w->bbCreatTable));
    ASSERT_TRUE(as_user::click(w->bbCreatTable));
    EXPECT_TRUE(as_user::sees(w, "144"));

    // Downloaded at data-array position 10.
    ASSERT_TRUE(as_user::scroll_into_view(w->edP581));
    ASSERT_TRUE(as_user::type_into(w->edP581, "10"));
    drive.clear_log();
    ASSERT_TRUE(as_user::scroll_into_view(w->bbDownloadStep1));
    ASSERT_TRUE(as_user::click(w->bbDownloadStep1));
    ASSERT_EQ(rec.messages, (std::vector<std::string>{"Download OK!"}));
    EXPECT_EQ(p5(82), 5);
    EXPECT_EQ(p5(81), 10);
    {
        std::lock_guard lk(drive.lock());
        ASSERT_GE(cmds.data_array.size(), 16u);
        EXPECT_EQ(cmds.data_array[10 + 3], 4);   // the position of point 3 (1 .. 6 as made)
    }

    // Next to the engage step, where E-CAM is switched on and off again.
    while (w->bbNext->isEnabled() && w->nWizardStep < 4) {
        ASSERT_TRUE(as_user::scroll_into_view(w->bbNext));
        ASSERT_TRUE(as_user::click(w->bbNext));
    }
    ASSERT_TRUE(as_user::scroll_into_view(w->bbECAM_ON_OFF));
    ASSERT_TRUE(as_user::sees(w, "Start E-CAM"));
    ASSERT_TRUE(as_user::click(w->bbECAM_ON_OFF));
    EXPECT_EQ(p5(88) & 0xF, 1);
    EXPECT_TRUE(as_user::sees(w, "Stop E-CAM"));
    ASSERT_TRUE(as_user::click(w->bbECAM_ON_OFF));
    EXPECT_EQ(p5(88) & 0xF, 0);
    // Back and forth through the steps: the two step buttons stay in view.
    ASSERT_TRUE(as_user::scroll_into_view(w->bbPrev));
    ASSERT_TRUE(as_user::click(w->bbPrev));
    EXPECT_TRUE(as_user::can_use(w->bbNext));
}
