// The project tree window's status panel against the simulated drive on a pseudo-terminal:
// servo, alarm, STO and motor state with their colours and pictures, the drives the panel
// does not ask, the axis and station list, reboot and absolute home, and the modular
// drive's axis grid read whole.
#include "App_Fixture.h"
#include "Gallery_Reading.h"
#include "Kip_Link_Device.h"
#include "Status_Grid_Reading.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tests/ui/Adjust_Node_Steps.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "Ui_Waits.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "app/Image_Lists.h"
#include "HWconfig/HWconfig_Worker.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TAlarm_f.h"
#include "main/TDevice_Status_Frame_F.h"
#include "main/TProjectTree_F.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Alarm.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_Control.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_tree_status {

using testsupport::Scripted_Prompt;
using ui_test::until;
using ui_test::answer;

namespace {

// A status text as drawn: its background at its corner, where no text lies, and its text's
// colour, the drawn pixel farthest from that background (the middle of a stroke).
QColor back(QLabel* l) { return l->grab().toImage().pixelColor(1, 1); }
QColor fore(QLabel* l)
{
    const QImage image = l->grab().toImage();
    const QColor b = image.pixelColor(1, 1);
    QColor far = b;
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - b.red()) + std::abs(c.green() - b.green()) + std::abs(c.blue() - b.blue());
            if (d > most) {
                most = d;
                far = c;
            }
        }
    return far;
}
QColor vcl(unsigned rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

constexpr uint16_t P0_001 = 2, P0_046 = 92, P2_008 = 2 * 256 + 16, P2_071 = 2 * 256 + 142;

} // namespace

