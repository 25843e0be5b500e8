// The motor setting wizard as the user opens it from the device's "Motor Setting Wizard"
// node, shown modally through the scripted prompt seam, against the simulated drive on a
// pseudo-terminal (its PM group with configuration records and values, and the drive's
// identification run): a rotary set-up end to end (kind, typed data written, feedback,
// resolution, identification to 100 %, finish list, .pmc saved and read back), a refused
// control mode, an alarm during the run, a run whose progress reads keep failing, a close
// during a run, the identification request put back after a failed writer, a broken
// .pmc opened from step 0 that is never written, and the induction-motor kind's page.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Ui_Waits.h"
#include "Motor_Tool_Support.h"
#include "Step_Pictures.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "device/TClearTimeoutThread.h"
#include "platform/MessageTarget.h"
#include "main/MyTreeNode.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Motor_Identify.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tools/motor/MotorParaSetting.h"
#include "tools/motor/MotorProfile_PMC.h"
#include "tools/motor/TMotorSettingWizard_F.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_motor_setting_wizard {

using testsupport::Scripted_Prompt;
using motor_test::find_key;

namespace {

constexpr int kPort = 944;
constexpr uint8_t kSt = 3;

// A 32-bit configuration record without decimals and with these limits.
std::vector<uint16_t> cfg_words(int64_t max, int64_t min)
{
    CParaM_Item it;
    it.nConfigVer = 2;
    it.sConfig[6] = uint16_t(0x2000);
    it.Update_Cofig(max, min, 0);
    return std::vector<uint16_t>(it.Get_sConfig(), it.Get_sConfig() + 16);
}

uint16_t cfg_key(int group, int index) { return uint16_t(uint32_t(group) * 256u + uint32_t(index)); }

} // namespace

class MotorWizard : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->resize(1200, 900);
        Main_F->show();
        ident.next = &cmds;
    }
    void TearDown() override
    {
        if (owner) owner->Set_ParaM_Worker(nullptr);
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kPort);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
        // The clicks on the tree leave the hand-over of window activations armed.
        treeChangeDone = false;
    }
    // A Vel drive with its motor group, on line as the user connects it.
    Device* On_Line()
    {
        drive.model().hook = &ident;
        {
            std::lock_guard lk(drive.lock());
            Drive_Model_Setup();
        }
        if (!drive.start()) return nullptr;
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kPort), drive.path());
        Device* dev = ui_test::New_Vel_Device(kPort);
        currentProject->DevVector.push_back(dev);
        selectedDevice = dev;
        Main_F->UpdateToolBarStatus();
        if (!as_user::click(Main_F->imgOnOff)) return nullptr;
        if (!dev->Get_Comm() || !dev->Get_Comm()->Is_Open()) return nullptr;
        Make_Data_Set(*dev);
        dev->Support_SPM = true;
        dev->Support_LPM = true;
        dev->SW_MOTOR_WIZARD_NODE = true;
        ProjectTree_F->ReconstructTreeView();
        QApplication::processEvents();
        return dev;
    }
    // The device's parameter data set with the motor group (PM.000..PM.053, 32 bits,
    // 0 ~ 1,000,000), as a read of the drive's configuration leaves it.
    void Make_Data_Set(Device& dev)
    {
        ds = std::make_unique<CParaM_Worker>();
        auto* u = new CParaM_MUnit(ds.get());
        u->nStationID = 0;
        u->Setup_Group_Size(1, 3);
        u->Setup_Group_Capacity(0, 1);
        u->Setup_Group_Capacity(-1, 1);
        u->Setup_Group_Capacity(-2, 1);
        u->Setup_Group_Capacity(-3, 54);
        for (int p = 0; p < 54; ++p) {
            CParaM_Item* it = u->Get_Para_By_GPID(-3, p);
            it->Set_GPID(-3, p);
            it->nConfigVer = 3;
            it->Get_sConfig()[6] = 0x0001;   // 32 bits, signed
            it->Get_sConfig()[7] = 0;
            it->Update_Cofig(1000000, 0, 0);
        }
        ds->ModuleList.push_back(u);
        dev.Set_ParaM_Worker(ds.get());
        owner = &dev;
    }
    void Drive_Model_Setup()
    {
        auto& m = drive.model();
        sim::apply_profile(m, cmds, sim::Profile::Vel, kSt);
        for (int i = 0; i <= 53; ++i) cmds.cfg[cfg_key(-3, i)] = cfg_words(1000000, 0);
        cmds.cfg[cfg_key(-1, 20)] = cfg_words(100000, 0);
        cmds.cfg[cfg_key(-1, 33)] = cfg_words(100000, 0);
        cmds.cfg[cfg_key(1, 37)] = cfg_words(100000, 0);
        cmds.group_capacity[-3] = 54;
        m.set_param(kSt, -1, 20, 10);    // drive rated current 10 A
        m.set_param(kSt, -1, 33, 30);
        m.set_param(kSt, 1, 1, 0x0102);  // a control mode that allows the set-up
        m.set_param(kSt, 1, 37, 10);
        m.set_param(kSt, -3, 3, 0x0000);
        m.set_param(kSt, -3, 4, 2500);
        m.set_param(kSt, -3, 22, 0);
        m.set_param(kSt, -3, 24, 0);
        m.set_param(kSt, -3, 28, 8);
        cmds.station_monitor[kSt][-164] = 4;   // the signal type can be chosen
        cmds.station_monitor[kSt][-173] = 0x001;
        cmds.station_monitor[kSt][-260] = 0;
    }
    // The wizard's node, as the user clicks it; `play` is the user at the modal window.
    void Open_From_Node(const std::function<void(TMotorSettingWizard_F&)>& play)
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        MyTreeNode* node = find_key(tree->topLevelItem(0), "MotorParameterIdentificationWizardNode");
        ASSERT_NE(node, nullptr);
        prompts.expect_dialog("MotorSettingWizard_F", [play](QDialog& d) {
            auto& w = static_cast<TMotorSettingWizard_F&>(d);
            // Its showing activated it: the title names the device.
            EXPECT_TRUE(w.windowTitle().endsWith(QString::fromStdString(w.pDevice->Get_Dev_Title_Text())))
                << w.windowTitle().toStdString();
            // The wizard frees itself (deleteLater) as it closes: gone once events have run.
            const QPointer<QDialog> alive(&d);
            play(w);
            if (alive && w.isVisible()) {
                EXPECT_TRUE(as_user::click(w.btnExit));
            }
        });
        QStringList path;
        for (QTreeWidgetItem* i = node; i; i = i->parent()) path.prepend(i->text(0));
        if (path.size() == 3) {
            EXPECT_TRUE(as_user::tree_node(tree, path[0], path[1], path[2]));
        }
        else if (path.size() == 4) EXPECT_TRUE(as_user::tree_node(tree, path[0], path[1], path[2], path[3]));
        else ADD_FAILURE() << "the node lies " << path.size() << " deep";
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    int32_t pm(int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(kSt, -3, index);
    }
    std::vector<int32_t> pm001_writes()
    {
        std::lock_guard lk(drive.lock());
        return ident.pm001_writes;
    }
    std::vector<int32_t> p2030_writes()
    {
        std::lock_guard lk(drive.lock());
        return ident.p2030_writes;
    }
    // The keep-alive another window runs, as the gain window's enabled panel leaves it;
    // paused again when this goes, as that panel's close does.
    struct Panel_Keep_Alive {
        explicit Panel_Keep_Alive(Device& d) : dev(d), thread(*d.Get_Clear_Timeout_Thread())
        {
            running = dev.Run_Clear_Timeout_Thread(panel.handle());
        }
        ~Panel_Keep_Alive()
        {
            dev.Pause_Clear_Timeout_Thread(panel.handle());
            EXPECT_TRUE(ui_test::until([&] { return thread.suspended(); }));
        }
        Device& dev;
        TClearTimeoutThread& thread;
        platform::QueueTarget panel;
        bool running = false;
    };
    // Step 1 with typed rotary data that passes every check.
    static void Type_Rotary(TMotorSettingWizard_F& w)
    {
        EXPECT_TRUE(as_user::click(w.rbManualSetting));
        EXPECT_TRUE(as_user::click(w.rbNoTemperatureDetect));
        EXPECT_TRUE(as_user::type_into(w.edPM_028, "10"));
        EXPECT_TRUE(as_user::type_into(w.edPM_029, "3"));
        EXPECT_TRUE(as_user::type_into(w.edPM_030, "9"));
        EXPECT_TRUE(as_user::type_into(w.edPM_031, "3000"));
        EXPECT_TRUE(as_user::type_into(w.edPM_032, "5000"));
        EXPECT_TRUE(as_user::type_into(w.edPM_033, "1"));
        EXPECT_TRUE(as_user::type_into(w.edPM_034, "2"));
    }

    testsupport::Recording_Ui rec;
    Scripted_Prompt prompts;
    std::unique_ptr<CParaM_Worker> ds;
    Device* owner = nullptr;
    sim::Sim_Commands cmds;
    sim::Sim_Motor_Identify ident;
    sim::Sim_Drive drive{sim::Mode::RTU, kSt};
};

