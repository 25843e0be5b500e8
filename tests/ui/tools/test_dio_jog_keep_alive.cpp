// The digital I/O window's jog under the drive's communication time-out, as a person meets
// it on the simulated Vel: the device connected from its tree node's menu, its parameters
// read, the digital I/O window and the gain window opened from their tree nodes in either
// order, the jog button held. A window thread that hangs while the button is held stamps
// the keep-alive's heartbeat no more, and the drive stops the motor by its own time-out,
// the gain window's monitor open beside it. A press right after a release, while the
// release's pause of the keep-alive is still pending, keeps the drive fed. A link that goes
// silent while the button is held (the drive hears nothing, its clock runs on) ends in the
// drive's own time-out stop.
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "app/IniCfg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "device/TClearTimeoutThread.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/TParaM_Setting_F.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_DIO.h"
#include "tests/sim/Sim_Jog.h"
#include "tests/sim/Sim_Own_Clock.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Held_Sleep_Clock.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Test_Sync.h"
#include "tests/ui/Work_Area_Steps.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tools/TDIO_F.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

constexpr int kKeepAlivePort = 1087;
constexpr uint8_t kStation = 3;

class DioJogKeepAlive : public App_Fixture {
protected:
    DioJogKeepAlive() { keep_para_editor = true; }
    void Prepare_Files() override
    {
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "Data", prog / "Data",
                              std::filesystem::copy_options::recursive);
    }
    // The Vel drive with its parameter table; the jog's registers are recorded in front of
    // the drive's motion, which stops a jog that hears nothing for P3.004 seconds while
    // P3.003 is 1. A project device on it.
    void SetUp() override
    {
        App_Fixture::SetUp();
        jog.next = &tuning;
        tuning.motion = true;
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &jog, kKeepAlivePort));
        {
            std::lock_guard lk(drive.lock());
            sim::install_param_table(drive.model(), cmds, kStation, sim::profile_param_table(sim::Profile::Vel));
            drive.model().hook = &jog;
            sim::set_jog_registers(drive.model(), kStation, 0, {});
            sim::set_di_level_support(cmds, false);
        }
        // A returning user: the Parameter Editor's first activation shows no news window.
        IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
        Main_F->resize(1500, 950);
        Main_F->show();
        dev = ui_test::New_Vel_Device(kKeepAlivePort);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        // A held keep-alive thread is let go before its device joins it.
        held.release();
        if (dio) dio->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (currentProject) currentProject->ClearDevices();
        held_in_use.reset();
        own.reset();
        drive.stop();
        platform::unregister_port_path(kKeepAlivePort);
        App_Fixture::TearDown();
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    QString Root() const { return Tree()->topLevelItem(0)->text(0); }
    QString Pane() const { return Main_F->meErrMsg->toPlainText(); }
    void Connect() { ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev)); }
    // The Parameter Editor's node: the load question answered "reload", the whole read
    // waited for in its wait window (the gain window opens on the parameters read).
    void Read_Parameters()
    {
        prompts.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
            as_user::click(static_cast<TParaM_Setting_F&>(d).btnOk);
        });
        prompts.expect_dialog("MSG_F", [](QDialog& d) {
            EXPECT_TRUE(as_user::wait_until([&] { return !d.isVisible(); }, 120000));
        });
        Expect_Box(nullptr);   // "Read from Driver OK !"
        ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Parameter Editor"));
        ASSERT_TRUE(prompts.all_answered());
        ASSERT_NE(dev->Get_ParaM_MUnit(0), nullptr) << dev->Get_Last_Error();
    }
    // A box of the program: its main text kept, answered with its first button.
    void Expect_Box(QString* text)
    {
        prompts.expect_dialog("Dlg_Msg_Detail_F", [text](QDialog& d) {
            auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
            if (text) *text = m.stMsgMain->text();
            as_user::click(m.btnOK);
        });
    }
    // "Digital IO / Jog Control" from the tree, its notice that a lost link stops the motor
    // answered.
    void Open_Dio()
    {
        QString notice;
        Expect_Box(&notice);
        ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Digital IO / Jog Control"));
        ASSERT_TRUE(prompts.all_answered());
        EXPECT_TRUE(notice.contains("STOP automatically after one second")) << notice.toStdString();
        dio = TDIO_F::Of_Device(dev);
        ASSERT_FALSE(dio.isNull()) << Pane().toStdString();
        ASSERT_TRUE(as_user::wait_until([&] { return dio->isVisible(); }));
    }
    // "Adjust > Gain Tuning" from the tree; its monitor reads the drive from its own thread.
    void Open_Gain()
    {
        drive.clear_log();
        ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Adjust", "Gain Tuning"));
        gain = TGain_Mode_UI_F::Of_Device(dev);
        ASSERT_FALSE(gain.isNull()) << Pane().toStdString();
        ASSERT_TRUE(as_user::wait_until([&] { return gain->isVisible() && gain->TimerServoStatus->Enabled(); }));
        ASSERT_TRUE(as_user::wait_until([&] { return !drive.requests().empty(); }));
    }
    // The jog button held down, the drive jogging.
    void Hold_Jog()
    {
        ASSERT_TRUE(as_user::scroll_into_view(dio->bbJogP));
        ASSERT_TRUE(as_user::press(dio->bbJogP));
        ASSERT_TRUE(dio->Is_Jogging()) << Pane().toStdString();
        ASSERT_NE(Motion().jog_dir, 0) << "the drive does not jog while the button is held";
        {
            std::lock_guard lk(drive.lock());
            ASSERT_EQ(drive.model().param(kStation, 3, 3), 1) << "the drive's time-out stop is not armed";
            ASSERT_EQ(drive.model().param(kStation, 3, 4), 1);
        }
    }
    sim::Sim_Tuning::Motion Motion()
    {
        std::lock_guard lk(drive.lock());
        return tuning.motions[kStation];
    }
    // Whether the drive has stopped a jog by its communication time-out, by its own clock.
    bool Stopped_By_Time_Out()
    {
        std::lock_guard lk(drive.lock());
        tuning.watch_keepalive(drive.model(), kStation);
        return tuning.motions[kStation].keepalive_stops > 0;
    }
    TClearTimeoutThread& Keep_Alive() const { return *dev->Get_Clear_Timeout_Thread(); }

    testsupport::Scripted_Prompt prompts;
    testsupport::Held_Sleep_Clock held;
    std::optional<testsupport::Clock_Scope> held_in_use;   // from where the test installs it
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    sim::Sim_Jog jog;
    sim::Sim_Drive drive{sim::Mode::RTU, kStation};
    std::optional<sim::Own_Clock> own;   // the drive's clock, for a drive that hears nothing
    Device* dev = nullptr;
    QPointer<TDIO_F> dio;
    QPointer<TGain_Mode_UI_F> gain;
};

} // namespace

