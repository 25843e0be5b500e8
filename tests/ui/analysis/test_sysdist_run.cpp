// A system analysis run from the analysis window on an offscreen display against the
// simulated Vel drive sweeping its two-mass plant over the streaming serial link: the Run
// button, the step dialog as the user answers it, the sweep's notices up to the result on
// the chart, the refusals before the dialog, and the way out through the step dialog that
// gives the drive back.
#include "analysis/FindGainAndPhsMargin.h"
#include "analysis/TSysDistDlg_F.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "app/IniCfg.h"
#include "device/Qt_Form_Registry.h"
#include "tests/analysis/sysdist_stream_rig.h"
#include "tests/sim/Sim_Alarm.h"
#include "tests/sim/Sim_Hook_Pass.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/English_Texts.h"
#include "tests/ui/Plant_Margins.h"
#include "tests/ui/Program_Host.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/When_Shown.h"
#include "tests/ui/support/As_User.h"
#include "main/Built_In_Forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <atomic>
#include <cmath>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_sysdist_run {

namespace {

// The window registry with the gain tuning's control panel held open on demand, as the
// gain tuning window reports it while its panel is active.
class Gain_Panel_Registry : public Qt_Form_Registry {
public:
    using Qt_Form_Registry::Qt_Form_Registry;
    bool Is_Open(Device_Form_Kind kind) const override
    {
        return (kind == Device_Form_Kind::GainControl && gain_panel_active) || Qt_Form_Registry::Is_Open(kind);
    }
    bool Request(Device_Form_Kind kind, Form_Request request) override
    {
        if (kind == Device_Form_Kind::GainControl && request == Form_Request::Gain_Panel_Active && gain_panel_active)
            return true;
        return Qt_Form_Registry::Request(kind, request);
    }
    bool gain_panel_active = false;
};

// The temporary folders come first: the rig's device logs as it is made; the settings
// tables the test loads go, and the ones before come back, after the rig is gone.
class SysDistWindowRun : protected ui_test::Temp_Program_Folders,
                         protected testsupport::Ini_Tables_Scope,
                         public analysis_test::SysDistRun {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SysDistRun::SetUp());
        // The shipped language files: the windows show what the English program shows.
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "Language", prog / "Language",
                              std::filesystem::copy_options::recursive);
        IniCfg::Create_Locks();
        ASSERT_TRUE(IniCfg::Init_INI_File());
        Register_Built_In_Forms();
        registry = std::make_unique<Gain_Panel_Registry>(dev);
        dev.Set_Form_Registry(registry.get());
        ASSERT_NO_FATAL_FAILURE(program.Start(prog.path()));
        // The model's switches give the device the "Adjust" folder with its "System
        // Analysis" node; the window opens as a person opens it, by its node in the
        // project tree, and the main window shows it in its work area and activates it.
        dev.SW_TUNE_MAIN_NODE = true;
        dev.SW_SYSDIST_NODE = true;
        program.Add(dev);
        ASSERT_TRUE(program.Click_Node({"Adjust", "System Analysis"}));
        w = TSysDist_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (ui.messages.empty() ? "" : ui.messages.back());
        w->Worker->nQueue_Samples = analysis_test::kQueue;
        dlg = TSysDistDlg_F::Of_Device(&dev, false);
        ASSERT_NE(dlg, nullptr);
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.Stop();
        dev.Set_Form_Registry(nullptr);
        registry.reset();
        SysDistRun::TearDown();
        IniCfg::Free_INI_File();
    }
    // Answers the step dialog once it shows: `act` runs on it inside its modal loop.
    void when_dialog_shows(std::function<void(TSysDistDlg_F&)> act)
    {
        answer.when_shown(dlg, [this, act] {
            act(*dlg);
        });
    }
    bool said(const std::string& text) const
    {
        for (const auto& m : ui.messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    int32_t p247() { return param_of(2, 47); }
    // Runs a sweep as the user does: Run, tick the warning, Yes, then wait for the end.
    void run_sweep()
    {
        when_dialog_shows([](TSysDistDlg_F& d) {
            ASSERT_TRUE(ui_test::click_in_view(d.cbxAlreadyReadl));
            ASSERT_TRUE(ui_test::click_in_view(d.bbStep1_Yes));
        });
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    }

    testsupport::Recording_Ui ui;
    std::unique_ptr<Gain_Panel_Registry> registry;
    ui_test::Program_Host program;
    QPointer<TSysDist_F> w;
    TSysDistDlg_F* dlg = nullptr;
    ui_test::Dialog_Answer answer;
};

// Counts the times a widget is shown.
class Show_Count : public QObject {
public:
    explicit Show_Count(QWidget* w) : w_(w) { w_->installEventFilter(this); }
    ~Show_Count() override { w_->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == w_ && e->type() == QEvent::Show) ++shown;
        return false;
    }

private:
    QWidget* w_;
};