TEST_F(MotorWizard, RotarySetupEndToEndSavesThePmcAndPutsTheRequestBack)
{
    Device* dev = On_Line();
    ASSERT_NE(dev, nullptr);
    const std::string saved = (prog / "motor_a").string();
    bool played = false;
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        played = true;
        EXPECT_EQ(w.nStep, 0);
        EXPECT_FALSE(w.palHead->isVisible());   // a single-axis drive: no axis choice
        EXPECT_FALSE(w.btnNextStep->isVisible());
        EXPECT_FALSE(w.imgMotorDirectionSetting->isVisible());
        EXPECT_TRUE(w.bbRotateMotor->isVisible());

        EXPECT_TRUE(as_user::click(w.bbRotateMotor));
        ASSERT_EQ(w.nStep, 1) << (rec.messages.empty() ? "" : rec.messages.back());
        EXPECT_EQ(w.pageCtrlSettingStep->currentIndex(), 1);
        EXPECT_EQ(w.pageCtrlMotorParaGroup->currentWidget(), w.tabRotateParameter);
        EXPECT_EQ(w.edPM_028->text(), "8");   // the drive's pole count
        EXPECT_FALSE(w.btnNextStep->isEnabled());
        Type_Rotary(w);
        EXPECT_TRUE(as_user::click(w.btnWriteRotateParameters));
        ASSERT_TRUE(w.bMotorParaWritten) << (rec.messages.empty() ? "" : rec.messages.back());
        EXPECT_TRUE(w.btnNextStep->isEnabled());
        EXPECT_EQ(pm(28), 10);
        EXPECT_EQ(pm(29), 3);
        EXPECT_EQ(pm(31), 3000);
        EXPECT_EQ(pm001_writes(), std::vector<int32_t>{1});

        EXPECT_TRUE(as_user::click(w.btnNextStep));   // feedback
        ASSERT_EQ(w.nStep, 2);
        EXPECT_TRUE(w.gbxSignalType->isVisible());
        EXPECT_TRUE(as_user::click(w.rbCN2));
        EXPECT_TRUE(as_user::choose(w.cmbSignalType, w.cmbSignalType->itemText(1)));
        EXPECT_TRUE(as_user::click(w.rbHaveHallSensor));
        EXPECT_TRUE(as_user::click(w.btnWriteSignalParameters));
        ASSERT_TRUE(w.bFeedbackWritten) << (rec.messages.empty() ? "" : rec.messages.back());
        EXPECT_EQ(pm(3) & 0xF0FF, 0x0011);   // U 0 (CN2), Y 1 (Hall sensor), X 1 (sin/cos)

        EXPECT_TRUE(as_user::click(w.btnNextStep));   // resolution
        ASSERT_EQ(w.nStep, 3);
        if (w.btnWriteEncoderResolution->isVisible()) {
            EXPECT_TRUE(as_user::click(w.btnWriteEncoderResolution));
            EXPECT_TRUE(w.bResolutionWritten) << (rec.messages.empty() ? "" : rec.messages.back());
        }
        ASSERT_TRUE(w.btnNextStep->isEnabled());

        EXPECT_TRUE(as_user::click(w.btnNextStep));   // identification
        ASSERT_EQ(w.nStep, 4);
        EXPECT_TRUE(w.btnStartIdentify->isEnabled());
        prompts.expect_message(QMessageBox::Yes);
        EXPECT_TRUE(as_user::click(w.btnStartIdentify));
        ASSERT_TRUE(w.bIdentifying);
        EXPECT_TRUE(w.Timer1->isActive());
        EXPECT_EQ(p2030_writes(), std::vector<int32_t>{1});
        rec.messages.clear();
        for (int tick = 0; tick < 5 && w.bIdentifying; ++tick) w.Timer1Timer();   // 0, 30, 65, 80, 100
        EXPECT_TRUE(w.bIdentified);
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_TRUE(w.pnlElectricOK->isVisibleTo(&w));
        EXPECT_TRUE(w.pnlUvwPhase->isVisibleTo(&w));
        EXPECT_TRUE(w.pnlHallSensorPara->isVisibleTo(&w));
        EXPECT_FALSE(w.pnlHallSensorPhaseSequence->isVisibleTo(&w));   // 45 and 70 never read
        EXPECT_TRUE(w.pnlIdentifySuccess->isVisibleTo(&w));
        EXPECT_EQ(w.lbIdentifiedStatus->text(), "100 %");
        EXPECT_EQ(rec.messages, std::vector<std::string>{"Identification process completed"});
        EXPECT_EQ(p2030_writes(), (std::vector<int32_t>{1, -1}));
        EXPECT_TRUE(w.btnNextStep->isEnabled());
        EXPECT_FALSE(w.btnPrevStep->isEnabled());

        EXPECT_TRUE(as_user::click(w.btnNextStep));   // finish: step 5 is skipped
        ASSERT_EQ(w.nStep, 6);
        EXPECT_EQ(w.pageCtrlSettingStep->currentIndex(), 6);
        EXPECT_TRUE(w.strgParaList->isVisible());
        EXPECT_EQ(w.strgParaList->item(0, 1)->text(), "Before");
        EXPECT_EQ(w.strgParaList->item(0, 2)->text(), "After");
        EXPECT_FALSE(w.btnNextStep->isVisible());
        EXPECT_FALSE(w.btnPrevStep->isEnabled());   // a completed run is not gone back over

        prompts.expect_save_file(QString::fromStdString(saved));
        EXPECT_TRUE(as_user::click(w.btnSaveANewMotorProfile));
    });
    EXPECT_TRUE(played);
    // The saved file holds the drive's motor group as it is now.
    MotorProfile_PMC back;
    ASSERT_TRUE(back.Load_From_PMC_File(saved + ".pmc")) << ErrMsg::Last_Err_Text.get();
    ASSERT_GT(back.Get_Set(2).PM.size(), 31u);
    EXPECT_EQ(back.Get_Set(2).PM[28], 10);
    EXPECT_EQ(back.Get_Set(2).PM[31], 3000);
    // Closing asked the drive to leave the identification request.
    EXPECT_EQ(pm001_writes(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(TMotorSettingWizard_F::Of_Device(dev), nullptr);
}

// A node whose window is modal is the one the tree highlights while that window is up: the
// person clicked the device's node, then the wizard's, and reads the tree's highlight beside
// the wizard on the wizard's node, not on the device's.
TEST_F(MotorWizard, TheTreeHighlightsTheWizardsNodeWhileTheWizardIsUp)
{
    Device* dev = On_Line();
    ASSERT_NE(dev, nullptr);
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    MyTreeNode* wizard = find_key(tree->topLevelItem(0), "MotorParameterIdentificationWizardNode");
    ASSERT_NE(wizard, nullptr);
    QTreeWidgetItem* device = wizard;
    while (device->parent() && device->parent()->parent()) device = device->parent();
    ASSERT_TRUE(as_user::tree_node(tree, device->parent()->text(0), device->text(0)));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();

    // The pixels of a row drawn in a highlight colour (the tree's window is inactive while
    // the wizard is up, so either colour group counts).
    const auto highlighted = [&](const QImage& shown, QTreeWidgetItem* row) {
        const QColor marks[] = {tree->palette().color(QPalette::Active, QPalette::Highlight),
                                tree->palette().color(QPalette::Inactive, QPalette::Highlight)};
        const QRect r = tree->visualItemRect(row) & shown.rect();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += std::find(std::begin(marks), std::end(marks), shown.pixelColor(x, y)) != std::end(marks);
        return n;
    };
    {
        SCOPED_TRACE("the device's node clicked");
        const QImage shown = tree->viewport()->grab().toImage();
        ASSERT_GT(highlighted(shown, device), 0) << "the clicked node shows no highlight to compare with";
    }
    bool seen = false;
    Open_From_Node([&](TMotorSettingWizard_F&) {
        seen = true;
        const QImage shown = tree->viewport()->grab().toImage();
        EXPECT_GT(highlighted(shown, wizard), 0) << "the wizard's node is not highlighted";
        EXPECT_EQ(highlighted(shown, device), 0) << "the node clicked before is still highlighted";
    });
    EXPECT_TRUE(seen);
}

TEST_F(MotorWizard, RefusedControlModeStaysOnStepZero)
{
    Device* dev = On_Line();
    ASSERT_NE(dev, nullptr);
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(kSt, 1, 1, 0x010B);   // low digit B
    }
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        EXPECT_TRUE(as_user::click(w.bbRotateMotor));
        EXPECT_EQ(w.nStep, 0);
        EXPECT_EQ(rec.messages, std::vector<std::string>{"It's forbidden to use this function in this control mode! "});
        EXPECT_TRUE(as_user::click(w.bbLinearMotor));
        EXPECT_EQ(w.nStep, 0);
    });
    EXPECT_TRUE(pm001_writes().empty());
}

