// The auto-tuning wizard as a person works it: opened from its node of the project tree
// for a Vel drive of the simulated drive on a pseudo-terminal (station 3, the drive's
// two-point motion and tuning run in real time), the drive-moves path through the
// embedded inertia panel to the last step, its step panel marking each stage reached, and
// the last step's rows describing their parameters (kept with Update, or left with Exit,
// whose Yes puts the gains of before the run back), the speed check on what was typed, the
// emergency stop (refused, then taken), and a silent drive that neither freezes the window
// nor lets a second Exit leave the drive in the tuning mode. On the drive a person runs
// (vadoz_drive_sim's Vel) a stroke jogged over several revolutions starts the run without
// the short stroke's warning, and one under a revolution is warned of.
#include "Activity_Pictures.h"
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"
#include "Step_Pictures.h"
#include "Ui_Waits.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/Gain_Test_Data.h"

#include "GainTuning/CGAIN_JOG_2_POINT_BASE.h"
#include "GainTuning/Gain_Off_UI.h"
#include "GainTuning/TGainAutoTuning_F.h"
#include "GainTuning/TGainControl_F.h"
#include "app/App_Dialogs.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Standalone.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Reply_Wait_Floor.h"
#include "tests/support/Scripted_Prompt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using testsupport::Scripted_Prompt;

