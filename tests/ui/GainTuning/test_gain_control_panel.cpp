// The inertia evaluation panel on an offscreen display against the simulated drive's
// two-point motion on a pseudo-terminal, the test's clock installed: opened in the main
// window from its project tree node, enabled from the introduction page, jogged with the mouse (also
// released outside and hidden mid-jog), points, speed download with its range texts, the
// run with the range warning, the estimate, the J/L download, an alarm mid-run, a failed
// entry that must put the drive back, and the close with its notices.
#include "Activity_Pictures.h"
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/Adjust_Node_Steps.h"
#include "tests/ui/Gain_Test_Data.h"
#include "Communication/BASE_COMM.h"
#include "GainTuning/CGAIN_JOG_2_POINT_BASE.h"
#include "GainTuning/GainPanelNotify.h"
#include "GainTuning/GainTuning_Messages.h"
#include "GainTuning/TGainAutoTuning_F.h"
#include "GainTuning/TGainControl_F.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/Built_In_Forms.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "Grid_Kip_Fixture.h"
#include "Ui_Waits.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_gain_control_panel {

using testsupport::Scripted_Prompt;

namespace {

constexpr int kGainPanelPort = 973;


// A gain window stand-in: the message target the panel's close sends to.
struct Fake_Gain_Window : QWidget {
    platform::QueueTarget target;
};

class GainControlPanel : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        Main_F->show();
        clock_in_use.emplace(clock);
        {
            std::lock_guard lk(drive.lock());
            tuning.next = &cmds;
            tuning.motion = true;
            tuning.estimate_x10 = 123;
            drive.model().hook = &tuning;
            auto& m = drive.model();
            m.set_param(1, 1, 1, 0x0102);
            m.set_param(1, 0, 46, 2);   // servo on
            m.set_param(1, 0, 18, 7);
            m.set_param(1, 6, 0, 55);
            m.set_param(1, 1, 37, 40);
            tuning.motions[1].mode = 0x0102;
            cmds.stations[1].monitor_sel = 0;
        }
        ui_test::Add_Private_Param_Unit(ds);
        dev.Set_ParaM_Worker(&ds);
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kGainPanelPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kGainPanelPort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kGainPanelPort, 5, 6));
        fixture_params = snapshot();
        // The device in the project, its tree showing the adjust folder with the panel's
        // and the wizard's nodes.
        dev.SW_TUNE_MAIN_NODE = true;
        dev.SW_GAIN_INERTIA_NODE = true;
        dev.SW_GAIN_AUTO_NODE = true;
        currentProject->DevVector.push_back(&dev);
        ProjectTree_F->ReconstructTreeView();
    }
    void TearDown() override
    {
        if (w) {
            w->bSkipNextClose = false;
            w->pPanelNotify = nullptr;
            w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Qt_Form_Registry::Unregister(Device_Form_Kind::Gain_Mode_UI);
        // The fixture owns the device, and the next test must not find it selected.
        ui_test::Leave_Project(&dev);
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        drive.stop();
        platform::unregister_port_path(kGainPanelPort);
        clock_in_use.reset();
        delete Dlg_Msg_Detail_F;   // the shared window is made on first use: the next test's is new
        App_Fixture::TearDown();
    }
    // Opened as a person opens it, by the device's "Inertia Evaluation" node in the project
    // tree: the main window shows it in its work area.
    void open()
    {
        ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Inertia Evaluation"));
        w = TGainControl_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
        ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    }
    void enable()
    {
        open();
        as_user::click(w->btnOK);
        ASSERT_TRUE(w->Is_Panel_Active()) << w->sLastErr;
    }
    sim::Sim_Tuning::Motion motion()
    {
        std::lock_guard lk(drive.lock());
        return tuning.motions[1];
    }
    int32_t get(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, group, index);
    }
    void set(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, group, index, v);
    }
    void set_pos(int64_t pos)
    {
        std::lock_guard lk(drive.lock());
        tuning.motions[1].pos = pos;
    }
    // The parameters the entry changes and the leave must put back.
    std::vector<int32_t> snapshot()
    {
        std::vector<int32_t> v;
        for (auto [g, i] : {std::pair{1, 1}, {0, 18}, {0, 19}, {0, 20}, {6, 0}, {1, 37}, {3, 3}, {3, 4}})
            v.push_back(get(g, i));
        return v;
    }
    size_t writes_seen()
    {
        size_t n = 0;
        for (const auto& r : drive.requests())
            if (r.function == 0x06 || r.function == 0x10) ++n;
        return n;
    }
    std::string text(QLabel* l) { return l->text().toStdString(); }
    // Where a label's drawn text lies (its dark pixels), in its jog group's coordinates;
    // from its left, the columns [from, from + width) only (width 0: all).
    static QRect ink_of(QLabel* l, int from = 0, int width = 0)
    {
        const QImage drawn = l->grab().toImage();
        QRect ink;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = from; x < drawn.width() && (width == 0 || x < from + width); ++x)
                if (qGray(drawn.pixel(x, y)) < 100) ink |= QRect(x, y, 1, 1);
        return ink.isEmpty() ? ink : ink.translated(l->mapTo(l->parentWidget(), QPoint(0, 0)));
    }

    // The program's messages, in place of the program's own service.
    testsupport::Recording_Ui rec;
    platform::ManualClock clock{10000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    CParaM_Worker ds;
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TGainControl_F> w;
    std::vector<int32_t> fixture_params;
};

} // namespace