TEST_F(MotorWizard, FailedWriterStillPutsTheIdentificationRequestBackAtClose)
{
    Device* dev = On_Line();
    ASSERT_NE(dev, nullptr);
    sim::Fault_Spec refuse;
    refuse.kind = sim::Fault::Refuse_Write;
    refuse.group = -3;
    refuse.index = 28;
    refuse.count = 100;
    refuse.code = 4;
    drive.inject(refuse);
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        EXPECT_TRUE(as_user::click(w.bbRotateMotor));
        ASSERT_EQ(w.nStep, 1);
        Type_Rotary(w);
        rec.messages.clear();
        EXPECT_TRUE(as_user::click(w.btnWriteRotateParameters));
        EXPECT_FALSE(w.bMotorParaWritten);
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages.back(), "Write Rotate Motor Parameters Error!!");
        EXPECT_EQ(pm001_writes(), std::vector<int32_t>{1});
    });
    EXPECT_EQ(pm001_writes(), (std::vector<int32_t>{1, 0}));
}

// Through to a running identification, with the motor data, feedback and resolution
// written as in the end-to-end case.
class MotorWizardRun : public MotorWizard {
protected:
    void Run_To_Identification(TMotorSettingWizard_F& w)
    {
        EXPECT_TRUE(as_user::click(w.bbRotateMotor));
        ASSERT_EQ(w.nStep, 1);
        Type_Rotary(w);
        EXPECT_TRUE(as_user::click(w.btnWriteRotateParameters));
        ASSERT_TRUE(w.bMotorParaWritten);
        EXPECT_TRUE(as_user::click(w.btnNextStep));
        EXPECT_TRUE(as_user::click(w.rbCN5));
        EXPECT_TRUE(as_user::click(w.rbNoHallSensor));
        EXPECT_TRUE(as_user::click(w.btnWriteSignalParameters));
        ASSERT_TRUE(w.bFeedbackWritten);
        EXPECT_TRUE(as_user::click(w.btnNextStep));
        if (w.btnWriteEncoderResolution->isVisible()) {
            EXPECT_TRUE(as_user::click(w.btnWriteEncoderResolution));
        }
        EXPECT_TRUE(as_user::click(w.btnNextStep));
        ASSERT_EQ(w.nStep, 4);
        prompts.expect_message(QMessageBox::Yes);
        EXPECT_TRUE(as_user::click(w.btnStartIdentify));
        ASSERT_TRUE(w.bIdentifying);
    }
};