// The sweep from Run to its result; the no-data notice never shows while the drive streams.
TEST_F(SysDistWindowRun, SweepFromRunToResultThroughTheConfirmedWarningAndGivesTheDriveBack)
{
    const Show_Count no_data(dlg->stNoData);
    struct Seen {
        bool warning_page = false, yes_before_tick = true, yes_after_tick = false, yes_after_untick = true, tabs = true;
        ::testing::AssertionResult english = ::testing::AssertionFailure();
        int32_t p247_in_mode = -1;
    } seen;
    when_dialog_shows([&](TSysDistDlg_F& d) {
        seen.warning_page = d.pcAllStep->currentWidget() == d.tsServoOn;
        seen.english = ui_test::Shows_Only_English(&d);
        seen.tabs = d.findChildren<QTabBar*>().size() > 0;
        seen.p247_in_mode = p247();
        seen.yes_before_tick = d.bbStep1_Yes->isEnabled();
        ASSERT_TRUE(ui_test::click_in_view(d.cbxAlreadyReadl));
        seen.yes_after_tick = d.bbStep1_Yes->isEnabled();
        ASSERT_TRUE(ui_test::click_in_view(d.cbxAlreadyReadl));
        seen.yes_after_untick = d.bbStep1_Yes->isEnabled();
        ASSERT_TRUE(ui_test::click_in_view(d.cbxAlreadyReadl));
        ASSERT_TRUE(ui_test::click_in_view(d.bbStep1_Yes));
    });
    w->bbRun->click();   // returns once the step dialog has closed

    EXPECT_TRUE(seen.warning_page);
    EXPECT_TRUE(seen.english);
    EXPECT_FALSE(seen.tabs);
    EXPECT_FALSE(seen.yes_before_tick);
    EXPECT_TRUE(seen.yes_after_tick);
    EXPECT_FALSE(seen.yes_after_untick);
    EXPECT_NE(seen.p247_in_mode, 0x0013);   // the analysis mode had changed the drive

    ASSERT_TRUE(said("System analysis finished!")) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_EQ(no_data.shown, 0) << "the dialog said that no data arrives while the drive streamed";
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(dlg->bIdle);
    EXPECT_TRUE(dlg->bRunOK);
    BODE_DS& a = *w->Worker->Get_Bode_A();
    EXPECT_TRUE(a.bReady);
    // The round ends on channel 0's count; the notices' counts may trail it by a packet.
    EXPECT_GT(a.nNowTotData, 0);
    EXPECT_EQ(dlg->ProgressBar1->maximum(), a.nCatchPoints);
    EXPECT_EQ(dlg->ProgressBar1->value(), std::min(a.nNowTotData, a.nCatchPoints));
    EXPECT_EQ(p247(), 0x0013);   // recovered on the dialog's close

    // Type 1: the chart shows line A's margins, which are the plant's as scipy finds them
    // over the swept band: a phase margin where the magnitude falls through 0 dB, and no
    // gain margin (the plant's phase never falls through -180 degrees).
    ASSERT_EQ(a.nBodeType, 1);
    const ui_test::Plant_Margins want = ui_test::scipy_plant_margins(a.nHzS, a.nHzE, a.nSampleFrq);
    ASSERT_TRUE(want.ok) << want.out;
    ASSERT_NE(want.pm, 5555) << want.out;
    auto* chart = w->SysDist_Chart_F1;
    ASSERT_NO_FATAL_FAILURE(ui_test::expect_margins_shown(*chart, true, want, double(a.nSampleFrq) / a.nSize));
    // Closing the idle dialog's window sends the drive nothing more.
    drive.clear_log();
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(drive.requests().empty());
}

TEST_F(SysDistWindowRun, CancelOnTheWarningPageRecoversTheDriveOnceAndClearsTheRunFlag)
{
    int32_t in_mode = -1;
    when_dialog_shows([&](TSysDistDlg_F& d) {
        in_mode = p247();
        ASSERT_TRUE(ui_test::click_in_view(d.bbStep1_Cancel));
    });
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    EXPECT_NE(in_mode, 0x0013);
    EXPECT_FALSE(dlg->bRunOK);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(p247(), 0x0013);
    EXPECT_FALSE(said("System analysis finished!"));
    // A second close of the idle dialog recovers nothing.
    drive.clear_log();
    dlg->reject();
    EXPECT_TRUE(drive.requests().empty());
}