TEST_F(GainControlPanel, ASingleAxisDriveEntersJogsMeasuresDownloadsAndIsPutBackOnClose)
{
    open();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tabMemo);
    EXPECT_TRUE(w->palAxisUnit->isHidden());
    EXPECT_EQ(w->nAxis, -1);
    EXPECT_FALSE(registry.Gain_Control_Panel_Active());
    as_user::click(w->btnOK);
    ASSERT_TRUE(w->Is_Panel_Active()) << w->sLastErr;
    EXPECT_TRUE(registry.Gain_Control_Panel_Active());
    EXPECT_EQ(w->nAxis, 0);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tabControl);
    EXPECT_EQ(motion().mode, 0x0101) << "the drive runs PR control";
    EXPECT_TRUE(w->tmrMonitor->Enabled());

    w->tmrMonitorTimer();
    EXPECT_EQ(text(w->stServoON), "Servo ON");
    EXPECT_EQ(text(w->stAlarm), "No Alarm");
    ASSERT_TRUE(w->bbJogPositve->isEnabled());

    // Any mouse button holds a jog; a release outside the button still stops it. The
    // button marked positive sends the CW run's 4999, which the drive runs in its negative
    // sense, and the one marked negative the CCW run's 4998, the drive's positive sense.
    ASSERT_TRUE(as_user::press(w->bbJogPositve, Qt::RightButton));
    EXPECT_EQ(motion().jog_dir, -1);
    ASSERT_TRUE(as_user::release(w->bbJogPositve, Qt::RightButton, QPoint(-50, -50)));
    EXPECT_EQ(motion().jog_dir, 0);
    ASSERT_TRUE(as_user::press(w->bbJogNegetive));
    EXPECT_EQ(motion().jog_dir, 1);
    w->hide();   // the panel goes away under a held button
    EXPECT_EQ(motion().jog_dir, 0);
    w->show();
    QApplication::processEvents();

    // The points, taken from the last tick's position.
    set_pos(5000);
    w->tmrMonitorTimer();
    as_user::click(w->bbPt1);
    set_pos(2000);
    w->tmrMonitorTimer();
    as_user::click(w->bbPt2);
    EXPECT_EQ(text(w->stRev1), "5000");
    EXPECT_EQ(text(w->lbDiff), "} -3000");
    EXPECT_TRUE(w->grpStep3->isVisibleTo(w));
    {
        // The distance stands right after both positions, its brace drawn over both rows.
        const QRect brace = ink_of(w->lbDiff, 0, w->lbDiff->fontMetrics().horizontalAdvance("}"));
        for (QLabel* position : {w->stRev1, w->stRev2}) {
            SCOPED_TRACE(position->objectName().toStdString());
            const QRect shown = ink_of(position);
            ASSERT_FALSE(shown.isEmpty());
            ASSERT_FALSE(brace.isEmpty());
            EXPECT_LE(brace.top(), shown.center().y());
            EXPECT_GE(brace.bottom(), shown.center().y());
            EXPECT_GT(brace.left(), shown.right());
            EXPECT_LT(brace.left() - shown.right(), 2 * w->lbDiff->fontMetrics().averageCharWidth());
        }
    }

    // The speed settings: out-of-range values write nothing.
    struct Case {
        const char* speed;
        const char* acc;
        const char* shown;
        bool typed;   // false: leaving the field puts the time back in range before any download
    };
    const Case cases[] = {
        {"0", "200", "Estimation speed is out of range ! : (1~5000) \n\nThe value did not download!", true},
        {"300", "6000", "ACC/DEC range : ", false},
    };
    for (const Case& c : cases) {
        drive.clear_log();
        rec.messages.clear();
        ASSERT_TRUE(as_user::type_into(w->edEstiSpd, c.speed));
        if (c.typed) {
            ASSERT_TRUE(as_user::type_into(w->edAccDec, c.acc));
            ASSERT_TRUE(as_user::click(w->bbDnPara));
        } else {
            w->edAccDec->setText(c.acc);   // no person gets an out-of-range time to the download
            w->bbDnParaClick();            // so it is set and pressed from code
        }
        ASSERT_EQ(rec.messages.size(), 1u) << c.speed;
        EXPECT_EQ(rec.messages[0].rfind(c.shown, 0), 0u) << rec.messages[0];
        EXPECT_EQ(writes_seen(), 0u) << c.speed;
        EXPECT_TRUE(w->imgDnOk->isHidden());
    }
    // Typed and left, such a time is put back to 1100.
    ASSERT_TRUE(as_user::type_into(w->edAccDec, "6000"));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_Tab));
    EXPECT_EQ(w->edAccDec->text(), "1100");
    EXPECT_EQ(writes_seen(), 0u);
    ASSERT_TRUE(as_user::type_into(w->edEstiSpd, "300"));
    ASSERT_TRUE(as_user::type_into(w->edAccDec, "100"));
    as_user::click(w->bbDnPara);
    EXPECT_FALSE(w->imgDnOk->isHidden()) << w->sLastErr;

    // A 3000 PUU stroke is short: the range warning comes; No starts nothing, Yes runs.
    platform::QueueTarget host;
    w->hNotifyWnd = host.handle();
    w->nNotifyMsg = 0x81AA;
    {
        Scripted_Prompt script;
        script.expect_message(QMessageBox::No);
        as_user::click(w->bbPrStart);
    }
    EXPECT_FALSE(motion().running);
    EXPECT_EQ(w->bbPrStart->text(), "Start Moving");
    EXPECT_FALSE(w->btnWriteJL->isEnabled());
    {
        Scripted_Prompt script;
        script.expect_message(QMessageBox::Yes);
        as_user::click(w->bbPrStart);
    }
    EXPECT_TRUE(motion().running);
    EXPECT_EQ(w->bbPrStart->text(), "Stop Moving");
    platform::Message m;
    ASSERT_TRUE(host.take(m));
    EXPECT_EQ(m.msg, 0x81AAu);
    EXPECT_EQ(m.wparam, gaintuning::kJogStarted);
    for (int i = 0; i < 12 && !w->Is_Estimate_Complete(); ++i) {
        clock.advance(1200);
        w->tmrMonitorTimer();
    }
    ASSERT_TRUE(w->Is_Estimate_Complete());
    // The tick's reads run beside the window: its figures show once the tick has ended.
    EXPECT_TRUE(as_user::wait_until([&] { return text(w->stJL) == "12.3"; })) << text(w->stJL);
    EXPECT_FALSE(w->imgInertiaOK->isHidden());
    as_user::click(w->bbPrStart);
    EXPECT_FALSE(motion().running);
    ASSERT_TRUE(host.take(m));
    EXPECT_EQ(m.wparam, gaintuning::kJogStopped);
    EXPECT_TRUE(w->btnWriteJL->isEnabled());

    // The J/L download: 12.3 becomes 123 after the resonance question.
    {
        Scripted_Prompt script;
        QString main, detail;
        script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "YES"));
        as_user::click(w->btnWriteJL);
        EXPECT_TRUE(main.contains("Continue to download to P1.037?"));
    }
    EXPECT_EQ(get(1, 37), 123);
    EXPECT_FALSE(w->imgDownloadJLOK->isHidden());

    // The close: 101 with the estimate to the gain window, the leave, 203 to the host.
    Form_Registration gain;
    gain.create = [](DEVICE_APP&, QWidget*) -> QWidget* { return new Fake_Gain_Window; };
    gain.message_target = [](QWidget* g) { return static_cast<Fake_Gain_Window*>(g)->target.handle(); };
    Qt_Form_Registry::Register(Device_Form_Kind::Gain_Mode_UI, gain);
    ASSERT_TRUE(registry.Open(Device_Form_Kind::Gain_Mode_UI));
    auto* gw = static_cast<Fake_Gain_Window*>(registry.Window(Device_Form_Kind::Gain_Mode_UI));
    // The stand-in came to the front of the work area: the person brings the panel back by
    // its tree node.
    ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Inertia Evaluation"));
    ASSERT_EQ(TGainControl_F::Of_Device(&dev), w.data());
    // The fixture's P1.037 is what the leave restores only if the entry kept it; the
    // download stays (it is the user's).
    as_user::click(w->btnExit);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainControl));
    ASSERT_TRUE(gw->target.take(m));
    EXPECT_EQ(m.msg, gaintuning::WM_GAIN_JOG);
    EXPECT_EQ(m.wparam, gaintuning::kPanelJLText);
    EXPECT_EQ(m.lparam, 123);
    ASSERT_TRUE(host.take(m));
    EXPECT_EQ(m.wparam, gaintuning::kPanelClosed);
    EXPECT_EQ(motion().mode, 0x0102) << "the drive runs its own control mode again";
    EXPECT_EQ(get(1, 1), 0x0102);
    EXPECT_EQ(get(0, 18), 7);
    EXPECT_EQ(get(6, 0), 55);
    delete gw;
}