TEST_F(MotorWizardRun, AlarmDuringTheRunStopsItWithinTheTick)
{
    ASSERT_NE(On_Line(), nullptr);
    {
        std::lock_guard lk(drive.lock());
        ident.progress = {0, 10, 20, 30, 40};
        ident.alarm_at_read = 1;   // raised with the second progress read
    }
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        Run_To_Identification(w);
        w.Timer1Timer();
        w.Timer1Timer();   // the alarm is in P0.001 now
        w.Timer1Timer();
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_FALSE(w.bIdentifying);
        EXPECT_EQ(w.nAlarmCode, 9);
        EXPECT_TRUE(w.RichEdit1->toPlainText().startsWith("AL009 : "));
        bool logged = false;
        for (int i = 0; i < w.ListBox1->count(); ++i) logged = logged || w.ListBox1->item(i)->text() == "Alarm Occurse:9";
        EXPECT_TRUE(logged);
        EXPECT_EQ(p2030_writes(), (std::vector<int32_t>{1, -1}));
        EXPECT_FALSE(w.btnStartIdentify->isEnabled());   // an alarm is still there
        EXPECT_TRUE(as_user::click(w.btnAlarmReset));
        EXPECT_EQ(w.nAlarmCode, 0);
        EXPECT_TRUE(w.btnStartIdentify->isEnabled());
    });
}

TEST_F(MotorWizardRun, ProgressReadsThatKeepFailingStopTheRunAfterTenTicks)
{
    ASSERT_NE(On_Line(), nullptr);
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        Run_To_Identification(w);
        {
            std::lock_guard lk(drive.lock());
            ident.refuse_progress = true;
        }
        for (int tick = 0; tick < 9; ++tick) w.Timer1Timer();
        EXPECT_TRUE(w.Timer1->isActive());   // nine failed ticks: still running
        EXPECT_TRUE(w.bIdentifying);
        w.Timer1Timer();
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_FALSE(w.bIdentifying);
        EXPECT_EQ(p2030_writes(), (std::vector<int32_t>{1, -1}));
        EXPECT_EQ(w.ListBox1->item(w.ListBox1->count() - 1)->text().toStdString().rfind("Timer1Timer() :", 0),
                  std::string::npos);
        bool said = false;
        for (const std::string& l : rec.pane_lines())
            said = said || l.find(motor_wizard::Failed_Ticks_Stop_Text(10)) != std::string::npos;
        EXPECT_TRUE(said);
    });
}

TEST_F(MotorWizardRun, CloseDuringTheRunSwitchesTheServoOffAndPutsTheRequestBack)
{
    ASSERT_NE(On_Line(), nullptr);
    {
        std::lock_guard lk(drive.lock());
        ident.progress = {0, 101};   // past 100 completes too
    }
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        Run_To_Identification(w);
        w.Timer1Timer();
        EXPECT_TRUE(w.bIdentifying);
    });
    EXPECT_EQ(p2030_writes(), (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(pm001_writes(), (std::vector<int32_t>{1, 0}));
}

TEST_F(MotorWizardRun, ProgressAboveHundredCompletesTheRun)
{
    ASSERT_NE(On_Line(), nullptr);
    {
        std::lock_guard lk(drive.lock());
        ident.progress = {0, 99, 101};
    }
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        Run_To_Identification(w);
        for (int tick = 0; tick < 3; ++tick) w.Timer1Timer();
        EXPECT_TRUE(w.bIdentified);
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_EQ(w.lbIdentifiedStatus->text(), "101 %");
    });
}