class TreeStatus : public App_Fixture {
protected:
    explicit TreeStatus(sim::Mode mode = sim::Mode::RTU) : drive(mode, 3) {}
    void Prepare_Files() override
    {
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "icons", prog / "icons",
                              std::filesystem::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer2->stop();
        Main_F->Timer_Status_Scan->Set_Enabled(false);   // the test refreshes the panel itself
        missing.next = &cmds;
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &missing, 934));
        dev = ui_test::New_Vel_Device(934);
        currentProject->DevVector.push_back(dev);
        selectedDevice = dev;
        tree = ProjectTree_F;
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(934);
        nRebootReplyCode = 0;
        App_Fixture::TearDown();
    }
    // The main window as the program shows it, the device selected in its head.
    void Show_Main()
    {
        if (Main_F->isVisible() && !Main_F->imgOnOff->isHidden() == (selectedDevice != nullptr)) return;
        Main_F->UpdateToolBarStatus();   // as a change of the selected device does
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    // The head's on/off-line switch.
    void Switch()
    {
        ASSERT_NO_FATAL_FAILURE(Show_Main());
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    }
    void Connect()
    {
        ASSERT_NO_FATAL_FAILURE(Switch());
        ASSERT_TRUE(online()) << dev->Get_Last_Error();
        // The panel's read the switch asked for is done before the test counts requests.
        ASSERT_TRUE(as_user::wait_until([&] { return !tree->Status_Read_Pending(); }));
        drive.clear_log();
    }
    // The panel refreshed as the status scan does it, the drive's state read on the
    // device's status thread and shown.
    bool Refresh()
    {
        return tree->Refresh_Selected_Device_Status(dev, true) &&
               as_user::wait_until([&] { return !tree->Status_Read_Pending(); });
    }
    // A button of the special commands panel, which the developer options window's OK
    // shows (that window is reached by a developer's key; here the panel is shown for it).
    void Press(QPushButton* b)
    {
        ASSERT_NO_FATAL_FAILURE(Show_Main());
        tree->Show_SP_Tool_Panel();
        ASSERT_TRUE(as_user::click(b));
    }
    bool online() { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }
    void Set(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(3, group, index, v);
    }
    // Whether the drive saw a read (0x03) or a write (0x06, 0x10) that covers the register.
    bool Touched(uint16_t reg, bool write)
    {
        for (const sim::Logged_Request& r : drive.requests()) {
            if (r.pdu.size() < 6) continue;
            const uint16_t start = uint16_t(r.pdu[2] << 8 | r.pdu[3]);
            const uint16_t n = r.function == 0x06 ? 1 : uint16_t(r.pdu[4] << 8 | r.pdu[5]);
            const bool is_write = r.function == 0x06 || r.function == 0x10;
            if (is_write == write && (r.function == 0x03 || is_write) && reg >= start && reg < start + n) return true;
        }
        return false;
    }
    // The values written to a register, in order, with the register of each write.
    std::vector<std::pair<uint16_t, int32_t>> Writes()
    {
        std::vector<std::pair<uint16_t, int32_t>> out;
        for (const sim::Logged_Request& r : drive.requests()) {
            if (r.function != 0x10 || r.pdu.size() < 11) continue;
            const uint16_t start = uint16_t(r.pdu[2] << 8 | r.pdu[3]);
            const uint16_t lo = uint16_t(r.pdu[7] << 8 | r.pdu[8]), hi = uint16_t(r.pdu[9] << 8 | r.pdu[10]);
            out.push_back({start, int32_t(uint32_t(hi) << 16 | lo)});
        }
        return out;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_Drive drive;
    Device* dev = nullptr;
    TProjectTree_F* tree = nullptr;
};

TEST_F(TreeStatus, ThePanelShowsTheDrivesStateInItsColours)
{
    Connect();
    using namespace status_colors;
    struct Case {
        const char* what;
        int32_t p0_046, p0_001, sto_function, sto_status, motor_mon;
        bool sto_missing;
        const char* servo;
        unsigned servo_back;
        const char* alarm;
        unsigned alarm_back, alarm_font;
        unsigned lamp;
        int motor_picture;
    };
    const Case cases[] = {
        {"servo on, alarm 02A, STO in force", 2, 0x2A, 3, 0x30, 0, false, "Servo ON", Green, "Alarm : AL02A", Red, White,
         Green, 4},
        {"servo off, negative code, STO other", 0, -5, 3, 0x10, 5, false, "Servo Off", Red, "Alarm: 0", Inactive, Black,
         Red, 3},
        {"no STO function, motor unknown", 0, 0, 0, 0, -1, false, "Servo Off", Red, "Alarm: 0", Inactive, Black, Gray, 2},
        {"STO read fails", 3, 0x10E1, 3, 0, 0, true, "Servo ON", Green, "Alarm : AL10E1", Red, White, Yellow, 4},
    };
    Main_F->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(0, 46, c.p0_046);
        Set(0, 1, c.p0_001);
        {
            std::lock_guard lk(drive.lock());
            cmds.monitor[-226] = c.sto_function;
            cmds.monitor[-181] = c.sto_status;
            cmds.monitor[-164] = c.motor_mon;
            missing.monitor_items.clear();
            if (c.sto_missing) missing.monitor_items.insert(-226);
        }
        ASSERT_TRUE(Refresh());
        EXPECT_EQ(tree->stServoOnStatus->text().toStdString(), c.servo);
        EXPECT_EQ(back(tree->stServoOnStatus), vcl(c.servo_back));
        EXPECT_EQ(fore(tree->stServoOnStatus), vcl(White));
        EXPECT_EQ(tree->stAlarmStatus->text().toStdString(), c.alarm);
        EXPECT_EQ(back(tree->stAlarmStatus), vcl(c.alarm_back));
        EXPECT_EQ(fore(tree->stAlarmStatus), vcl(c.alarm_font));
        // The lamp as drawn.
        EXPECT_EQ(tree->stSTO->grab().toImage().pixelColor(1, 1), vcl(c.lamp));
        EXPECT_EQ(Image_Lists::Picture_Index(tree->btnMotor), c.motor_picture);
        EXPECT_TRUE(tree->cmbAxisSta->isHidden());
        EXPECT_EQ(tree->nActiveAxis, 0);
    }
    // The heartbeat runs 1 .. 5 and back to none, one step a refresh.
    const QString label = "The selected device";
    nStatusTick = 4;
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(tree->CategoryButtons1->topLevelItem(0)->text(0), label + ">>>>>");
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(tree->CategoryButtons1->topLevelItem(0)->text(0), label);
    EXPECT_TRUE(tree->CategoryButtons1->topLevelItem(0)->child(0)->text(0).endsWith(" Axis[0]"));

    // Switched off: blanked, and the heartbeat stays.
    drive.clear_log();
    ASSERT_TRUE(tree->Refresh_Selected_Device_Status(dev, false));
    EXPECT_EQ(tree->stServoOnStatus->text(), "------");
    EXPECT_EQ(tree->stAlarmStatus->text(), "------");
    EXPECT_EQ(back(tree->stAlarmStatus), vcl(Inactive));
    EXPECT_EQ(fore(tree->stAlarmStatus), vcl(Black));
    EXPECT_EQ(tree->stSTO->grab().toImage().pixelColor(1, 1), vcl(Gray));
    EXPECT_EQ(tree->stMotor->text(), "---");
    EXPECT_EQ(Image_Lists::Picture_Index(tree->btnMotor), 2);
    EXPECT_EQ(tree->CategoryButtons1->topLevelItem(0)->text(0), label);
    EXPECT_TRUE(drive.requests().empty());
}

