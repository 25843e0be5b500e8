// The gain window on an offscreen display against the simulated drive on a
// pseudo-terminal, the test's clock installed: opened from the tree's gain node (once per
// device, only where the drive has the node), the data set's gains in the drive area at
// opening, a monitor tick through one read cycle of the window's thread into the drive
// area and the status group, the inertia panel's estimate, the scope's capture notice,
// the off-line tick, and a close that ends the thread.
#include "Communication/BASE_COMM.h"
#include "GainTuning/GainTuning_Messages.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "app/ErrMsg.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "main/Image_Lists.h"
#include "main/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

constexpr int kGainWindowPort = 982;

struct Gain_Window_Folders {
    Gain_Window_Folders()
    {
        ErrMsg::EndLog("test");
        platform::AppPaths::set_program_dir(prog.path());
        platform::AppPaths::set_user_dir(prog.path());
        ErrMsg::Set_Log_Dir(prog / "Log");
    }
    ~Gain_Window_Folders()
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir({});
        platform::AppPaths::set_program_dir({});
        platform::AppPaths::set_user_dir({});
    }
    testsupport::Temp_Dir prog;
};

class GainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_clock(&clock);
        {
            std::lock_guard lk(drive.lock());
            tuning.next = &cmds;
            drive.model().hook = &tuning;
            auto& m = drive.model();
            m.set_param(1, 2, 0, 35);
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
        u->Get_Para_By_GPID(2, 0)->Set_Value(21);
        u->Get_Para_By_GPID(2, 4)->Set_Value(314);
        u->Get_Para_By_GPID(1, 37)->Set_Value(55);
        dev.Set_ParaM_Worker(&ds);
        Qt_Form_Registry::Register_Built_In_Forms();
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
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        drive.stop();
        platform::unregister_port_path(kGainWindowPort);
        platform::set_clock(nullptr);
    }
    void open()
    {
        DEVICE_APP::GainNodeClick(&dev);
        w = TGain_Mode_UI_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (ui.messages.empty() ? "" : ui.messages.back());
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
    std::string text(QLabel* l) { return l->text().toStdString(); }
    QColor background(QWidget* wdg)
    {
        const QImage img = wdg->grab().toImage();
        return img.pixelColor(1, img.height() / 2);
    }

    Gain_Window_Folders folders;
    testsupport::Recording_Ui ui;
    platform::ManualClock clock{10000};
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    CParaM_Worker ds;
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
    dev.SW_GAIN_TUNE_NODE = 2;
    DEVICE_APP::GainNodeClick(&dev);
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::Gain_Mode_UI));
    dev.SW_GAIN_TUNE_NODE = 3;
    open();
    TGain_Mode_UI_F* first = w;
    DEVICE_APP::GainNodeClick(&dev);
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
    // Until the first cycle, the drive area shows the data set.
    EXPECT_EQ(text(w->stGain[1]), "21");
    EXPECT_EQ(text(w->stGain[0]), "5.5");
    EXPECT_EQ(text(w->stBW_C), "50");
    EXPECT_EQ(w->edGain[1]->text(), "") << "the user area shows nothing until asked";
}

TEST_F(GainWindow, TickReadsOneCycleIntoTheDriveAreaAndStatus)
{
    open();
    w->FormActivate();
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

    w->FormActivate();
    ASSERT_TRUE(w->TimerServoStatus->Enabled());
    ui.pane.clear();
    platform::send(w->Handle(), WM_TOOL_FORMS_NOTIFY, 801, 0);
    EXPECT_TRUE(w->TimerServoStatus->Enabled()) << "no capture runs";
    ASSERT_FALSE(ui.pane.empty());
    EXPECT_NE(ui.pane.back().find("TGain_Mode_UI_F Got NOTIFY"), std::string::npos);

    dev.Get_Comm()->CloseCom();
    w->TimerServoStatusTimer();
    EXPECT_EQ(text(w->stServoStatus), "");
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar), 8);
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar2), 8);
}

TEST_F(GainWindow, CloseDuringACycleEndsTheThreadFirst)
{
    open();
    w->FormActivate();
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
