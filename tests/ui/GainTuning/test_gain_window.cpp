// The gain window on an offscreen display against the simulated drive on a
// pseudo-terminal, the test's clock installed: opened in the main window from the project
// tree's gain node (once per device, only where the drive has the node; the tool bar's
// button opens nothing where it has not), the data set's gains in the drive area at
// opening, a monitor tick through one read cycle of the window's thread into the drive
// area and the status group, the inertia panel's estimate, the scope's capture notice,
// the off-line tick, and a close that ends the thread.
#include "App_Fixture.h"
#include "Communication/BASE_COMM.h"
#include "GainTuning/GainTuning_Messages.h"
#include "GainTuning/TGainControl_F.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "app/Image_Lists.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TFilter_F.h"
#include "param/TParaM_Form_F.h"
#include "tests/support/Scripted_Prompt.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/User_Steps.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Adjust_Node_Steps.h"
#include "tests/ui/Work_Area_Steps.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/Built_In_Forms.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace {

constexpr int kGainWindowPort = 982;


class GainWindow : public App_Fixture {
protected:
    // The activity pictures the program ships, there before the program starts.
    void Prepare_Files() override
    {
        std::filesystem::create_directories(prog / "icons");
        std::filesystem::copy(std::string(VADOZ_SOURCE_DIR) + "/data/icons/ImageList3", prog / "icons" / "ImageList3",
                              std::filesystem::copy_options::recursive);
    }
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
            drive.model().hook = &tuning;
            auto& m = drive.model();
            m.set_param(1, 2, 0, 35);
            m.set_param(1, 2, 6, 100);
            m.set_param(1, 2, 4, 628);
            m.set_param(1, 2, 32, 1);
            m.set_param(1, 1, 37, 40);
            m.set_param(1, 1, 45, 3);
            m.set_param(1, 1, 44, 2);
            cmds.station_monitor[1][-161] = 12;
        }
        dev.Cfg_Fmt_Ver = 3;
        // The data set the window takes its first drive values from.
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = 0;
        u->Setup_Group_Size(7, 0);
        for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 128);
        ds.ModuleList.push_back(u);
        for (int g = 1; g <= 2; ++g)
            for (int i = 0; i < 128; ++i) u->Get_Para_By_GPID(g, i)->Update_Cofig(100000, -100000, 0);
        u->Get_Para_By_GPID(2, 6)->Update_Cofig(500, 10, 0);
        if (!ParaM_Form_F) {
            ParaM_Form_F = new TParaM_Form_F(nullptr);
            own_form = true;
        }
        u->Get_Para_By_GPID(2, 0)->Set_Value(21);
        u->Get_Para_By_GPID(2, 4)->Set_Value(314);
        u->Get_Para_By_GPID(1, 37)->Set_Value(55);
        dev.Set_ParaM_Worker(&ds);
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kGainWindowPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        DEV_INF inf = dev.DevInf;
        inf.nDev0 = 3;
        inf.nDev1 = 7;
        dev.SetDevInf(inf);
        dev.SW_GAIN_TUNE_NODE = 3;
        dev.Spec_Tune.Notch_Size = 3;
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kGainWindowPort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kGainWindowPort, 5, 6));
        // The identity the drive reports, so that a download finds the same drive.
        DEV_INF read;
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, read)) << dev.Get_Last_Error();
        dev.SetDevInf(read);
        dev.SW_GAIN_TUNE_NODE = 3;
        dev.Spec_Tune.Notch_Size = 3;
        ASSERT_TRUE(dev.DevInf.Is_Not_Gen1());
        // The device in the project, its tree showing the adjust folder.
        dev.SW_TUNE_MAIN_NODE = true;
        currentProject->DevVector.push_back(&dev);
        ProjectTree_F->ReconstructTreeView();
        drive.clear_log();
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The fixture owns the device, and the next test must not find it selected.
        ui_test::Leave_Project(&dev);
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        if (own_form) {
            delete ParaM_Form_F;
            ParaM_Form_F = nullptr;
        }
        drive.stop();
        platform::unregister_port_path(kGainWindowPort);
        clock_in_use.reset();
        App_Fixture::TearDown();
    }
    // Opened as a person opens it, by the device's gain node in the project tree: the main
    // window shows it in its work area and activates it once the tree's change is done.
    void open()
    {
        ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Gain Tuning"));
        w = TGain_Mode_UI_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
        ASSERT_TRUE(as_user::wait_until([this] { return w->isVisible() && w->TimerServoStatus->Enabled(); }))
            << "the window was not activated";
        w->pMonThrd->cycle_end_observer = [this] {
            {
                std::lock_guard lk(m);
                ++cycles;
            }
            cv.notify_all();
        };
        QApplication::processEvents();
    }
    // One timer tick and the cycle it asks for, then the notice it posted.
    void tick()
    {
        clock.advance(TGainMonThrd::kPacePeriodMs);   // the pace has run out: no real pause
        int before = 0;
        {
            std::lock_guard lk(m);
            before = cycles;
        }
        w->TimerServoStatusTimer();
        std::unique_lock lk(m);
        ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(30), [&] { return cycles > before; }))
            << "no cycle";   // a safety net, never measured
        lk.unlock();
        QApplication::processEvents();
    }
    void set(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, group, index, v);
    }
    // What a person reads on a label of the window, brought into view: a label hidden,
    // covered or cut off fails the test.
    std::string text(QLabel* l)
    {
        EXPECT_TRUE(as_user::scroll_into_view(l));
        EXPECT_TRUE(as_user::can_use(l)) << "a person cannot read " << as_user::describe(l);
        return l->text().toStdString();
    }
    int32_t get(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, group, index);
    }
    // The parameters written since the last call, as "g.iii=v" (not the identity check's
    // command word P2.008).
    std::vector<std::string> writes()
    {
        std::vector<std::string> out;
        for (const auto& r : drive.requests()) {
            if (r.function != 0x10 || r.pdu.size() < 8) continue;
            const int addr = r.pdu[2] << 8 | r.pdu[3];
            if (addr == 0x0210) continue;
            const int32_t v = int32_t(uint32_t(r.pdu[9] << 24 | r.pdu[10] << 16 | r.pdu[7] << 8 | r.pdu[8]));
            char buf[48];
            std::snprintf(buf, sizeof buf, "%d.%03d=%d", addr >> 8, (addr & 0xFF) / 2, int(v));
            out.push_back(buf);
        }
        drive.clear_log();
        return out;
    }
    // Download, answering the question and (when asked) the manual-mode page.
    void download(bool manual_page, bool yes)
    {
        testsupport::Scripted_Prompt script;
        script.expect_message(QMessageBox::Yes);
        if (manual_page)
            script.expect_dialog("ParaM_Form_F", [yes](QDialog& d) {
                auto& f = static_cast<TParaM_Form_F&>(d);
                as_user::click((yes ? f.bbYes : f.bbNo));
            });
        as_user::click(w->bbDownloadUserArea);
    }
    // The colour the widget's text is drawn in, from its picture: "green", "blue" or
    // "none" when neither shows.
    std::string ink(QWidget* wdg)
    {
        const QImage img = wdg->grab().toImage();
        int green = 0, blue = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                green += c.green() > c.red() + 40 && c.green() > c.blue() + 40;
                blue += c.blue() > c.red() + 60 && c.blue() > c.green() + 60;
            }
        if (green > 0 && blue == 0) return "green";
        if (blue > 0 && green == 0) return "blue";
        return "none";
    }
    QColor background(QWidget* wdg)
    {
        const QImage img = wdg->grab().toImage();
        return img.pixelColor(1, img.height() / 2);
    }

    // The program's messages, in place of the program's own service.
    testsupport::Recording_Ui rec;
    platform::ManualClock clock{10000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    CParaM_Worker ds;
    bool own_form = false;
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TGain_Mode_UI_F> w;
    std::mutex m;
    std::condition_variable cv;
    int cycles = 0;
};

} // namespace