// A drive in alarm, held as the simulated drive holds one for a person (vadoz_drive_sim
// --alarm): the panel shows its code in white on red, scan after scan; the person opens the
// alarm window from the tree and resets the alarm there; the drive's P0.001 is 0, and the
// panel's next refresh shows "Alarm: 0" in black on the panel's own colour.
TEST_F(TreeStatus, ADrivesAlarmShowsRedUntilTheAlarmWindowsResetClearsIt)
{
    using namespace status_colors;
    // The alarm windows' program-wide state, which the window's activation changes.
    struct Put_Back {
        bool first = bAlarmFirstActivate;
        int msg_no = nStatusMsgNo;
        ~Put_Back()
        {
            bAlarmFirstActivate = first;
            nStatusMsgNo = msg_no;
        }
    } put_back;
    {
        std::lock_guard lk(drive.lock());
        sim::hold_alarm(drive.model(), 3, 0x2A);
    }
    Connect();
    for (int scan = 0; scan < 2; ++scan) {
        SCOPED_TRACE(scan);
        ASSERT_TRUE(Refresh());
        EXPECT_EQ(tree->stAlarmStatus->text().toStdString(), "Alarm : AL02A");
        EXPECT_EQ(back(tree->stAlarmStatus), vcl(Red));
        EXPECT_EQ(fore(tree->stAlarmStatus), vcl(White));
    }

    const QStringList at = tree_steps::device_path(tree->projectTreeView, dev);
    ASSERT_EQ(at.size(), 2) << "the project tree shows no node of the device";
    ASSERT_TRUE(as_user::tree_node(tree->projectTreeView, {at[0], at[1], "Alarm Information"}));
    TAlarm_f* w = TAlarm_f::Of_Device(dev);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    drive.clear_log();
    ASSERT_TRUE(as_user::click(w->btAlarmReset));
    EXPECT_TRUE(Touched(P0_001, true)) << "the reset reached the drive";
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(drive.model().param(3, 0, 1), 0);
    }
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(tree->stAlarmStatus->text().toStdString(), "Alarm: 0");
    EXPECT_EQ(back(tree->stAlarmStatus), vcl(Inactive));
    EXPECT_EQ(fore(tree->stAlarmStatus), vcl(Black));
}

TEST_F(TreeStatus, DrivesThePanelMustNotAskAreNotAsked)
{
    Connect();
    Set(0, 46, 2);
    Set(0, 1, 0x2A);
    {
        SCOPED_TRACE("Dov-L model");
        dev->DevInf.Set_Dev_ID(3, 0x10, 3);
        // The panel asks nothing of its own, and the status frame, folded to its caption
        // outside the modular family, reads nothing either.
        drive.clear_log();
        ASSERT_TRUE(Refresh());
        EXPECT_TRUE(drive.requests().empty());
        EXPECT_FALSE(tree->Device_Status_Frame_F1->Grids_Shown());
        EXPECT_EQ(tree->stServoOnStatus->text(), "------");
        EXPECT_EQ(tree->stAlarmStatus->text(), "------");
        EXPECT_EQ(fore(tree->stAlarmStatus), vcl(status_colors::Black));
        dev->DevInf.Set_Dev_ID(3, 7, 0);
    }
    {
        SCOPED_TRACE("scope streaming on a muted link");
        drive.clear_log();
        dev->Scp_Spec_COMM_Mute = 1;
        dev->Get_Comm()->nScopeRun = 1;
        ASSERT_TRUE(Refresh());
        dev->Get_Comm()->nScopeRun = 0;
        EXPECT_TRUE(drive.requests().empty());
        QTreeWidgetItem* cat = tree->CategoryButtons1->topLevelItem(0);
        EXPECT_EQ(cat->child(2)->text(0).toStdString(),
                  "(" + IniCfg::Get_Global_Value_Text(1, "Scope in operation.") + "...)");
        EXPECT_EQ(cat->child(3)->text(0).toStdString(),
                  "(" + IniCfg::Get_Global_Value_Text(113, "Status Monitor is suspended") + ")");
        EXPECT_TRUE(tree->stServoOnStatus->isHidden());
        EXPECT_TRUE(tree->stAlarmStatus->isHidden());
        EXPECT_EQ(Image_Lists::Picture_Index(tree->btnMotor), 2);
        // When the stream stops, the texts come back and the drive is asked again.
        ASSERT_TRUE(Refresh());
        EXPECT_FALSE(tree->stServoOnStatus->isHidden());
        EXPECT_EQ(cat->child(2)->text(0), "");
        EXPECT_EQ(tree->stServoOnStatus->text(), "Servo ON");
    }
    {
        SCOPED_TRACE("link closed");
        ASSERT_NO_FATAL_FAILURE(Switch());
        ASSERT_FALSE(online());
        drive.clear_log();
        ASSERT_TRUE(Refresh());
        EXPECT_EQ(tree->stServoOnStatus->text(), "---");
        EXPECT_EQ(tree->stAlarmStatus->text(), "---");
        EXPECT_TRUE(drive.requests().empty());
    }
}