struct Opening_Order {
    const char* name;
    bool dio_first;
    friend void PrintTo(const Opening_Order& o, std::ostream* os) { *os << o.name; }
};

class DioJogBesideTheGainWindow : public DioJogKeepAlive, public ::testing::WithParamInterface<Opening_Order> {};

TEST_P(DioJogBesideTheGainWindow, AWindowThreadThatHangsDuringAJogEndsInTheDrivesTimeOutStop)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    if (GetParam().dio_first) {
        ASSERT_NO_FATAL_FAILURE(Open_Dio());
        ASSERT_NO_FATAL_FAILURE(Open_Gain());
        ASSERT_TRUE(ui_test::Choose_Window_Tab(dio));   // back to the jog
    } else {
        ASSERT_NO_FATAL_FAILURE(Open_Gain());
        ASSERT_NO_FATAL_FAILURE(Open_Dio());
    }
    ASSERT_TRUE(ui_test::In_Front(dio));
    ASSERT_NO_FATAL_FAILURE(Hold_Jog());
    EXPECT_TRUE(Keep_Alive().Uses_Heartbeat());

    // A handler of the window's thread hangs with the button held: no heartbeat, no timer
    // and no event of either window runs until the drive has stopped the motor by itself
    // (bounded, a safety net only).
    bool ran = false, stopped = false;
    QTimer::singleShot(0, dio, [&] {
        stopped = testsupport::eventually([&] { return Stopped_By_Time_Out(); });
        ran = true;
    });
    ASSERT_TRUE(as_user::wait_until([&] { return ran; }, 120000));
    EXPECT_TRUE(stopped) << "the drive was kept fed while the window's thread hung";
    const sim::Sim_Tuning::Motion m = Motion();
    EXPECT_EQ(m.jog_dir, 0);
    EXPECT_EQ(m.keepalive_stops, 1);
    ASSERT_TRUE(as_user::release(dio->bbJogP));
    EXPECT_FALSE(dio->Is_Jogging());
    EXPECT_EQ(Motion().jog_dir, 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, DioJogBesideTheGainWindow,
                         ::testing::Values(Opening_Order{"DioFirst", true}, Opening_Order{"GainFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The person lets go of the jog button and presses it again at once: the keep-alive thread
// is between two passes (held there), so the release's pause has not been taken when the
// press claims the keep-alive again. With the window's thread live the keep-alive reads on
// for twice the drive's time-out after the press, and the drive jogs on.
TEST_F(DioJogKeepAlive, APressRightAfterAReleaseWhosePauseIsPendingKeepsTheDriveFed)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open_Dio());
    held_in_use.emplace(held);
    ASSERT_NO_FATAL_FAILURE(Hold_Jog());
    TClearTimeoutThread& k = Keep_Alive();
    held.hold_next_sleep(k.native_tid());
    ASSERT_TRUE(held.wait_held()) << "the keep-alive does not run during the jog";
    ASSERT_TRUE(as_user::release(dio->bbJogP));
    ASSERT_FALSE(dio->Is_Jogging());
    ASSERT_EQ(k.Get_State(), 0) << "the release did not pause the keep-alive";
    ASSERT_FALSE(k.suspended());
    ASSERT_TRUE(as_user::press(dio->bbJogP));
    ASSERT_TRUE(dio->Is_Jogging()) << Pane().toStdString();
    const uint32_t pressed = platform::tick_count();
    held.release();

    const uint32_t span = 2 * tuning.keepalive_unit_ms;   // twice the time-out the jog armed (P3.004 = 1)
    EXPECT_TRUE(as_user::wait_until([&] { return int32_t(k.Get_Last_Ok_Tick() - pressed) > int32_t(span); }, 60000))
        << "the keep-alive stopped reading after the press";
    EXPECT_EQ(k.Get_State(), 1);
    EXPECT_TRUE(k.Uses_Heartbeat());
    const sim::Sim_Tuning::Motion m = Motion();
    EXPECT_EQ(m.keepalive_stops, 0) << "the drive stopped the held jog by its time-out";
    EXPECT_NE(m.jog_dir, 0);
    ASSERT_TRUE(as_user::release(dio->bbJogP));
    EXPECT_EQ(Motion().jog_dir, 0);
}

// While the button is held another thread holds the drive's link, as a read that waits out
// a silent drive's time-outs does: the jog's watch reads the alarm on a thread of its own,
// so the window's thread runs on, tick after tick, rather than wait for the link. Free
// again, the watch's read finds the drive's own time-out stop (it heard nothing meanwhile),
// and the window's corrective stop ends the jog mode on the drive and clears the alarm.
TEST_F(DioJogKeepAlive, TheJogsWatchWaitsForABusyLinkOffTheWindowsThread)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open_Dio());
    // The rows' refresh reads on the window's thread: stopped, as in the silent-link case.
    ASSERT_TRUE(as_user::scroll_into_view(dio->bbStart));
    ASSERT_TRUE(as_user::click(dio->bbStart));
    ASSERT_FALSE(dio->bMonitoring);
    ASSERT_NO_FATAL_FAILURE(Hold_Jog());

    std::mutex m;
    std::condition_variable cv;
    bool holding = false, let_go = false;
    std::atomic<bool> released{false};
    int ticks_while_held = 0;
    QObject::connect(dio->jogTimeoutTimer, &QTimer::timeout, dio, [&] {
        if (!released) ++ticks_while_held;
    });
    std::thread holder([&] {
        std::unique_lock link(dev->Get_Comm()->Link_Lock);
        std::unique_lock lk(m);
        holding = true;
        cv.notify_all();
        // Bounded, a safety net only: a window thread that waits for the link is let go.
        cv.wait_for(lk, std::chrono::seconds(30), [&] { return let_go; });
        released = true;
    });
    {
        std::unique_lock lk(m);
        cv.wait(lk, [&] { return holding; });
    }
    EXPECT_TRUE(as_user::wait_until([&] { return ticks_while_held >= 2; }, 20000))
        << "the window's thread waited for the link the watch reads on";
    {
        std::lock_guard lk(m);
        let_go = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_GE(ticks_while_held, 2);

    EXPECT_TRUE(as_user::wait_until(
        [&] {
            std::lock_guard lk(drive.lock());
            return drive.model().param(kStation, 3, 4) == 0 && drive.model().param(kStation, 0, 1) == 0;
        },
        30000))
        << "the corrective stop did not end the jog mode on the drive";
    EXPECT_EQ(Motion().keepalive_stops, 1);
    EXPECT_EQ(Motion().jog_dir, 0);
    ASSERT_TRUE(as_user::release(dio->bbJogP));
    EXPECT_FALSE(dio->Is_Jogging());
}