// The jog group shows the motor it jogs and its step's number, the run group the numbers
// of its two steps: the form's pictures beside the program, here each of a colour of its own.
class GainControlPictures : public GainControlPanel {
protected:
    struct Picture {
        const char* control;
        QColor colour;
    };
    static constexpr Picture kPictures[] = {{"imgRotateMotor", QColor(200, 0, 0)},
                                            {"imgLinearMotor", QColor(0, 200, 0)},
                                            {"imgStep2", QColor(0, 0, 200)},
                                            {"imgStep3", QColor(200, 200, 0)},
                                            {"imgStep4", QColor(0, 200, 200)}};
    void Prepare_Files() override
    {
        std::filesystem::create_directories(prog / "icons/GainControl_F");
        for (const Picture& p : kPictures) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(p.colour);
            const auto file = prog / "icons/GainControl_F" / (std::string(p.control) + ".png");
            ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
        }
        ASSERT_TRUE(activity_pictures::Lay(prog.path()));
        // The jog buttons' glyphs as the program ships them.
        for (const char* glyph : {"rotateNegetive.bmp", "rotatePositive.bmp", "moveNegetive.bmp", "movePositive.bmp"})
            std::filesystem::copy_file(std::filesystem::path(VADOZ_SOURCE_DIR) / "data/icons" / glyph, prog / "icons" / glyph);
    }
    // Whether a person sees a widget and a colour in it.
    static bool Shows_Colour(QWidget* wid, const QColor& colour)
    {
        if (!wid || !wid->isVisible()) return false;
        const QImage drawn = wid->grab().toImage();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixelColor(x, y) == colour) return true;
        return false;
    }
    // Whether a person sees the control and the picture's colour in it.
    bool Shows(const char* control, const QColor& colour)
    {
        auto* l = w->findChild<QLabel*>(control);
        if (!l || !l->isVisible()) return false;
        const QImage drawn = l->grab().toImage();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixelColor(x, y) == colour) return true;
        return false;
    }
};

TEST_F(GainControlPictures, TheJogAndRunGroupsShowTheRotaryMotorAndTheirStepNumbers)
{
    enable();
    ASSERT_TRUE(w->grpStep2->isVisible()) << "the drive's servo is on";
    ASSERT_EQ(w->pJog->nMotorType, 0) << "the drive turns a rotary motor";
    ASSERT_TRUE(as_user::wait_until([&] { return w->bbPt1->isEnabled() && w->bbPt2->isEnabled(); }));
    as_user::click(w->bbPt1);
    as_user::click(w->bbPt2);
    ASSERT_TRUE(w->grpStep3->isVisible());
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.control);
        EXPECT_EQ(Shows(p.control, p.colour), std::string(p.control) != "imgLinearMotor");
    }
    // The jog buttons carry the shipped glyphs of a rotary motor's turn: their blue arrows.
    const QColor glyph_blue(40, 110, 220);
    EXPECT_TRUE(Shows_Colour(w->bbJogNegetive, glyph_blue));
    EXPECT_TRUE(Shows_Colour(w->bbJogPositve, glyph_blue));
}

// The exit row's activity indicator shows one of eight pictures and steps to the next with
// each tick of the panel's monitor, after the eighth back to the first; no number is drawn
// beside it.
TEST_F(GainControlPictures, TheActivityPictureStepsOnePictureATickAndShowsNoNumber)
{
    enable();
    ASSERT_TRUE(as_user::sees_whole(w->btnExit));
    ASSERT_TRUE(w->btnStatusBar->isVisible());
    const int first = activity_pictures::Shown(w->btnStatusBar);
    ASSERT_GE(first, 0);
    ASSERT_LE(first, 7);
    for (int tick = 1; tick <= 9; ++tick) {
        SCOPED_TRACE(tick);
        w->tmrMonitorTimer();
        EXPECT_EQ(activity_pictures::Shown(w->btnStatusBar), (first + tick) % 8);
        EXPECT_EQ(activity_pictures::Texts(w->btnStatusBar), "");
    }
}

TEST_F(GainControlPanel, AnAlarmStopsTheRunInTheFirstTickAndZeroesTheJogSpeedEveryTick)
{
    enable();
    w->tmrMonitorTimer();
    set_pos(0);
    w->tmrMonitorTimer();
    as_user::click(w->bbPt1);
    set_pos(16777216);
    w->tmrMonitorTimer();
    as_user::click(w->bbPt2);
    ASSERT_TRUE(as_user::type_into(w->edEstiSpd, "300"));
    ASSERT_TRUE(as_user::type_into(w->edAccDec, "100"));
    as_user::click(w->bbDnPara);
    {
        Scripted_Prompt script;   // the drive holds no stroke limit: the warning comes
        script.expect_message(QMessageBox::Yes);
        as_user::click(w->bbPrStart);
    }
    ASSERT_TRUE(motion().running);
    set(0, 1, 0x2A);
    w->tmrMonitorTimer();
    EXPECT_FALSE(motion().running) << "stopped in the first tick";
    EXPECT_EQ(text(w->stAlarm), "AL02A");
    EXPECT_EQ(w->bbPrStart->text(), "Start Moving");
    EXPECT_TRUE(w->bbAlmRst->isEnabled());
    EXPECT_FALSE(w->bbServoON->isEnabled());
    for (int i = 0; i < 2; ++i) {
        set(4, 5, 77);
        w->tmrMonitorTimer();
        EXPECT_EQ(get(4, 5), 0) << "tick " << i;
    }
}

TEST_F(GainControlPanel, AnEntryRefusedHalfWayPutsTheDriveBackAndANotSwitchedOneWritesNothing)
{
    // Refused at P1.001, the control-mode write after the backup and the first changes.
    open();
    drive.inject({sim::Fault::Refuse_Write, 1, 0, 4, 1, 1});
    {
        Scripted_Prompt script;
        QString main, detail;
        script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        as_user::click(w->btnOK);
        EXPECT_EQ(main, "Device abnormal!");
        EXPECT_TRUE(detail.startsWith("(GCERR#00022)Unable to enter Gain/Jog Mode! :")) << detail.toStdString();
        EXPECT_TRUE(detail.contains("restored")) << detail.toStdString();
    }
    drive.clear_faults();
    EXPECT_FALSE(w->Is_Panel_Active());
    EXPECT_FALSE(w->cbxEnabelPanel->isChecked());
    EXPECT_EQ(snapshot(), fixture_params) << "the drive holds the fixture's values again";
    EXPECT_EQ(motion().mode, 0x0102);
    as_user::click(w->btnExit);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());

    // A full-closed-loop drive: the entry refuses before its first write.
    set(1, 74, 1);
    open();
    drive.clear_log();
    {
        Scripted_Prompt script;
        QString main, detail;
        script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        as_user::click(w->btnOK);
    }
    EXPECT_EQ(writes_seen(), 0u);
    EXPECT_EQ(snapshot(), fixture_params);
}