TEST_F(SysDistWindowRun, HangUpMidSweepCancelsAndNothingMoreReachesTheDrive)
{
    bool cancel_page = false;
    when_dialog_shows([&](TSysDistDlg_F& d) {
        ASSERT_TRUE(ui_test::click_in_view(d.cbxAlreadyReadl));
        ASSERT_TRUE(ui_test::click_in_view(d.bbStep1_Yes));
        // The main window posts the off-line notice and closes the link right away.
        QTimer::singleShot(0, w, [&] {
            w->Notify_Offline();
            dev.Set_Link_Receiver(platform::NO_TARGET, 0);
            dev.FreeComm();
            QTimer::singleShot(0, &d, [&] {
                QApplication::processEvents();
                cancel_page = d.pcAllStep->currentWidget() == d.pcActionCancelInfo;
                drive.clear_log();
                d.close();
            });
        });
    });
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    EXPECT_TRUE(said("Communication abnormal!\nThe communication is disconnected!\nReboot Servo again!"));
    EXPECT_TRUE(cancel_page);
    EXPECT_EQ(w->Worker->nScanStep, 41);
    EXPECT_TRUE(drive.requests().empty());
    EXPECT_FALSE(said("System analysis finished!"));
}

// A sweep whose data never comes, or stops coming mid-sweep: the progress page says that no
// data arrives and offers the emergency stop; until the user presses it the run sends
// nothing more (no time-out of its own), and the stop then ends the sweep on the drive.
TEST_F(SysDistWindowRun, SweepWithoutDataSaysSoAndOffersTheEmergencyStopWithoutSendingAnything)
{
    struct Case {
        const char* name;
        int64_t packets;   // of the stream before it falls silent
    };
    for (const Case& c : {Case{"a link that serves no stream", 0}, Case{"a stream that stops mid-sweep", 60}}) {
        SCOPED_TRACE(c.name);
        auto passed = std::make_shared<std::atomic<int64_t>>(0);
        scope->stop();
        scope->gate = [this, passed, limit = c.packets] {
            if (!sweep.armed() || *passed >= limit) return false;
            ++*passed;
            return true;
        };
        scope->start();
        struct Seen {
            bool notice = false, stop_offered = false, quiet = false;
            int bar = -1, bar_max = -1;
            std::vector<std::tuple<int, int, int32_t>> stop_writes;
        } seen;
        when_dialog_shows([&](TSysDistDlg_F& d) {
            ASSERT_TRUE(as_user::tick(d.cbxAlreadyReadl));
            ASSERT_TRUE(as_user::click(d.bbStep1_Yes));
            drive.clear_log();
            // Mid-sweep: the notice that counts is the one after the stream's last packet.
            seen.notice = as_user::wait_until([&] {
                return *passed >= c.packets && d.ProgressBar1->value() >= (c.packets ? 1 : 0) &&
                       bool(as_user::sees(&d, "No data arrives from the drive!"));
            });
            seen.bar = d.ProgressBar1->value();
            seen.bar_max = d.ProgressBar1->maximum();
            seen.quiet = analysis_test::para_writes(drive).empty();
            seen.stop_offered = bool(as_user::can_use(d.bbStep3_Stop));
            ASSERT_TRUE(as_user::click(d.bbStep3_Stop));
            seen.stop_writes = analysis_test::para_writes(drive);
            ASSERT_TRUE(as_user::click(d.bbStep5_Cancel));
        });
        ASSERT_TRUE(as_user::click(w->bbRun));
        EXPECT_TRUE(seen.notice);
        EXPECT_TRUE(seen.stop_offered);
        EXPECT_TRUE(seen.quiet) << "the notice sent something to the drive";
        if (c.packets == 0) {
            EXPECT_EQ(seen.bar, 0);
        }
        else EXPECT_GT(seen.bar, 0);
        EXPECT_LT(seen.bar, seen.bar_max);
        // The emergency stop ended the sweep (P2-30 took -7).
        const auto has = [&](int g, int n, int32_t v) {
            return std::find(seen.stop_writes.begin(), seen.stop_writes.end(), std::make_tuple(g, n, v)) !=
                   seen.stop_writes.end();
        };
        EXPECT_TRUE(has(2, 30, -7));
        EXPECT_EQ(sweep.phase(), sim::Sim_SysDist::Phase::Idle);
        EXPECT_FALSE(dlg->bRunOK);
        EXPECT_FALSE(said("System analysis finished!"));
        EXPECT_EQ(p247(), 0x0013);   // given back on the close
    }
}