namespace {

constexpr int kTuningTreePort = 1190;
constexpr uint8_t kTuningSt = 3;

// Gains the drive holds before a run and the ones the run leaves.
const std::vector<std::pair<std::pair<int, int>, std::pair<int32_t, int32_t>>> kTreeTuned = {
    {{2, 31}, {10, 22}}, {{2, 0}, {100, 190}}, {{1, 37}, {40, 55}}, {{2, 23}, {1000, 620}},
};

// The registers the inertia panel changes on its way into the tuning mode and must put
// back: P1.001, P0.018-P0.020, P6.000, P3.003, P3.004.
const std::vector<std::pair<int, int>> kPanelRegisters = {{1, 1}, {0, 18}, {0, 19}, {0, 20}, {6, 0}, {3, 3}, {3, 4}};

class AutoTuningFromTree : public App_Fixture {
protected:
    // The step panel's and the activity indicators' pictures beside the program, each of a
    // colour of its own.
    void Prepare_Files() override
    {
        ASSERT_TRUE(step_pictures::Lay(prog.path()));
        ASSERT_TRUE(activity_pictures::Lay(prog.path()));
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        platform::set_ui(&rec);
        ASSERT_NO_FATAL_FAILURE(Start_Drive());
        dev = ui_test::New_Vel_Device(kTuningTreePort);
        currentProject->DevVector.push_back(dev);
        ui_test::Add_Private_Param_Unit(ds);
        dev->Set_ParaM_Worker(&ds);
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        // The model's node switches: the adjust folder with its auto-tuning node.
        dev->SW_TUNE_MAIN_NODE = true;
        dev->SW_GAIN_AUTO_NODE = true;
        ProjectTree_F->ReconstructTreeView();
        QApplication::processEvents();
        before = Registers();
        drive.clear_log();
    }
    // The drive the wizard works on: the Vel of a test with its motion and tuning, the
    // gains it tunes (kTreeTuned) and the panel's registers set, its servo on.
    virtual void Start_Drive()
    {
        tuning.next = &cmds;
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &tuning, kTuningTreePort));
        {
            std::lock_guard lk(drive.lock());
            tuning.motion = true;
            tuning.estimate_x10 = 123;
            tuning.run_ms = 1500;
            tuning.pass_ms = 300;
            auto& m = drive.model();
            m.set_param(kTuningSt, 1, 1, 0x0102);
            m.set_param(kTuningSt, 0, 46, 2);   // servo on
            m.set_param(kTuningSt, 0, 18, 7);
            m.set_param(kTuningSt, 6, 0, 55);
            m.set_param(kTuningSt, 3, 3, 0);
            m.set_param(kTuningSt, 3, 4, 0);
            tuning.motions[kTuningSt].mode = 0x0102;
            cmds.stations[kTuningSt].monitor_sel = 0;
            for (const auto& [gi, v] : kTreeTuned) {
                m.set_param(kTuningSt, gi.first, gi.second, v.first);
                tuning.tuned[gi] = v.second;
            }
        }
    }
    void TearDown() override
    {
        if (TGainAutoTuning_F* w = TGainAutoTuning_F::Of_Device(dev)) {
            w->bIgnoreNextClose = false;
            w->close();
        }
        delete shown_wizard.data();
        if (TGainControl_F* p = TGainControl_F::Of_Device(dev)) {
            p->pPanelNotify = nullptr;
            p->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dev) dev->Set_ParaM_Worker(nullptr);
        // The wizard's activation made its device the selected one; the device goes with
        // the test, and the next test must not find it selected.
        if (selectedDevice == dev) selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drive.stop();
        // The connect registered the drive's terminal under the port of APP.ini.
        platform::unregister_port_path(kTuningTreePort);
        App_Fixture::TearDown();
    }

    // The device's "Auto Tuning" node, as the user clicks it; `play` is the user at the
    // wizard, which the seam shows modally.
    void Open_From_Tree(const std::function<void(TGainAutoTuning_F&)>& play)
    {
        prompts.expect_dialog("GainAutoTuning_F", [this, play](QDialog& d) {
            auto& w = static_cast<TGainAutoTuning_F&>(d);
            // The seam reads the window after this act: it is freed once the modal call
            // has returned, as the program's close frees it.
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            shown_wizard = &w;
            In_Front(w);
            play(w);
            if (w.isVisible()) {
                ADD_FAILURE() << "the wizard is still open after the test's steps";
                w.bIgnoreNextClose = false;
                w.close();
            }
        });
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QString project = tree->topLevelItem(0)->text(0);
        as_user::tree_node(tree, project, "[Device#00]", "Adjust", "Auto Tuning");
        if (shown_wizard && !shown_wizard->isVisible()) delete shown_wizard.data();
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The seam shows a modal window without its modal loop; the window system puts a
    // modal window in front of its owner and makes it the active one.
    static void In_Front(QDialog& d)
    {
        ASSERT_TRUE(as_user::wait_until([&] { return d.isVisible(); }));
        d.raise();
        d.activateWindow();
        as_user::wait_until([&] { return d.isActiveWindow(); });
    }
    // Plays the user on the program's message window: presses OK.
    static Scripted_Prompt::Dialog_Act Press_OK()
    {
        return [](QDialog& d) {
            In_Front(d);
            as_user::click(static_cast<TMSG_F&>(d).btnOK);
        };
    }
    // Plays the user on the shared detail window: keeps its texts, presses OK.
    static Scripted_Prompt::Dialog_Act Detail_OK(QString& main, QString& detail)
    {
        return [&main, &detail](QDialog& d) {
            In_Front(d);
            auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
            main = m.stMsgMain->text();
            detail = m.stMsgDetail->text();
            as_user::click(m.btnOK);
        };
    }
    // From the wizard's selection through the drive-moves path to the panel's run at the
    // typed speed; true when the panel's run is on (Next then enabled).
    bool Start_Panel_Run(TGainAutoTuning_F& w, const QString& speed)
    {
        prompts.expect_dialog("MSG_F", Press_OK());   // the safety notice
        if (!as_user::click(w.bbSelfServo)) return false;
        TGainControl_F* p = TGainControl_F::Of_Device(dev);
        if (!p || !w.isAncestorOf(p)) {
            ADD_FAILURE() << "no inertia panel in the wizard: " << w.Tune.strLastErr;
            return false;
        }
        // The panel's tick shows the drive's servo on and enables the points.
        if (!as_user::wait_until([&] { return p->bbPt1->isEnabled(); })) return false;
        Set_Pos(0);
        as_user::wait_until([&] { return p->stNowRev->text() == "0"; });
        as_user::click(p->bbPt1);
        Set_Pos(16777216);   // the motor was moved to the second point
        as_user::wait_until([&] { return p->stNowRev->text() == "16777216"; });
        as_user::click(p->bbPt2);
        if (!as_user::wait_until([&] { return p->bbPrStart->isEnabled() && p->edEstiSpd->isVisible(); })) return false;
        as_user::type_into(p->edJogSpd2, speed);
        as_user::type_into(p->edEstiSpd, speed);
        prompts.expect_message(QMessageBox::Yes);   // the short stroke's warning
        as_user::click(p->bbPrStart);
        return as_user::wait_until([&] { return w.btnNext->isEnabled(); });
    }
    void Set_Pos(int64_t pos)
    {
        std::lock_guard lk(drive.lock());
        tuning.motions[kTuningSt].pos = pos;
    }
    int32_t Get(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(kTuningSt, group, index);
    }
    std::vector<int32_t> Registers()
    {
        std::vector<int32_t> v;
        for (auto [g, i] : kPanelRegisters) v.push_back(Get(g, i));
        for (const auto& [gi, _] : kTreeTuned) v.push_back(Get(gi.first, gi.second));
        return v;
    }
    std::vector<int32_t> Gains()
    {
        std::vector<int32_t> v;
        for (const auto& [gi, _] : kTreeTuned) v.push_back(Get(gi.first, gi.second));
        return v;
    }
    std::vector<int32_t> Tuned()
    {
        std::vector<int32_t> v;
        for (const auto& [_, ba] : kTreeTuned) v.push_back(ba.second);
        return v;
    }
    std::vector<int32_t> Tune_Cmds()
    {
        std::lock_guard lk(drive.lock());
        return tuning.tune_cmds;
    }
    bool Motion_Running()
    {
        std::lock_guard lk(drive.lock());
        return tuning.motions[kTuningSt].running;
    }
    // The step panel from the top: each stage's box and the arrow into the next.
    static std::string Step_Panel(TGainAutoTuning_F& w)
    {
        return step_pictures::Shown(
            {w.imgSelCmdSrc, w.Image2, w.imgSetPath, w.Image3, w.imgTuneProcess, w.Image4, w.imgUpdateData});
    }
    // Checks the wizard's one size: the same at every step and inside the screen.
    void Check_Size(TGainAutoTuning_F& w, const char* step)
    {
        sizes.insert({w.width(), w.height()});
        const QRect avail = w.screen()->availableGeometry();
        EXPECT_TRUE(avail.contains(w.frameGeometry())) << step << ": the wizard lies outside the screen";
        EXPECT_LE(w.frameGeometry().width(), 1366) << step;
        EXPECT_LE(w.frameGeometry().height(), 768) << step;
    }

    // What an activity indicator showed each time it was looked at: the pictures it drew, and
    // what else it drew (a text, or no picture of the eight).
    struct Activity_Seen {
        std::set<int> pictures;
        std::set<std::string> faults;
        void look(QWidget* indicator)
        {
            if (!indicator || !indicator->isVisible()) return;
            const int shown = activity_pictures::Shown(indicator);
            if (shown < 0 || shown > 7) faults.insert("shows picture " + std::to_string(shown));
            else pictures.insert(shown);
            if (const std::string texts = activity_pictures::Texts(indicator); !texts.empty())
                faults.insert("draws '" + texts + "'");
        }
    };

    testsupport::Recording_Ui rec;
    Scripted_Prompt prompts;
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, kTuningSt};
    CParaM_Worker ds;
    Device* dev = nullptr;
    std::vector<int32_t> before;
    std::set<std::pair<int, int>> sizes;
    QPointer<TGainAutoTuning_F> shown_wizard;
};

} // namespace