TEST_F(TreeStatus, TheAxisListOfAModularDrive)
{
    // A modular drive whose configuration has no drive module: the list is empty, the
    // axis cannot be read, and the panel says so without asking the drive.
    dev->DevInf.Set_Dev_ID(3, 18, 0);
    EXPECT_TRUE(tree->Show_AxisStationList_PrjTree());
    EXPECT_FALSE(tree->cmbAxisSta->isHidden());
    EXPECT_EQ(tree->cmbAxisSta->count(), 0);
    EXPECT_EQ(tree->Fetch_AxisStation(), -2);
    ASSERT_TRUE(tree->Refresh_Selected_Device_Status(dev, true));
    EXPECT_EQ(tree->stServoOnStatus->text(), "No DM module exists!");
    EXPECT_EQ(tree->stAlarmStatus->text(), "------");
    EXPECT_EQ(DEVICE_APP::Tree_Get_ActiveAxis(), -1);

    // Two entries, stations 3 and 12, put in and picked from code for the program's own read.
    tree->cmbAxisSta->addItem("Axis[3] ");
    tree->cmbAxisSta->addItem("Axis[12] ");
    tree->cmbAxisSta->setCurrentIndex(0);   // entries made up by the test for the program's own read
    EXPECT_EQ(tree->Fetch_AxisStation(), 3);
    struct Case {
        int ask;
        int index, axis;
    };
    for (const Case& c : {Case{12, 1, 12}, Case{7, 1, 12}, Case{3, 0, 3}}) {
        SCOPED_TRACE(c.ask);
        EXPECT_TRUE(DEVICE_APP::Tree_Set_ActiveAxis(c.ask));
        EXPECT_EQ(tree->cmbAxisSta->currentIndex(), c.index);
        EXPECT_EQ(tree->nActiveAxis, c.axis);
        EXPECT_EQ(tree->Get_ActiveAxis(), c.axis);
    }
    // The user's pick: the new axis, and the special commands hidden again.
    tree->Show_SP_Tool_Panel();
    ASSERT_NO_FATAL_FAILURE(Show_Main());
    ASSERT_TRUE(as_user::choose(tree->cmbAxisSta, "Axis[12]"));
    EXPECT_EQ(tree->nActiveAxis, 12);
    EXPECT_TRUE(tree->palSP_Tool->isHidden());
    EXPECT_EQ(tree->palStatus->height(), TProjectTree_F::Status_Height);

    // An entry without a number stops the walk; the axis stays.
    tree->cmbAxisSta->insertItem(0, "Axis[] ");
    EXPECT_FALSE(tree->Set_ActiveAxis(3));
    EXPECT_EQ(tree->nActiveAxis, 12);

    // Any other drive: no list, axis 0.
    dev->DevInf.Set_Dev_ID(3, 7, 0);
    tree->Refresh_Selected_Device_Status(dev, true);
    EXPECT_TRUE(tree->cmbAxisSta->isHidden());
    EXPECT_EQ(tree->nActiveAxis, 0);

    // Without a selected device the axis is unknown.
    selectedDevice = nullptr;
    EXPECT_EQ(tree->Fetch_AxisStation(), -2);
    EXPECT_FALSE(tree->Show_AxisStationList_PrjTree());
}