// Refusals before the step dialog: the box says why, the dialog never shows.
TEST_F(SysDistWindowRun, RefusalsBeforeTheDialogAreShownAndTheDialogNeverOpens)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* text;
    };
    const Case cases[] = {
        {"servo-on refused",
         [this] {
             sim::Fault_Spec f;
             f.kind = sim::Fault::Refuse_Write;
             f.group = 2;
             f.index = 30;
             drive.inject(f);
         },
         "Unable to set Servo ON! :"},
        // The drive refuses it too while it holds an alarm; the words are the device's.
        {"drive in alarm",
         [this] {
             std::lock_guard lk(drive.lock());
             sim::hold_alarm(drive.model(), 1, 0x0D);
         },
         "Unable to set Servo ON! :Error! CMD_write_para():AX(0)Para(2, 30)"},
        {"attribute not a number", [this] { ASSERT_TRUE(ui_test::type_in_view(w->edRatedCurrent, "x")); },
         "Check attribute inputs error!"},
        {"gain panel open", [this] { registry->gain_panel_active = true; },
         "The Control Panel in Auto Gain Tuning is OPEN! Please close it first!"},
        {"scope running", [this] { dev.Get_Comm()->Set_Scope_Run(1); }, "Scope is Running!"},
        // Last: the link stays closed for the rest of the test.
        {"off-line",
         [this] {
             dev.Set_Link_Receiver(platform::NO_TARGET, 0);
             dev.FreeComm();
         },
         "It's Off-Line now! Please Set it On-Line!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        drive.clear_log();
        c.arrange();
        bool shown = false;
        when_dialog_shows([&](TSysDistDlg_F& d) {
            shown = true;
            d.reject();
        });
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        EXPECT_FALSE(shown);
        EXPECT_TRUE(said(c.text)) << (ui.messages.empty() ? "" : ui.messages.back());
        // The refusals before the set-up ask the drive nothing.
        if (!dev.Get_Comm() || dev.Get_Comm()->Is_Scope_Run() || registry->gain_panel_active) {
            EXPECT_TRUE(drive.requests().empty());
        }
        if (dev.Get_Comm()) dev.Get_Comm()->Set_Scope_Run(0);
        drive.clear_faults();
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_param(1, 0, 1, 0);
        }
        registry->gain_panel_active = false;
        ASSERT_TRUE(ui_test::type_in_view(w->edRatedCurrent, "50"));
    }
}

// A round that needs more samples than the capture's queues hold never completes (the
// ring keeps only its capacity, and the step dialog would wait for ever): such a run is
// refused before the dialog, with what the round needs and what the queues hold, and
// nothing is written to the drive. The queues are the ones the set-up made, so the
// refusal follows their size; a round that just fits still reaches the dialog.
TEST_F(SysDistWindowRun, RunWithARoundLargerThanTheCaptureIsRefusedBeforeAnythingIsWritten)
{
    const int64_t skip = w->Worker->SpecSysDist.nLowFreqSkip;
    ASSERT_GT(skip, 0);
    const int spec = dev.Spec_Tune.nSysDist_Spec_ID;
    ASSERT_TRUE(spec == 300 || spec == 301) << spec;   // round 2 of the automatic range: 32768 points
    struct Case {
        const char* name;
        bool low_freq;
        int32_t points;   // of the manual range; 0 for the automatic range
        int32_t queue;    // samples per channel queue the set-up makes
        int64_t need;     // what the refusal names; 0 where the run fits
    };
    const Case cases[] = {
        {"low-frequency round 2 takes twice the points", true, 32768, 60000, 2 * 32768 + skip},
        {"low-frequency round 2 one sample too many", true, 16384, int32_t(2 * 16384 + skip - 1), 2 * 16384 + skip},
        {"low-frequency round 2 just fits", true, 16384, int32_t(2 * 16384 + skip), 0},
        {"automatic low-frequency range", true, 0, 60000, 2 * 32768 + skip},
        {"plain round", false, 65536, 60000, 65536},
        {"plain round just fits", false, 32768, 32768, 0},
    };
    // The manual range lies on a debug-view page: Ctrl+D shows it.
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        w->Worker->nQueue_Samples = c.queue;
        ASSERT_TRUE(ui_test::tick_in_view(w->cbEnableLowFreq, c.low_freq));
        ASSERT_TRUE(ui_test::tick_in_view(w->ckbMannual, c.points > 0));
        if (c.points > 0) w->edHzInc->setText(QString::number(c.points));   // always greyed: the power's count
        drive.clear_log();
        bool shown = false;
        when_dialog_shows([&](TSysDistDlg_F& d) {
            shown = true;
            ASSERT_TRUE(ui_test::click_in_view(d.bbStep1_Cancel));
        });
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        const bool refused = c.need > 0;
        EXPECT_EQ(shown, !refused);
        EXPECT_EQ(said("Check Hz range error!"), refused);
        if (!refused) continue;
        EXPECT_TRUE(said("The sweep needs " + std::to_string(c.need) + " samples per channel, the capture holds " +
                         std::to_string(c.queue) + "!"))
            << (ui.messages.empty() ? "" : ui.messages.back());
        // The set-up before the refusal only read: its monitor reads select their items
        // through P0-45, and nothing else was written (no servo-on, no analysis mode).
        for (const auto& [g, i, v] : analysis_test::para_writes(drive))
            EXPECT_TRUE(g == 0 && i == 45) << g << "-" << i << "=" << v;
        EXPECT_EQ(p247(), 0x0013);   // never in the analysis mode
        EXPECT_TRUE(dlg->bIdle);
    }
}