TEST_F(AutoTuningFromTree, TheDriveMovesPathRunsToTheLastStepAndKeepsTheTunedGains)
{
    Open_From_Tree([&](TGainAutoTuning_F& w) {
        Check_Size(w, "selection");
        // The stages reached so far are marked blue, the ones to come grey.
        EXPECT_EQ(Step_Panel(w), "Bagagag") << "selection";
        ASSERT_TRUE(Start_Panel_Run(w, "199"));
        Check_Size(w, "drive moves");
        EXPECT_EQ(Step_Panel(w), "BABagag") << "drive moves";
        {
            // A typed speed below 200 rpm is refused, in a box with the program's title.
            const size_t shown = prompts.seen.size();
            prompts.expect_message(QMessageBox::Ok);
            as_user::click(w.btnNext);
            ASSERT_EQ(prompts.seen.size(), shown + 1);
            EXPECT_EQ(prompts.seen.back().title, App_Title());
            EXPECT_TRUE(prompts.seen.back().text.contains("no less than 200 rpm"));
            EXPECT_EQ(w.nowTuneStep, TGainAutoTuning_F::StepSelfServoOn);
        }
        // 500 typed and never downloaded: Next takes it to the drive and goes on.
        TGainControl_F* p = TGainControl_F::Of_Device(dev);
        as_user::type_into(p->edEstiSpd, "500");
        prompts.expect_message(QMessageBox::Ok);   // the start notice
        as_user::click(w.btnNext);
        ASSERT_EQ(w.nowTuneStep, TGainAutoTuning_F::StepProgress) << rec.messages.size();
        EXPECT_EQ(prompts.seen.back().title, App_Title());
        EXPECT_EQ(p->pJog->nEstiSpd, 500) << "the typed speed reached the drive";
        Check_Size(w, "progress");
        EXPECT_EQ(Step_Panel(w), "BABABag") << "progress";
        // While the drive moves the motor the emergency stop is at hand, its caption whole.
        EXPECT_TRUE(as_user::sees_whole(w.btnEmergecyStop));

        prompts.expect_dialog("MSG_F", Press_OK());   // the run's completion notice
        ASSERT_TRUE(as_user::wait_until([&] { return w.nowTuneStep == TGainAutoTuning_F::StepFinish; }, 30000));
        Check_Size(w, "finish");
        EXPECT_EQ(Step_Panel(w), "BABABAB") << "finish";
        EXPECT_TRUE(as_user::sees(&w, "Update"));
        EXPECT_TRUE(as_user::sees(&w, "190"));   // P2.000 after the run
        // Each row says what its parameter is, in the shipped description file's words.
        for (const char* described : {"Inertia ratio, load to motor", "Position loop gain", "Notch filter 1, frequency",
                                      "Low-frequency vibration suppression 1, frequency"})
            EXPECT_TRUE(as_user::sees(&w, described));
        // The rows of the disturbance gain and of the low-frequency suppression have theirs.
        for (QTableWidget* grid : {w.strGridGain, w.strGridFilter})
            for (int r = 1; r < grid->rowCount(); ++r) {
                const QString name = grid->item(r, 0) ? grid->item(r, 0)->text() : QString();
                if (!QStringList{"P2.026", "P1.025", "P1.026", "P1.027", "P1.028"}.contains(name)) continue;
                const QTableWidgetItem* desc = grid->item(r, 3);
                EXPECT_TRUE(desc && !desc->text().trimmed().isEmpty()) << name.toStdString();
            }
        as_user::click(w.btnNext);   // Update: keep the tuned gains
    });
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_FALSE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GainAutoTuning));
    EXPECT_FALSE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GainControl));
    EXPECT_EQ(sizes.size(), 1u) << "the wizard keeps one size";
    const std::vector<int32_t> cmds_seen = Tune_Cmds();
    ASSERT_GE(cmds_seen.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(cmds_seen.begin(), cmds_seen.begin() + 3), (std::vector<int32_t>{8, 2, 1}));
    EXPECT_EQ(cmds_seen.back(), 4) << "the run ended keeping its values";
    EXPECT_EQ(Gains(), Tuned());
    // The wizard is gone: the message pane says the tuned gains were kept.
    bool said = false;
    for (const std::string& l : rec.pane_lines())
        said = said || l.find("Auto-tuning finished: the tuned gains are kept on the drive.") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(Get(1, 1), 0x0102) << "the panel put the control mode back";
    EXPECT_FALSE(Motion_Running());
}