TEST_F(TreeStatus, TheSpecialCommandsPanelShowsAndHides)
{
    EXPECT_TRUE(tree->palSP_Tool->isHidden());
    tree->Show_SP_Tool_Panel();
    EXPECT_FALSE(tree->palSP_Tool->isHidden());
    EXPECT_EQ(tree->palStatus->height(), TProjectTree_F::Status_Height_SP_Tool);
    EXPECT_TRUE(tree->Hide_SP_Tool_Panel(nullptr));
    EXPECT_TRUE(tree->palSP_Tool->isHidden());
    EXPECT_EQ(tree->palStatus->height(), TProjectTree_F::Status_Height);
    // The category cannot be collapsed.
    tree->CategoryButtons1->collapseItem(tree->CategoryButtons1->topLevelItem(0));
    EXPECT_TRUE(tree->CategoryButtons1->topLevelItem(0)->isExpanded());
}

TEST_F(TreeStatus, RebootAsksThenReportsEachAnswer)
{
    Connect();
    QString main, detail;
    {
        SCOPED_TRACE("No sends nothing");
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "NO"));
        Press(tree->btnReboot);
        EXPECT_EQ(main.toStdString(), "Do you want to reboot the device?\n\nPlease check that the device is Servo OFF!")
            << "as shown, <br> a line break";
        EXPECT_TRUE(drive.requests().empty());
    }
    {
        SCOPED_TRACE("P2.008 without bit 2");
        {
            std::lock_guard lk(drive.lock());
            cmds.function_bits = 0x0008;
        }
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "YES"));
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "OK"));
        Press(tree->btnReboot);
        EXPECT_EQ(main, "This device doesn't support reboot!");
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(cmds.reboots, 0);
        cmds.function_bits = 0x000C;
    }
    {
        SCOPED_TRACE("a link without the reboot request");
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "YES"));
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "OK"));
        Press(tree->btnReboot);
        EXPECT_EQ(main, "Reboot failed!");
        EXPECT_TRUE(detail.startsWith("Failed to send reboot cmd! :\n")) << detail.toStdString();
        EXPECT_EQ(nRebootReplyCode, 0);
    }
}

TEST_F(TreeStatus, RebootWithoutADeviceOrOnAModularDrive)
{
    QString main, detail;
    selectedDevice = nullptr;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "OK"));
        Press(tree->btnReboot);
    }
    EXPECT_EQ(main, "No selected device!");
    selectedDevice = dev;
    Connect();
    dev->DevInf.Set_Dev_ID(3, 18, 0);
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "YES"));
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "OK"));
        Press(tree->btnReboot);
    }
    EXPECT_EQ(main, "This device doesn't support reboot!");
    EXPECT_TRUE(drive.requests().empty());
}

TEST_F(TreeStatus, AbsoluteHomeChecksTheDriveBeforeAskingAndWritesOnlyAfterYes)
{
    Connect();
    QString main, detail;
    struct Case {
        int32_t servo, p2_069;
        const char* refusal;   // null: the mode check passes and the question comes
    };
    const Case cases[] = {
        {2, 0x0001, "It Servo On!"},
        {0, 0x0002, "Currently, it's not absolute mode!"},
        {0, 0x0010, "Currently, it's not absolute mode!"},
        {0, 0x0001, nullptr},
        {0, 0x0011, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p2_069);
        Set(0, 46, c.servo);
        Set(2, 69, c.p2_069);
        drive.clear_log();
        Scripted_Prompt p;
        if (c.refusal) {
            p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "OK"));
            Press(tree->btnAbsHome);
            EXPECT_EQ(main, "Reset abs. home failed!");
            EXPECT_EQ(detail.toStdString(), c.refusal);
        } else {
            p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "NO"));
            Press(tree->btnAbsHome);
            EXPECT_EQ(main, "Are you sure to set the current position as the absolute homming?");
        }
        EXPECT_TRUE(Writes().empty());
    }
    // Yes: the command register gets 271, then P2.071 gets 1; no report follows.
    drive.clear_log();
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "YES"));
        Press(tree->btnAbsHome);
    }
    using W = std::pair<uint16_t, int32_t>;
    EXPECT_EQ(Writes(), (std::vector<W>{{P2_008, 271}, {P2_071, 1}}));
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(cmds.abs_home_resets, 1);
}