// Refuses every read of one register with an exception answer and hands every other
// request on to the drive's own functions.
struct Refuse_Read_Hook : sim::Model_Hook {
    sim::Model_Hook* next = nullptr;
    int reg = -1;
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        if (q.size() >= 6 && q[1] == 0x03) {
            const int start = (q[2] << 8) | q[3], n = (q[4] << 8) | q[5];
            if (start <= reg && reg < start + n) {
                a = sim::Drive_Model::exception_for(q[0], q[1], 2);
                return true;
            }
        }
        sim::pass_on(next, m, q, a);
        return true;
    }
};

// A drive that trips as its servo comes on: once, the write of 1 to P2.030 taken, the alarm
// `code` is held (and the servo off again, as a drive in alarm keeps it).
struct Trip_On_Servo_On_Hook : sim::Model_Hook {
    sim::Model_Hook* next = nullptr;
    int reg = -1;   // P2.030's first register
    int32_t code = 0;
    bool armed = false;
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        sim::pass_on(next, m, q, a);
        if (armed && q.size() >= 11 && q[1] == 0x10 && ((q[2] << 8) | q[3]) == reg && a.size() >= 2 && a[1] == 0x10 &&
            q[7] == 0 && q[8] == 1 && q[9] == 0 && q[10] == 0) {
            sim::hold_alarm(m, q[0], code);
            armed = false;
        }
        return true;
    }
};

// Refusals inside the step dialog: the dialog says why (its error page or a box), no sweep
// starts unless the user stopped it himself, and the close gives the drive back.
TEST_F(SysDistWindowRun, RefusalsInsideTheDialogAreShownAndTheCloseGivesTheDriveBack)
{
    Refuse_Read_Hook refuse_p046;
    refuse_p046.reg = dev.Get_Para_Addr(0, 0, 46).reg;
    Trip_On_Servo_On_Hook trip;
    trip.reg = dev.Get_Para_Addr(0, 2, 30).reg;
    trip.code = 0x0D;
    const auto set_alarm = [this](int32_t code) {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 0, 1, code);
    };
    struct Case {
        const char* name;
        std::function<void()> before_run;       // before Run
        std::function<void(TSysDistDlg_F&)> in_dialog;   // on the warning page
        QWidget* TSysDistDlg_F::*page;          // the page the dialog ends on
        const char* text;                       // on the page or in a box
        bool sweep_started;
    };
    const auto tick_yes = [](TSysDistDlg_F& d) {
        ASSERT_TRUE(ui_test::click_in_view(d.cbxAlreadyReadl));
        ASSERT_TRUE(ui_test::click_in_view(d.bbStep1_Yes));
    };
    const Case cases[] = {
        // A drive in alarm refuses the Run's servo-on before the dialog; one that trips as
        // its servo comes on meets the dialog in alarm.
        {"alarm",
         [&] {
             std::lock_guard lk(drive.lock());
             trip.next = drive.model().hook;
             trip.armed = true;
             drive.model().hook = &trip;
         },
         nullptr, &TSysDistDlg_F::tsErr, "There is Alarm occurred! Please clear alarm and then execute this function!",
         false},
        {"servo-on refused",
         nullptr,
         [&](TSysDistDlg_F& d) {
             sim::Fault_Spec f;
             f.kind = sim::Fault::Refuse_Write;
             f.group = 2;
             f.index = 30;
             drive.inject(f);
             tick_yes(d);
         },
         &TSysDistDlg_F::tsServoOn, "Set Servo-On failed!", false},
        {"P0-46 read refused",
         nullptr,
         [&](TSysDistDlg_F& d) {
             {
                 std::lock_guard lk(drive.lock());
                 refuse_p046.next = drive.model().hook;
                 drive.model().hook = &refuse_p046;
             }
             tick_yes(d);
         },
         &TSysDistDlg_F::tsServoOn, "Read P0-46 of Servo On failed!", false},
        {"emergency stop",
         nullptr,
         [&](TSysDistDlg_F& d) {
             tick_yes(d);
             ASSERT_TRUE(ui_test::click_in_view(d.bbStep3_Stop));
         },
         &TSysDistDlg_F::tsEmergent, "Emergent Stop !!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        if (c.before_run) c.before_run();
        drive.clear_log();
        struct Seen {
            bool shown = false;
            QWidget* page = nullptr;
            QString page_text;   // the labels of the page the dialog ends on
            std::vector<std::tuple<int, int, int32_t>> writes;   // while the dialog showed
            bool run_ok = true;
        } seen;
        when_dialog_shows([&](TSysDistDlg_F& d) {
            seen.shown = true;
            if (c.in_dialog) c.in_dialog(d);
            // Undo the drive's fault before the close recovers it.
            {
                std::lock_guard lk(drive.lock());
                if (drive.model().hook == &refuse_p046) drive.model().hook = refuse_p046.next;
                if (drive.model().hook == &trip) drive.model().hook = trip.next;
            }
            drive.clear_faults();
            seen.page = d.pcAllStep->currentWidget();
            for (QLabel* l : seen.page->findChildren<QLabel*>()) seen.page_text += l->text() + "\n";
            seen.writes = analysis_test::para_writes(drive);
            seen.run_ok = d.bRunOK;
            d.reject();
        });
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        set_alarm(0);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.page, dlg->*c.page);
        EXPECT_TRUE(said(c.text) || seen.page_text.contains(c.text))
            << seen.page_text.toStdString() << (ui.messages.empty() ? "" : "\n" + ui.messages.back());
        // A sweep is started and stopped through H2-28; the emergency stop writes 8, then 0
        // (the analysis off), and P2-30 = -7 at its end.
        const auto wrote = [&](int g, int i, int32_t v) {
            return std::find(seen.writes.begin(), seen.writes.end(), std::make_tuple(g, i, v)) != seen.writes.end();
        };
        const bool h228 = std::any_of(seen.writes.begin(), seen.writes.end(),
                                      [](const auto& t) { return std::get<0>(t) == -2 && std::get<1>(t) == 28; });
        EXPECT_EQ(h228, c.sweep_started);
        if (c.sweep_started) {
            EXPECT_TRUE(wrote(-2, 28, 8));
            EXPECT_TRUE(wrote(-2, 28, 0));
            EXPECT_TRUE(wrote(2, 30, -7));
        }
        EXPECT_FALSE(seen.run_ok && c.sweep_started);
        EXPECT_FALSE(said("System analysis finished!"));
        EXPECT_EQ(p247(), 0x0013);   // given back on the close
        EXPECT_TRUE(dlg->bIdle);
    }
}