// The link goes silent while the person holds the jog button: the drive hears no request
// from then on, and its own clock stops the motor once its communication time-out (P3-04 =
// 1 s, written before the jog) has passed without one.
TEST_F(DioJogKeepAlive, AJogWhoseLinkGoesSilentEndsInTheDrivesTimeOutStop)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open_Dio());
    own.emplace(drive.lock(), drive.model(), tuning);
    own->start();
    // The rows' refresh stopped first: what reads the drive while the button is held is
    // the jog's keep-alive alone.
    ASSERT_TRUE(as_user::scroll_into_view(dio->bbStart));
    ASSERT_TRUE(as_user::click(dio->bbStart));
    ASSERT_FALSE(dio->bMonitoring);
    ASSERT_NO_FATAL_FAILURE(Hold_Jog());
    {
        std::lock_guard lk(drive.lock());
        drive.model().silent = true;
    }
    // Bounded by far more than the drive's one-second time-out (a safety net only): the
    // jog's watch reads off the window's thread, so a drive whose own clock does not stop
    // the motor fails the test within the bound.
    EXPECT_TRUE(as_user::wait_until([&] { return Motion().keepalive_stops > 0; }, 60000))
        << "the drive jogs on with its link silent";
    const sim::Sim_Tuning::Motion m = Motion();
    EXPECT_EQ(m.jog_dir, 0);
    EXPECT_EQ(m.keepalive_stops, 1);
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(drive.model().param(kStation, 0, 1), sim::Sim_Tuning::kKeepAliveAlarm);
        drive.model().silent = false;
    }
    ASSERT_TRUE(as_user::release(dio->bbJogP));
    EXPECT_FALSE(dio->Is_Jogging());
}
