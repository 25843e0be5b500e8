// The digital I/O window on an offscreen display, opened by the device's node in the
// project tree, against the simulated drive on a pseudo-terminal: the rows, "Force" with its
// question and the order of its writes, On/Off of inputs and outputs, the refresh of the
// control words, the forced-output tick across an axis change, the jog pressed and
// released as the user does (and ended by a deactivation, refused with the servo off,
// stopped again after a lost link), the servo of the ticked axes of a Vez drive, a
// function write whose duplicate is answered No, and what closing restores.
#include "tests/ui/support/As_User.h"
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Settings.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "device/TClearTimeoutThread.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "app/Vcl_Timer.h"
#include "platform/AppPaths.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_DIO.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Jog.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/Device_Node_Steps.h"
#include "tests/ui/Ui_Waits.h"
#include "tests/ui/Work_Area_Steps.h"
#include "tools/TDIO_F.h"
#include "tools/TDIO_Item_Frame_Frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using testsupport::Scripted_Prompt;

namespace {

constexpr int kDioPort = 979;
using Lines = std::vector<std::string>;

// DI 1..8 are P2-10..P2-17, DO 1..17 P2-18..P2-34.
constexpr int kDiCount = 8, kDoCount = 17;

const char* const kDiTexts = R"([Vel_DI_Function]
1.0=[1] SON
2.0=[2] ARST
3.0=[3] GAINUP
)";

class DioWindow : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->show();
    }
    void Attach(sim::Profile profile)
    {
        jog.next = &cmds;
        drive.model().hook = &jog;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, profile, 1);
            sim::set_di_level_support(cmds, false);
            std::vector<int32_t> di, dout;
            for (int i = 0; i < kDiCount; ++i) di.push_back(0x100 + i + 1);
            for (int j = 0; j < kDoCount; ++j) dout.push_back(0x100 + j + 1);
            for (int a = 0; a < axes(profile); ++a) {
                sim::set_dio_settings(drive.model(), 1, a, di_params, di);
                sim::set_dio_settings(drive.model(), 1, a, do_params, dout);
                sim::set_jog_registers(drive.model(), 1, a, {});
            }
            if (profile == sim::Profile::Vez) jog.axes = 3;
        }
        std::filesystem::create_directories(prog / "Data");
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "Data" / "PFDD", prog / "Data" / "PFDD",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(prog / "Language");
        std::ofstream(prog / "Language" / "SysMessage.ini") << sys_texts;
        // The program reads its language files again, the test's system messages in place.
        ASSERT_TRUE(IniCfg::Init_INI_File());
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kDioPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kDioPort;
        ASSERT_TRUE(link.InitCom(kDioPort, 5, 6));
        DEV_INF inf;
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
        dev.DevInf = inf;
        dev.ReadDevInf = inf;
        for (int n = 0; n < kDiCount; ++n) dev.DI_Para_List.push_back({n, 2, 10 + n, "DI"});
        for (int n = 0; n < kDoCount; ++n) dev.DO_Para_List.push_back({n, 2, 18 + n, "DO"});
        dev.DI_Lang_Section_Name = "Vel_DI_Function";
        dev.DO_Lang_Section_Name = "Vel_DO_Function";
        dev.SW_DIO_JOG_PANEL = true;
        dev.FW_GAIN_JOG = true;
    }
    // The hardware configuration of a Kip drive: a control module and a three-axis drive
    // module at stations 1..3.
    void Add_Kip_Modules()
    {
        auto cm = std::make_unique<Module_Base>();
        cm->moduleID = 1;
        cm->modelName = "KC24";
        dev.HWC().moduleList.push_back(std::move(cm));
        auto dm = std::make_unique<Module_Base>();
        dm->moduleID = 3;
        dm->modelName = "KD3";
        dm->unitCount = 3;
        dm->InitialUnitList(3);
        for (int i = 0; i < 3; ++i) {
            dm->unitList[size_t(i)]->stationID = i + 1;
            dm->unitList[size_t(i)]->tableID = i;
        }
        dev.HWC().moduleList.push_back(std::move(dm));
    }
    static int axes(sim::Profile p) { return p == sim::Profile::Vez ? 3 : 1; }
    void TearDown() override
    {
        ui_test::Leave_Project(&dev);
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dev.Pause_Clear_Timeout_Thread();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kDioPort);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    // Opened as a person opens it, by the device's digital I/O node in the project tree (the
    // device shown in the project as it stands now); the program activates the window it
    // shows once the tree's change is done.
    void open()
    {
        dev.SW_DIO_NODE = true;
        ui_test::Show_In_Project(&dev);
        ASSERT_TRUE(ui_test::Click_Device_Node(&dev, "Digital IO"));
        w = TDIO_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
        ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
        w->tmr1->Set_Enabled(false);   // the test ticks the refresh itself
        tick();
        drive.clear_log();
    }
    // One refresh tick, as the window's timer gives it.
    void tick()
    {
        w->nReadCnt = w->nReadCnt;   // unchanged: the first tick after activation re-reads the settings
        w->tmr1Timer();
        w->tmr1->Set_Enabled(false);
    }
    // The parameter writes since the last call, as "a<axis> P<g>-<i>=<v>".
    Lines writes()
    {
        Lines out;
        for (const auto& r : drive.requests()) {
            const auto& p = r.pdu;
            if (p.size() < 11 || p[1] != 0x10) continue;
            const int reg = p[2] << 8 | p[3];
            const int32_t v = int32_t(uint32_t(p[7] << 8 | p[8]) | uint32_t(p[9] << 8 | p[10]) << 16);
            out.push_back("a" + std::to_string(reg >> 13) + " P" + std::to_string((reg >> 8) & 0x1F) + "-" +
                          std::to_string((reg & 0xFF) / 2) + "=" + std::to_string(v));
        }
        drive.clear_log();
        return out;
    }
    void set_words(const sim::Dio_Words& words, int axis = 0)
    {
        std::lock_guard lk(drive.lock());
        sim::set_dio_words(drive.model(), 1, axis, words);
    }
    bool pane_has(const std::string& text)
    {
        for (const auto& l : rec.pane_lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string P208(int v) { return "a0 P2-8=" + std::to_string(v); }

    // The system-message file the program is given: the test's own names by default.
    std::string sys_texts = kDiTexts;
    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Jog jog;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TDIO_F> w;
    const std::vector<sim::Dio_Param> di_params = [] {
        std::vector<sim::Dio_Param> v;
        for (int n = 0; n < kDiCount; ++n) v.push_back({2, 10 + n});
        return v;
    }();
    const std::vector<sim::Dio_Param> do_params = [] {
        std::vector<sim::Dio_Param> v;
        for (int n = 0; n < kDoCount; ++n) v.push_back({2, 18 + n});
        return v;
    }();
};

} // namespace