TEST_F(SysDistWindowRun, SpeedCloseLoopRunShowsTheFittedModelOfEachResonance)
{
    ASSERT_TRUE(ui_test::choose_entry(w->cbAnaType, 1));
    ASSERT_NO_FATAL_FAILURE(run_sweep());
    ASSERT_TRUE(said("System analysis finished!")) << (ui.messages.empty() ? "" : ui.messages.back());
    const BODE_DS& a = *w->Worker->Get_Bode_A();
    ASSERT_EQ(a.nBodeType, 2);
    const int n = a.vibPoints.nCount;
    ASSERT_GE(n, 1) << "the two-mass plant has a resonance";
    EXPECT_EQ(w->lbResonance_number->text(), QString("Resonance number=%1").arg(n));
    QTableWidget& t = *w->strdFitRlt;
    ASSERT_EQ(t.rowCount(), n + 4);
    auto cell = [&](int r, int c) { return t.item(r, c) ? t.item(r, c)->text() : QString(); };
    EXPECT_EQ(cell(1, 0), "Motor JL");
    EXPECT_EQ(cell(2, 0), "Set1");
    EXPECT_EQ(cell(n + 2, 0), "Sum of JL");
    EXPECT_EQ(cell(n + 3, 0), "JL ratio");
    // The inertias in millionths with the unit; the ratio to three decimals, by hand.
    const double* r = w->Worker->CurveFitting.dParams.get();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(cell(1, 1).endsWith("*10^-6")) << cell(1, 1).toStdString();
    // The shown model is the fixture's two masses: motor and load inertia in the ratio 2,
    // the anti-resonance sqrt(K / JL) at 250 Hz and the resonance sqrt(K (JM + JL) / (JM JL))
    // at 433 Hz, each within 5 % (the fit works on the measured, smoothed curve).
    const auto scaled = [](QLabel* l) {
        QString t = l->text();
        EXPECT_TRUE(t.endsWith("*10^-6")) << t.toStdString();
        t.chop(6);
        bool ok = false;
        const double v = t.toDouble(&ok) * 1e-6;
        EXPECT_TRUE(ok) << l->text().toStdString();
        return v;
    };
    const double jm = scaled(w->stJL[0]), jl = scaled(w->stJL[1]);
    bool k_ok = false;
    const double kf = w->stKf[0]->text().toDouble(&k_ok);
    ASSERT_TRUE(k_ok && jm > 0 && jl > 0 && kf > 0) << w->stKf[0]->text().toStdString();
    const double two_pi = 2 * std::acos(-1.0);
    EXPECT_NEAR(jl / jm, 2.0, 0.1) << jm << " " << jl;
    EXPECT_NEAR(std::sqrt(kf / jl) / two_pi, 250.0, 12.5) << kf << " " << jl;
    EXPECT_NEAR(std::sqrt(kf * (jm + jl) / (jm * jl)) / two_pi, 433.0, 21.7) << kf << " " << jm << " " << jl;
    double sum = 0;
    for (int k = 1; k <= n; ++k) sum += r[k];
    const double ratio = std::trunc(1000 * (sum / (r[0] == 0 ? 1 : r[0])) + 0.5) / 1000;
    EXPECT_NEAR(cell(n + 3, 1).toDouble(), ratio, 1e-9) << cell(n + 3, 1).toStdString();
    // The first group's edits show the first resonance and are enabled.
    EXPECT_TRUE(w->cbFirstGroup->isChecked());
    EXPECT_TRUE(w->edHzHighA->isEnabled());
    EXPECT_NEAR(w->edHzHighA->text().toDouble(), a.vibPoints.dPeakFrq[0], 1e-3);
    // The physical parameters are whole numbers of at least 1, or dashes.
    for (QLabel* l : w->stP18x) {
        bool ok = false;
        const long long v = l->text().toLongLong(&ok);
        EXPECT_TRUE((ok && v >= 1) || l->text() == "---") << l->text().toStdString();
    }
    EXPECT_TRUE(dlg->bIdle);
}