TEST_F(GainControlPanel, AWizardHostedPanelWhoseLeaveFailsRefusesTheFirstClose)
{
    enable();
    GainPanelNotify notify;
    w->pPanelNotify = &notify;
    dev.bGainTuning_COM_SP = true;   // the leave's failure is only traced
    drive.inject({sim::Fault::Refuse_Write, 1000, 0, 4, 1, 1});
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull()) << "the first close is refused";
    EXPECT_EQ(w->nDisablePanelResult, 0);
    EXPECT_EQ(notify.Wait_Event(), GainPanelNotify::PANEL_FORM_CLOSE_FAIL);
    drive.clear_faults();
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(notify.Wait_Event(), GainPanelNotify::PANEL_FORM_CLOSE_SUCCESS);
    dev.bGainTuning_COM_SP = false;
}

TEST_F(GainControlPanel, TheTuningLevelAndJLDownloadsRefuseValuesNoParameterHolds)
{
    enable();
    struct Case {
        const char* jl;
        const char* detail;   // how the detail text begins
    };
    const Case cases[] = {
        {"1e12", "Value out of range: "},
        {"-1e12", "Value out of range: "},
        {"abc", "Input error!"},   // the conversion's own text
    };
    for (const Case& c : cases) {
        drive.clear_log();
        w->stJL->setText(c.jl);   // the figure is a run's result: no person brings a bad one
        Scripted_Prompt script;
        QString main, detail;
        script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        w->btnWriteJLClick();   // the download is greyed until a run ends, so pressed from code
        EXPECT_EQ(main, "Device abnormal!") << c.jl;
        EXPECT_TRUE(detail.startsWith(c.detail)) << c.jl << ": " << detail.toStdString();
        EXPECT_EQ(writes_seen(), 0u) << c.jl;
    }
    EXPECT_EQ(get(1, 37), 40);
    w->Set_Panel_Mode(1);
    ASSERT_TRUE(as_user::type_into(w->edP2_105, "15"));
    ASSERT_TRUE(as_user::type_into(w->edP2_106, "77"));
    as_user::click(w->btnWriteLevel);
    EXPECT_EQ(get(2, 105), 15);
    EXPECT_EQ(get(2, 106), 77);
    EXPECT_FALSE(w->imgOnTuneLevel->isHidden());
}

// The wheel turned over the Acc/Dec time's spin box while the person scrolls the work area
// scrolls the area and leaves the time as it was; once the person has clicked into the box,
// the wheel steps the time.
TEST_F(GainControlPanel, TheWheelOverTheAccDecSpinBoxScrollsTheWorkAreaUnlessTheBoxHasTheFocus)
{
    enable();
    ASSERT_TRUE(as_user::click(w->bbPt1));
    ASSERT_TRUE(as_user::click(w->bbPt2));
    QSpinBox* box = w->UpDownAccDec;
    ASSERT_TRUE(as_user::wait_until([&] { return box->isVisible(); }));
    // The person drags the panel down by its title, partly below the work area, which
    // then scrolls.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QPoint title(sub->width() / 2, 10);
    ASSERT_TRUE(as_user::drag(sub, title, title + QPoint(0, sub->height() - 40)));
    QScrollBar* bar = Main_F->MdiArea->verticalScrollBar();
    ASSERT_TRUE(as_user::wait_until([&] { return bar->maximum() > 0; })) << "the work area scrolls";
    ASSERT_TRUE(as_user::scroll_into_view(box));
    const int value = box->value();
    const int before = bar->value(), notches = before > 0 ? 1 : -1;
    ASSERT_TRUE(as_user::wheel(box, box->rect().center(), notches));
    EXPECT_EQ(box->value(), value);
    EXPECT_EQ(bar->value() < before, notches > 0) << "the area scrolled from " << before << " to " << bar->value();
    EXPECT_NE(bar->value(), before);
    EXPECT_FALSE(box->hasFocus()) << "the wheel gives the box no focus";

    ASSERT_TRUE(as_user::scroll_into_view(box));
    ASSERT_TRUE(as_user::click(box, QPoint(box->width() / 3, box->height() / 2)));   // into its digits
    ASSERT_TRUE(box->hasFocus());
    ASSERT_TRUE(as_user::wheel(box, box->rect().center(), 1));
    EXPECT_EQ(box->value(), value + box->singleStep()) << "the wheel away from the person steps the time up";
}