TEST_F(GainWindow, GainNodeOpensOneWindowOnlyWhereTheDriveHasIt)
{
    // A drive without the gain window: the tree offers no node, and the tool bar's button,
    // with the device chosen in the tree, opens nothing.
    dev.SW_GAIN_TUNE_NODE = 2;
    ProjectTree_F->ReconstructTreeView();
    EXPECT_FALSE(ui_test::Shows_Adjust_Node(&dev, "Gain Tuning"));
    ASSERT_TRUE(tree_steps::choose_first_device(ProjectTree_F->projectTreeView));
    ASSERT_EQ(selectedDevice, &dev);
    ASSERT_TRUE(as_user::click(Main_F->tbtGainTune));
    QApplication::processEvents();
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::Gain_Mode_UI));
    dev.SW_GAIN_TUNE_NODE = 3;
    ProjectTree_F->ReconstructTreeView();
    EXPECT_TRUE(ui_test::Shows_Adjust_Node(&dev, "Gain Tuning"));
    open();
    TGain_Mode_UI_F* first = w;
    // The node clicked again, and the tool bar's button, show the same window.
    ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Gain Tuning"));
    EXPECT_EQ(TGain_Mode_UI_F::Of_Device(&dev), first);
    ASSERT_TRUE(as_user::click(Main_F->tbtGainTune));
    QApplication::processEvents();
    EXPECT_EQ(TGain_Mode_UI_F::Of_Device(&dev), first);
    int pages = 0;
    for (QWidget* c : w->findChildren<QWidget*>()) pages += dynamic_cast<TScope_Page_GainTune_F*>(c) != nullptr;
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(w->pGainTunePage->parentWidget(), w->Panel1);
    EXPECT_FALSE(w->pgctlMethod->isTabVisible(2));
    EXPECT_FALSE(w->bbHelp->isEnabled());
    // Three notches on this drive.
    EXPECT_TRUE(w->palNotch[2]->isVisibleTo(w));
    EXPECT_FALSE(w->palNotch[3]->isVisibleTo(w));
    EXPECT_FALSE(w->palNotch[4]->isVisibleTo(w));
    // Until the first cycle, the drive area shows the data set, which holds what the
    // window's reads as it opened found in the drive (the set held 21, 5.5 and 50 before).
    EXPECT_EQ(ds.Get_MUnit_By_StationID(0)->Get_Para_By_GPID(2, 0)->Get_Value_Int(), 35);
    EXPECT_EQ(text(w->stGain[1]), "35");
    EXPECT_EQ(text(w->stGain[0]), "4.0");
    EXPECT_EQ(text(w->stBW_C), "100");
    EXPECT_EQ(w->edGain[1]->text(), "") << "the user area shows nothing until asked";
}

