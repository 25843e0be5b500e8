// The project tree with a modular drive on loopback Modbus/TCP: the device's configuration
// read from the drive and set as the device's own, then the axis list, the device node's
// selection, the status frame's power-module row, reboot and absolute home on an axis.
#include "App_Fixture.h"
#include "Ui_Waits.h"
#include "tests/ui/support/As_User.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TAddDevice_F.h"
#include "main/TDevice_Status_Frame_F.h"
#include "main/TProjectTree_F.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Held_Answer.h"
#include "tests/sim/Sim_Hook_Pass.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>

using testsupport::Scripted_Prompt;
using ui_test::answer;

namespace {

constexpr uint8_t kCM = 200, kPM = 100;
const std::string CM = "0x0001002000080000", PM = "0x0002002000000000", DM_2 = "0x0003004100000100";

// A control module, a power module and one two-axis drive module (stations 3 and 12).
sim::Kip_HWC_Profile with_drive_module()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, PM, {{kPM, 0x201, 0}}},
                 {3, 0x300, DM_2, {{3, 0x301, 0}, {12, 0x302, 1}}},
                 {1, 0x100, CM, {{kCM, 0x101, 0}}}};
    return p;
}
sim::Kip_HWC_Profile without_drive_module()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, PM, {{kPM, 0x201, 0}}}, {1, 0x100, CM, {{kCM, 0x101, 0}}}};
    return p;
}

} // namespace

class TreeKip : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        const fs::path bin = VADOZ_BIN_DIR;
        fs::copy(bin / "icons", prog / "icons", fs::copy_options::recursive);
        fs::create_directories(prog / "Data");
        fs::copy_file(bin / "Data/HW Module Spec.csv", prog / "Data/HW Module Spec.csv");
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer2->stop();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
    }
    void Start(const sim::Kip_HWC_Profile& profile)
    {
        {
            std::lock_guard lk(drive.lock());
            sim::apply_kip_hwc_profile(drive.model(), hwc, profile, kCM);
            sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kCM);
            // Station 1 answers too: the status panel asks axis 1 before an axis is
            // listed, and a silent station would only cost the link's time-outs.
            drive.model().extra_stations.insert({1, 3, 12, kPM});
            hwc.next = &cmds;
            drive.model().hook = &hwc;
        }
        ASSERT_TRUE(drive.start());
        dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 18, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Kip");
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->CreateComm(5)) << dev->Get_Last_Error();
        dev->Set_Station(kCM);
        ASSERT_TRUE(dev->Get_Comm()->InitCom_TCP("127.0.0.1", drive.port()));
        // As the parameter editor does: the drive's configuration becomes the device's.
        HWconfig_Worker read;
        ASSERT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error() << " / " << dev->Get_Comm()->Get_Err_Msg();
        ASSERT_TRUE(dev->HWC_Set_Info(&read));
        selectedDevice = dev;
        tree = ProjectTree_F;
        ASSERT_NE(tree, nullptr);
        tree->ReconstructTreeView();
        // The main window as the person sees it, its own reads done before a test counts.
        Main_F->UpdateToolBarStatus();
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
        ASSERT_TRUE(as_user::wait_until([&] { return !tree->Status_Read_Pending(); }));
        as_user::detail::settle();
    }
    // A button of the special commands panel, which the developer options window's OK
    // shows (that window is reached by a developer's key; here the panel is shown for it).
    void Press(QPushButton* b)
    {
        tree->Show_SP_Tool_Panel();
        ASSERT_TRUE(as_user::click(b));
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        App_Fixture::TearDown();
    }
    void Set(uint8_t st, int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(st, group, index, v);
    }

    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kCM};
    Device* dev = nullptr;
    TProjectTree_F* tree = nullptr;
};

TEST_F(TreeKip, TheAxisListComesFromTheDrivesModules)
{
    Start(with_drive_module());
    ASSERT_TRUE(tree->Select_Device_Node(dev));
    ASSERT_TRUE(tree->Show_AxisStationList_PrjTree());
    EXPECT_FALSE(tree->cmbAxisSta->isHidden());
    ASSERT_EQ(tree->cmbAxisSta->count(), 2);
    std::set<int> stations;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(as_user::choose(tree->cmbAxisSta, tree->cmbAxisSta->itemText(i)));
        stations.insert(tree->Fetch_AxisStation());
    }
    EXPECT_EQ(stations, (std::set<int>{3, 12}));
    // The panel reads the listed axis; the drive module's axes are servo-capable.
    EXPECT_TRUE(DEVICE_APP::Tree_Set_ActiveAxis(12));
    ASSERT_TRUE(tree->Refresh_Selected_Device_Status(dev, true));
    EXPECT_EQ(tree->nActiveAxis, 12);
    EXPECT_NE(tree->stServoOnStatus->text(), "No DM module exists!");
}

TEST_F(TreeKip, WithoutADriveModuleThePanelSaysSo)
{
    Start(without_drive_module());
    ASSERT_TRUE(tree->Show_AxisStationList_PrjTree());
    EXPECT_EQ(tree->cmbAxisSta->count(), 0);
    ASSERT_TRUE(tree->Refresh_Selected_Device_Status(dev, true));
    EXPECT_EQ(tree->stServoOnStatus->text(), "No DM module exists!");
}