// ---------------- the auto-tuning wizard ----------------
namespace {

// Gain values the drive holds before a run and the ones the run leaves.
const std::vector<std::pair<std::pair<int, int>, std::pair<int32_t, int32_t>>> kTuned = {
    {{2, 31}, {10, 22}}, {{2, 0}, {100, 190}}, {{1, 37}, {40, 55}}, {{2, 23}, {1000, 620}},
};

class AutoTuningWizard : public GainControlPanel {
protected:
    void SetUp() override
    {
        GainControlPanel::SetUp();
        std::lock_guard lk(drive.lock());
        tuning.run_ms = 3000;
        for (const auto& [gi, v] : kTuned) {
            drive.model().set_param(1, gi.first, gi.second, v.first);
            tuning.tuned[gi] = v.second;
        }
    }
    void TearDown() override
    {
        if (wiz) {
            wiz->bIgnoreNextClose = false;
            wiz->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GainControlPanel::TearDown();
    }
    // Opened as a person opens it, by the device's "Auto Tuning" node in the project tree;
    // `play` is the person at the wizard, which the seam shows modally. A wizard the play
    // leaves open is closed after it, as the person closes it.
    // In the wizard: the self-servo step, its safety notice taken, the gain panel embedded,
    // and the drive refusing the write that would put P1.001 back at the leave.
    void Tune_With_The_Leave_Refused()
    {
        {
            Scripted_Prompt script;   // the safety notice
            Expect_Notice(script);
            as_user::click(wiz->bbSelfServo);
        }
        ASSERT_EQ(wiz->nowTuneStep, 1);
        ASSERT_NE(TGainControl_F::Of_Device(&dev), nullptr);
        drive.inject({sim::Fault::Refuse_Write, 1000, 0, 4, 1, 1});
    }
    // The wizard is off the screen: the seam frees it, as the program's does, once its
    // showing returns, so during the play a closed wizard is hidden but not yet freed.
    bool wizard_closed() const { return wiz.isNull() || !wiz->isVisible(); }
    void open_wizard(const std::function<void()>& play)
    {
        Scripted_Prompt prompts;
        prompts.expect_dialog("GainAutoTuning_F", [&](QDialog& d) {
            wiz = static_cast<TGainAutoTuning_F*>(&d);
            EXPECT_EQ(wiz.data(), TGainAutoTuning_F::Of_Device(&dev));
            In_Front(d);
            play();
            if (wiz && wiz->isVisible()) {
                wiz->bIgnoreNextClose = false;
                wiz->close();
            }
        });
        ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Auto Tuning"));
        EXPECT_TRUE(prompts.all_answered()) << (rec.messages.empty() ? "" : rec.messages.back());
        EXPECT_TRUE(wiz.isNull()) << "the wizard is freed once its showing returns";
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
    // The program's notice window read and closed with OK, as the person does.
    static void Expect_Notice(Scripted_Prompt& script)
    {
        script.expect_dialog("MSG_F", [](QDialog& d) {
            In_Front(d);
            as_user::click(static_cast<TMSG_F&>(d).btnOK);
        });
    }
    // The run's last step, its notice of the finished tuning closed with OK.
    void tick_to_finish()
    {
        Scripted_Prompt script;
        Expect_Notice(script);
        tick_until_step(4);
    }
    std::vector<int32_t> cmds_seen()
    {
        std::lock_guard lk(drive.lock());
        return tuning.tune_cmds;
    }
    std::vector<int32_t> gains()
    {
        std::vector<int32_t> v;
        for (const auto& [gi, _] : kTuned) v.push_back(get(gi.first, gi.second));
        return v;
    }
    std::vector<int32_t> values(bool after)
    {
        std::vector<int32_t> v;
        for (const auto& [_, ba] : kTuned) v.push_back(after ? ba.second : ba.first);
        return v;
    }
    // Download the speed and start the panel's run (the short stroke's warning answered Yes).
    void start_run(TGainControl_F* p, const char* speed)
    {
        ASSERT_TRUE(as_user::type_into(p->edEstiSpd, speed));
        ASSERT_TRUE(as_user::type_into(p->edAccDec, "100"));
        as_user::click(p->bbDnPara);
        Scripted_Prompt script;
        script.expect_message(QMessageBox::Yes);
        as_user::click(p->bbPrStart);
        QApplication::processEvents();   // the 200 notice
    }
    // Ticks the wizard until the step changes (bounded: the monitor thread answers by a
    // posted message).
    void tick_until_step(int step)
    {
        for (int i = 0; i < 400 && wiz && wiz->nowTuneStep != step; ++i) {
            clock.advance(800);
            wiz->TimerMonitorTimer();
            for (int k = 0; k < 50 && wiz && wiz->nowTuneStep != step; ++k) {
                QApplication::processEvents();
                QThread::msleep(2);
            }
        }
    }

    QPointer<TGainAutoTuning_F> wiz;
};

} // namespace

TEST_F(AutoTuningWizard, NoControllerPathPreparesEmbedsRunsToTheEndAndKeepsTheTunedGains)
{
    open_wizard([&] {
        EXPECT_EQ(wiz->nowTuneStep, 0);
        EXPECT_TRUE(wiz->palAxisStation->isHidden());
        {
            Scripted_Prompt script;   // the safety notice
            Expect_Notice(script);
            as_user::click(wiz->bbSelfServo);
        }
        ASSERT_EQ(wiz->nowTuneStep, 1) << wiz->Tune.strLastErr;
        EXPECT_EQ(cmds_seen(), (std::vector<int32_t>{8, 2}));
        TGainControl_F* p = TGainControl_F::Of_Device(&dev);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(wiz->isAncestorOf(p));
        EXPECT_TRUE(p->Is_Panel_Active());
        EXPECT_EQ(p->nPanelMode, 1);
        EXPECT_TRUE(p->Panel2->isHidden());
        EXPECT_FALSE(wiz->btnNext->isEnabled());

        p->tmrMonitorTimer();
        set_pos(0);
        p->tmrMonitorTimer();
        as_user::click(p->bbPt1);
        set_pos(16777216);
        p->tmrMonitorTimer();
        as_user::click(p->bbPt2);
        start_run(p, "199");
        ASSERT_TRUE(wiz->btnNext->isEnabled()) << "the panel's run start enables Next";
        {
            Scripted_Prompt script;
            script.expect_message(QMessageBox::Ok);   // 500 rpm suggested, 200 at least
            as_user::click(wiz->btnNext);
            ASSERT_EQ(script.seen.size(), 1u);
            EXPECT_TRUE(script.seen[0].text.contains("no less than 200 rpm"));
        }
        EXPECT_EQ(wiz->nowTuneStep, 1);
        as_user::click(p->bbPrStart);   // stop
        QApplication::processEvents();
        EXPECT_FALSE(wiz->btnNext->isEnabled());
        start_run(p, "200");
        {
            Scripted_Prompt script;
            script.expect_message(QMessageBox::Ok);   // the start notice
            as_user::click(wiz->btnNext);
        }
        ASSERT_EQ(wiz->nowTuneStep, 3);
        EXPECT_EQ(cmds_seen().back(), 1);
        EXPECT_TRUE(wiz->TimerMonitor->Enabled());

        tick_to_finish();
        ASSERT_EQ(wiz->nowTuneStep, 4);
        EXPECT_EQ(wiz->lbPercent->text(), "100%");
        EXPECT_TRUE(dev.bGainTuning_COM_SP);
        EXPECT_FALSE(motion().running) << "the panel's run stopped at 100 %";
        EXPECT_EQ(wiz->strGridGain->rowCount(), 10);
        EXPECT_EQ(wiz->strGridGain->item(1, 1)->text(), "10");   // P2.031 before
        EXPECT_EQ(wiz->strGridGain->item(1, 2)->text(), "22");   // and after
        EXPECT_EQ(wiz->btnNext->text(), "Update");

        as_user::click(wiz->btnNext);   // Update: keep, close (panel and wizard)
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(wizard_closed());
        EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainAutoTuning));
        EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainControl));
        EXPECT_EQ(cmds_seen().back(), 4);
        EXPECT_EQ(gains(), values(true));
        EXPECT_FALSE(dev.bGainTuning_COM_SP);
        EXPECT_EQ(motion().mode, 0x0102) << "the panel put the drive back";
    });
}

TEST_F(AutoTuningWizard, ClosesRestoreByStepAndAStepZeroCloseAfterPreviousStillRestores)
{
    struct Case {
        const char* name;
        int step;                  // reached before the close
        bool by_exit;              // Exit (else the close box)
        int answer;                // the question's answer (0: no question)
        bool closes;
    };
    const Case cases[] = {
        {"exit at 0 after Previous", 0, true, 0, true},
        {"close box at 2", 2, false, 0, true},
        {"exit at 3, No", 3, true, QMessageBox::No, false},
        {"exit at 3, Yes", 3, true, QMessageBox::Yes, true},
    };
    // The cases run on one wizard until one closes it; the next case opens another.
    size_t next = 0;
    while (next < std::size(cases) && !HasFatalFailure()) {
        const size_t first = next;
        open_wizard([&] {
            for (; next < std::size(cases) && wiz && wiz->isVisible(); ++next) {
                const Case& c = cases[next];
                SCOPED_TRACE(c.name);
                {
                    std::lock_guard lk(drive.lock());
                    tuning.tune_cmds.clear();
                }
                if (wiz->nowTuneStep == 0) {
                    Scripted_Prompt script;   // the safety notice
                    script.expect_message(QMessageBox::Ok);
                    as_user::click(wiz->bbCtrlServo);
                }
                if (c.step == 0) as_user::click(wiz->btnPrev);
                if (c.step == 3 && wiz->nowTuneStep == 2) {   // the case before may have left it at 3
                    Scripted_Prompt script;
                    script.expect_message(QMessageBox::Ok);
                    as_user::click(wiz->btnNext);
                    ASSERT_EQ(wiz->nowTuneStep, 3);
                }
                ASSERT_EQ(wiz->nowTuneStep, c.step);
                {
                    Scripted_Prompt script;
                    if (c.answer) script.expect_message(QMessageBox::StandardButton(c.answer));
                    if (c.by_exit) as_user::click(wiz->btnExit);
                    else wiz->close();
                }
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_EQ(wizard_closed(), c.closes);
                EXPECT_EQ(registry.Is_Open(Device_Form_Kind::GainAutoTuning), !c.closes);
                if (c.closes) {
                    ASSERT_FALSE(cmds_seen().empty());
                    EXPECT_EQ(cmds_seen().back(), 0) << "the tuning mode was ended";
                    EXPECT_EQ(gains(), values(false));
                }
            }
        });
        ASSERT_GT(next, first) << "no case ran on the wizard";
    }
}