TEST_F(DioWindow, RowsShowTheDrivesFunctionsAndControlWords)
{
    Attach(sim::Profile::Tav);
    set_words({.p3_006 = 0x1, .p4_007 = 0x5, .p4_009 = 0x2});
    open();
    ASSERT_EQ(w->vDI_Frames.size(), size_t(kDiCount));
    ASSERT_EQ(w->vDO_Frames.size(), size_t(kDoCount));
    EXPECT_EQ(w->vDI_Frames[0]->height(), 22);
    EXPECT_EQ(w->palDI->height(), 22 * kDiCount + w->pDI_Header->height() + 8);
    EXPECT_EQ(w->vDI_Frames[1]->stCaption->text(), "[2] ARST");
    EXPECT_EQ(w->vDI_Frames[1]->stContact->text(), "A");
    EXPECT_EQ(w->vDI_Frames[0]->stStatus->text(), "ON");
    EXPECT_EQ(w->vDI_Frames[1]->stStatus->text(), "Off");
    EXPECT_TRUE(w->vDI_Frames[0]->cbxSWControl->isChecked());
    EXPECT_TRUE(w->vDI_Frames[0]->btnSWControl->isEnabled());
    EXPECT_FALSE(w->vDI_Frames[1]->btnSWControl->isEnabled());
    EXPECT_EQ(w->vDO_Frames[1]->stStatus->text(), "ON");
    EXPECT_EQ(w->stServoOnStatus->text(), "Servo ON");
    // Stop: the statuses show "- - -" and nothing reaches the drive.
    as_user::click(w->bbStart);
    EXPECT_FALSE(w->bMonitoring);
    EXPECT_EQ(w->vDI_Frames[0]->stStatus->text(), "- - -");
    EXPECT_TRUE(writes().empty());
}

// With the program's own language file, the rows name the functions it knows (an input or
// output without a function says so, one without a short name is named by its code) and
// show a function outside the model's tables, which the file does not name, by its code
// and contact.
TEST_F(DioWindow, RowsNameTheFunctionsOfTheShippedLanguageFile)
{
    {
        std::ifstream in(std::string(VADOZ_SOURCE_DIR) + "/data/Language/SysMessage.ini");
        ASSERT_TRUE(in);
        sys_texts.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Attach(sim::Profile::Tav);
    {
        std::lock_guard lk(drive.lock());
        std::vector<int32_t> di{0x000, 0x109, 0x145, 0x043, 0x130, 0x105, 0x000, 0x000};
        std::vector<int32_t> dout(kDoCount, 0x000);
        dout[1] = 0x108;
        dout[2] = 0x130;
        dout[3] = 0x103;
        sim::set_dio_settings(drive.model(), 1, 0, di_params, di);
        sim::set_dio_settings(drive.model(), 1, 0, do_params, dout);
    }
    open();
    ASSERT_EQ(w->vDI_Frames.size(), size_t(kDiCount));
    const auto row = [](TDIO_Item_Frame_Frame* f) { return f->stCaption->text().toStdString(); };
    EXPECT_EQ(row(w->vDI_Frames[0]), "No function");
    EXPECT_EQ(row(w->vDI_Frames[1]), "TRQLM");
    EXPECT_EQ(row(w->vDI_Frames[2]), "Immediate pulse inhibition");
    EXPECT_EQ(row(w->vDI_Frames[3]), "GNUM0");
    EXPECT_EQ(row(w->vDI_Frames[4]), "48(A)");
    EXPECT_EQ(row(w->vDI_Frames[5]), "Function 0x05");
    EXPECT_EQ(row(w->vDO_Frames[0]), "No function");
    EXPECT_EQ(row(w->vDO_Frames[1]), "BRKR");
    EXPECT_EQ(row(w->vDO_Frames[2]), "48(A)");
    EXPECT_EQ(row(w->vDO_Frames[3]), "Function 0x03");
}

TEST_F(DioWindow, ForceAsksAboutAnInputThatIsOnAndWritesStateBeforeSwitch)
{
    Attach(sim::Profile::Tav);
    set_words({.p4_007 = 0x4});   // DI3 on
    open();
    const std::string code = std::to_string(Comm_Settings::Soft_Input_Code());
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        Lines expect;
    };
    for (const Case& c : {Case{"Yes turns DI3 off", QMessageBox::Yes, {"a0 P2-8=" + code, "a0 P4-7=0", "a0 P3-6=4"}},
                          Case{"No keeps it on", QMessageBox::No, {"a0 P2-8=" + code, "a0 P4-7=4", "a0 P3-6=4"}}}) {
        SCOPED_TRACE(c.name);
        set_words({.p4_007 = 0x4});
        tick();
        drive.clear_log();
        Scripted_Prompt script;
        script.expect_message(c.answer);
        ASSERT_TRUE(as_user::scroll_into_view(w->vDI_Frames[2]->cbxSWControl));
        ASSERT_TRUE(as_user::click(w->vDI_Frames[2]->cbxSWControl));
        EXPECT_EQ(writes(), c.expect);
        EXPECT_FALSE(w->bSWClickBusy);
        set_words({});
        tick();
        drive.clear_log();
    }
    {
        SCOPED_TRACE("a refused write leaves the refresh running");
        set_words({});
        tick();
        drive.inject({.kind = sim::Fault::Refuse_Write, .code = 4, .group = 4, .index = 7});
        ASSERT_TRUE(as_user::scroll_into_view(w->vDI_Frames[4]->cbxSWControl));
        ASSERT_TRUE(as_user::click(w->vDI_Frames[4]->cbxSWControl));
        EXPECT_FALSE(w->bSWClickBusy);
    }
}