TEST_F(MotorWizard, BrokenPmcFromStepZeroIsNeverWritten)
{
    ASSERT_NE(On_Line(), nullptr);
    const std::string broken = (prog / "broken.pmc").string();
    std::ofstream(broken) << "<?xml version=\"1.0\"?><MotorProfile><FileCode>0x6E30</FileCode><PM_SIZE>3</PM_SIZE>"
                             "<PM000>zero</PM000></MotorProfile>";
    const int32_t pm28 = pm(28);
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        prompts.expect_open_file(QString::fromStdString(broken));
        EXPECT_TRUE(as_user::click(w.btnOpenFromFile));
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages.back().rfind("Failed to load the file! \n\n", 0), 0u) << rec.messages.back();
        EXPECT_FALSE(w.palFile->isHidden());
        rec.messages.clear();
        // Nothing loaded: no write is offered.
        EXPECT_FALSE(as_user::can_use(w.bbtnWriteToServo));

        // A missing file: its text, nothing loaded.
        prompts.expect_open_file(QString::fromStdString((prog / "none.pmc").string()));
        EXPECT_TRUE(as_user::click(w.btnOpenFromFile));
        EXPECT_EQ(rec.messages.back(), "File is not exists.");
    });
    EXPECT_EQ(pm(28), pm28);
}

TEST_F(MotorWizard, PmcOpenedFromStepZeroShowsTheFinishPageAndIsWritten)
{
    Device* dev = On_Line();
    ASSERT_NE(dev, nullptr);
    const std::string good = (prog / "good.pmc").string();
    {
        MotorProfile_PMC src;
        ASSERT_TRUE(src.Read_Paras_From_Device(dev, 0, 2)) << ErrMsg::Last_Err_Text.get();
        ASSERT_TRUE(src.Save_As_PMC_File(good)) << ErrMsg::Last_Err_Text.get();
    }
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(kSt, -3, 28, 12);   // changed after the save
    }
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        prompts.expect_open_file(QString::fromStdString(good));
        EXPECT_TRUE(as_user::click(w.btnOpenFromFile));
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        EXPECT_EQ(w.pageCtrlSettingStep->currentIndex(), 6);
        EXPECT_EQ(w.nStep, 0);   // the step stays as it was
        EXPECT_FALSE(w.Panel1->isVisible());
        EXPECT_FALSE(w.btnNextStep->isVisible());
        EXPECT_FALSE(w.btnPrevStep->isVisible());
        EXPECT_TRUE(w.btnExit->isVisible());
        EXPECT_TRUE(w.palFile->isVisible());
        EXPECT_TRUE(w.PMC.Is_Target_Ready());
        EXPECT_TRUE(as_user::click(w.bbtnWriteToServo));
        // The texts of the shipped language file, section "ParaList_F".
        const std::string ok = IniCfg::Get_Msg("ParaList_F", 28, "Write Parameters to Device OK !") + "\n\n" +
                               IniCfg::Get_Msg("ParaList_F", 250, "Suggest to Reboot the driver! ");
        EXPECT_EQ(rec.messages, std::vector<std::string>{ok});
        // The motor group's writable parameters of a rotary motor: PM.000..PM.024 and
        // PM.028..PM.038 (this drive's PM.040 is not writable), below the heading.
        EXPECT_EQ(w.strgParaList->rowCount(), 1 + 25 + 11);
        ASSERT_NE(w.strgParaList->item(26, 0), nullptr);
        EXPECT_EQ(w.strgParaList->item(26, 1)->text(), "---");   // no "Before" read from step 0
        EXPECT_EQ(w.strgParaList->item(26, 2)->text(), "8");     // PM.028 of the file
    });
    EXPECT_EQ(pm(28), 8);   // the file's value is on the drive again
    EXPECT_EQ(pm001_writes(), std::vector<int32_t>{0});   // the file's PM.001: no identification asked for
}

TEST_F(MotorWizard, KipDriveWithoutAChosenAxisRefusesTheMotorKind)
{
    auto* dev = new Device;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 18, 0);   // the Kip family
    dev->SetDevInf(inf);
    dev->Support_SPM = true;
    currentProject->DevVector.push_back(dev);
    ASSERT_NE(Qt_Form_Registry::Of(dev), nullptr);
    prompts.expect_dialog("MotorSettingWizard_F", [&](QDialog& d) {
        auto& w = static_cast<TMotorSettingWizard_F&>(d);
        EXPECT_TRUE(w.palHead->isVisible());
        EXPECT_EQ(w.cmbAxisSta->currentIndex(), -1);
        EXPECT_TRUE(as_user::click(w.bbRotateMotor));
        EXPECT_EQ(w.nStep, 0);
        EXPECT_EQ(rec.error_boxes, std::vector<std::string>{"Please select an axis to action!"});
        EXPECT_TRUE(as_user::click(w.btnExit));
    });
    Qt_Form_Registry::Of(dev)->Open(Device_Form_Kind::MotorSettingWizard);
}

class MotorWizardPictures : public MotorWizard {
protected:
    void Prepare_Files() override
    {
        // Only the reached-step box: the other three pictures are missing.
        std::filesystem::create_directories(prog / "icons");
        QImage blue(24, 24, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 255));
        ASSERT_TRUE(blue.save(QString::fromStdString((prog / "icons/blueButton.bmp").string()), "BMP"));
    }
};

TEST_F(MotorWizardPictures, TheStepIndicatorShowsThePicturesThatExist)
{
    ASSERT_NE(On_Line(), nullptr);
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        EXPECT_FALSE(w.picCurrent.isNull());
        EXPECT_TRUE(w.picNext.isNull());   // missing: empty, no error
        EXPECT_TRUE(rec.messages.empty());
        auto centre = [](QWidget* l) { return l->grab().toImage().pixelColor(l->width() / 2, l->height() / 2); };
        EXPECT_EQ(centre(w.imgMotorTypeSelect), QColor(0, 0, 255));
        EXPECT_NE(centre(w.imgMotorParameterSetting), QColor(0, 0, 255));   // the next step, no picture
        EXPECT_TRUE(as_user::click(w.bbRotateMotor));
        ASSERT_EQ(w.nStep, 1);
        EXPECT_EQ(centre(w.imgMotorParameterSetting), QColor(0, 0, 255));   // reached
    });
}