// Refuses a write of one value (its low word) to one register with an exception answer and
// hands every other request on to the drive's own functions.
struct Refuse_Value_Hook : sim::Model_Hook {
    sim::Model_Hook* next = nullptr;
    int reg = -1;
    int32_t value = 0;
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        const bool single = q.size() >= 6 && q[1] == 0x06, block = q.size() >= 9 && q[1] == 0x10;
        if (single || block) {
            const int start = (q[2] << 8) | q[3];
            const uint16_t low = single ? uint16_t(q[4] << 8 | q[5]) : uint16_t(q[7] << 8 | q[8]);
            if (start == reg && low == uint16_t(value)) {
                a = sim::Drive_Model::exception_for(q[0], q[1], 3);
                return true;
            }
        }
        sim::pass_on(next, m, q, a);
        return true;
    }
};

// A low-frequency round whose loads drop leading samples is complete only once channel 0
// holds those too. The drive's stream halts with channel 0 a few samples past round 1's
// catch points, fewer than the drop, until the window has taken the notice of that count:
// the round must go on (a stop there left its completion short of samples, and the step
// dialog then waited for a round 2 that never came), and both rounds end in the result.
TEST_F(SysDistWindowRun, LowFrequencyRoundEndsOnlyOnceItHoldsTheSamplesItsLoadsDrop)
{
    w->Worker->nQueue_Samples = 70000;   // round 2 takes twice the range's points
    ASSERT_TRUE(ui_test::tick_in_view(w->cbEnableLowFreq, true));
    struct Hold {
        std::atomic<int64_t> passed{0};
        std::atomic<int64_t> limit{INT64_MAX};   // packets of the run before the halt
        std::atomic<bool> released{false};
    };
    auto hold = std::make_shared<Hold>();
    scope->stop();
    scope->gate = [this, hold] {
        if (!sweep.armed()) return false;
        if (hold->released) return true;
        if (hold->passed >= hold->limit) return false;
        ++hold->passed;
        return true;
    };
    scope->start();
    constexpr int64_t kPacket = 20;   // samples of one packet of the 20 kHz stream
    struct Seen {
        int64_t points = 0, skip = 0, halt = 0;   // round 1's catch points, the drop, the halt
        int64_t handled_at_halt = -1;            // channel 0 when the window took the halt's notice
        QWidget* page_on_failure = nullptr;
    } seen;
    QPointer<QTimer> watch;
    when_dialog_shows([&](TSysDistDlg_F& d) {
        const CSysDist_Worker& k = *w->Worker;
        seen.points = k.BodeA.nCatchPoints;
        seen.skip = k.SpecSysDist.nLowFreqSkip;
        const int64_t packets = (seen.points + kPacket - 1) / kPacket;   // the first at or past the points
        seen.halt = packets * kPacket;
        hold->limit = packets;   // the round keeps every packet from the first on
        ASSERT_TRUE(ui_test::click_in_view(d.cbxAlreadyReadl));
        ASSERT_TRUE(ui_test::click_in_view(d.bbStep1_Yes));
        // A notice for every packet from now on, so one comes after the halt's last packet.
        dev.Get_Comm()->nNotifyCnt = 1;
        watch = new QTimer(&d);
        watch->setInterval(2);
        auto tries = std::make_shared<int>(30000);   // a safety net, never a measure
        const CQueue_Short* ch0 = k.ScpWorker_SysDist.Get_CH(0)->DataQue.get();
        QObject::connect(watch, &QTimer::timeout, &d, [this, &seen, &watch, hold, tries, ch0, dd = &d] {
            if (dd->pcAllStep->currentWidget() == dd->tsErr || said("Process for 2nd Round failed!")) {
                seen.page_on_failure = dd->pcAllStep->currentWidget();
                watch->stop();
                dd->reject();
                return;
            }
            if (hold->released) return;
            const int64_t held = ch0->nCount.load();
            const bool taken = held == seen.halt && w->Label1->text().endsWith("/" + QString::number(held));
            if (taken) seen.handled_at_halt = held;
            if (taken || --*tries <= 0) hold->released = true;
        });
        watch->start();
    });
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    delete watch.data();

    EXPECT_FALSE(said("Process for 2nd Round failed!")) << (ui.messages.empty() ? "" : ui.messages.front());
    EXPECT_EQ(seen.page_on_failure, nullptr);
    // The case: the window took a notice with the catch points reached, but fewer samples
    // than the loads read.
    ASSERT_EQ(seen.handled_at_halt, seen.halt) << "the stream never halted where the case needs it";
    ASSERT_GT(seen.skip, 0);
    EXPECT_GE(seen.halt, seen.points);
    EXPECT_LT(seen.halt, seen.points + seen.skip);
    ASSERT_TRUE(said("System analysis finished!")) << (ui.messages.empty() ? "" : ui.messages.back());
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(sweep.sweeps, 2);   // round 2 ran on the drive
    }
    EXPECT_TRUE(dlg->bRunOK);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(w->Worker->Get_Bode_A()->bReady);
    EXPECT_EQ(p247(), 0x0013);
}