TEST_F(GainWindow, TickReadsOneCycleIntoTheDriveAreaAndStatus)
{
    open();
    EXPECT_TRUE(w->TimerServoStatus->Enabled());
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar), 8);
    set(0, 46, 2);   // servo on
    tick();
    EXPECT_EQ(text(w->stGain[1]), "35");
    EXPECT_EQ(text(w->stBW_C), "100");   // 628 / 6.28
    EXPECT_EQ(text(w->stGain[0]), "4.0");
    EXPECT_EQ(w->edSettingTime->text(), "12");
    EXPECT_EQ(text(w->stServoStatus), "Servo ON");
    EXPECT_GT(background(w->stServoStatus).green(), 100);
    EXPECT_LT(background(w->stServoStatus).red(), 60);
    EXPECT_LT(Image_Lists::Picture_Index(w->btnStatusBar), 8) << "the notice steps the activity picture";
    EXPECT_FALSE(w->btnStatusBar->icon().isNull()) << "and shows it";
    EXPECT_FALSE(w->btnStatusBar2->icon().isNull());

    set(0, 46, 0);
    set(2, 0, 77);
    tick();
    EXPECT_EQ(text(w->stGain[1]), "77");
    EXPECT_EQ(text(w->stServoStatus), "Servo OFF");
    EXPECT_GT(background(w->stServoStatus).red(), 200);
    EXPECT_LT(background(w->stServoStatus).green(), 60);
}

TEST_F(GainWindow, EstimateNoticeCaptureNoticeAndOffLineTick)
{
    open();
    // The inertia panel sends its estimate synchronously as it closes.
    platform::send(w->Handle(), gaintuning::WM_GAIN_JOG, gaintuning::kPanelJLText, 37);
    EXPECT_EQ(w->edGain[0]->text(), "3.7");
    EXPECT_EQ(w->pGainTunePage->edJR->text(), "3.7");
    EXPECT_TRUE(w->pGainTunePage->edJR->styleSheet().contains("red"));
    // The thread's pause notice marks the status picture.
    platform::send(w->Handle(), gaintuning::WM_GAIN_JOG, gaintuning::kMonPaused, 0);
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar), 9);

    ASSERT_TRUE(w->TimerServoStatus->Enabled());
    rec.pane.clear();
    platform::send(w->Handle(), WM_TOOL_FORMS_NOTIFY, 801, 0);
    EXPECT_TRUE(w->TimerServoStatus->Enabled()) << "no capture runs";
    ASSERT_FALSE(rec.pane.empty());
    EXPECT_NE(rec.pane.back().find("TGain_Mode_UI_F Got NOTIFY"), std::string::npos);

    dev.Get_Comm()->CloseCom();
    w->TimerServoStatusTimer();
    EXPECT_EQ(text(w->stServoStatus), "");
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar), 8);
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar2), 8);
}