TEST_F(DioWindow, OnOffWritesOnlyTheStateWordAndForcedOutputsFollowTheAxis)
{
    Attach(sim::Profile::Vez);
    set_words({.p3_006 = 0x2, .p4_007 = 0x0});
    open();
    {
        SCOPED_TRACE("DI2 under software control: On/Off toggles its bit of P4-07 only");
        ASSERT_TRUE(as_user::scroll_into_view(w->vDI_Frames[1]->btnSWControl));
        as_user::click(w->vDI_Frames[1]->btnSWControl);
        EXPECT_EQ(writes(), (Lines{"a0 P4-7=2"}));
    }
    {
        SCOPED_TRACE("forced outputs: P2-08 = 406, then DO3's bit of P4-06");
        as_user::click(w->cbEnableDO);
        EXPECT_EQ(writes(), (Lines{P208(406)}));
        tick();
        drive.clear_log();
        ASSERT_TRUE(w->vDO_Frames[2]->btnSWControl->isEnabled());
        ASSERT_TRUE(as_user::scroll_into_view(w->vDO_Frames[2]->btnSWControl));
        as_user::click(w->vDO_Frames[2]->btnSWControl);
        EXPECT_EQ(writes(), (Lines{"a0 P4-6=4"}));
    }
    {
        SCOPED_TRACE("DO17 has no bit in P4-06: refused, nothing written");
        ASSERT_TRUE(as_user::scroll_into_view(w->vDO_Frames[16]->btnSWControl));
        as_user::click(w->vDO_Frames[16]->btnSWControl);
        EXPECT_TRUE(writes().empty());
        EXPECT_TRUE(pane_has("DO17 cannot be forced"));
    }
    {
        SCOPED_TRACE("axis Y has no forcing: the tick follows it and the mode is left there");
        ASSERT_TRUE(as_user::choose_tab(w->tcDIO_ValueAxis, w->tcDIO_ValueAxis->tabText(1)));
        QApplication::processEvents();
        EXPECT_FALSE(w->cbEnableDO->isChecked());
        EXPECT_EQ(w->nStation, 1);
        const Lines wr = writes();
        ASSERT_FALSE(wr.empty());
        EXPECT_EQ(wr.back(), "a1 P2-8=400");
        ASSERT_TRUE(as_user::choose_tab(w->tcDIO_ValueAxis, w->tcDIO_ValueAxis->tabText(0)));
        QApplication::processEvents();
        EXPECT_TRUE(w->cbEnableDO->isChecked());
        EXPECT_EQ(writes().back(), P208(406));
    }
}

TEST_F(DioWindow, JogRunsWhileTheButtonIsHeldAndEndsOnReleaseOrDeactivation)
{
    Attach(sim::Profile::Tav);
    open();
    auto jog_writes = [&] {
        std::lock_guard lk(drive.lock());
        Lines out;
        for (const auto& j : jog.writes)
            out.push_back("P" + std::to_string(j.group) + "-" + std::to_string(j.index) + "=" + std::to_string(j.value));
        jog.writes.clear();
        return out;
    };
    jog_writes();
    {
        SCOPED_TRACE("press, then release");
        ASSERT_TRUE(as_user::scroll_into_view(w->bbJogP));
        ASSERT_TRUE(as_user::press(w->bbJogP));
        EXPECT_TRUE(w->Is_Jogging());
        EXPECT_TRUE(w->heartbeatTimer->isActive());
        EXPECT_TRUE(w->jogTimeoutTimer->isActive());
        const Lines start = jog_writes();
        ASSERT_GE(start.size(), 2u);
        EXPECT_EQ(start[start.size() - 2], "P4-5=100");
        EXPECT_EQ(start.back(), "P4-5=4998");
        ASSERT_TRUE(as_user::release(w->bbJogP));
        EXPECT_FALSE(w->Is_Jogging());
        EXPECT_FALSE(w->heartbeatTimer->isActive());
        const Lines stop = jog_writes();
        ASSERT_GE(stop.size(), 2u);
        EXPECT_EQ(stop.front(), "P4-5=0");
        EXPECT_NE(std::find(stop.begin(), stop.end(), "P3-4=0"), stop.end());
        EXPECT_FALSE(w->JogDS.bTMO_Backup_Valid);
    }
    {
        SCOPED_TRACE("inverted, pressed, then the window is deactivated");
        ASSERT_TRUE(as_user::scroll_into_view(w->ckJogINV));
        ASSERT_TRUE(as_user::tick(w->ckJogINV));
        ASSERT_TRUE(as_user::scroll_into_view(w->bbJogP));
        ASSERT_TRUE(as_user::press(w->bbJogP));
        EXPECT_EQ(jog_writes().back(), "P4-5=4999");
        w->FormDeactivate();   // the button is held: the person's mouse cannot bring another window in front
        EXPECT_FALSE(w->Is_Jogging());
        EXPECT_EQ(jog_writes().front(), "P4-5=0");
        ASSERT_TRUE(as_user::release(w->bbJogP));
        EXPECT_TRUE(jog_writes().empty());   // the release finds the jog already ended
    }
}