// The run in progress shows an activity picture that steps, one of the eight in turn, and
// nothing beside it: its row reads the percentage alone ("56%"), never the picture's
// number after it.
TEST_F(AutoTuningFromTree, TheRunShowsItsPercentageBesideAnActivityPictureThatSteps)
{
    Open_From_Tree([&](TGainAutoTuning_F& w) {
        {
            std::lock_guard lk(drive.lock());
            tuning.stall_at_99 = true;   // the run's notices come until the person stops it
        }
        Activity_Seen run;
        std::set<std::string> percents;
        // Looked at on the window's own thread between its events, as a person's eye takes
        // each frame.
        QTimer eye;
        eye.setInterval(20);
        QObject::connect(&eye, &QTimer::timeout, [&] {
            if (w.nowTuneStep != TGainAutoTuning_F::StepProgress) return;
            run.look(w.btnStatusBar);
            percents.insert(w.lbPercent->text().toStdString());
        });
        eye.start();
        ASSERT_TRUE(Start_Panel_Run(w, "500"));
        prompts.expect_message(QMessageBox::Ok);   // the start notice
        as_user::click(w.btnNext);
        ASSERT_EQ(w.nowTuneStep, TGainAutoTuning_F::StepProgress);
        EXPECT_TRUE(as_user::wait_until([&] { return run.pictures.size() >= 3 || !run.faults.empty(); }, 30000))
            << "the picture steps with the run's notices: " << run.pictures.size() << " pictures seen";
        eye.stop();
        EXPECT_TRUE(run.faults.empty()) << *run.faults.begin();
        // The design's "0 %" until the first notice, then the progress and "%".
        EXPECT_GE(percents.size(), 2u);
        for (const std::string& p : percents) EXPECT_TRUE(std::regex_match(p, std::regex(R"(\d{1,3} ?%)"))) << p;
        as_user::click(w.btnEmergecyStop);
        ASSERT_TRUE(as_user::wait_until([&] { return w.bEmergencyStopped; }));
        as_user::click(w.btnExit);   // no question: the run is over
    });
    EXPECT_TRUE(prompts.all_answered());
}

