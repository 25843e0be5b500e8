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
#include "platform/Error.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_DIO.h"
#include "tests/sim/Sim_Jog.h"
#include "tests/sim/Sim_Own_Clock.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Held_Sleep_Clock.h"
#include "tests/support/Reply_Wait_Floor.h"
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

constexpr int kKeepAlivePort = 1087;
constexpr uint8_t kStation = 3;

// A read of `words` registers from parameter group.index of axis 0.
bool Is_Read_Of(const sim::Logged_Request& r, int group, int index, int words)
{
    const auto& p = r.pdu;
    return r.function == 0x03 && p.size() >= 6 && (p[2] << 8 | p[3]) == group * 256 + 2 * index &&
           (p[4] << 8 | p[5]) == words;
}
// The refresh's read of the control words P4-06..P4-09, which no other reader makes.
bool Is_Control_Word_Read(const sim::Logged_Request& r) { return Is_Read_Of(r, 4, 6, 8); }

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
    // A parameter of the drive's station as the drive holds it now.
    int32_t Param(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(kStation, group, index);
    }
    // Whether the drive hears nothing from now on (its own clock runs on).
    void Set_Silent(bool silent)
    {
        std::lock_guard lk(drive.lock());
        drive.model().silent = silent;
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
// a silent drive's time-outs does: the jog's watch reads the alarm on a thread of its own
// (which holds the device's command lock while it waits for the link), and the rows'
// refresh, on as the window opens, ends each tick without reading, so the window's thread
// runs on, tick after tick, rather than wait for the link. Free again, the refresh reads the
// drive again, the watch's read finds the drive's own time-out stop (it heard nothing
// meanwhile), and the window's corrective stop ends the jog mode on the drive and clears
// the alarm.
TEST_F(DioJogKeepAlive, TheJogsWatchWaitsForABusyLinkOffTheWindowsThread)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open_Dio());
    ASSERT_TRUE(dio->bMonitoring) << "the rows' refresh is not on as the window opens";
    ASSERT_NO_FATAL_FAILURE(Hold_Jog());

    std::mutex m;
    std::condition_variable cv;
    bool holding = false, let_go = false;
    std::atomic<bool> released{false};
    int ticks_while_held = 0, refreshes_while_held = 0;
    QObject::connect(dio->jogTimeoutTimer, &QTimer::timeout, dio, [&] {
        if (!released) ++ticks_while_held;
    });
    QObject::connect(dio->tmr1, &Vcl_Timer::Timer, dio, [&] {
        if (!released) ++refreshes_while_held;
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
    EXPECT_TRUE(as_user::wait_until([&] { return ticks_while_held >= 2 && refreshes_while_held >= 2; }, 20000))
        << "the window's thread waited for the link the watch reads on";
    {
        std::lock_guard lk(m);
        let_go = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_GE(ticks_while_held, 2);
    EXPECT_GE(refreshes_while_held, 2);
    // A busy link is no failure: the monitoring goes on and reads the drive once it is free.
    drive.clear_log();
    EXPECT_TRUE(as_user::wait_until(
        [&] {
            const std::vector<sim::Logged_Request> log = drive.requests();
            return std::any_of(log.begin(), log.end(), [](const sim::Logged_Request& r) { return Is_Control_Word_Read(r); });
        },
        30000))
        << "the refresh did not read the drive again";
    EXPECT_TRUE(dio->bMonitoring);
    EXPECT_EQ(dio->bbStart->text().toStdString(), "Stop");
    EXPECT_FALSE(Pane().contains("Failed to read all DIO")) << Pane().toStdString();

    EXPECT_TRUE(as_user::wait_until([&] { return Param(3, 4) == 0 && Param(0, 1) == 0; }, 30000))
        << "the corrective stop did not end the jog mode on the drive";
    EXPECT_EQ(Motion().keepalive_stops, 1);
    EXPECT_EQ(Motion().jog_dir, 0);
    ASSERT_TRUE(as_user::release(dio->bbJogP));
    EXPECT_FALSE(dio->Is_Jogging());
}

// The person holds the jog button for seconds and watches the rows, on a drive whose every
// answer comes 8 ms late (a request and its reply at 38,400 baud take about that): the
// keep-alive reads back to back, a millisecond apart, and each refresh tick waits its turn
// on the link behind the keep-alive's read in progress, so the rows read the drive on at
// least 8 of every 10 ticks while the motor jogs (a tick that reads is one during which the
// drive took the rows' read of the control words). A tick that only takes a link nobody
// uses reads in the keep-alive's 1 ms pauses alone, and hardly ever.
TEST_F(DioJogKeepAlive, TheRowsReadOnWhileAJogIsHeldOnADriveAnsweringAtALinesPace)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open_Dio());
    ASSERT_TRUE(dio->bMonitoring) << "the rows' refresh is not on as the window opens";
    drive.inject({sim::Fault::Late_Answer, 1 << 30, 8});
    ASSERT_NO_FATAL_FAILURE(Hold_Jog());

    // Counted on the drive's thread as it takes each request.
    struct Counts {
        std::atomic<int> control_reads{0}, keep_alive_reads{0};
    };
    const auto counts = std::make_shared<Counts>();
    drive.set_on_taken([this, counts] {
        const std::optional<sim::Logged_Request> last = drive.last_request();
        if (!last) return;
        if (Is_Control_Word_Read(*last)) ++counts->control_reads;
        if (Is_Read_Of(*last, 0, 0, 1)) ++counts->keep_alive_reads;
    });
    // Runs after each tick (the window's own handler comes first).
    constexpr int kTicks = 24;
    int ticks = 0, reading = 0, reads_seen = counts->control_reads;
    const int keep_alive_before = counts->keep_alive_reads;
    const QMetaObject::Connection after_tick = QObject::connect(dio->tmr1, &Vcl_Timer::Timer, dio, [&] {
        if (ticks >= kTicks) return;
        ++ticks;
        const int now = counts->control_reads;
        if (now > reads_seen) ++reading;
        reads_seen = now;
    });
    const bool counted = as_user::wait_until([&] { return ticks >= kTicks; }, 60000);
    QObject::disconnect(after_tick);
    drive.set_on_taken(nullptr);
    ASSERT_TRUE(counted) << "the refresh stopped ticking: " << ticks << " ticks";
    std::cout << "[ figures  ] the rows read on " << reading << " of " << ticks << " refresh ticks, the keep-alive "
              << counts->keep_alive_reads - keep_alive_before << " times" << std::endl;
    EXPECT_GE(10 * reading, 8 * ticks) << "the rows read on " << reading << " of " << ticks << " ticks";
    EXPECT_GE(counts->keep_alive_reads - keep_alive_before, ticks) << "the keep-alive did not read back to back";
    EXPECT_TRUE(dio->bMonitoring);
    EXPECT_EQ(dio->bbStart->text().toStdString(), "Stop");
    EXPECT_FALSE(Pane().contains("Failed to read all DIO")) << Pane().toStdString();
    EXPECT_EQ(Motion().keepalive_stops, 0) << "the drive stopped the held jog by its time-out";
    EXPECT_NE(Motion().jog_dir, 0);

    drive.clear_faults();
    ASSERT_TRUE(as_user::release(dio->bbJogP));
    EXPECT_FALSE(dio->Is_Jogging());
    EXPECT_TRUE(as_user::wait_until([&] { return Param(3, 4) == 0 && Param(4, 5) == 0; }, 30000))
        << "the release's stop did not reach the drive";
    EXPECT_EQ(Motion().jog_dir, 0);
}