TEST_F(GainWindow, NoticesTakeTheServoStateTheMonitorRecordedAndAskTheDriveNothing)
{
    open();
    QRadioButton* digit = w->pGainTunePage->rbtP294U_0;
    set(0, 46, 2);   // servo on
    tick();
    EXPECT_FALSE(digit->isEnabled()) << "the digit is not changed while the servo is on";
    // The servo goes off in the drive: until a cycle records it, the notices keep the
    // recorded state, and none of them makes a drive request.
    set(0, 46, 0);
    drive.clear_log();
    platform::send(w->Handle(), gaintuning::WM_GAIN_JOG, gaintuning::kMonPaused, 0);
    platform::send(w->Handle(), gaintuning::WM_GAIN_JOG, gaintuning::kPanelJLText, 37);
    EXPECT_EQ(drive.requests().size(), 0u);
    EXPECT_FALSE(digit->isEnabled());
    tick();
    EXPECT_TRUE(digit->isEnabled());
    set(0, 46, 2);
    tick();
    ASSERT_FALSE(digit->isEnabled());
    // Off line there is no servo to guard against.
    dev.Get_Comm()->CloseCom();
    platform::send(w->Handle(), gaintuning::WM_GAIN_JOG, gaintuning::kMonPaused, 0);
    EXPECT_TRUE(digit->isEnabled());
}

TEST_F(GainWindow, CloseDuringACycleEndsTheThreadFirst)
{
    open();
    clock.advance(TGainMonThrd::kPacePeriodMs);
    w->TimerServoStatusTimer();   // a cycle may be running as the window closes
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::Gain_Mode_UI));
}

TEST(GainWindowRules, OvershootInUserUnitsFrom64Bits)
{
    EXPECT_EQ(TGain_Mode_UI_F::Overshoot_PUU(10, 3, 2), 15);
    EXPECT_EQ(TGain_Mode_UI_F::Overshoot_PUU(-10, 3, 2), -15);
    EXPECT_EQ(TGain_Mode_UI_F::Overshoot_PUU(2000000000, 4, 1), 8000000000LL);
    EXPECT_EQ(TGain_Mode_UI_F::Overshoot_PUU(7, 5, 0), 35) << "a 0 read counts as 1";
}

TEST_F(GainWindow, DownloadChecksTheWholeUserAreaBeforeItSwitchesAndWrites)
{
    open();
    // The drive tunes in mode 1; the user picks manual on the page (not yet confirmed),
    // which shows the user area.
    as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(0));
    as_user::click(w->bbUploadDriveArea);
    EXPECT_EQ(w->edGain[1]->text(), "35");
    EXPECT_EQ(w->stBW_P->text(), "100");
    struct Case {
        int row;
        const char* typed;
        const char* shown;   // the start of the refusal
    };
    const Case refused[] = {
        {1, "3x", "Download Abort !\n\nInput Error!"},
        {4, "501", "Download Abort !\n\nInput Error!"},   // P2.006 is 10..500 in the data set
        {5, "abc", "Download Abort !\n\nInput Error!"},
        {1, "99999999999", "Download Abort !\n\nInput Error!"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        as_user::click(w->bbUploadDriveArea);
        ASSERT_TRUE(as_user::type_into(w->edGain[c.row], c.typed));
        rec.messages.clear();
        writes();
        download(false, false);
        const auto wr = writes();
        EXPECT_TRUE(wr.empty()) << "nothing written, P2.032 untouched: " << (wr.empty() ? "" : wr[0]);
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages[0].rfind(c.shown, 0), 0u) << rec.messages[0];
        EXPECT_EQ(get(2, 32), 1);
    }
    // The drive is in tuning mode 1: declining the manual page writes nothing. (The values
    // the accepted download writes are typed before it.)
    as_user::click(w->bbUploadDriveArea);
    ASSERT_TRUE(as_user::type_into(w->edGain[5], "2.35"));
    ASSERT_TRUE(as_user::type_into(w->edGain[0], "45"));
    rec.messages.clear();
    writes();
    download(true, false);
    EXPECT_TRUE(writes().empty());
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages[0], "Download Abort !\n\nSet Manual to download values!");

    // Accepted: manual first, then the user area in the tuning core's order.
    rec.messages.clear();
    download(true, true);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages[0];
    const auto wr = writes();
    ASSERT_GE(wr.size(), 6u);
    EXPECT_EQ(wr[0], "2.032=0");
    EXPECT_EQ(wr[1], "1.037=450");
    EXPECT_EQ(wr[2], "2.000=35");
    EXPECT_EQ(get(2, 25), 23);
    EXPECT_EQ(get(2, 32), 0);
}