TEST_F(AutoTuningFromTree, AnEmergencyStopEndsTheRunSaysSoAndExitPutsTheGainsBack)
{
    Open_From_Tree([&](TGainAutoTuning_F& w) {
        {
            std::lock_guard lk(drive.lock());
            tuning.stall_at_99 = true;   // the run goes on until the user stops it
        }
        ASSERT_TRUE(Start_Panel_Run(w, "500"));
        prompts.expect_message(QMessageBox::Ok);
        as_user::click(w.btnNext);
        ASSERT_EQ(w.nowTuneStep, TGainAutoTuning_F::StepProgress);
        ASSERT_TRUE(as_user::wait_until([&] { return !w.edSettingTime->text().isEmpty(); }));
        // A stop the drive refuses (its servo-off, P2.030) is told, and the run goes on.
        rec.messages.clear();
        drive.inject({sim::Fault::Refuse_Write, 100, 0, 4, 2, 30});
        as_user::click(w.btnEmergecyStop);
        drive.clear_faults();
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], "Failed to Emergecy Stop!");
        EXPECT_TRUE(w.TimerMonitor->Enabled());
        EXPECT_FALSE(as_user::sees(&w, TGainAutoTuning_F::kEmergencyStopText));
        // Taken the second time.
        as_user::click(w.btnEmergecyStop);
        EXPECT_FALSE(w.TimerMonitor->Enabled()) << "nothing is watched after the stop";
        EXPECT_TRUE(as_user::sees(&w, TGainAutoTuning_F::kEmergencyStopText));
        // The long notice reads whole and pushes the stop out of view on no screen.
        EXPECT_TRUE(as_user::sees_whole(w.lbProcessing));
        EXPECT_TRUE(as_user::sees_whole(w.btnEmergecyStop));
        EXPECT_EQ(Get(2, 30) & 0xFFFF, 0xFFFF) << "the servo-off command reached the drive";
        EXPECT_TRUE(as_user::can_use(w.btnExit));
        as_user::click(w.btnExit);   // no question: the run is over
    });
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_FALSE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GainAutoTuning));
    ASSERT_FALSE(Tune_Cmds().empty());
    EXPECT_EQ(Tune_Cmds().back(), 0) << "the tuning mode was ended";
    EXPECT_EQ(Registers(), before) << "gains and the panel's registers are back";
}