TEST_F(DioWindow, JogWithTheServoOffAndALostLinkEndInTheCorrectiveStop)
{
    Attach(sim::Profile::Tav);
    open();
    {
        SCOPED_TRACE("servo off: message 56, no motion, the corrective stop restores");
        {
            std::lock_guard lk(drive.lock());
            sim::set_jog_registers(drive.model(), 1, 0, {.servo_on = false, .tmo_p3_003 = 7});
            jog.writes.clear();
        }
        ASSERT_TRUE(as_user::scroll_into_view(w->bbJogP));
        ASSERT_TRUE(as_user::press(w->bbJogP));
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages.back(), "You have enable Servo On to run JOG!");
        EXPECT_TRUE(w->correctedToStoptTimer->isActive());
        EXPECT_TRUE(w->JogDS.bTMO_Backup_Valid);
        {
            std::lock_guard lk(drive.lock());
            for (const auto& j : jog.writes) EXPECT_FALSE(j.group == 4 && j.index == 5 && j.value == 4998);
        }
        ASSERT_TRUE(as_user::release(w->bbJogP));
        w->correctedToStoptTimerTimer();
        EXPECT_FALSE(w->correctedToStoptTimer->isActive());
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(sim::axis_param(drive.model(), 1, 0, 3, 3), 7);
        EXPECT_EQ(sim::axis_param(drive.model(), 1, 0, 3, 4), 0);
    }
    {
        SCOPED_TRACE("link lost while jogging: the stop repeats until the alarm clears");
        {
            std::lock_guard lk(drive.lock());
            sim::set_jog_registers(drive.model(), 1, 0, {});
        }
        ASSERT_TRUE(as_user::scroll_into_view(w->bbJogN));
        ASSERT_TRUE(as_user::press(w->bbJogN));
        ASSERT_TRUE(w->Is_Jogging());
        {
            std::lock_guard lk(drive.lock());
            jog.latched_alarms[0] = 0x20;
        }
        platform::post(w->Handle(), WM_CLEAR_TIMEOUT_FAILED, 1, 0);
        QApplication::processEvents();
        ASSERT_TRUE(w->correctedToStoptTimer->isActive());
        w->correctedToStoptTimerTimer();
        EXPECT_TRUE(w->correctedToStoptTimer->isActive());   // AL020 still there
        {
            std::lock_guard lk(drive.lock());
            jog.latched_alarms.clear();
            EXPECT_EQ(sim::axis_param(drive.model(), 1, 0, 4, 5), 0);
        }
        w->correctedToStoptTimerTimer();
        EXPECT_FALSE(w->correctedToStoptTimer->isActive());
        ASSERT_TRUE(as_user::release(w->bbJogN));
    }
}

// A keep-alive that has ended (as the device's own stop of its threads ends it) can no
// longer be claimed: the press is refused in words before anything reaches the drive.
TEST_F(DioWindow, APressWhoseKeepAliveCannotBeClaimedIsRefusedBeforeAnythingReachesTheDrive)
{
    Attach(sim::Profile::Tav);
    open();
    TClearTimeoutThread& k = *dev.Get_Clear_Timeout_Thread();
    k.Set_State(2);
    k.join();
    {
        std::lock_guard lk(drive.lock());
        jog.writes.clear();
    }
    drive.clear_log();
    rec.messages.clear();
    ASSERT_TRUE(as_user::scroll_into_view(w->bbJogP));
    ASSERT_TRUE(as_user::press(w->bbJogP));
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_NE(rec.messages.back().find("The device's keep-alive has ended: JOG is not started!"), std::string::npos)
        << rec.messages.back();
    EXPECT_FALSE(w->Is_Jogging());
    EXPECT_FALSE(w->heartbeatTimer->isActive());
    EXPECT_FALSE(w->jogTimeoutTimer->isActive());
    for (const auto& r : drive.requests()) ADD_FAILURE() << "a request reached the drive: function " << int(r.function);
    ASSERT_TRUE(as_user::release(w->bbJogP));
}