namespace {
// The texts' refresh fails this many more times (TDIO_F::Fresh_Caption_Fault).
int caption_faults_left = 0;
void Fail_Caption()
{
    if (caption_faults_left <= 0) return;
    --caption_faults_left;
    throw platform::app_error("the row texts could not be laid out");
}
} // namespace

// The refresh of the row texts fails inside a refresh tick (the first tick after Start
// re-reads the settings and refreshes the texts): its box comes once the tick's hold of the
// command lock and the link has ended, so while the person reads it another thread's
// request to the drive goes through, and the tick's reads of the control words are done.
// A box inside the hold kept every other thread's request waiting until it was closed.
TEST_F(DioJogKeepAlive, ATextsRefreshFailureShowsItsBoxOnceTheTicksHoldHasEnded)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open_Dio());
    ASSERT_TRUE(dio->bMonitoring);
    ASSERT_TRUE(as_user::scroll_into_view(dio->bbStart));
    ASSERT_TRUE(as_user::click(dio->bbStart));
    ASSERT_FALSE(dio->bMonitoring);

    struct Put_Back {
        ~Put_Back()
        {
            TDIO_F::Fresh_Caption_Fault = nullptr;
            caption_faults_left = 0;
        }
    } const put_back;
    caption_faults_left = 1;
    TDIO_F::Fresh_Caption_Fault = &Fail_Caption;
    drive.clear_log();

    QString text;
    bool other_read = false, control_words_read = false;
    std::thread other;
    std::atomic<bool> other_done{false};
    std::atomic<bool> other_ok{false};
    prompts.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        text = m.stMsgMain->text();
        const std::vector<sim::Logged_Request> log = drive.requests();
        control_words_read = std::any_of(log.begin(), log.end(), [](const auto& r) { return Is_Control_Word_Read(r); });
        // Another thread reads the drive while the box stands (bounded, a safety net only:
        // a read that waited for the box is let go by its closing).
        other = std::thread([&] {
            int32_t v = 0;
            other_ok = dev->CMD_read_para(0, 1, 1, v);
            other_done = true;
        });
        other_read = testsupport::eventually([&] { return other_done.load(); }, std::chrono::seconds(10));
        as_user::click(m.btnOK);
    });
    ASSERT_TRUE(as_user::click(dio->bbStart));
    EXPECT_TRUE(as_user::wait_until([&] { return prompts.all_answered(); }, 30000)) << "no box came";
    if (other.joinable()) other.join();
    EXPECT_EQ(text.toStdString(), "UI_Fresh_VCL_Caption() Failed!:\nthe row texts could not be laid out");
    EXPECT_TRUE(other_read) << "another thread's request waited while the box stood";
    EXPECT_TRUE(other_ok) << dev->Get_Last_Error();
    EXPECT_TRUE(control_words_read) << "the box came before the tick had read the control words";
    EXPECT_TRUE(Pane().contains("the row texts could not be laid out")) << Pane().toStdString();
    // The failed refresh of the texts stops nothing: the rows read on.
    EXPECT_TRUE(dio->bMonitoring);
    drive.clear_log();
    EXPECT_TRUE(as_user::wait_until(
        [&] {
            const std::vector<sim::Logged_Request> log = drive.requests();
            return std::any_of(log.begin(), log.end(), [](const auto& r) { return Is_Control_Word_Read(r); });
        },
        30000))
        << "the refresh did not read the drive again";
}