// A round 1 whose completion cannot start round 2 (the drive refuses its first command):
// the box and the dialog's error page say why, so the dialog shows no bar that nothing
// moves any more; the run counts as failed and the page's Close button gives the drive back.
TEST_F(SysDistWindowRun, RefusedSecondRoundShowsTheFailureOnTheDialogAndTheCloseGivesTheDriveBack)
{
    w->Worker->nQueue_Samples = 70000;
    ASSERT_TRUE(ui_test::tick_in_view(w->cbEnableLowFreq, true));
    Refuse_Value_Hook refuse;
    refuse.reg = dev.Get_Para_Addr(0, -2, 28).reg;
    struct Seen {
        QWidget* page = nullptr;
        QString text;
        bool run_ok = true;
        bool closed = false;
    } seen;
    QPointer<QTimer> watch;
    when_dialog_shows([&](TSysDistDlg_F& d) {
        {
            std::lock_guard lk(drive.lock());
            refuse.value = w->Worker->SpecSysDist.nRound2_H228;
            refuse.next = drive.model().hook;
            drive.model().hook = &refuse;
        }
        ASSERT_TRUE(ui_test::click_in_view(d.cbxAlreadyReadl));
        ASSERT_TRUE(ui_test::click_in_view(d.bbStep1_Yes));
        watch = new QTimer(&d);
        watch->setInterval(2);
        QObject::connect(watch, &QTimer::timeout, &d, [this, &seen, &watch, dd = &d] {
            if (!said("Process for 2nd Round failed!")) return;
            watch->stop();
            seen.page = dd->pcAllStep->currentWidget();
            seen.text = dd->stErr->text();
            seen.run_ok = dd->bRunOK;
            // The failure's page is ended with its own button, as a person ends it.
            seen.closed = as_user::click(dd->bbErr_Close) && as_user::wait_until([dd] { return !dd->isVisible(); });
            if (!seen.closed) dd->close();
        });
        watch->start();
    });
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    delete watch.data();
    {
        std::lock_guard lk(drive.lock());
        drive.model().hook = refuse.next;
        EXPECT_EQ(sweep.sweeps, 1);
    }
    ASSERT_TRUE(said("Process for 2nd Round failed!Axis[0]:")) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_EQ(seen.page, dlg->tsErr);
    EXPECT_TRUE(seen.text.startsWith("Process for 2nd Round failed!Axis[0]:")) << seen.text.toStdString();
    EXPECT_FALSE(seen.run_ok);
    EXPECT_TRUE(seen.closed);
    EXPECT_FALSE(said("System analysis finished!"));
    EXPECT_TRUE(dlg->bIdle);
    EXPECT_EQ(p247(), 0x0013);   // given back on the close
}

} // namespace

// The page that says a lost link cancelled the run has a button of its own that ends the
// dialog, as a person ends it.
TEST_F(SysDistWindowRun, TheCancelledRunsPageIsClosedWithItsButton)
{
    bool cancel_page = false, closed = false;
    when_dialog_shows([&](TSysDistDlg_F& d) {
        ASSERT_TRUE(as_user::tick(d.cbxAlreadyReadl));
        ASSERT_TRUE(as_user::click(d.bbStep1_Yes));
        // The main window posts the off-line notice and closes the link right away.
        QTimer::singleShot(0, w, [&] {
            w->Notify_Offline();
            dev.Set_Link_Receiver(platform::NO_TARGET, 0);
            dev.FreeComm();
            QTimer::singleShot(0, &d, [&] {
                cancel_page = as_user::wait_until([&] { return bool(as_user::sees(&d, "Action canceled!")); });
                closed = as_user::click(d.bbActionCancel_Close) && as_user::wait_until([&] { return !d.isVisible(); });
                if (!closed) d.close();
            });
        });
    });
    EXPECT_TRUE(as_user::click(w->bbRun));
    EXPECT_TRUE(cancel_page);
    EXPECT_TRUE(closed);
}

} // namespace test_sysdist_run