TEST_F(GainWindow, DriveP2047SetsTheSwitchesAndTheDownloadKeepsItsOtherBits)
{
    set(2, 47, 0x2011);
    open();
    as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(0));
    as_user::click(w->bbUploadDriveArea);
    EXPECT_EQ(w->cbP247->currentIndex(), 1);
    EXPECT_TRUE(w->cbManualNF[0]->isChecked());
    EXPECT_FALSE(w->cbManualNF[1]->isChecked());
    EXPECT_TRUE(w->edNotch[0][0]->isEnabled());
    EXPECT_FALSE(w->edNotch[1][0]->isEnabled());
    EXPECT_EQ(w->cmbxP247_U->currentIndex(), 1);
    // A drive X of 5 has no item: the download keeps it, and the U digit off the Kip drive.
    set(2, 47, 0x2E05);
    set(2, 32, 0);
    as_user::click(w->bbUploadDriveArea);
    EXPECT_EQ(w->cbP247->currentIndex(), -1);
    ui_steps::tick_box(w->cbManualNF[1], true);
    writes();
    download(false, true);
    EXPECT_EQ(get(2, 47), 0x2E25);
}

TEST_F(GainWindow, UserAreaFollowsTheChosenModeAlsoAfterMonitorNotices)
{
    set(2, 32, 0);
    open();
    EXPECT_TRUE(w->bbDownloadUserArea->isVisibleTo(w));
    EXPECT_FALSE(w->cmbxP247_U->isVisibleTo(w)) << "not a Kip drive";
    as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(1));
    for (QWidget* c : {static_cast<QWidget*>(w->bbDownloadUserArea), static_cast<QWidget*>(w->edGain[1]),
                       static_cast<QWidget*>(w->edNotch[0][0]), static_cast<QWidget*>(w->cbP247)})
        EXPECT_FALSE(c->isVisibleTo(w)) << c->objectName().toStdString();
    // The notice after a monitor cycle keeps the chosen mode's layout.
    platform::send(w->Handle(), gaintuning::WM_GAIN_JOG, gaintuning::kMonPaused, 0);
    EXPECT_FALSE(w->bbDownloadUserArea->isVisibleTo(w));
    as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(0));
    EXPECT_TRUE(w->bbDownloadUserArea->isVisibleTo(w));
    EXPECT_TRUE(w->edGain[8]->isVisibleTo(w));
    dev.Spec_Tune.P2_89_Hidden = true;
    w->Update_User_Panel_Layout(0);
    EXPECT_FALSE(w->edGain[8]->isVisibleTo(w));
    EXPECT_FALSE(w->stGain[8]->isVisibleTo(w));
}

TEST_F(GainWindow, EachRefreshOfAnAreaSwapsTheColourOfItsValues)
{
    open();
    const auto other = [](const std::string& c) { return c == "green" ? std::string("blue") : std::string("green"); };
    // The drive area is refreshed after each monitor cycle.
    tick();
    const std::string first = ink(w->stGain[1]);
    ASSERT_TRUE(first == "green" || first == "blue") << first;
    EXPECT_EQ(ink(w->stNotch[0][0]), first) << "the notch values change with the gains";
    tick();
    EXPECT_EQ(ink(w->stGain[1]), other(first));
    EXPECT_EQ(ink(w->stNotch[0][0]), other(first));
    tick();
    EXPECT_EQ(ink(w->stGain[1]), first);

    // The user area changes on its own refreshes only: an upload fills it (and reads the
    // drive area again), a monitor cycle leaves it.
    as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(0));
    as_user::click(w->bbUploadDriveArea);
    const std::string user = ink(w->edGain[1]);
    ASSERT_TRUE(user == "green" || user == "blue") << user;
    EXPECT_EQ(ink(w->stGain[1]), other(first));
    tick();
    EXPECT_EQ(ink(w->edGain[1]), user);
    EXPECT_EQ(ink(w->stGain[1]), first);
    as_user::click(w->bbUploadDriveArea);
    EXPECT_EQ(ink(w->edGain[1]), other(user));
}