namespace {
// The row of a parameter name in a grid (-1 when absent).
int row_of(QTableWidget* g, const QString& name)
{
    for (int r = 1; r < g->rowCount(); ++r)
        if (g->item(r, 0) && g->item(r, 0)->text() == name) return r;
    return -1;
}
} // namespace

TEST_F(AutoTuningWizard, ResultGridsShowTenthsHexAndPaintRowsFramesAndWrappedText)
{
    open_wizard([&] {
        CGAIN_TUNE_AUTO& t = wiz->Tune;
        struct Case {
            int group, index;
            int32_t before, after;
            const char* shown_before;
            const char* shown_after;
            bool gain;
        };
        const Case cases[] = {
            {1, 37, 105, 100, "10.5", "10", true},
            {2, 25, -3, 0, "-0.3", "0", false},
            {2, 84, 31, 65536, "0x001F", "0x10000", false},
            {2, 31, -7, 22, "-7", "22", true},
        };
        for (const Case& c : cases) {
            C_PARA_STORAGE& b = c.gain ? t.Gain_Backup : t.Notch_Backup;
            C_PARA_STORAGE& a = c.gain ? t.Gain_Result : t.Notch_Result;
            ASSERT_NE(b.Find_Value(c.group, c.index), nullptr);
            *b.Find_Value(c.group, c.index) = c.before;
            *a.Find_Value(c.group, c.index) = c.after;
        }
        wiz->ShowGainParas();
        for (const Case& c : cases) {
            QTableWidget* g = c.gain ? wiz->strGridGain : wiz->strGridFilter;
            const int r = row_of(g, QString::fromStdString(dev.Get_Para_Name_Text(c.group, c.index)));
            ASSERT_GE(r, 1) << c.group << "." << c.index;
            EXPECT_EQ(g->item(r, 1)->text(), c.shown_before);
            EXPECT_EQ(g->item(r, 2)->text(), c.shown_after);
        }
        EXPECT_EQ(wiz->strGridGain->rowCount(), 10);
        EXPECT_EQ(wiz->strGridFilter->rowCount(), 26);
        EXPECT_EQ(wiz->strGridGain->item(0, 1)->text(), "Before");
        EXPECT_EQ(wiz->strGridGain->rowHeight(0), 20);
        EXPECT_EQ(wiz->strGridGain->rowHeight(1), 24);
        EXPECT_EQ(wiz->strGridGain->columnWidth(3), 400);

        // The drive families that hide P2.089: 8 gain rows, P1.037 third.
        dev.Spec_Tune.P2_89_Hidden = true;
        wiz->ShowGainParas();
        EXPECT_EQ(wiz->strGridGain->rowCount(), 9);
        EXPECT_EQ(row_of(wiz->strGridGain, QString::fromStdString(dev.Get_Para_Name_Text(2, 89))), -1);
        EXPECT_EQ(row_of(wiz->strGridGain, QString::fromStdString(dev.Get_Para_Name_Text(1, 37))), 3);
        EXPECT_EQ(wiz->strGridFilter->rowCount(), 26);

        // The painted cells: odd and even rows, the frame, black text clipped to its cell.
        QTableWidget* g = wiz->strGridFilter;
        const QString long_text = "a long description that wraps at word boundaries inside its cell "
                                  "and is cut where the cell ends";
        g->setItem(1, 3, new QTableWidgetItem(long_text));
        // The next row's description left empty: what is dark there is the long text's.
        g->setItem(2, 3, new QTableWidgetItem(QString()));
        g->resize(900, 400);
        QApplication::processEvents();
        const QImage img = g->viewport()->grab().toImage();
        const auto at = [&](int row, int col, int dx, int dy) {
            const QRect r = g->visualRect(g->model()->index(row, col));
            return img.pixelColor(r.x() + (dx < 0 ? r.width() + dx : dx), r.y() + (dy < 0 ? r.height() + dy : dy));
        };
        EXPECT_EQ(at(1, 1, -3, -5), QColor(223, 223, 223));
        EXPECT_EQ(at(2, 1, -3, -5), QColor(239, 239, 239));
        EXPECT_EQ(at(3, 2, -3, -5), QColor(223, 223, 223));
        EXPECT_EQ(at(1, 1, 0, 0), QColor(159, 159, 159));
        EXPECT_EQ(at(2, 2, 5, -1), QColor(159, 159, 159));
        // The long text wraps, but the row holds one line: that line ends in an ellipsis,
        // no half of a second line shows under it, and the grid keeps the text whole for
        // the cell's tool tip (the grid lies on a later page: no mouse can rest on it here).
        const QRect r13 = g->visualRect(g->model()->index(1, 3));
        bool dark_in_first_line = false, dark_below_it = false;
        for (int y = r13.y() + 2; y < r13.bottom(); ++y)
            for (int x = r13.x() + 2; x < r13.right() - 2; ++x)
                if (img.pixelColor(x, y).lightness() < 80) (y < r13.y() + 19 ? dark_in_first_line : dark_below_it) = true;
        EXPECT_TRUE(dark_in_first_line);
        EXPECT_FALSE(dark_below_it);
        for (int x = r13.x() + 1; x < r13.right(); ++x)
            ASSERT_GE(img.pixelColor(x, r13.bottom() + 4).lightness(), 140) << "nothing drawn into the next row";
        auto* cells = dynamic_cast<Cut_Text_Delegate*>(g->itemDelegate());
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(cells->Cut_Whole_Text(g->model()->index(1, 3)), long_text);
    });
}

namespace {
// In front of the drive's hooks: once armed, a read that takes P2.031 (the first row of
// the wizard's result) gets exception 4.
struct Refuse_P2_031_Reads : sim::Model_Hook {
    sim::Model_Hook* next = nullptr;
    bool armed = false;
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        constexpr int reg = 2 * 256 + 31 * 2;
        if (armed && q.size() >= 6 && q[1] == 0x03) {
            const int start = q[2] << 8 | q[3], n = q[4] << 8 | q[5];
            if (start <= reg + 1 && reg < start + n) {
                a = sim::Drive_Model::exception_for(q[0], q[1], 4);
                return true;
            }
        }
        return next && next->answer(m, q, a);
    }
};
} // namespace