TEST_F(TreeStatus, AbsoluteHomeReportsAFailedRead)
{
    Connect();
    Set(0, 46, 0);
    missing.refuse(-1, 2, 69, sim::Sim_Missing::Read);
    QString main, detail;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer(main, detail, "OK"));
        Press(tree->btnAbsHome);
    }
    EXPECT_EQ(main, "Reset abs. home failed!");
    EXPECT_TRUE(detail.startsWith("Check P2.069 failed! \n")) << detail.toStdString();
    EXPECT_TRUE(Writes().empty());
}

// The modular drive's axis grid as a person reads it in the panel, at the main window's
// sizes on a large and a small screen, once the drive's modules are known (as the
// connect's whole read of the drive leaves them) and the panel has read the axes' state.
class KipAxisGrid : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        const fs::path bin = VADOZ_BIN_DIR;
        fs::copy(bin / "Data", prog / "Data", fs::copy_options::recursive);
        fs::copy(bin / "icons", prog / "icons", fs::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        {
            std::lock_guard lk(drive.lock());
            sim::serve_kip_drive(drive.model(), hwc, cmds, kip_test::Two_Axis_Modules());
            sim::serve_kip_control_module(drive.model(), cmds);
        }
        ASSERT_TRUE(drive.start());
        dev = kip_test::Add_Kip_Device("Kip", drive.port(), 200);
        dev->Set_Dev_No(1);
        Main_F->resize(1600, 1000);
        Main_F->show();
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        App_Fixture::TearDown();
    }

    // The person chooses the drive in the tree and switches it on line; its modules are
    // read as the hardware configuration's read gives them to the device.
    void Connect_With_Modules()
    {
        ASSERT_TRUE(tree_steps::choose_first_device(ProjectTree_F->projectTreeView));
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_TRUE(as_user::wait_until([&] { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }))
            << dev->Get_Last_Error();
        HWconfig_Worker modules;
        ASSERT_TRUE(dev->HWC_Read_Info(modules)) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->HWC_Set_Info(&modules));
    }

    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, 200};
    Device* dev = nullptr;
};