TEST_F(GainWindow, P2047SwitchesAndDownloadsAsATable)
{
    set(2, 32, 0);   // manual: the download asks for no mode change
    open();
    struct Case {
        int32_t drive;
        int x_shown;              // the item the upload selects (-1: none)
        unsigned manual_shown;    // the Manual boxes ticked, bit n for box n + 1
        int x_pick;               // the item the user then picks (-1: leaves it)
        int tick_box;             // the Manual box the user then ticks (0: none)
        int32_t downloaded;
    };
    const Case cases[] = {
        {0x2011, 1, 0x01, -1, 0, 0x2011},   // the U digit kept off the Kip drive
        {0x0102, 2, 0x10, -1, 0, 0x0102},
        {0, 0, 0x00, 1, 2, 33},
        {0x2E05, -1, 0x00, -1, 2, 0x2E25},  // no item for X = 5: the drive's X kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive);
        set(2, 47, c.drive);
        as_user::click(w->bbUploadDriveArea);
        EXPECT_EQ(w->cbP247->currentIndex(), c.x_shown);
        for (int n = 0; n < TGain_Mode_UI_F::kNotches; ++n) {
            const bool on = (c.manual_shown >> n) & 1;
            EXPECT_EQ(w->cbManualNF[n]->isChecked(), on) << "box " << n + 1;
            EXPECT_EQ(w->edNotch[n][0]->isEnabled(), on) << "box " << n + 1;
        }
        if (c.x_pick >= 0) {
            ASSERT_TRUE(as_user::choose(w->cbP247, w->cbP247->itemText(c.x_pick)));
        }
        if (c.tick_box > 0) {
            ASSERT_TRUE(as_user::scroll_into_view(w->cbManualNF[c.tick_box - 1]));
            as_user::click(w->cbManualNF[c.tick_box - 1]);
        }
        rec.messages.clear();
        writes();
        download(false, true);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages[0];
        EXPECT_EQ(get(2, 47), c.downloaded);
    }
    // The list is wider while it is open.
    ASSERT_TRUE(as_user::click(w->cbP247));
    ASSERT_TRUE(as_user::wait_until([&] { return w->cbP247->view()->isVisible(); }));
    EXPECT_EQ(w->cbP247->width(), 360);
    ASSERT_TRUE(as_user::press_key_in_popup(Qt::Key_Escape));
    ASSERT_TRUE(as_user::wait_until([&] { return !w->cbP247->view()->isVisible(); }));
    EXPECT_EQ(w->cbP247->width(), 290);
}

// The window's frame, title bar and all, lies inside the main window's work area once the
// area's window tabs have appeared, at either screen size: the panels scroll to the lowest
// notch's switch instead of the area scrolling to the frame.
TEST_F(GainWindow, TheFrameFitsTheWorkAreaAndThePanelsScrollToTheLastNotch)
{
    set(2, 32, 0);   // manual: the user area with the notches shows
    open();
    QApplication::processEvents();
    EXPECT_TRUE(ui_test::Frame_Inside_Work_Area(w));
    QCheckBox* last = nullptr;   // the lowest notch this drive shows
    for (QCheckBox* b : w->cbManualNF)
        if (b->isVisibleTo(w)) last = b;
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(as_user::scroll_into_view(last));
    EXPECT_TRUE(as_user::can_use(last));
}

// The P2.047.X list keeps its width; a choice longer than the closed box shows, whole, as
// the box's tool tip when the mouse rests on it.
TEST_F(GainWindow, AP2047ChoiceTooLongForItsClosedBoxShowsWholeAsItsToolTip)
{
    set(2, 32, 0);   // manual: the user area shows the list
    open();
    QComboBox* box = w->cbP247;
    for (int item = 0; item < box->count(); ++item) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(as_user::scroll_into_view(box));
        ASSERT_TRUE(as_user::choose(box, box->itemText(item)));
        const QString text = box->itemText(item);
        const bool cut = box->fontMetrics().horizontalAdvance(text) > box->width() - 20;
        EXPECT_EQ(as_user::tool_tip_at(box, QPoint(box->width() / 3, box->height() / 2)),
                  cut ? "<qt>" + text.toHtmlEscaped() + "</qt>" : QString());
        EXPECT_EQ(box->width(), 290);
    }
}

TEST_F(GainWindow, TavP2049IsTheListItemAndADriveValueOutsideTheListIsRefused)
{
    dev.Spec_Tune.nGain_Spec_ID = 110120;   // the Tav generation: P2.049 is an item of 32
    set(2, 32, 0);
    open();
    struct Case {
        int32_t drive;
        bool written;
    };
    for (const Case c : {Case{40, false}, Case{-1, false}, Case{5, true}}) {
        SCOPED_TRACE(c.drive);
        set(2, 49, c.drive);
        set(1, 37, 40);
        as_user::click(w->bbUploadDriveArea);
        EXPECT_EQ(w->cbP249->currentIndex(), c.written ? c.drive : -1);
        ASSERT_TRUE(as_user::type_into(w->edGain[0], "45"));
        rec.messages.clear();
        writes();
        download(false, true);
        const auto wr = writes();
        if (c.written) {
            EXPECT_TRUE(rec.messages.empty()) << rec.messages[0];
            EXPECT_EQ(get(2, 49), c.drive);
            EXPECT_EQ(get(1, 37), 450);
        } else {
            EXPECT_TRUE(wr.empty()) << wr[0];
            ASSERT_FALSE(rec.messages.empty());
            EXPECT_EQ(rec.messages[0].rfind("Download Abort !\n\nInput Error!", 0), 0u) << rec.messages[0];
            EXPECT_EQ(get(1, 37), 40);
        }
    }
}