TEST_F(DioWindow, VezServoOnGoesToTheTickedAxesAndNamesTheOneThatFailed)
{
    Attach(sim::Profile::Vez);
    open();
    ASSERT_TRUE(as_user::scroll_into_view(w->cbCH1));
    ASSERT_TRUE(as_user::tick(w->cbCH1));
    ASSERT_TRUE(as_user::scroll_into_view(w->cbCH3));
    ASSERT_TRUE(as_user::tick(w->cbCH3));
    // Each button writes its own command to P2-30 of the ticked axes: 1 for on, the drive's
    // servo-off command for off.
    struct Case {
        QPushButton* button;
        int32_t value;
        const char* failure;
    } cases[] = {
        {w->bbtSetServoON, 1, "Failed to set SERVO ON for Axis[3]!"},
        {w->bbtSetServoOFF, dev.cmd_Servo_Off, "Failed to set SERVO OFF for Axis[3]!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        {
            std::lock_guard lk(drive.lock());
            jog.fail_write(2, 2, 30, 1);   // the next write to axis 2 is refused
            jog.writes.clear();
        }
        ASSERT_TRUE(as_user::scroll_into_view(c.button));
        as_user::click(c.button);
        std::lock_guard lk(drive.lock());
        std::vector<std::tuple<int, int32_t, bool>> taken;
        for (const auto& j : jog.writes)
            if (j.group == 2 && j.index == 30) taken.push_back({j.axis, j.value, j.refused});
        EXPECT_EQ(taken, (std::vector<std::tuple<int, int32_t, bool>>{{0, c.value, false}, {2, c.value, true}}));
        EXPECT_TRUE(pane_has(c.failure));
    }
}

TEST_F(DioWindow, FunctionWriteWithADuplicateAnsweredNoWritesNothing)
{
    Attach(sim::Profile::Tav);
    {
        std::lock_guard lk(drive.lock());   // function 3 is nobody's
        sim::set_dio_settings(drive.model(), 1, 0, di_params, {0x101, 0x102, 0x10A});
    }
    open();
    // The duplicate check reads every axis's settings (with the drive's function query,
    // P2-08 = 1); only the setting writes count here.
    auto setting_writes = [&] {
        Lines out = writes();
        std::erase(out, "a0 P2-8=1");
        return out;
    };
    as_user::click(w->cbEditDIO);
    ASSERT_TRUE(w->palEditor->isVisible());
    ASSERT_EQ(w->pEditFrame, w->vDI_Frames[0]);
    EXPECT_EQ(w->cbDIOItem->currentText(), "[1] SON");
    EXPECT_TRUE(w->rbA->isChecked());
    // DI2 already has function 2.
    const int two = w->cbDIOItem->findText("[2] ARST");
    ASSERT_GE(two, 0);
    ASSERT_TRUE(as_user::scroll_into_view(w->cbDIOItem));
    ASSERT_TRUE(as_user::choose(w->cbDIOItem, "[2] ARST"));
    drive.clear_log();
    {
        Scripted_Prompt script;
        script.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) { d.done(7); });
        ASSERT_TRUE(as_user::scroll_into_view(w->bbWrite));
        as_user::click(w->bbWrite);
    }
    EXPECT_TRUE(setting_writes().empty());
    EXPECT_EQ(w->vDI_Frames[0]->stCaption->text(), "[1] SON");
    {
        SCOPED_TRACE("function 3 is free: written with contact B");
        ASSERT_TRUE(as_user::scroll_into_view(w->cbDIOItem));
        ASSERT_TRUE(as_user::choose(w->cbDIOItem, "[3] GAINUP"));
        ASSERT_TRUE(as_user::scroll_into_view(w->rbB));
        ASSERT_TRUE(as_user::tick(w->rbB));
        ASSERT_TRUE(as_user::scroll_into_view(w->bbWrite));
        as_user::click(w->bbWrite);
        EXPECT_EQ(setting_writes(), (Lines{"a0 P2-10=3"}));
        EXPECT_EQ(w->DIO_DS.pDI_Value[0], 3);
    }
}

namespace {
struct Dio_Close_Case {
    const char* name;
    bool keep;
    Lines expect;
};
} // namespace

class DioClose : public DioWindow, public ::testing::WithParamInterface<Dio_Close_Case> {};