TEST_F(AutoTuningFromTree, ASilentDriveAtExitKeepsTheWindowAliveAndASecondExitPutsEverythingBack)
{
    Open_From_Tree([&](TGainAutoTuning_F& w) {
        prompts.expect_dialog("MSG_F", Press_OK());
        as_user::click(w.bbSelfServo);
        TGainControl_F* p = TGainControl_F::Of_Device(dev);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(as_user::wait_until([&] { return p->bbPt1->isEnabled(); }));
        ASSERT_NE(Get(1, 1), 0x0102) << "the panel switched the drive";

        // The drive falls silent: the UI thread keeps handling its events while the
        // reads and writes wait on the link's time-outs.
        testsupport::Shipped_Reply_Waits shipped;
        // A timer of the UI thread that sees the tick, the restore or the leave under way
        // has run while the drive withheld its answers.
        bool ran_while_waiting = false;
        QTimer probe;
        probe.setInterval(5);
        const QPointer<TGainControl_F> panel(p);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (w.bRestoring || (panel && (panel->bTick_Busy || panel->bLeaving))) ran_while_waiting = true;
        });
        probe.start();
        drive.inject({sim::Fault::No_Answer, 100000});
        EXPECT_TRUE(as_user::wait_until([&] { return p->lbNoAnswer->isVisible(); }, 60000));
        EXPECT_TRUE(as_user::sees(p, gain_off_ui::No_Answer_Text()));
        EXPECT_TRUE(ran_while_waiting) << "the panel's tick held the UI thread";

        // Exit: nothing can be put back; the wizard stays and says so.
        ran_while_waiting = false;
        QString main, detail;
        prompts.expect_dialog("Dlg_Msg_Detail_F", Detail_OK(main, detail));
        as_user::wait_until([&] { return !gain_off_ui::Busy(); });
        as_user::click(w.btnExit);
        EXPECT_TRUE(ran_while_waiting) << "the restore held the UI thread";
        EXPECT_EQ(main, "Fail to recover the original mode and parameters!");
        ASSERT_TRUE(w.isVisible());
        probe.stop();

        // The drive answers again: the second Exit tries the leave again and closes.
        drive.clear_faults();
        as_user::wait_until([&] { return !gain_off_ui::Busy(); });
        as_user::click(w.btnExit);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_FALSE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GainAutoTuning));
    EXPECT_FALSE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GainControl));
    EXPECT_EQ(Registers(), before) << "P1.001, the monitor selections, P6.000, P3.003/P3.004 and the gains are back";
}