TEST_F(GainWindow, DecimalCommaTextsShowAndDownloadTheSameTenths)
{
    struct Comma {
        Comma() : saved(IniCfg::bDecimalComma) { IniCfg::bDecimalComma = true; }
        ~Comma() { IniCfg::bDecimalComma = saved; }
        bool saved;
    } comma;
    set(2, 32, 0);
    set(1, 37, 45);
    set(2, 25, 23);
    open();
    as_user::click(w->bbUploadDriveArea);
    EXPECT_EQ(text(w->stGain[0]), "4,5");
    EXPECT_EQ(w->edGain[0]->text(), "4,5");
    EXPECT_EQ(w->edGain[5]->text(), "2,3");
    set(1, 37, 7);
    set(2, 25, 7);
    rec.messages.clear();
    download(false, true);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages[0];
    EXPECT_EQ(get(1, 37), 45);
    EXPECT_EQ(get(2, 25), 23);
}

TEST_F(GainWindow, FirstGenerationDriveKeepsTheTensDigitWhenSwitchedToManual)
{
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), cmds, sim::Profile::Rud, 1);
        drive.model().set_param(1, 2, 32, 21);
    }
    DEV_INF read;
    ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, read)) << dev.Get_Last_Error();
    dev.SetDevInf(read);
    ASSERT_FALSE(dev.DevInf.Is_Not_Gen1());
    dev.SW_GAIN_TUNE_NODE = 3;
    dev.Spec_Tune.Notch_Size = 3;
    open();
    as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(0));
    as_user::click(w->bbUploadDriveArea);
    rec.messages.clear();
    writes();
    download(true, true);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages[0];
    const auto wr = writes();
    ASSERT_FALSE(wr.empty());
    EXPECT_EQ(wr[0], "2.032=20");
    EXPECT_EQ(get(2, 32), 20);
}

// The program starts with the window's own section of the captions in its language file.
class GainWindowCaptions : public GainWindow {
protected:
    void Prepare_Files() override
    {
        GainWindow::Prepare_Files();
        Replace_Language_Sections("Caption.ini", "[Gain_Jog_Vel_F]\n"
                                                 "Cap.0=Tuning of gains \n"
                                                 "tabOff_Line.Cap.0=Computed\n"
                                                 "bbDownloadUserArea.Cap.0=To the drive\n"
                                                 "grpbxStatusMonitor.Cap.0=Watching\n"
                                                 "lbServoStatus.Cap.0=Servo state\n"
                                                 "cbManualNF2.Cap.0=By hand\n"
                                                 "cmbxP247_U.1.Cap.0=[2]: the robust one\n"
                                                 "lbJR2.Cap.0=Ratio of inertia\n");
    }
};

TEST_F(GainWindowCaptions, ActivationCaptionsTheWindowAndItsPageFromTheirSection)
{
    open();
    EXPECT_TRUE(w->windowTitle().startsWith("Tuning of gains")) << w->windowTitle().toStdString();
    EXPECT_EQ(w->pgctlMethod->tabText(w->pgctlMethod->indexOf(w->tabOff_Line)), "Computed");
    EXPECT_EQ(w->bbDownloadUserArea->text(), "To the drive");
    EXPECT_EQ(w->grpbxStatusMonitor->title(), "Watching");
    ASSERT_NE(w->findChild<QLabel*>("lbServoStatus"), nullptr);
    EXPECT_EQ(w->findChild<QLabel*>("lbServoStatus")->text(), "Servo state");
    EXPECT_EQ(w->cbManualNF[1]->text(), "By hand");
    EXPECT_EQ(w->cbManualNF[0]->text(), "Manual");
    // The list keeps its entries and the digit the download takes.
    ASSERT_EQ(w->cmbxP247_U->count(), 2);
    EXPECT_EQ(w->cmbxP247_U->itemText(1), "[2]: the robust one");
    // The servo state shown beside its caption is the monitor's, not a caption.
    EXPECT_EQ(w->stServoStatus->text(), "-----");
    // The docked page takes the same section.
    EXPECT_EQ(w->pGainTunePage->lbJR2->text(), "Ratio of inertia");
}