TEST_P(DioClose, RestoresTheInputsUnlessKeptAndAlwaysLeavesForcedOutputs)
{
    const Dio_Close_Case& c = GetParam();
    Attach(sim::Profile::Tav);
    set_words({.p3_006 = 0x3, .p4_007 = 0x1});
    open();
    if (w->cbKeepDIO->isChecked() != c.keep) as_user::click(w->cbKeepDIO);
    drive.clear_log();
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(writes(), c.expect);
    // The tick is kept in APP.ini, as Python's configparser reads it.
    const char* reader = R"(import configparser, sys
cp = configparser.ConfigParser(interpolation=None, strict=False)
cp.optionxform = str
cp.read(sys.argv[1], encoding='utf-8-sig')
print(cp.get('DIO', 'KeepDIO', raw=True))
)";
    const auto r = testsupport::run_program(
        {"/usr/bin/python3", "-c", reader, (platform::AppPaths::user_dir() / "APP.ini").string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    EXPECT_EQ(r.out, c.keep ? "1\n" : "0\n");
}

INSTANTIATE_TEST_SUITE_P(KeepDIO, DioClose,
                         ::testing::Values(Dio_Close_Case{"not_kept", false, {"a0 P4-7=0", "a0 P3-6=0", "a0 P2-8=400"}},
                                           Dio_Close_Case{"kept", true, {"a0 P2-8=400"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DioWindow, AFailedRestoreStepDoesNotSkipTheOthers)
{
    Attach(sim::Profile::Tav);
    open();
    drive.inject({.kind = sim::Fault::Refuse_Write, .code = 4, .group = 4, .index = 7});
    drive.clear_log();
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(writes(), (Lines{"a0 P4-7=0", "a0 P3-6=0", "a0 P2-8=400"}));
    EXPECT_TRUE(pane_has("P4-7 = 0 failed"));
}

TEST_F(DioWindow, KipPhysicalTableListsTheAxesOfEachTerminal)
{
    Attach(sim::Profile::Kip);
    {
        std::lock_guard lk(drive.lock());
        sim::add_kip_axes(drive.model(), 3);
        for (int a = 1; a <= 3; ++a) {
            sim::set_dio_settings(drive.model(), uint8_t(a), 0, di_params, {0x101, 0x102, 0x103});
            sim::set_dio_settings(drive.model(), uint8_t(a), 0, do_params, {0x201, 0x202, 0x203, 0x204, 0x205});
        }
        drive.model().set_param(1, 2, 19, 0x00030101);   // axis 1 DO 2 on output 3
        drive.model().set_param(2, 2, 19, 0x00030102);   // axis 2 DO 2 on output 3
        drive.model().set_param(3, 2, 22, 0x00030105);   // axis 3 DO 5 on output 3
        drive.model().set_param(3, 2, 10, 0x01010101);   // module bits set: no physical input
    }
    Add_Kip_Modules();
    open();
    ASSERT_TRUE(w->pgcMainDIO->isTabVisible(w->pgcMainDIO->indexOf(w->tabPhysical)));
    ASSERT_TRUE(as_user::choose_tab(w->pgcMainDIO->tabBar(), w->pgcMainDIO->tabText(w->pgcMainDIO->indexOf(w->tabPhysical))));
    as_user::click(w->btnFreshPhyDIO);
    QTableWidget* dout = w->strdPhysicalDO_List;
    ASSERT_EQ(dout->rowCount(), dev.HWC_Get_Max_DO_Count() + 1);
    EXPECT_EQ(dout->item(3, 0)->text(), "Physical DO#03");
    EXPECT_EQ(dout->item(3, 1)->text(), "Axis[1]-DO#02, Axis[2]-DO#02, Axis[3]-DO#05, ");
    EXPECT_EQ(dout->rowHeight(3), 3 * dout->verticalHeader()->defaultSectionSize());
    EXPECT_EQ(dout->item(1, 1)->text(), "");
    EXPECT_EQ(dout->rowHeight(1), dout->verticalHeader()->defaultSectionSize());
    // The DI with module bits set lands on no physical input.
    QTableWidget* din = w->strdPhysicalDI_List;
    for (int r = 1; r < din->rowCount(); ++r) EXPECT_EQ(din->item(r, 1)->text(), "") << r;
    // A second fill gives the same table, and writes nothing.
    drive.clear_log();
    as_user::click(w->btnFreshPhyDIO);
    EXPECT_EQ(dout->item(3, 1)->text(), "Axis[1]-DO#02, Axis[2]-DO#02, Axis[3]-DO#05, ");
    Lines wr = writes();
    std::erase(wr, "a0 P2-8=1");
    EXPECT_TRUE(wr.empty());
}

TEST_F(DioWindow, TheSoftwareInputCodeIsASettingThatCannotTakeTheOutputModes)
{
    Attach(sim::Profile::Tav);
    open();
    const int built_in = Comm_Settings::Soft_Input_Code();
    struct Case {
        const char* setting;
        int written;
    };
    for (const Case& c : {Case{"4321", 4321}, Case{"406", built_in}, Case{"400", built_in}, Case{"501", built_in},
                          Case{"x", built_in}}) {
        SCOPED_TRACE(c.setting);
        IniCfg::pAppIni->WriteString("Comm_Secret", "SoftInputCode", c.setting);
        drive.clear_log();
        ASSERT_TRUE(as_user::scroll_into_view(w->vDI_Frames[5]->cbxSWControl));
        ASSERT_TRUE(as_user::click(w->vDI_Frames[5]->cbxSWControl));
        const Lines wr = writes();
        ASSERT_FALSE(wr.empty());
        EXPECT_EQ(wr.front(), P208(c.written));
    }
}

TEST_F(DioWindow, JogSpeedIsCheckedAgainstTheDrivesLimit)
{
    Attach(sim::Profile::Tav);
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 0, 1, 55, 3000);
    }
    open();
    struct Case {
        const char* typed;
        int32_t speed;   // what the jog then runs at
        const char* shown;
    };
    const std::string range = "The jog speed is out of range (1 ~ P1-55)!";
    for (const Case& c : {Case{"3000", 3000, nullptr}, Case{"0", 3000, range.c_str()}, Case{"-5", 3000, range.c_str()},
                          Case{"3001", 3000, range.c_str()}, Case{" 250 ", 250, nullptr},
                          Case{"fast", 250, "fast is Not a Correct Speed !"}}) {
        SCOPED_TRACE(c.typed);
        rec.messages.clear();
        ASSERT_TRUE(as_user::scroll_into_view(w->edJogSpd));
        ASSERT_TRUE(as_user::type_into(w->edJogSpd, c.typed));
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_Return));   // the speed is taken when the typing ends
        EXPECT_EQ(w->JogDS.nJogSpeed, c.speed);
        if (c.shown) {
            ASSERT_FALSE(rec.messages.empty());
            EXPECT_EQ(rec.messages.back(), c.shown);
        } else {
            EXPECT_TRUE(rec.messages.empty());
        }
    }
}