class MotorWizardStepPictures : public MotorWizard {
protected:
    void Prepare_Files() override { ASSERT_TRUE(step_pictures::Lay(prog.path())); }
};

// The indicator marks the steps reached with the blue box and arrow and every step still
// to come with the grey ones, from the moment the wizard opens.
TEST_F(MotorWizardStepPictures, EveryStepToComeShowsTheGreyBoxAndArrow)
{
    ASSERT_NE(On_Line(), nullptr);
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        // From the top: each box and the arrow into the next (the direction step is hidden).
        const auto indicator = [&w] {
            return step_pictures::Shown({w.imgMotorTypeSelect, w.imgArrow[0], w.imgMotorParameterSetting, w.imgArrow[1],
                                         w.imgMotorFeedbackSetting, w.imgArrow[2], w.imgMotorIdentify, w.imgArrow[4],
                                         w.imgFlowFinsh});
        };
        EXPECT_EQ(indicator(), "Bagagagag") << "opened";
        struct Step {
            QPushButton* button;
            int step;
            const char* shown;
        };
        for (const Step& s : {Step{w.bbRotateMotor, 1, "BABagagag"}, Step{w.btnPrevStep, 0, "Bagagagag"}}) {
            SCOPED_TRACE(s.button->objectName().toStdString());
            ASSERT_TRUE(as_user::click(s.button));
            ASSERT_EQ(w.nStep, s.step);
            EXPECT_EQ(indicator(), s.shown);
        }
    });
}

class MotorWizardLibrary : public MotorWizard {
protected:
    void Prepare_Files() override
    {
        const auto lin = prog / "Data/MotorProfile/Linear/LSeries";
        std::filesystem::create_directories(lin);
        std::ofstream(lin / "l1.xml") << "<?xml version=\"1.0\"?>\n<NorvikKVRMotorSpec><LinearMotor>"
                                         "<ModelName>LIN-1</ModelName>"
                                         "<ContinuousCurrent Unit=\"1\">4.2426406871192848</ContinuousCurrent>"
                                         "<PeakCurrent Unit=\"1\">12</PeakCurrent><MaxSpeed>2000</MaxSpeed>"
                                         "<PitchHole>32</PitchHole><ForceConstant Unit=\"0\">50</ForceConstant>"
                                         "</LinearMotor></NorvikKVRMotorSpec>\n";
        std::ofstream(lin / "broken.xml") << "<NorvikKVRMotorSpec><LinearMotor>";
    }
};

TEST_F(MotorWizardLibrary, LinearSetupFromTheLibraryToTheFinishPage)
{
    Device* dev = On_Line();
    ASSERT_NE(dev, nullptr);
    {
        std::lock_guard lk(drive.lock());
        ident.progress = {50, 100};
    }
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        EXPECT_TRUE(as_user::click(w.bbLinearMotor));
        ASSERT_EQ(w.nStep, 1);
        EXPECT_EQ(w.pageCtrlMotorParaGroup->currentWidget(), w.tabLinearParameter);
        EXPECT_TRUE(as_user::click(w.rbMotorParameterFromDB));
        EXPECT_TRUE(w.pnlFromDB->isVisible());
        EXPECT_FALSE(w.edPM_046->isEnabled());   // library data is not typed
        EXPECT_TRUE(w.edPM_028->isEnabled());
        ASSERT_EQ(w.cmbMotorSeries->count(), 1);
        EXPECT_EQ(w.cmbMotorSeries->itemText(0), "LSeries");
        ASSERT_EQ(w.cmbMotorModel->count(), 1);   // the broken file is left out
        EXPECT_FALSE(w.gbxLinearPara->isVisible());
        EXPECT_TRUE(as_user::choose(w.cmbMotorModel, w.cmbMotorModel->itemText(0)));
        EXPECT_TRUE(w.gbxLinearPara->isVisible());
        EXPECT_EQ(w.cmbPM_046_Unit->currentIndex(), 1);   // Ampere peak
        EXPECT_EQ(w.edPM_048->text(), "2000");
        EXPECT_EQ(w.edPM_045->text(), "32");
        EXPECT_TRUE(as_user::click(w.rbNoTemperatureDetect));
        EXPECT_TRUE(as_user::click(w.btnWriteLinearParameters));
        ASSERT_TRUE(w.bMotorParaWritten) << (rec.messages.empty() ? "" : rec.messages.back());
        EXPECT_EQ(pm(46), 3);   // 4.24 A peak is 3 A rms
        EXPECT_EQ(pm(48), 2000);
        EXPECT_EQ(pm(49), 50);

        EXPECT_TRUE(as_user::click(w.btnNextStep));
        EXPECT_TRUE(as_user::click(w.rbCN5));
        EXPECT_TRUE(as_user::click(w.rbNoHallSensor));
        EXPECT_TRUE(as_user::click(w.btnWriteSignalParameters));
        ASSERT_TRUE(w.bFeedbackWritten);
        EXPECT_TRUE(as_user::click(w.btnNextStep));
        ASSERT_EQ(w.nStep, 3);
        EXPECT_TRUE(w.panPM45->isVisible());   // a linear motor's pole pitch
        EXPECT_EQ(w.lbBits->text(), "um/pulse");
        EXPECT_EQ(w.lbPM_004_Unit->text(), "0.001um/pulse");   // CN5
        EXPECT_EQ(w.edPM04_relatedValue->text(), "2.5");   // 2500 / 1000
        EXPECT_TRUE(as_user::type_into(w.edPM_004, ""));
        EXPECT_EQ(w.edPM04_relatedValue->text(), "---???");
        EXPECT_TRUE(rec.messages.empty());   // a pane line, no box
        EXPECT_TRUE(as_user::type_into(w.edPM_004, "5000"));
        EXPECT_TRUE(as_user::type_into(w.edPM_045, "30"));
        EXPECT_TRUE(as_user::click(w.btnWriteEncoderResolution));
        ASSERT_TRUE(w.bResolutionWritten) << (rec.messages.empty() ? "" : rec.messages.back());
        EXPECT_EQ(pm(4), 5000);
        EXPECT_EQ(pm(45), 30);
        EXPECT_TRUE(as_user::click(w.btnNextStep));
        prompts.expect_message(QMessageBox::Yes);
        EXPECT_TRUE(as_user::click(w.btnStartIdentify));
        w.Timer1Timer();
        w.Timer1Timer();
        EXPECT_TRUE(w.bIdentified);
        EXPECT_TRUE(as_user::click(w.btnNextStep));
        EXPECT_EQ(w.nStep, 6);
    });
    EXPECT_EQ(pm001_writes(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(p2030_writes(), (std::vector<int32_t>{1, -1}));
}

TEST_F(MotorWizard, AnswerNoToTheServoQuestionLeavesTheDriveUntouched)
{
    ASSERT_NE(On_Line(), nullptr);
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        EXPECT_TRUE(as_user::click(w.bbRotateMotor));
        Type_Rotary(w);
        EXPECT_TRUE(as_user::click(w.btnWriteRotateParameters));
        EXPECT_TRUE(as_user::click(w.btnNextStep));
        EXPECT_TRUE(as_user::click(w.rbCN5));
        EXPECT_TRUE(as_user::click(w.btnWriteSignalParameters));
        EXPECT_TRUE(as_user::click(w.btnNextStep));
        if (w.btnWriteEncoderResolution->isVisible()) {
            EXPECT_TRUE(as_user::click(w.btnWriteEncoderResolution));
        }
        EXPECT_TRUE(as_user::click(w.btnNextStep));
        ASSERT_EQ(w.nStep, 4);
        prompts.expect_message(QMessageBox::No);
        EXPECT_TRUE(as_user::click(w.btnStartIdentify));
        EXPECT_FALSE(w.bIdentifying);
        EXPECT_FALSE(w.Timer1->isActive());
    });
    EXPECT_TRUE(p2030_writes().empty());
}