// The drive falls silent while the person holds the jog button, and the person lets go
// while a request to it waits out its tries. Whoever made that request, the release is
// handled within the tries of one refresh tick. While another thread's request holds the
// link (here the keep-alive's, which reads back to back), the refresh's ticks end without
// reading: the window's thread does not wait for it, the release comes in at once and the
// monitoring goes on. A tick that holds the link itself (it keeps it from its first read to
// its last) fails on its own tries, three requests at most, and stops the monitoring, as a
// failed refresh does; the release follows it, nobody else's request between. The drive
// answers again as the person lets go, so the release's stop reaches it.
TEST_F(DioJogKeepAlive, AReleaseOnASilentLinkWaitsAtMostForOneRefreshTicksTries)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open_Dio());
    ASSERT_TRUE(dio->bMonitoring) << "the rows' refresh is not on as the window opens";
    const int tries = dev->Get_Comm()->Get_Max_Retry();
    ASSERT_GE(tries, 1);
    const uint32_t answered_wait = platform::reply_wait_floor();
    const testsupport::Reply_Wait_Floor put_back(answered_wait);

    const struct Moment {
        const char* name;
        // The answered request after which the drive hears nothing.
        bool (*silence_after)(const sim::Logged_Request&);
        // The person lets go as the drive hears this many tries after it (0: at once).
        int let_go_at;
        bool refresh_meets_it;   // the tick that holds the link meets the silence
    } moments[] = {
        {"while the keep-alive reads", [](const sim::Logged_Request& r) { return Is_Read_Of(r, 0, 0, 1); }, tries,
         false},
        {"while a refresh tick reads", &Is_Control_Word_Read, 0, true},
    };
    for (const Moment& mo : moments) {
        SCOPED_TRACE(mo.name);
        ASSERT_TRUE(dio->bMonitoring);
        ASSERT_NO_FATAL_FAILURE(Hold_Jog());
        // Shared with the drive's thread, and with a release still queued should the case
        // end early.
        struct State {
            std::atomic<bool> armed{false}, silent{false}, posted{false};
            std::atomic<uint64_t> after{0};
            std::atomic<int> heard{0};
            std::vector<sim::Logged_Request> at_release;
            bool monitoring_at_release = true, released = false;
        };
        const auto st = std::make_shared<State>();
        // Armed as a tick ends: the silence begins between ticks, or inside the next one.
        const QMetaObject::Connection arm =
            QObject::connect(dio->tmr1, &Vcl_Timer::Timer, dio, [st] { st->armed = true; });
        QPointer<TDIO_F> window = dio;
        const auto let_go = [this, st, window, answered_wait] {
            if (!window) return;
            st->at_release = drive.requests();
            st->monitoring_at_release = window->bMonitoring;
            Set_Silent(false);
            platform::set_reply_wait_floor(answered_wait);
            st->released = as_user::release(window->bbJogP);
        };
        QObject* context = dio.data();
        drive.set_on_taken([this, st, mo, context, let_go] {
            const auto post = [&] {
                st->posted = true;
                QMetaObject::invokeMethod(context, let_go, Qt::QueuedConnection);
            };
            if (st->silent) {
                if (!st->posted && ++st->heard >= mo.let_go_at) post();
                return;
            }
            if (!st->armed) return;
            const std::optional<sim::Logged_Request> last = drive.last_request();
            if (!last || !mo.silence_after(*last)) return;
            st->after = last->seq;
            Set_Silent(true);
            // No answer can come late from here on: the links wait what they are set to.
            platform::set_reply_wait_floor(0);
            st->silent = true;
            if (mo.let_go_at == 0) post();
        });
        const bool released = as_user::wait_until([&] { return st->released; }, 60000);
        drive.set_on_taken(nullptr);
        QObject::disconnect(arm);
        ASSERT_TRUE(released) << "the drive never fell silent as the case needs";
        ASSERT_FALSE(dio->Is_Jogging());

        // What the drive heard, unanswered, from the silence to the release.
        std::vector<sim::Logged_Request> heard;
        for (const sim::Logged_Request& r : st->at_release)
            if (r.seq > st->after) heard.push_back(r);
        std::string heard_text;
        for (const sim::Logged_Request& r : heard)
            heard_text += " fc" + std::to_string(r.function) + "@" +
                          std::to_string(r.pdu.size() >= 4 ? (r.pdu[2] << 8 | r.pdu[3]) : -1);
        if (mo.refresh_meets_it) {
            // The tick's next read (P3-06) tried over and over, then at most the first try
            // of someone else's request, sent while the window got to the release.
            const auto own = std::find_if_not(heard.begin(), heard.end(),
                                              [](const sim::Logged_Request& r) { return Is_Read_Of(r, 3, 6, 2); });
            const int own_tries = int(own - heard.begin());
            EXPECT_GE(own_tries, 1) << "the tick did not read the silent drive:" << heard_text;
            // A tick meets a drive that falls silent in its course in three requests at most.
            EXPECT_LE(own_tries, 3 * tries) << "more than one tick's tries:" << heard_text;
            EXPECT_LE(heard.end() - own, 1) << "the window's thread waited behind another request:" << heard_text;
            EXPECT_FALSE(st->monitoring_at_release) << "the release came before the tick's failed read ended it";
            EXPECT_TRUE(Pane().contains("Failed to read all DIO control parameters")) << Pane().toStdString();
            EXPECT_EQ(dio->bbStart->text().toStdString(), "Start");
        } else {
            // The keep-alive's request and at most the first try of the next one: no refresh
            // tick waited for the link, and none read it.
            EXPECT_GE(int(heard.size()), mo.let_go_at) << heard_text;
            EXPECT_LE(int(heard.size()), mo.let_go_at + 1)
                << "the window's thread waited while the drive heard more:" << heard_text;
            EXPECT_TRUE(st->monitoring_at_release) << "a busy link stopped the monitoring";
            EXPECT_FALSE(Pane().contains("Failed to read all DIO")) << Pane().toStdString();
            EXPECT_EQ(dio->bbStart->text().toStdString(), "Stop");
        }
        EXPECT_TRUE(as_user::wait_until([&] { return Param(3, 4) == 0 && Param(4, 5) == 0; }, 30000))
            << "the release's stop did not reach the drive";
        EXPECT_EQ(Motion().jog_dir, 0);
    }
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