TEST_F(TreeKip, TheFramesPowerModuleRowAsksOnlyTheAlarm)
{
    Start(with_drive_module());
    // The power module's alarm is P0.003 of the control module's station.
    Set(kCM, 0, 1, 0);
    Set(kCM, 0, 3, 0x2A);
    const size_t before = drive.requests().size();
    TDevice_Status_Frame_F* frame = tree->Device_Status_Frame_F1;
    frame->Set_Device(dev);
    frame->Refresh_Status_Grid();
    QTableWidget* g = frame->strgStatus;
    int pm_row = -1;
    for (int r = 1; r < g->rowCount(); ++r)
        if (g->item(r, 0) && g->item(r, 0)->text() == QString::asprintf("AX%03d", kPM)) pm_row = r;
    ASSERT_GT(pm_row, 0);
    auto cell = [&](int c) { return g->item(pm_row, c) ? g->item(pm_row, c)->text().toStdString() : std::string(); };
    EXPECT_EQ(cell(2), "AL02A");
    EXPECT_EQ(cell(3), "---");
    EXPECT_EQ(cell(4), "---");
    EXPECT_EQ(cell(5), "---");
    EXPECT_EQ(cell(6), "-1");
    const auto reqs = drive.requests();
    for (size_t i = before; i < reqs.size(); ++i) EXPECT_NE(reqs[i].station, kPM) << "request " << i;
}

TEST_F(TreeKip, RebootIsNotSupportedAndAsksNothing)
{
    Start(with_drive_module());
    const size_t before = drive.requests().size();
    QString main, detail;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "YES"));
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "OK"));
        Press(tree->btnReboot);
    }
    EXPECT_EQ(main, "This device doesn't support reboot!");
    EXPECT_EQ(drive.requests().size(), before);
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(cmds.reboots, 0);
}

TEST_F(TreeKip, AbsoluteHomeGoesToTheListedAxis)
{
    Start(with_drive_module());
    ASSERT_TRUE(tree->Show_AxisStationList_PrjTree());
    ASSERT_TRUE(DEVICE_APP::Tree_Set_ActiveAxis(12));
    Set(12, 0, 46, 0);
    Set(12, 2, 69, 0x0001);
    Set(3, 0, 46, 2);   // the other axis is on: it must not be the one checked
    const size_t before = drive.requests().size();
    QString main, detail;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "YES"));
        Press(tree->btnAbsHome);
    }
    EXPECT_EQ(main, "Are you sure to set the current position as the absolute homming?");
    const auto reqs = drive.requests();
    for (size_t i = before; i < reqs.size(); ++i) EXPECT_EQ(reqs[i].station, 12) << "request " << i;
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(cmds.abs_home_resets, 1);
}


// A silent drive holds each of the panel's reads for the link's whole wait. The status scan
// reads on the device's status thread meanwhile, so a person's click on the main window is
// answered while the scan's read still waits on the drive.
TEST_F(TreeKip, TheMainWindowAnswersWhileTheScanWaitsOnASilentDrive)
{
    Start(with_drive_module());
    sim::Held_Answer hold;
    {
        std::lock_guard lk(drive.lock());
        hold.next = drive.model().hook;
        drive.model().hook = &hold;
    }
    // However the test ends, the drive answers again and its own hooks are back.
    struct Let_Go {
        sim::Held_Answer& h;
        sim::Link_Drive& d;
        ~Let_Go()
        {
            h.release();
            std::lock_guard lk(d.lock());
            d.model().hook = h.next;
        }
    } let_go{hold, drive};
    // The link waits for the held answer however long the test takes to act (a bound only).
    testsupport::Reply_Wait_Floor wait_for_it(60000);
    hold.arm();
    Main_F->Timer_Status_Scan->Set_Enabled(true);
    // The scan's tick has handed its read over and the drive holds the read's first request.
    ASSERT_TRUE(as_user::wait_until([&] { return hold.held(); }, 30000));

    // The person asks for a new device from the root's menu: the add-device window comes.
    QTreeWidget* view = tree->projectTreeView;
    QTreeWidgetItem* root = view->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    const QRect at = view->visualItemRect(root);
    QElapsedTimer answered;
    qint64 ms = -1;
    bool read_waiting = false;
    {
        Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [&](QDialog& d) {
            ms = answered.elapsed();
            read_waiting = hold.held() && tree->Status_Read_Pending();
            as_user::click(static_cast<TAddDevice_F&>(d).btnCancel);
        });
        answered.start();
        ASSERT_TRUE(as_user::context_menu(view->viewport(), QPoint(at.left() + 5, at.center().y()), "Add Device"));
    }
    ASSERT_GE(ms, 0) << "the add-device window came";
    // Answered while the drive still held the read's request: the window's thread made no read.
    EXPECT_TRUE(read_waiting);
    std::printf("the main window answered the menu click in %lld ms while the status read waited\n", (long long)ms);

    Main_F->Timer_Status_Scan->Set_Enabled(false);
    hold.release();
    EXPECT_TRUE(as_user::wait_until([&] { return !tree->Status_Read_Pending(); }, 60000));
}