// The keep-alive another window runs (the gain window's enabled panel) stays quiet while
// the wizard's sequences own the link, and runs again for that window once the wizard
// is closed.
TEST_F(MotorWizard, TheKeepAliveRunningAtTheOpeningRunsAgainAfterTheClose)
{
    Device* dev = On_Line();
    ASSERT_NE(dev, nullptr);
    Panel_Keep_Alive panel(*dev);
    ASSERT_TRUE(panel.running);
    TClearTimeoutThread& keep_alive = panel.thread;
    Open_From_Node([&](TMotorSettingWizard_F&) {
        EXPECT_NE(keep_alive.Get_State(), 1);
        EXPECT_TRUE(ui_test::until([&] { return keep_alive.suspended(); }));
    });
    EXPECT_EQ(keep_alive.Get_State(), 1) << "the wizard left the keep-alive paused";
    EXPECT_FALSE(keep_alive.Uses_Heartbeat());
    drive.clear_log();
    EXPECT_TRUE(drive.wait_requests(20)) << "no keep-alive read reached the drive";
}

// Esc leaves the wizard as its Exit does, wherever the keyboard is: the closing writes
// reach the drive (the identification request goes back to 0), the keep-alive another
// window runs runs again and the device holds no wizard.
TEST_F(MotorWizard, EscClosesTheWizardAsItsExitDoes)
{
    Device* dev = On_Line();
    ASSERT_NE(dev, nullptr);
    Panel_Keep_Alive panel(*dev);
    ASSERT_TRUE(panel.running);
    struct Case {
        const char* keyboard_in;
        std::function<bool(TMotorSettingWizard_F&)> put_it_there;
    } cases[] = {
        {"the write button", [](TMotorSettingWizard_F& w) { return w.btnWriteRotateParameters->hasFocus(); }},
        {"a motor data field", [](TMotorSettingWizard_F& w) { return as_user::click(w.edPM_031) && w.edPM_031->hasFocus(); }},
    };
    std::vector<int32_t> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard_in);
        bool left = false;
        Open_From_Node([&](TMotorSettingWizard_F& w) {
            EXPECT_TRUE(as_user::click(w.bbRotateMotor));
            ASSERT_EQ(w.nStep, 1);
            Type_Rotary(w);
            EXPECT_TRUE(as_user::click(w.btnWriteRotateParameters));
            ASSERT_TRUE(w.bMotorParaWritten) << (rec.messages.empty() ? "" : rec.messages.back());
            ASSERT_TRUE(c.put_it_there(w));
            const QPointer<QDialog> alive(&w);
            EXPECT_TRUE(as_user::press_key(&w, Qt::Key_Escape));
            left = !alive || !w.isVisible();
        });
        EXPECT_TRUE(left) << "Esc left the wizard open";
        expected.insert(expected.end(), {1, 0});
        EXPECT_EQ(pm001_writes(), expected);
        EXPECT_EQ(TMotorSettingWizard_F::Of_Device(dev), nullptr);
        EXPECT_EQ(panel.thread.Get_State(), 1) << "the wizard left the keep-alive paused";
    }
}