TEST_F(AutoTuningWizard, AFinishWhoseTunedValuesCannotBeReadShowsDashes)
{
    Refuse_P2_031_Reads refuse;
    {
        std::lock_guard lk(drive.lock());
        refuse.next = drive.model().hook;
        drive.model().hook = &refuse;
    }
    open_wizard([&] {
        {
            Scripted_Prompt script;
            script.expect_message(QMessageBox::Ok);
            as_user::click(wiz->bbCtrlServo);
        }
        ASSERT_EQ(wiz->nowTuneStep, 2);
        {
            Scripted_Prompt script;
            script.expect_message(QMessageBox::Ok);
            as_user::click(wiz->btnNext);
        }
        ASSERT_EQ(wiz->nowTuneStep, 3);
        // (A refused emergency stop: AutoTuningFromTree, on the drive-moves path that shows it.)

        // The run goes to its finish, where the drive refuses the reads of the tuned values.
        {
            std::lock_guard lk(drive.lock());
            refuse.armed = true;
        }
        tick_to_finish();
        ASSERT_EQ(wiz->nowTuneStep, 4);
        EXPECT_EQ(wiz->strGridGain->item(1, 2)->text(), "---");
        EXPECT_TRUE(wiz->RichEdit4->text().startsWith("Reading the tuned values failed! ")) << wiz->RichEdit4->text().toStdString();
        EXPECT_TRUE(wiz->btnNext->isEnabled());
        EXPECT_TRUE(dev.bGainTuning_COM_SP);
        std::lock_guard lk(drive.lock());
        refuse.armed = false;
        drive.model().hook = refuse.next;
    });
}

TEST_F(AutoTuningWizard, ALostLinkAtTheFinishStepIsToldAndReconnectedAfterThePause)
{
    open_wizard([&] {
        int connects = 0;
        // The main window's host, its reconnect counted in place of the program's.
        const Form_Host program = Qt_Form_Registry::Host();
        Form_Host host = program;
        host.connect_device = [&](DEVICE_APP*) {
            ++connects;
            return false;
        };
        // The finish, reached on the controller path through the run.
        {
            Scripted_Prompt script;
            script.expect_message(QMessageBox::Ok);
            testsupport::click(wiz->bbCtrlServo);
            script.expect_message(QMessageBox::Ok);
            testsupport::click(wiz->btnNext);
        }
        ASSERT_EQ(wiz->nowTuneStep, 3);
        tick_to_finish();
        ASSERT_EQ(wiz->nowTuneStep, 4);
        ASSERT_TRUE(dev.bGainTuning_COM_SP);
        Qt_Form_Registry::Install(host);
        dev.Get_Comm()->CloseCom();   // the link is gone
        const uint32_t t0 = clock.tick_count();
        platform::post(wiz->Handle(), WM_GAIN_AUTOTUNING, GAIN_COM_DISCONNECT, 0);
        QApplication::sendPostedEvents();
        EXPECT_GE(clock.tick_count() - t0, 3000u);
        EXPECT_TRUE(wiz->RichEdit4->text().startsWith("Got Auto-OnLine Message! Now Online=0, Cnt="));
        EXPECT_EQ(connects, 1);
        ASSERT_FALSE(wiz.isNull());
        Qt_Form_Registry::Install(program);
        dev.bGainTuning_COM_SP = false;
    });
}

TEST_F(AutoTuningWizard, AnEmbeddedPanelWhoseLeaveIsRefusedKeepsTheWizardOnceAndAPanelOfItsOwnClosesAtOnce)
{
    open_wizard([&] {
        ASSERT_NO_FATAL_FAILURE(Tune_With_The_Leave_Refused());
        {
            Scripted_Prompt script;
            QString main, detail;
            script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
            as_user::click(wiz->btnExit);
            EXPECT_EQ(main, "Fail to recover the original mode and parameters!");
        }
        drive.clear_faults();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(wiz && wiz->isVisible()) << "the panel refused: the wizard stays";
        EXPECT_TRUE(registry.Is_Open(Device_Form_Kind::GainAutoTuning));
        as_user::click(wiz->btnExit);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(wizard_closed());
        EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainControl));
        EXPECT_EQ(gains(), values(false));
        // The second close tried the refused leave again: every register the panel changed
        // (P1.001, P0.018-P0.020, P6.000, P3.003, P3.004) is back, not only the gains.
        EXPECT_EQ(snapshot(), fixture_params);
        EXPECT_EQ(motion().mode, 0x0102);
    });

    // A panel the user opened on its own and the wizard never embedded.
    open();
    open_wizard([&] {
        const uint32_t t0 = clock.tick_count();
        as_user::click(wiz->btnExit);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(wizard_closed());
        EXPECT_TRUE(w.isNull());
        EXPECT_LT(clock.tick_count() - t0, GainPanelNotify::kWaitLimitMs) << "no wait for a signal that would never come";
    });
}

// A leave the drive refuses again at the second Exit is told again, and the wizard and its
// panel stay open: the drive is still in the tuning mode. The Exit after the drive takes
// the leave closes both and puts every register back.
TEST_F(AutoTuningWizard, AnEmbeddedPanelWhoseLeaveIsRefusedTwiceSaysSoAgainAndStaysOpen)
{
    open_wizard([&] {
        ASSERT_NO_FATAL_FAILURE(Tune_With_The_Leave_Refused());
        for (int exit = 1; exit <= 2; ++exit) {
            SCOPED_TRACE(exit);
            QString main, detail;
            {
                Scripted_Prompt script;
                script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
                as_user::click(wiz->btnExit);
            }
            EXPECT_EQ(main, "Fail to recover the original mode and parameters!");
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(wiz.isNull()) << "the panel refused: the wizard stays";
            EXPECT_TRUE(wiz->isVisible());
            TGainControl_F* panel = TGainControl_F::Of_Device(&dev);
            ASSERT_NE(panel, nullptr) << "the panel stays";
            EXPECT_TRUE(panel->isVisible());
            EXPECT_TRUE(registry.Is_Open(Device_Form_Kind::GainAutoTuning));
            EXPECT_TRUE(registry.Is_Open(Device_Form_Kind::GainControl));
        }
        drive.clear_faults();
        as_user::click(wiz->btnExit);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(wizard_closed());
        EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainControl));
        EXPECT_EQ(snapshot(), fixture_params);
        EXPECT_EQ(motion().mode, 0x0102);
    });
}

TEST_F(GainControlPanel, AKipDriveWithoutDriveModulesOpensNoPanel)
{
    dev.DevInf.nDev1 = 18;   // a multi-axis drive with hardware configuration
    ASSERT_TRUE(dev.DevInf.Is_Kip_Family());
    ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Inertia Evaluation"));
    EXPECT_EQ(TGainControl_F::Of_Device(&dev), nullptr);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "The device has no DM modules!");
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainControl));
}