TEST_F(GainWindow, RequestsOfOtherWindowsStopTheTimerReReadTheDriveAndTakeThePanelsEstimate)
{
    open();
    ASSERT_TRUE(w->TimerServoStatus->Enabled());

    // The auto-tuning wizard's opener stops the status reads that would cross its own.
    EXPECT_TRUE(registry.Request(Device_Form_Kind::Gain_Mode_UI, Form_Request::Gain_Stop_Servo_Status_Timer));
    EXPECT_FALSE(w->TimerServoStatus->Enabled());

    // A connect has the window read the drive's tuning values again.
    set(1, 37, 77);
    EXPECT_TRUE(registry.Request(Device_Form_Kind::Gain_Mode_UI, Form_Request::Gain_Read_Status_Paras));
    EXPECT_EQ(w->pGainTunePage->edJR->text(), "7.7");

    // The inertia panel's exit hands over its estimate, read from the open panel; without
    // an open panel nothing changes.
    EXPECT_FALSE(registry.Request(Device_Form_Kind::Gain_Mode_UI, Form_Request::Gain_Set_JL_Text));
    EXPECT_EQ(w->pGainTunePage->edJR->text(), "7.7");
    dev.SW_GAIN_INERTIA_NODE = true;
    ProjectTree_F->ReconstructTreeView();
    ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Inertia Evaluation"));
    QPointer<TGainControl_F> panel = TGainControl_F::Of_Device(&dev);
    ASSERT_FALSE(panel.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
    panel->stJL->setText("12.5");   // a run's result (the panel's own tests run it): put in from code
    EXPECT_TRUE(registry.Request(Device_Form_Kind::Gain_Mode_UI, Form_Request::Gain_Set_JL_Text));
    EXPECT_EQ(w->pGainTunePage->edJR->text(), "12.5");
    registry.Close(Device_Form_Kind::GainControl);
    QApplication::processEvents();
}

TEST_F(GainWindow, NotchPanelsFollowTheModelsNotchCountAndEveryRangeLabelTheDataSet)
{
    CParaM_MUnit* u = ds.ModuleList[0];
    u->Get_Para_By_GPID(2, 23)->Update_Cofig(5000, 50, 0);
    u->Get_Para_By_GPID(2, 24)->Update_Cofig(32, 0, 0);
    u->Get_Para_By_GPID(2, 101)->Update_Cofig(4000, 100, 0);
    u->Get_Para_By_GPID(2, 102)->Update_Cofig(40, 1, 0);
    for (int notches : {2, 5}) {
        SCOPED_TRACE(notches);
        dev.Spec_Tune.Notch_Size = notches;
        open();
        for (int n = 0; n < 5; ++n) EXPECT_EQ(w->palNotch[n]->isVisibleTo(w), n < notches) << n;
        // Shown or not, each pair's labels give its parameters' ranges.
        EXPECT_EQ(w->lbNotchRange[0][0]->text(), "Hz(50 ~ 5000)");
        EXPECT_EQ(w->lbNotchRange[0][1]->text(), "-dB(0 ~ 32)");
        EXPECT_EQ(w->lbNotchRange[4][0]->text(), "Hz(100 ~ 4000)");
        EXPECT_EQ(w->lbNotchRange[4][1]->text(), "-dB(1 ~ 40)");
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isNull());
    }
}

TEST_F(GainWindow, TheSettingTabGetsTheFilterPageOnceOnItsFirstSelection)
{
    open();
    EXPECT_EQ(w->pFilterPage, nullptr);
    QTabBar* bar = w->pgctlMethod->tabBar();
    const int setting = w->pgctlMethod->indexOf(w->tabSetting);
    ASSERT_TRUE(as_user::choose_tab(bar, bar->tabText(setting)));
    ASSERT_NE(w->pFilterPage, nullptr) << (rec.messages.empty() ? "" : rec.messages.back());
    EXPECT_TRUE(w->tabSetting->isAncestorOf(w->pFilterPage));
    EXPECT_FALSE(w->pFilterPage->isWindow());
    QWidget* first = w->pFilterPage;
    const int off_line = w->pgctlMethod->indexOf(w->tabOff_Line);
    ASSERT_TRUE(as_user::choose_tab(bar, bar->tabText(off_line)));
    ASSERT_TRUE(as_user::choose_tab(bar, bar->tabText(setting)));
    EXPECT_EQ(w->pFilterPage, first);
}