TEST_F(DioWindow, TheRefreshShowsTheCaptureAndCompareNotices)
{
    Attach(sim::Profile::Tav);
    dev.SW_CAPCMP_NODE = 1;   // capture supported
    open();
    EXPECT_TRUE(w->stDI7Mask->isHidden());
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 0, 5, 39, 1);
    }
    tick();
    EXPECT_FALSE(w->stDI7Mask->isHidden());
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 0, 5, 39, 0);
    }
    tick();
    EXPECT_TRUE(w->stDI7Mask->isHidden());
    // The link gone: monitoring stops and the state reads "---".
    dev.Get_Comm()->CloseCom();
    tick();
    EXPECT_FALSE(w->bMonitoring);
    EXPECT_EQ(w->stServoOnStatus->text(), "---");
    EXPECT_EQ(w->bbStart->property("ImageIndex").toInt(), 8);
}

TEST_F(DioWindow, AWindowWhoseDeviceIsGoneClosesWithoutTouchingTheDrive)
{
    Attach(sim::Profile::Tav);
    Project project;
    project.DevVector.push_back(&dev);
    Project* const before = currentProject;
    currentProject = &project;
    open();
    set_words({.p3_006 = 0x1, .p4_007 = 0x1});
    tick();
    project.DevVector.clear();   // the device has left the project
    drive.clear_log();
    w->tmr1Timer();   // the next tick finds it gone
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(drive.requests().empty());   // no restore write, no read
    currentProject = before;
}

// The developer switch "enable COM debug print" puts the window's control words into its
// status bar: the refresh's line in the second panel (with a count that runs on across
// ticks) and a Force click's line in the third; with the switch off both stay empty.
TEST_F(DioWindow, DeveloperDebugLinesShowTheControlWordsOnlyWhileTheSwitchIsOn)
{
    Attach(sim::Profile::Tav);
    set_words({.p3_006 = 0x1, .p4_007 = 0x5, .p4_009 = 0x2});
    struct Switch_Off {
        ~Switch_Off() { bDetailDebug = false; }
    } restore;
    bDetailDebug = false;
    open();
    tick();
    ASSERT_TRUE(as_user::scroll_into_view(w->vDI_Frames[1]->cbxSWControl));
    as_user::click(w->vDI_Frames[1]->cbxSWControl);
    EXPECT_EQ(w->StatusBar1[1]->text(), "");
    EXPECT_EQ(w->StatusBar1[2]->text(), "");

    bDetailDebug = true;
    const QRegularExpression line(R"(^AX\[0\],cnt=(\d+)/nReadCnt=1,\[DI\] P3\.06=0x3, P4\.07=0x5; \[DO\] )"
                                  R"(P4\.06=0x0, P4\.09=0x2, nTmr1_Cnt=(\d+), nCOMM_Err_Cnt=0$)");
    tick();
    const auto first = line.match(w->StatusBar1[1]->text());
    ASSERT_TRUE(first.hasMatch()) << w->StatusBar1[1]->text().toStdString();
    EXPECT_EQ(first.captured(2).toInt(), w->nTmr1_Cnt);
    tick();
    const auto second = line.match(w->StatusBar1[1]->text());
    ASSERT_TRUE(second.hasMatch()) << w->StatusBar1[1]->text().toStdString();
    EXPECT_EQ(second.captured(1).toInt(), first.captured(1).toInt() + 1);
    // Unticking Force on DI2 clears its software-control bit; DI2 is off, so no question.
    ASSERT_TRUE(as_user::scroll_into_view(w->vDI_Frames[1]->cbxSWControl));
    as_user::click(w->vDI_Frames[1]->cbxSWControl);
    EXPECT_EQ(w->StatusBar1[2]->text(), "CHK[1], P3.06=1, P4.07=5");
}

// The hidden DI header control's caption section names the device and the drive's control
// mode as read at the start of monitoring; a new start reads the mode again.
TEST_F(DioWindow, TheDiHeaderCaptionNamesTheDeviceAndItsControlMode)
{
    Attach(sim::Profile::Tav);
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 1, 1, 2);   // S mode
    }
    open();
    ASSERT_NE(w->HeaderControlDI, nullptr);
    EXPECT_FALSE(w->HeaderControlDI->isVisible());
    auto section3 = [&] { return w->HeaderControlDI->model()->headerData(3, Qt::Horizontal).toString().toStdString(); };
    const std::string product = dev.DevInf.Get_Product_Name();
    EXPECT_EQ(section3(), "DIO : " + product + ":S  Mode");
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 1, 1, 3);   // T mode
    }
    tick();
    EXPECT_EQ(section3(), "DIO : " + product + ":S  Mode");   // read once per start
    as_user::click(w->bbStart);   // stop
    as_user::click(w->bbStart);   // start again
    w->tmr1->Set_Enabled(false);
    tick();
    EXPECT_EQ(section3(), "DIO : " + product + ":T  Mode");
}

// The physical-terminal chooser of the function editor (Kip family) is wide only while
// its list is open.
TEST_F(DioWindow, TerminalListWidensWhileOpen)
{
    Attach(sim::Profile::Kip);
    {
        std::lock_guard lk(drive.lock());
        sim::add_kip_axes(drive.model(), 3);
        for (int a = 1; a <= 3; ++a) sim::set_dio_settings(drive.model(), uint8_t(a), 0, di_params, {0x101, 0x102, 0x103});
    }
    Add_Kip_Modules();
    open();
    as_user::click(w->cbEditDIO);
    ASSERT_TRUE(w->palHiWord->isVisible());
    QComboBox* ba = w->cbxDIO_BA;
    EXPECT_EQ(ba->width(), 35);
    ASSERT_TRUE(as_user::scroll_into_view(ba));
    ASSERT_TRUE(as_user::click(ba));
    ASSERT_TRUE(ui_test::until([&] { return ba->view()->isVisible(); }));
    EXPECT_EQ(ba->width(), 200);
    ASSERT_TRUE(as_user::press_key_in_popup(Qt::Key_Escape));
    ASSERT_TRUE(ui_test::until([&] { return !ba->view()->isVisible(); }));
    EXPECT_EQ(ba->width(), 50);
}