// The induction-motor kind: its button is hidden in both modes of the window, so no person
// reaches it; the path behind it reads the drive's induction-motor group and shows it.
TEST_F(MotorWizard, TheInductionMotorKindShowsTheDrivesInductionMotorParameters)
{
    {
        std::lock_guard lk(drive.lock());
        for (int i = 54; i <= 72; ++i) cmds.cfg[cfg_key(-3, i)] = cfg_words(1000000, 0);
        cmds.group_capacity[-3] = 73;
    }
    Device* dev = On_Line();
    ASSERT_NE(dev, nullptr);
    {
        std::lock_guard lk(drive.lock());
        for (int i = 64; i <= 72; ++i) drive.model().set_param(kSt, -3, i, 6400 + i);
    }
    const int32_t pm000 = pm(0);
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        ASSERT_EQ(w.nStep, 0);
        EXPECT_FALSE(w.bbIMMotor->isVisible());
        w.bbIMMotorClick();   // the button is hidden in both modes: no person reaches this path
        ASSERT_TRUE(rec.messages.empty()) << rec.messages.back();
        ASSERT_EQ(w.nStep, 1);
        EXPECT_EQ(w.pageCtrlMotorParaGroup->currentWidget(), w.tabIMParameter);
        EXPECT_TRUE(w.strgIM_Paras->isVisible());
        EXPECT_FALSE(w.btnNextStep->isEnabled());
        // PM.065 to PM.072 in rows 1 to 8, each with the drive's value.
        for (int i = 65; i <= 72; ++i) {
            SCOPED_TRACE(i);
            const QTableWidgetItem* value = w.strgIM_Paras->item(i - 64, 1);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->text().toStdString(), std::to_string(6400 + i));
        }
        EXPECT_EQ(w.strgIM_Paras->item(0, 1)->text(), "value");
        EXPECT_EQ(w.pMotorPara->Items[MotorParaSetting::PM_000].Get_Value(), 3) << "the kind is an induction motor";
    });
    // Showing the group writes nothing of the motor group to the drive.
    EXPECT_EQ(pm(0), pm000);
    for (int i = 64; i <= 72; ++i) EXPECT_EQ(pm(i), 6400 + i);
}

// The program's own step pictures, as they are shipped beside it.
class MotorWizardShippedPictures : public MotorWizard {
protected:
    void Prepare_Files() override
    {
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "icons", prog / "icons",
                              std::filesystem::copy_options::recursive);
    }
};

TEST_F(MotorWizardShippedPictures, TheStepIndicatorMarksTheStepsReachedAndTheStepsToCome)
{
    ASSERT_NE(On_Line(), nullptr);
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        auto centre = [](QWidget* l) { return l->grab().toImage().pixelColor(l->width() / 2, l->height() / 2); };
        const QColor panel = centre(w.Panel1);
        // Step 0: its box marked, the next one's shown as still to come, unlike it.
        const QColor reached = centre(w.imgMotorTypeSelect), to_come = centre(w.imgMotorParameterSetting);
        EXPECT_NE(reached, panel);
        EXPECT_NE(to_come, panel);
        EXPECT_NE(reached, to_come);
        EXPECT_NE(centre(w.imgArrow[0]), panel);
        EXPECT_TRUE(as_user::click(w.bbRotateMotor));
        ASSERT_EQ(w.nStep, 1);
        // Step 1: its box now looks as a reached step's, the step after it still to come.
        EXPECT_EQ(centre(w.imgMotorParameterSetting), reached);
        EXPECT_EQ(centre(w.imgMotorFeedbackSetting), to_come);
        EXPECT_TRUE(rec.messages.empty());
    });
}

// Every reached step's box looks alike; the step the user is on stands out by its caption,
// forward and back again.
TEST_F(MotorWizardShippedPictures, TheCurrentStepStandsOutFromTheStepsReachedBeforeIt)
{
    ASSERT_NE(On_Line(), nullptr);
    Open_From_Node([&](TMotorSettingWizard_F& w) {
        const auto marked = [&w]() {
            std::vector<std::string> out;
            for (QLabel* l : {w.lbMotorTypeSelect, w.lbMotorParameterSetting, w.lbMotorFeedbackSetting,
                              w.lbMotorIdentify, w.lbFlowFinsh})
                if (l->font().bold()) out.push_back(l->text().toStdString());
            return out;
        };
        const QColor plain = w.lbMotorParameterSetting->palette().color(QPalette::WindowText);
        EXPECT_EQ(marked(), std::vector<std::string>{"Motor type selection"});
        EXPECT_NE(w.lbMotorTypeSelect->palette().color(QPalette::WindowText), plain);
        EXPECT_TRUE(as_user::click(w.bbRotateMotor));
        ASSERT_EQ(w.nStep, 1);
        EXPECT_EQ(marked(), std::vector<std::string>{"Motor parameter setting"});
        EXPECT_EQ(w.lbMotorTypeSelect->palette().color(QPalette::WindowText), plain);
        EXPECT_TRUE(as_user::click(w.btnPrevStep));
        ASSERT_EQ(w.nStep, 0);
        EXPECT_EQ(marked(), std::vector<std::string>{"Motor type selection"});
    });
}

// No motor library beside the program: choosing the database says so in words, for each
// motor kind, instead of offering two empty lists.
TEST_F(MotorWizard, AnEmptyMotorDatabaseIsNamedWhereItsListsWouldBe)
{
    ASSERT_NE(On_Line(), nullptr);
    struct Case {
        const char* kind;
        QPushButton* TMotorSettingWizard_F::*button;
        const char* folder;
    };
    for (const Case& c : {Case{"rotary", &TMotorSettingWizard_F::bbRotateMotor, "Data/MotorProfile/Rotate"},
                          Case{"linear", &TMotorSettingWizard_F::bbLinearMotor, "Data/MotorProfile/Linear"}}) {
        SCOPED_TRACE(c.kind);
        Open_From_Node([&](TMotorSettingWizard_F& w) {
            ASSERT_TRUE(as_user::click(w.*c.button));
            ASSERT_EQ(w.nStep, 1);
            ASSERT_TRUE(as_user::click(w.rbMotorParameterFromDB));
            EXPECT_EQ(w.cmbMotorSeries->count(), 0);
            EXPECT_EQ(w.cmbMotorSeries->placeholderText(), "No motor data");
            EXPECT_TRUE(as_user::sees(&w, "No motor data in the database"));
            EXPECT_TRUE(as_user::sees(&w, c.folder));
        });
    }
}

} // namespace test_motor_setting_wizard