TEST_F(AutoTuningFromTree, ExitAtTheLastStepAsksAndYesPutsTheGainsOfBeforeTheRunBack)
{
    Open_From_Tree([&](TGainAutoTuning_F& w) {
        ASSERT_TRUE(Start_Panel_Run(w, "500"));
        prompts.expect_message(QMessageBox::Ok);   // the start notice
        as_user::click(w.btnNext);
        ASSERT_EQ(w.nowTuneStep, TGainAutoTuning_F::StepProgress);
        prompts.expect_dialog("MSG_F", Press_OK());   // the run's completion notice
        ASSERT_TRUE(as_user::wait_until([&] { return w.nowTuneStep == TGainAutoTuning_F::StepFinish; }, 30000));
        EXPECT_TRUE(as_user::sees(&w, "190"));
        ASSERT_EQ(Gains(), Tuned()) << "the drive runs on the tuned gains while the result is shown";

        struct Answer {
            QMessageBox::StandardButton button;
            bool stays;
        };
        for (const Answer a : {Answer{QMessageBox::No, true}, Answer{QMessageBox::Yes, false}}) {
            SCOPED_TRACE(a.stays ? "No" : "Yes");
            prompts.expect_message(a.button);
            ASSERT_TRUE(as_user::can_use(w.btnExit));
            as_user::click(w.btnExit);
            ASSERT_FALSE(prompts.seen.empty());
            EXPECT_EQ(prompts.seen.back().text, "Exit without saving parameters?");
            EXPECT_EQ(w.isVisible(), a.stays);
            if (a.stays) {
                EXPECT_EQ(Gains(), Tuned()) << "No keeps the result on the drive";
            }
        }
    });
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_FALSE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GainAutoTuning));
    EXPECT_FALSE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GainControl));
    ASSERT_FALSE(Tune_Cmds().empty());
    EXPECT_EQ(Tune_Cmds().back(), 0) << "the tuning mode was ended without keeping its values";
    EXPECT_EQ(Registers(), before) << "the gains of before the run and the panel's registers are back";
}

namespace {

// The wizard on the drive a person runs (vadoz_drive_sim's Vel: its parameter table with
// the factory's gear of 1 / 1, its motor counting its encoder's 16,777,216 pulses a
// revolution, so one revolution is 16,777,216 PUU, as the program reckons it), worked as a
// person works it: the drive-moves path, the servo turned on in the panel, the first point
// set, a jog button held until the position shown has moved the stroke, the second point,
// the estimation's speed of 300 rpm downloaded, Start.
class AutoTuningOnThePersonsDrive : public AutoTuningFromTree {
protected:
    void Start_Drive() override
    {
        {
            std::lock_guard lk(drive.lock());
            served.emplace(drive, cmds, sim::Profile::Vel, kTuningSt);
        }
        ASSERT_TRUE(drive.start());
        served->start();
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kTuningTreePort), drive.path());
    }
    static int64_t Shown(QLabel* l) { return l->text().toLongLong(); }
    // Up to the press of Start; the stroke's two points as the panel shows them.
    void Jog_A_Stroke(TGainAutoTuning_F& w, const QString& jog_rpm, int64_t at_least, int64_t& pt1, int64_t& pt2)
    {
        prompts.expect_dialog("MSG_F", Press_OK());   // the safety notice
        ASSERT_TRUE(as_user::click(w.bbSelfServo));
        TGainControl_F* p = TGainControl_F::Of_Device(dev);
        ASSERT_TRUE(p && w.isAncestorOf(p)) << w.Tune.strLastErr;
        ASSERT_TRUE(as_user::wait_until([&] { return p->bbServoON->isEnabled() && p->bbServoON->isVisible(); }));
        prompts.expect_dialog("MSG_F", Press_OK());   // "Set Servo On?"
        ASSERT_TRUE(as_user::click(p->bbServoON));
        ASSERT_TRUE(as_user::wait_until([&] { return p->bbPt1->isEnabled() && p->bbJogPositve->isEnabled(); }));
        ASSERT_TRUE(as_user::click(p->bbPt1));
        pt1 = Shown(p->stRev1);
        ASSERT_TRUE(as_user::type_into(p->edJogSpd2, jog_rpm));
        ASSERT_TRUE(as_user::press(p->bbJogPositve));
        const bool moved = as_user::wait_until([&] { return std::abs(Shown(p->stNowRev) - pt1) >= at_least; }, 30000);
        ASSERT_TRUE(as_user::release(p->bbJogPositve));
        ASSERT_TRUE(moved) << "the position shown stayed at " << Shown(p->stNowRev);
        // The motor stands: the person waits for the panel to show where.
        int64_t stood = 0;
        ASSERT_TRUE(as_user::wait_until([&] {
            std::lock_guard lk(drive.lock());
            stood = cmds.station_monitor[kTuningSt][0];
            return served->hooks.tuning.motions[kTuningSt].jog_dir == 0;
        }));
        ASSERT_TRUE(as_user::wait_until([&] { return Shown(p->stNowRev) == stood && p->bbPt2->isEnabled(); }));
        ASSERT_TRUE(as_user::click(p->bbPt2));
        pt2 = Shown(p->stRev2);
        ASSERT_TRUE(as_user::wait_until([&] { return p->bbPrStart->isEnabled() && p->edEstiSpd->isVisible(); }));
        ASSERT_TRUE(as_user::type_into(p->edEstiSpd, "300"));
        ASSERT_TRUE(as_user::click(p->bbDnPara));   // the estimation's speed to the drive
    }
    bool Drive_Runs()
    {
        std::lock_guard lk(drive.lock());
        return served->hooks.tuning.motions[kTuningSt].running;
    }
    std::optional<sim::Standalone_Serial> served;
};

} // namespace

