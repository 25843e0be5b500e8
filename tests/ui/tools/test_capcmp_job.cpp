// The capture/compare editor's job as a person does it with only the screen: the device's
// "Capture/Compare" node under "Motion" in the project tree opens the editor over the main
// window, "Load From Drive" shows the drive's capture settings (a start address past the
// drive's data array is marked beside its range), the user types new settings, writes them
// with "Write CAP Pars", and the drive holds them while the window reports each write; on a
// 1366 x 768 screen the window fits the main window's work area and its pages scroll.
#include "App_Fixture.h"
#include "Helper_Test_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "Motion/TCapCmp_F.h"
#include "Motion/TCapCmp_F_Registration.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/TProjectTree_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/support/As_User.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>

#include <filesystem>
#include <mutex>
#include <string>

namespace {

constexpr int kCapCmpJobPort = 1072;

class CapCmpJob : public App_Fixture {
protected:
    // The field descriptions the window's hidden page loads, as shipped.
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        fs::create_directories(prog / "Data");
        fs::copy(fs::path(VADOZ_BIN_DIR) / "Data/PFDD", prog / "Data/PFDD", fs::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Register_CapCmp_Form();
        cmds.array_size_in_p5_010 = true;
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &cmds, kCapCmpJobPort));
        {
            std::lock_guard lk(drive.lock());
            cmds.data_array.assign(510, 0);   // the drive's array: addresses 0 .. 509
        }
        dev = ui_test::New_Vel_Device(kCapCmpJobPort);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        // The parameter data set as the editor's first read leaves it.
        set = helper_test::Make_Set();
        dev->Set_ParaM_Worker(set.get());
        dev->SW_CAPCMP_NODE = 7;   // capture, compare and the data array
        dev->SW_MOTION_MAIN_NODE = true;
        Main_F->showMaximized();   // the program's start shows it so, not a person's act
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (dev) delete TCapCmp_F::Of_Device(dev);
        if (dev) dev->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kCapCmpJobPort);
        Qt_Form_Registry::Unregister(Device_Form_Kind::CapCmp);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    int32_t p5(int index)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), 3, 0, 5, index);
    }
    void set_p5(int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 3, 0, 5, index, v);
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
    std::unique_ptr<CParaM_Worker> set;
};

} // namespace

TEST_F(CapCmpJob, FromTheTreeTheCaptureSettingsAreReadMarkedWrittenAndShown)
{
    set_p5(36, 536);   // past the drive's array
    set_p5(38, 4);
    ASSERT_TRUE(as_user::tree_node(ProjectTree_F->projectTreeView,
                                   {Node_Text(0), Node_Text(1), "Motion", "Capture/Compare"}));
    TCapCmp_F* w = TCapCmp_F::Of_Device(dev);
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? std::string() : rec.messages.back());
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    EXPECT_TRUE(as_user::sees(w, "(0~509)"));
    // Titled by the device's capture/compare kind alone, in every state.
    EXPECT_EQ(w->windowTitle().toStdString(), "CAP/CMP");

    ASSERT_TRUE(as_user::click(w->ToolBar1->widgetForAction(w->tbLoadFromDrv)));
    EXPECT_TRUE(as_user::sees(w, "Read from Servo OK!"));
    EXPECT_EQ(w->windowTitle().toStdString(), "CAP/CMP");
    ASSERT_TRUE(as_user::scroll_into_view(w->edP5_36));
    EXPECT_EQ(w->edP5_36->text(), "536");
    // The address that does not fit its range is told apart from the good ones.
    EXPECT_NE(w->edP5_36->styleSheet(), w->edP5_38->styleSheet());
    EXPECT_TRUE(w->edP5_36->toolTip().contains("value range :0~509")) << w->edP5_36->toolTip().toStdString();
    EXPECT_TRUE(w->edP5_38->toolTip().isEmpty());

    for (auto [field, text] : {std::pair{w->edP5_36, "10"}, {w->edP5_38, "6"}})
        ASSERT_TRUE(as_user::type_into(field, text));
    EXPECT_TRUE(w->edP5_36->styleSheet().isEmpty()) << "a good address carries no mark";
    EXPECT_TRUE(w->edP5_36->toolTip().isEmpty());
    ASSERT_TRUE(as_user::scroll_into_view(w->bbWriteCAP));
    ASSERT_TRUE(as_user::click(w->bbWriteCAP));
    EXPECT_EQ(p5(36), 10);
    EXPECT_EQ(p5(38), 6);
    EXPECT_TRUE(as_user::sees(w, "P5-36Download OK!"));
    EXPECT_TRUE(as_user::sees(w, "CAP Disabled"));
}

// On a 1366 x 768 screen the window lies inside the main window's work area: its body
// scrolls, and the person reaches the last controls of the capture page and of the
// compare page by scrolling to them.
TEST_F(CapCmpJob, OnA1366x768ScreenTheWindowFitsTheWorkAreaAndItsPagesScrollToEveryControl)
{
    Main_F->showNormal();
    Main_F->setGeometry(QRect(0, 0, 1366, 738));
    QApplication::processEvents();
    set_p5(56, 7);
    ASSERT_TRUE(as_user::tree_node(ProjectTree_F->projectTreeView,
                                   {Node_Text(0), Node_Text(1), "Motion", "Capture/Compare"}));
    TCapCmp_F* w = TCapCmp_F::Of_Device(dev);
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? std::string() : rec.messages.back());
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    const QRect room = frame->mdiArea()->viewport()->rect();
    EXPECT_TRUE(room.contains(frame->geometry()))
        << "frame " << frame->geometry().width() << "x" << frame->geometry().height() << " at "
        << frame->geometry().y() << " in an area of " << room.width() << "x" << room.height();

    for (auto [field, text] : {std::pair{w->edP5_36, "12"}, {w->edP5_38, "3"}})
        ASSERT_TRUE(as_user::scroll_into_view(field) && as_user::type_into(field, text));
    ASSERT_TRUE(as_user::scroll_into_view(w->bbWriteCAP));
    ASSERT_TRUE(as_user::click(w->bbWriteCAP));
    EXPECT_EQ(p5(36), 12);
    EXPECT_EQ(p5(38), 3);
    ASSERT_TRUE(as_user::scroll_into_view(w->bbRefeshCapAry));
    ASSERT_TRUE(as_user::click(w->bbRefeshCapAry));

    ASSERT_TRUE(as_user::choose_tab(w->pcPage, w->tbsCMP));
    ASSERT_TRUE(as_user::scroll_into_view(w->bbReadCMP));
    ASSERT_TRUE(as_user::click(w->bbReadCMP));
    ASSERT_TRUE(as_user::scroll_into_view(w->edP5_56));
    EXPECT_EQ(w->edP5_56->text(), "7");
    ASSERT_TRUE(as_user::scroll_into_view(w->bbWriteCMP));
}