TEST_F(GainControlPanel, TheOtherJogVariantsEnterAndArePutBackThroughThePanel)
{
    struct Case {
        const char* name;
        int series, sub;
        int32_t mode_in;   // the control mode the drive runs while the panel is enabled
    };
    const Case cases[] = {
        {"Dov-L", 0x10, 3, 0x0100},
        {"Cav-L", 0x18, 3, 0x0101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev.DevInf.nDev1 = c.series;
        dev.DevInf.nDev2 = c.sub;
        enable();
        EXPECT_EQ(motion().mode, c.mode_in);
        w->tmrMonitorTimer();
        EXPECT_EQ(text(w->stServoON), "Servo ON");
        as_user::click(w->btnExit);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(motion().mode, 0x0102);
        EXPECT_EQ(get(1, 1), 0x0102);
    }
}

TEST_F(AutoTuningWizard, AFailedPreparationOnTheControllerPathIsShownWithItsCode)
{
    open_wizard([&] {
        drive.inject({sim::Fault::Refuse_Write, 1, 0, 4, -2, 45});   // the tuning command 2
        {
            Scripted_Prompt script;
            QString main, detail;
            script.expect_message(QMessageBox::Ok);   // the safety notice
            script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
            as_user::click(wiz->bbCtrlServo);
            EXPECT_EQ(main, "Device abnormal!");
            EXPECT_TRUE(detail.startsWith("GAERR#00013\n")) << detail.toStdString();
        }
        drive.clear_faults();
        EXPECT_EQ(wiz->nowTuneStep, 0);
        EXPECT_EQ(wiz->PageControl1->currentWidget(), wiz->tabSelection);
        EXPECT_TRUE(wiz->btnPrev->isHidden());
    });
}

TEST_F(AutoTuningWizard, ALinkLostDuringTheRunClosesTheWizardWhoseRestoreTriesToReconnect)
{
    open_wizard([&] {
        {
            Scripted_Prompt script;
            script.expect_message(QMessageBox::Ok);
            as_user::click(wiz->bbCtrlServo);
            script.expect_message(QMessageBox::Ok);
            as_user::click(wiz->btnNext);
        }
        ASSERT_EQ(wiz->nowTuneStep, 3);
        int connects = 0;
        // The main window's host, its reconnect counted in place of the program's.
        const Form_Host program = Qt_Form_Registry::Host();
        Form_Host host = program;
        host.connect_device = [&](DEVICE_APP*) {
            ++connects;
            return false;
        };
        Qt_Form_Registry::Install(host);
        drive.hang_up();
        dev.Get_Comm()->CloseCom();           // as the main window's off-line handling does
        registry.Close(Device_Form_Kind::GainAutoTuning);   // and then closes the wizard
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(wizard_closed());
        EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainAutoTuning));
        EXPECT_EQ(connects, 1);
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages.back(), "It's Off-Line now! Please Set it On-Line!");
        Qt_Form_Registry::Install(program);
    });
}

// ---------------- a modular drive over loopback Modbus/TCP ----------------
namespace {

// The modular drive of the parameter grid's tests (drive-module axes 1, 2 and 5, the
// control module at 200) with the device holding the drive's hardware configuration, so
// that the panel lists the drive modules' axes.
class GainControlKip : public grid_kip::Grid_Kip_Fixture {
protected:
    void SetUp() override
    {
        grid_kip::Grid_Kip_Fixture::SetUp();
        if (HasFatalFailure()) return;
        HWconfig_Worker read;
        ASSERT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->HWC_Set_Info(&read));
        ASSERT_TRUE(dev->Has_Axis());
        Main_F->show();   // the panel is a window of its area
        // The tree shows the device's adjust folder with the panel's node.
        dev->SW_TUNE_MAIN_NODE = true;
        dev->SW_GAIN_INERTIA_NODE = true;
        ProjectTree_F->ReconstructTreeView();
        Clear_Drive_Log();
    }
    void TearDown() override
    {
        if (w) {
            w->bSkipNextClose = false;
            w->pPanelNotify = nullptr;
            w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A panel whose close was refused must not outlive the test: the next test's
        // device may carry the same serial and the panel would tick it.
        delete w.data();
        // The panel's activation made its device the program's selected one; the device
        // goes with the fixture, and the next test must not find it selected.
        if (selectedDevice == dev) selectedDevice = nullptr;
        grid_kip::Grid_Kip_Fixture::TearDown();
    }
    std::vector<std::string> axis_list() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < w->cmbxAxUnit->count(); ++i) out.push_back(w->cmbxAxUnit->itemText(i).toStdString());
        return out;
    }
    QPointer<TGainControl_F> w;
};

} // namespace

TEST_F(GainControlKip, ListsTheDriveModuleAxesAndRefusesOKWithoutAChosenAxis)
{
    ASSERT_TRUE(ui_test::Click_Adjust_Node(dev, "Inertia Evaluation"));
    w = TGainControl_F::Of_Device(dev);
    ASSERT_FALSE(w.isNull()) << Last_Message();
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));

    // The drive modules' axes; neither the power nor the control module is an axis.
    EXPECT_TRUE(w->palAxisUnit->isVisibleTo(w));
    EXPECT_TRUE(w->cmbxAxUnit->isEnabled());
    EXPECT_EQ(axis_list(), (std::vector<std::string>{"Axis[1] ", "Axis[2] ", "Axis[5] "}));

    // OK without a chosen axis: the reason, nothing sent to the drive, the panel stays on
    // its introduction.
    w->cmbxAxUnit->setCurrentIndex(-1);   // a filled list always shows an axis: no person clears it
    const size_t shown = rec.messages.size();
    QApplication::processEvents();
    Clear_Drive_Log();
    as_user::click(w->btnOK);
    const std::string reason = "Enter Gain Jog Mode Failed! :<br>Device abnormal!"
                               "Please select one axis to operate ! :<br><br>No axis is selected!";
    EXPECT_EQ(w->sLastErr, reason);
    ASSERT_EQ(rec.messages.size(), shown + 1);
    EXPECT_EQ(QString::fromStdString(Last_Message()), QString::fromStdString(reason).replace("<br>", "\n"));
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tabMemo);
    EXPECT_FALSE(w->cbxEnabelPanel->isChecked());
    EXPECT_FALSE(w->Is_Panel_Active());
    for (const grid_kip::Para_Request& r : Para_Requests()) EXPECT_FALSE(r.write) << r.station << " P" << r.group << "." << r.index;

    // The axis the user picks is the one the panel works: every parameter request of the
    // entry addresses station 5.
    ASSERT_TRUE(as_user::choose(w->cmbxAxUnit, w->cmbxAxUnit->itemText(2)));
    Clear_Drive_Log();
    as_user::click(w->btnOK);
    EXPECT_EQ(w->nAxis, 5);
    const std::vector<grid_kip::Para_Request> sent = Para_Requests();
    EXPECT_FALSE(sent.empty());
    for (const grid_kip::Para_Request& r : sent) {
        if (r.station == grid_kip::kCM && !r.write && r.group == 0 && r.index == 0) continue;   // the keep-alive
        EXPECT_EQ(r.station, 5) << (r.write ? "write P" : "read P") << r.group << "." << r.index;
    }
}

} // namespace test_gain_control_panel