// Several revolutions of the motor are several revolutions to the program: Start runs the
// motor between the points without the short stroke's warning.
TEST_F(AutoTuningOnThePersonsDrive, AMoveOfSeveralRevolutionsStartsTheRunWithoutTheShortStrokesWarning)
{
    Open_From_Tree([&](TGainAutoTuning_F& w) {
        int64_t pt1 = 0, pt2 = 0;
        ASSERT_NO_FATAL_FAILURE(Jog_A_Stroke(w, "300", 3 * 16777216LL, pt1, pt2));
        EXPECT_GE(std::abs(pt2 - pt1), 3 * 16777216LL) << "the stroke the panel shows";
        TGainControl_F* p = TGainControl_F::Of_Device(dev);
        const size_t shown = prompts.seen.size();
        ASSERT_TRUE(as_user::click(p->bbPrStart));   // no prompt is expected: any would fail here
        EXPECT_EQ(prompts.seen.size(), shown) << "a warning came: " << prompts.seen.back().text.toStdString();
        EXPECT_TRUE(as_user::wait_until([&] { return w.btnNext->isEnabled(); }));
        EXPECT_TRUE(Drive_Runs()) << "the drive does not run between the points";
        ASSERT_TRUE(as_user::click(p->bbPrStart));   // Stop Moving
        ASSERT_TRUE(as_user::wait_until([&] { return as_user::can_use(w.btnExit); }));
        as_user::click(w.btnExit);
    });
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_FALSE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GainAutoTuning));
}

// A move under one revolution still is: the warning names the drive's revolution of
// 16,777,216 PUU, and No leaves the motor standing.
TEST_F(AutoTuningOnThePersonsDrive, AMoveUnderOneRevolutionIsWarnedOfWithTheDrivesRevolution)
{
    Open_From_Tree([&](TGainAutoTuning_F& w) {
        int64_t pt1 = 0, pt2 = 0;
        // 2 rpm: a revolution takes half a minute, so the release comes well within it.
        ASSERT_NO_FATAL_FAILURE(Jog_A_Stroke(w, "2", 1, pt1, pt2));
        ASSERT_LT(std::abs(pt2 - pt1), 16777216LL) << "the stroke the panel shows";
        TGainControl_F* p = TGainControl_F::Of_Device(dev);
        prompts.expect_message(QMessageBox::No);
        ASSERT_TRUE(as_user::click(p->bbPrStart));
        ASSERT_FALSE(prompts.seen.empty());
        EXPECT_TRUE(prompts.seen.back().text.contains("The move is less than one revolution"))
            << prompts.seen.back().text.toStdString();
        EXPECT_TRUE(prompts.seen.back().text.contains(">16777216PUU")) << prompts.seen.back().text.toStdString();
        EXPECT_FALSE(prompts.seen.back().text.contains("Jog Speed is small")) << "the speed downloaded was 300 rpm";
        EXPECT_FALSE(Drive_Runs());
        ASSERT_TRUE(as_user::wait_until([&] { return as_user::can_use(w.btnExit); }));
        as_user::click(w.btnExit);
    });
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_FALSE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GainAutoTuning));
}