// The window's frame lies inside the main window's work area once the area's window tabs
// have appeared, at either screen size, so that no edge of the frame is scrolled to: the
// page scrolls to its last controls instead.
TEST_F(DioWindow, TheFrameFitsTheWorkAreaAndThePageScrollsToTheJogPanel)
{
    Attach(sim::Profile::Tav);
    open();
    QApplication::processEvents();
    EXPECT_TRUE(ui_test::Frame_Inside_Work_Area(w));
    for (QWidget* control : std::initializer_list<QWidget*>{w->bbJogN, w->bbtSetServoOFF, w->vDI_Frames.back()->cbxSWControl}) {
        ASSERT_TRUE(as_user::scroll_into_view(control));
        EXPECT_TRUE(as_user::can_use(control));
    }
}

// The DIO page scrolls down to 20 pixels below the jog group.
TEST_F(DioWindow, ThePageScrollsToBelowTheJogGroup)
{
    Attach(sim::Profile::Tav);
    open();
    // A short window: scrolled to the end, the jog group ends 20 pixels above the bottom
    // (unless the DI rows reach further down).
    // The window's frame in the work area made short, as by dragging its lower edge.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr) << "the window is not in the main window's work area";
    frame->resize(frame->width(), frame->height() - w->height() + 300);
    QApplication::processEvents();
    ASSERT_EQ(w->height(), 300);
    QScrollBar* bar = w->sbDIO->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Down to the end with the scroll bar's lower arrow.
    const QPoint down_arrow(bar->width() / 2, bar->height() - 3);
    for (int i = 0; i < 500 && bar->value() < bar->maximum(); ++i) ASSERT_TRUE(as_user::click(bar, down_arrow));
    ASSERT_EQ(bar->value(), bar->maximum());
    QApplication::processEvents();
    QWidget* view = w->sbDIO->viewport();
    const int jog_bottom = w->grpbxJog->mapTo(view, QPoint(0, w->grpbxJog->height())).y();
    const int di_bottom = w->palDI->mapTo(view, QPoint(0, w->palDI->height())).y();
    if (jog_bottom >= di_bottom) {
        EXPECT_EQ(view->height() - jog_bottom, 20);
    }
    else EXPECT_GE(view->height() - jog_bottom, 20);
}

// A drive with its parameter password set locks editing, forced outputs and jog, and a
// balloon (not a tool tip) over the Edit box says why; a later activation with the
// password removed unlocks them and hides it.
TEST_F(DioWindow, PasswordNoticeIsABalloonOverTheEditBox)
{
    Attach(sim::Profile::Tav);
    open();
    EXPECT_FALSE(w->BalloonHint1->isVisible());
    {
        std::lock_guard lk(drive.lock());
        cmds.pw_protected = true;
    }
    ASSERT_TRUE(ui_test::Come_Back_By_Tab(&dev, w));
    ASSERT_TRUE(ui_test::until([&] { return w->BalloonHint1->isVisible(); }));
    EXPECT_EQ(w->BalloonHint1->text(), "Parameter password is enabled!");
    EXPECT_EQ(w->BalloonHint1->pos(), w->cbEditDIO->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(w->BalloonHint1->isWindow());
    EXPECT_TRUE(w->cbEditDIO->toolTip().isEmpty());
    EXPECT_FALSE(w->cbEditDIO->isEnabled());
    EXPECT_FALSE(w->cbEnableDO->isEnabled());
    EXPECT_FALSE(w->grpbxJog->isVisible());
    EXPECT_TRUE(w->stPWStatus->isVisible());
    {
        std::lock_guard lk(drive.lock());
        cmds.pw_protected = false;
    }
    ASSERT_TRUE(ui_test::Come_Back_By_Tab(&dev, w));
    EXPECT_FALSE(w->BalloonHint1->isVisible());
    EXPECT_FALSE(w->BalloonHint1->Pending());
    EXPECT_TRUE(w->cbEditDIO->isEnabled());
    EXPECT_TRUE(w->grpbxJog->isVisible());
}

// The inputs' hardware level shown: the header row and an input row show each of their
// texts whole in its column, the narrow level column's heading included.
TEST_F(DioWindow, TheHardwareLevelColumnShowsItsHeadingAndLevelsWhole)
{
    Attach(sim::Profile::Tav);
    {
        std::lock_guard lk(drive.lock());
        sim::set_di_level_support(cmds, true);
    }
    open();
    ASSERT_FALSE(w->vDI_Frames.empty());
    ASSERT_TRUE(as_user::sees(w, "HW Level"));
    const auto reads_whole = [](QWidget* row) {
        SCOPED_TRACE(row->objectName().toStdString());
        for (QLabel* l : row->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) {
                EXPECT_TRUE(as_user::reads_whole(l));
            }
    };
    reads_whole(w->pDI_Header);
    // The first input's row lies below the header, not over its lower line.
    EXPECT_GE(w->vDI_Frames[0]->y(), w->pDI_Header->geometry().bottom() + 1);
    reads_whole(w->vDI_Frames[0]);
}