TEST_F(KipAxisGrid, EveryHeadingAndValueOfTheFirstRowReadsWholeOnALargeAndASmallScreen)
{
    ASSERT_NO_FATAL_FAILURE(Connect_With_Modules());
    QTableWidget* g = ProjectTree_F->Device_Status_Frame_F1->strgStatus;
    // The panel's read of the first axis row: its alarm code.
    ASSERT_TRUE(as_user::wait_until([&] { return g->rowCount() > 1 && g->item(1, 2) && g->item(1, 2)->text().startsWith("AL"); }))
        << g->rowCount() << " rows";
    for (const QSize size : {QSize(1600, 1000), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        Main_F->resize(size);
        as_user::detail::settle();
        ASSERT_NO_FATAL_FAILURE(status_frame_test::check_first_row_reads_whole(g));
    }
}

// The axis list of a modular drive lies over its button in the status panel: once the panel
// has read the drive's axes it shows the chosen axis whole (its bold text neither clipped
// at the top and the bottom nor cut at its side, as the person's eye takes it from the box's
// own drawing), and the servo and alarm texts below it are read whole, nothing of the motor
// row or the status frame lying over them, on a large and a small screen.
TEST_F(KipAxisGrid, TheAxisListShowsItsAxisWholeAboveTheStatusTexts)
{
    ASSERT_NO_FATAL_FAILURE(Connect_With_Modules());
    QComboBox* axes = ProjectTree_F->cmbAxisSta;
    ASSERT_TRUE(as_user::wait_until([&] { return axes->isVisible() && axes->currentText().startsWith("Axis["); }))
        << axes->count() << " entries";
    for (const QSize size : {QSize(1600, 1000), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        Main_F->resize(size);
        as_user::detail::settle();
        for (const std::string& fault : gallery::combo_faults(axes)) ADD_FAILURE() << fault;
        EXPECT_TRUE(as_user::reads_whole(ProjectTree_F->stServoOnStatus));
        EXPECT_TRUE(as_user::reads_whole(ProjectTree_F->stAlarmStatus));
    }
}

namespace {

// What the status panel shows of a row (in the panel's coordinates), read from its drawn
// pixels: -1 nothing of it (the panel's own colour), 0 part of it, 1 all of it.
int row_shown(const QImage& panel, const QColor& background, const QRect& row)
{
    const QRect in = row & panel.rect();
    bool drawn = false;
    for (int y = in.top(); y <= in.bottom() && !drawn; ++y)
        for (int x = in.left(); x <= in.right(); x += 2)
            if (panel.pixelColor(x, y) != background) {
                drawn = true;
                break;
            }
    if (!drawn) return -1;
    return in == row ? 1 : 0;
}

// Each row of the status frame in the panel's coordinates, named: the caption, then the
// rows of the axis grid and of the I/O grid.
std::vector<std::pair<std::string, QRect>> frame_rows(TDevice_Status_Frame_F* f, QWidget* panel)
{
    std::vector<std::pair<std::string, QRect>> out;
    out.emplace_back("caption", QRect(f->stDevCap->mapTo(panel, QPoint(0, 0)), f->stDevCap->size()));
    for (QTableWidget* g : {f->strgStatus, f->strgDIO})
        for (int r = 0; r < g->rowCount(); ++r) {
            const QPoint at = g->viewport()->mapTo(panel, QPoint(0, g->rowViewportPosition(r)));
            out.emplace_back(g->objectName().toStdString() + " row " + std::to_string(r),
                             QRect(at, QSize(std::min(g->viewport()->width(), panel->width()), g->rowHeight(r))));
        }
    return out;
}

} // namespace

// The status panel of a modular drive keeps the height its tree window gives it (160) on a
// large and a small screen, and shows each row of the status frame whole or not at all: no
// row is cut at the panel's bottom by the tree below. The person drags the splitter under
// the panel down and reads the input and output lamps, each number whole; the draw counter
// beside them shows its last number alone.
TEST_F(KipAxisGrid, EveryRowOfThePanelShowsWholeAndTheSplitterBringsTheLampsIntoView)
{
    TDevice_Status_Frame_F* f = ProjectTree_F->Device_Status_Frame_F1;
    QWidget* panel = ProjectTree_F->palStatus;
    const QColor background = panel->palette().color(QPalette::Window);
    const auto check_rows = [&](int at_least_whole) {
        for (const QSize size : {QSize(1600, 1000), QSize(1366, 768)}) {
            SCOPED_TRACE(size.width());
            Main_F->resize(size);
            as_user::detail::settle();
            EXPECT_EQ(panel->height(), TProjectTree_F::Status_Height);
            const QImage shown = panel->grab().toImage();
            int whole = 0;
            for (const auto& [name, row] : frame_rows(f, panel)) {
                SCOPED_TRACE(name);
                const int seen = row_shown(shown, background, row);
                EXPECT_NE(seen, 0) << "the row shows cut at the panel's bottom";
                if (row.bottom() < panel->height()) EXPECT_EQ(seen, 1) << "a row the panel holds is shown";
                whole += seen == 1;
            }
            EXPECT_GE(whole, at_least_whole);
        }
    };
    // On line, the drive's modules not read yet: the frame has its caption, the axis
    // heading and the lamps.
    ASSERT_TRUE(tree_steps::choose_first_device(ProjectTree_F->projectTreeView));
    ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
    ASSERT_TRUE(as_user::wait_until([&] { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); })) << dev->Get_Last_Error();
    ASSERT_TRUE(as_user::wait_until([&] { return f->Get_Device() == dev && f->strgDIO->rowCount() > 2; }));
    {
        SCOPED_TRACE("before the modules are known");
        check_rows(2);
    }
    // The modules read: an axis row each.
    HWconfig_Worker modules;
    ASSERT_TRUE(dev->HWC_Read_Info(modules)) << dev->Get_Last_Error();
    ASSERT_TRUE(dev->HWC_Set_Info(&modules));
    ASSERT_TRUE(as_user::wait_until([&] { return f->strgStatus->rowCount() > 2; })) << f->strgStatus->rowCount() << " axis rows";
    {
        SCOPED_TRACE("with the modules' axes");
        check_rows(3);   // the caption, the axis heading and the first axis
    }

    // The splitter's handle dragged down until the frame's lamps are all in view.
    QSplitterHandle* handle = ProjectTree_F->Splitter1->handle(1);
    ASSERT_NE(handle, nullptr);
    const int more = f->height() - (panel->height() - f->y()) + 10;
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    ASSERT_TRUE(as_user::drag_grip(handle, grip, QPoint(0, more)));
    as_user::detail::settle();
    EXPECT_GE(panel->height(), f->y() + f->height());
    const QImage shown = panel->grab().toImage();
    for (const auto& [name, row] : frame_rows(f, panel)) EXPECT_EQ(row_shown(shown, background, row), 1) << name;
    for (const std::string& fault : gallery::table_faults(f->strgDIO)) ADD_FAILURE() << fault;
    for (const char* lamp : {"DI", "01", "07", "DO"}) EXPECT_TRUE(as_user::sees(panel, lamp)) << lamp;
    // The counter beside the lamps paints all of itself: nothing it drew before shows
    // through its new number.
    QLabel* counter = f->StaticText3;
    ASSERT_TRUE(counter->isVisible());
    counter->setText("88");
    counter->setText("1");
    QImage painted(counter->size(), QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    counter->render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
    int unpainted = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) unpainted += qAlpha(painted.pixel(x, y)) == 0;
    EXPECT_EQ(unpainted, 0) << "pixels of the counter it leaves as they were";
}

// The height a person dragged the status panel to stays through everything that gives the
// panel its height anew: the person drags the splitter down until every axis row of the
// modular drive shows, opens the Gain Tuning window from the tree, picks the other axis in
// the tree's list, switches the drive off line and on again, and reads every row whole
// after each.
TEST_F(KipAxisGrid, ADraggedPanelHeightStaysThroughTheGainTuningWindowAnAxisChoiceAndASwitch)
{
    // The drive's parameters as a read leaves them: the gain window shows its gains from them.
    CParaM_Worker ds;
    kip_test::Add_Gain_Units(ds, {1, 2});
    dev->Set_ParaM_Worker(&ds);
    struct Unset {
        Device* d;
        ~Unset()
        {
            if (auto* w = TGain_Mode_UI_F::Of_Device(d)) w->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            d->Set_ParaM_Worker(nullptr);
        }
    } unset{dev};
    ASSERT_NO_FATAL_FAILURE(Connect_With_Modules());
    TDevice_Status_Frame_F* f = ProjectTree_F->Device_Status_Frame_F1;
    QWidget* panel = ProjectTree_F->palStatus;
    const QColor background = panel->palette().color(QPalette::Window);
    ASSERT_TRUE(as_user::wait_until([&] { return f->strgStatus->rowCount() > 2; })) << f->strgStatus->rowCount() << " axis rows";
    as_user::detail::settle();
    QTableWidget* axes = f->strgStatus;
    const auto last_row_bottom = [&] {
        const int r = axes->rowCount() - 1;
        return axes->viewport()->mapTo(panel, QPoint(0, axes->rowViewportPosition(r) + axes->rowHeight(r))).y();
    };
    ASSERT_GT(last_row_bottom(), panel->height()) << "every axis already shows at the panel's first height";

    QSplitterHandle* handle = ProjectTree_F->Splitter1->handle(1);
    ASSERT_NE(handle, nullptr);
    const int more = f->height() - (panel->height() - f->y()) + 10;
    ASSERT_TRUE(as_user::drag_grip(handle, QPoint(handle->width() / 2, handle->height() / 2), QPoint(0, more)));
    as_user::detail::settle();
    const int dragged = panel->height();
    const auto every_row_whole = [&] {
        const QImage shown = panel->grab().toImage();
        for (const auto& [name, row] : frame_rows(f, panel)) EXPECT_EQ(row_shown(shown, background, row), 1) << name;
    };
    {
        SCOPED_TRACE("after the drag");
        ASSERT_LE(last_row_bottom(), panel->height());
        every_row_whole();
    }

    // What the person does next, each a call that gives the panel its height anew.
    QComboBox* tree_axes = ProjectTree_F->cmbAxisSta;
    const std::vector<std::pair<const char*, std::function<bool()>>> steps = {
        {"the Gain Tuning window opened from the tree",
         [&] { return ui_test::Click_Adjust_Node(dev, "Gain Tuning") && TGain_Mode_UI_F::Of_Device(dev) != nullptr; }},
        {"the other axis chosen in the tree's axis list",
         [&] { return tree_axes->count() > 1 && as_user::choose(tree_axes, tree_axes->itemText(tree_axes->count() - 1)); }},
        {"the drive switched off line and on line again",
         [&] {
             return as_user::click(Main_F->imgOnOff) && as_user::wait_until([&] { return !dev->Is_Online(); }) &&
                    as_user::click(Main_F->imgOnOff) && as_user::wait_until([&] { return dev->Is_Online(); });
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(step());
        as_user::detail::settle();
        EXPECT_EQ(panel->height(), dragged);
        EXPECT_LE(last_row_bottom(), panel->height());
        every_row_whole();
    }
}
} // namespace test_tree_status
