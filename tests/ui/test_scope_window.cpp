// The scope window on an offscreen display, opened through the device's tree nodes,
// against the simulated Vel drive on its streaming serial link (link type 4 on a
// pseudo-terminal): the frames and the rate list, the channel settings in the settings
// file, the capture run as the drive sees it (selectors, P3.008, 0 at the stop), the live
// drawing of the samples, the link's notices, and the runs refused before anything is sent.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/ScopeVel_XY.h"
#include "app/Vcl_Timer.h"
#include "app/Vcl_Radio_Group.h"
#include "Scope/Scope_HLT_ScopeConfig.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_graph_scope.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/Scopemonitems.h"
#include "Scope/TBallBar_F.h"
#include "app/ErrMsg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "main/Qt_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Qt_Message_Target.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/support/Offset_Clock.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Test_Folders.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Ui_Waits.h"
#include "tests/ui/Scope_Vel_Window_Fixture.h"
#include "tests/ui/Scope_Window_Data.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;
constexpr int kPort = 974;
constexpr uint32_t TEAL = 0x808000;

fs::path source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? fs::path(src) : fs::path(VADOZ_SOURCE_DIR);
}

// The plot's host as a test plays it: the window's worker, nothing else.
class Plot_Host : public IScope_UI_Form_Class {
public:
    CSCOPE_WORKER* worker = nullptr;
    CSCOPE_WORKER* Get_Scope_Worker() override { return worker; }
    void UI_Show_Progress(int32_t) override {}
    void UI_Show_CH_Values(int32_t) override {}
    CSCOPE_WORKER* Get_MDS_Scope_Worker(int32_t) override { return nullptr; }
    void UI_Reserved() override {}
    CSCOPE_CONTOUR_WORKER* Get_Contour_Worker() override { return nullptr; }
    IScope_XY_Chart_Frame* Get_XY_Chart_Frame() override { return nullptr; }
    IScope_XY_Set_UI_Frame* Get_XY_Set_UI_Frame(int32_t) override { return nullptr; }
    int32_t Get_XY_Chart_Color(int32_t) override { return 0xFFFFFF; }
};

// The whole redraw's steps run on a plot of its own with the window's worker, size and
// colours (grid lines on).
QImage redraw_alone(CSCOPE_WORKER* worker, QSize size, int32_t bk, int32_t img, int32_t grid)
{
    Plot_Host host;
    host.worker = worker;
    Scope_Qt_Canvas image;
    image.Set_Size(size.width(), size.height());
    CSCOPE_GRAPH_SCOPE g;
    g.Attach(&host);
    g.pImage = &image;
    g.clrBK = bk;
    g.clrIMG = img;
    g.clrGrid = grid;
    g.Do_Resize();
    g.ClearCanvas();
    worker->Calc_Draw_Range(g.SCRLOC.L, g.SCRLOC.T, g.SCRLOC.R, g.SCRLOC.B);
    g.DrawBackGridLine();
    g.DrawDSPData_VCH();
    g.DrawDSPData_StdContinue_modify_By_ScopeWorker(worker);
    g.DrawTimeScale({0, 0});
    g.DrawMaxMinScale({0, 0});
    g.Draw_Zero_Line();
    g.Save_Background();
    g.Draw_CH_Marker();
    return image.Image();
}

class ScopeWindow : public ui_test::Scope_Vel_Window_Fixture {
protected:
    ScopeWindow() : Scope_Vel_Window_Fixture(kPort) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scope_Vel_Window_Fixture::SetUp());
        ASSERT_EQ(dev.Scp_Spec_TypeID, 4);
    }

    // Opened as the project tree's scope node opens it, then activated.
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(open_from_tree());
        drive.clear_log();
    }
    TCH_Frame* frame(int i) const { return w->CH_Frames().at(size_t(i)); }
    // Picks the n-th entry of a frame's item list as the user does.
    static void pick(QComboBox* box, int n)
    {
        box->setCurrentIndex(n);
        emit box->activated(n);
    }

    // Every write the drive took since the log was cleared, as (register, value).
    std::vector<std::pair<int, int32_t>> writes()
    {
        std::vector<std::pair<int, int32_t>> out;
        for (const auto& r : drive.requests())
            if (const auto x = worker_rig::write_of(r)) out.emplace_back(x->reg, x->value);
        return out;
    }
    int reg_of(int group, int index) const { return dev.Get_Para_Addr(0, group, index).reg; }
    // The writes of a capture's start: the eight selectors and P3.008 (the identity reads
    // before them write the command register).
    std::vector<std::pair<int, int32_t>> scope_writes()
    {
        const std::vector<int> regs = {reg_of(0, 4),  reg_of(0, 6),  reg_of(0, 5),  reg_of(0, 7), reg_of(0, 65),
                                       reg_of(0, 67), reg_of(0, 66), reg_of(0, 68), reg_of(3, 8)};
        std::vector<std::pair<int, int32_t>> out;
        for (const auto& x : writes())
            if (std::find(regs.begin(), regs.end(), x.first) != regs.end()) out.push_back(x);
        return out;
    }

    // Runs the event loop until the window has taken n samples per channel (a safety net
    // of some seconds, never a measured time).
    bool wait_samples(int n)
    {
        for (int k = 0; k < 2000; ++k) {
            QApplication::processEvents();
            if (w->Got_Data_Size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Pixels of the plot area in a colour (0x00BBGGRR).
    int count_color(const QImage& img, int32_t c) const
    {
        const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
        return n;
    }

    // A test's moved-on clock, when it takes one: the link's thread reads it until the link
    // is freed, which tear-down does before the fixture's members go.
    std::optional<testsupport::Offset_Clock> clock;
};

TEST_F(ScopeWindow, TheTreeNodesOpenOneWindowEachWithItsFramesAndRates)
{
    ASSERT_NO_FATAL_FAILURE(open());
    DEVICE_APP::ScopeNodeClick(&dev);
    EXPECT_EQ(TScopeVel_F::Of_Device(&dev), w.data());
    EXPECT_EQ(w->windowTitle().toStdString().rfind("Scope" + dev.Get_Dev_Title_Text(), 0), 0u);
    EXPECT_EQ(w->Form_Mode(), 1);

    // Eight stacked frames, four in the bottom panel side by side, four on CH5~CH8.
    ASSERT_EQ(w->CH_Frames().size(), 8u);
    const int W = frame(0)->width();
    EXPECT_EQ(W, 193);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame(i)->objectName(), QString("CH_UI_%1").arg(i));
        EXPECT_EQ(frame(i)->cbxCH_Show->text(), QString("CH%1").arg(i + 1));
        EXPECT_EQ(frame(i)->parentWidget(), (i < 4 ? w->ScrollBox_CH_Frame_P1 : w->ScrollBox_CH_Frame_P2)->widget());
        if (i < 4) {
            EXPECT_EQ(frame(i)->pos(), QPoint((W + 3) * i, 1));
        }
        EXPECT_FALSE(frame(i)->Icon().isNull());
        // The Vel model pairs 16-bit channels: the tick, no data-type list, no axis.
        EXPECT_FALSE(frame(i)->cbxCH_32Bit->isHidden());
        EXPECT_TRUE(frame(i)->cmbxChItemDS->isHidden());
        EXPECT_GT(frame(i)->cmbMonItem->count(), 0);
    }
    EXPECT_EQ(frame(0)->cmbMonType->itemText(0).left(5), "[NOR]");

    // The rates the drive offers, and the channel count each decides.
    ASSERT_EQ(w->cmbSampleRate->count(), 2);
    EXPECT_EQ(w->cmbSampleRate->itemText(0), "10K");
    EXPECT_EQ(w->cmbSampleRate->itemText(1), "20K");
    const int ch58 = w->PageControl2->indexOf(w->tsCH5_8);
    EXPECT_TRUE(w->PageControl2->isTabVisible(ch58));
    pick(w->cmbSampleRate, 1);
    EXPECT_FALSE(w->PageControl2->isTabVisible(ch58));
    // CH4 is the high half of CH2 once CH2 records 32 bits.
    frame(1)->cbxCH_32Bit->click();
    EXPECT_TRUE(frame(3)->Is_32Bit_Checked());
    EXPECT_FALSE(frame(3)->cmbMonType->isEnabled());
    pick(w->cmbSampleRate, 0);
    EXPECT_TRUE(w->PageControl2->isTabVisible(ch58));
    EXPECT_EQ(w->PageControl2->currentWidget(), w->tsCH5_8);

    // The contour node opens a second window of its own.
    DEVICE_APP::ScopeContourNodeClick(&dev);
    QPointer<TScopeVel_F> contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    EXPECT_NE(contour.data(), w.data());
    EXPECT_EQ(contour->objectName(), "Scope_Contour_FF");
    // The contour window makes the fine-tune and stop-condition pages only.
    EXPECT_NE(contour->FineTune_Page(), nullptr);
    EXPECT_NE(contour->StopCondition_Page(), nullptr);
    EXPECT_EQ(contour->Interpolation_Page(), nullptr);
    EXPECT_EQ(contour->SP_Funt_Page(), nullptr);
    contour->FormActivate();
    EXPECT_EQ(contour->windowTitle().toStdString(), "Scope Contour" + dev.Get_Dev_Title_Text());
    contour->close();
}

TEST_F(ScopeWindow, ChannelSettingsAreStoredAtCloseAndShownAtTheNextOpen)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // CH2: a parameter channel P1.044; CH3: the second Normal item.
    frame(1)->cmbMonType->setCurrentIndex(3);
    emit frame(1)->cmbMonType->activated(3);
    frame(1)->cmbPara_GID->setEditText("1");
    frame(1)->cmbPara_PID->setEditText("44");
    pick(frame(2)->cmbMonItem, 1);
    // The hand-over writes the frames' choices into the items, as before a run.
    ASSERT_TRUE(w->UISettingToScpInf()) << ErrMsg::Last_Msg_Text.get_own();
    const int32_t code3 = w->Get_Scope_Worker()->Get_CH(2)->nMonCmdRaw;
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w.isNull());
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "CH2_Type", -1), 3);
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "CH2_Index", -1), 0x12C);
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "CH3_Index", -1), code3);
    EXPECT_FALSE(app_ini.ValueExists("ScopePVel", "CH2Alias"));

    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(frame(1)->Get_Mon_Type_ID(), 3);
    EXPECT_EQ(frame(1)->cmbPara_GID->currentText(), "1");
    EXPECT_EQ(frame(1)->cmbPara_PID->currentText(), "44");
    EXPECT_EQ(frame(2)->cmbMonItem->currentIndex(), 1);
}

TEST_F(ScopeWindow, RunWritesTheSelectorsThenTheRunCommandAndDrawsTheSamplesLive)
{
    ASSERT_NO_FATAL_FAILURE(open());
    pick(frame(0)->cmbMonItem, 1);
    const int32_t color = frame(0)->Get_CH()->nColor;
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_EQ(w->bbRun->text(), "Stop");

    // The selectors of the eight slots, then the run command of 503.
    const std::vector<int> selectors = {reg_of(0, 4), reg_of(0, 6), reg_of(0, 5), reg_of(0, 7),
                                        reg_of(0, 65), reg_of(0, 67), reg_of(0, 66), reg_of(0, 68)};
    const auto started = scope_writes();
    ASSERT_EQ(started.size(), 9u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(started[i].first, selectors[i]) << i;
    EXPECT_EQ(started[0].second, w->Get_Scope_Worker()->Get_CH(0)->nMonCmdRipe);
    EXPECT_EQ(started.back(), std::make_pair(reg_of(3, 8), int32_t(4)));

    // The curve of CH1 grows from grab to grab.
    ASSERT_TRUE(wait_samples(200));
    const int first = count_color(w->Plot_Image(), color);
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 1500));
    const int later = count_color(w->Plot_Image(), color);
    EXPECT_GT(later, first);
    EXPECT_GT(w->Run_Image_Index(), -1);
    EXPECT_LT(w->Run_Image_Index(), 8);

    // Stop: P3.008 = 0, "Run", teal, and the whole capture drawn.
    drive.clear_log();
    w->bbRun->click();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->bbRun->text(), "Run");
    EXPECT_EQ(w->State_Color(), TEAL);
    const auto stopped = scope_writes();
    ASSERT_FALSE(stopped.empty());
    EXPECT_EQ(stopped.back(), std::make_pair(reg_of(3, 8), int32_t(0)));
    EXPECT_GT(count_color(w->Plot_Image(), color), 0);
    // The picture after the stop is the plot's whole redraw, pixel for pixel.
    const QImage alone = redraw_alone(w->Get_Scope_Worker(), w->Plot_Image().size(), 0, 0, 0xC0C0C0);
    EXPECT_TRUE(alone == w->Plot_Image());
}

// A choice made in a frame before the run is the one captured and still shown after it,
// also when the run finds another motor kind on the drive than the window last knew (a
// linear motor, PM.000 = 2) and refills the Normal item lists; an address typed into an
// address channel is no Normal list and stays as typed.
TEST_F(ScopeWindow, AnItemPickedBeforeARunIsCapturedAndStaysAfterIt)
{
    struct Case {
        const char* what;
        int32_t motor;   // PM.000 on the drive
    };
    const Case cases[] = {{"rotary motor", 0}, {"linear motor", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_param(1, -3, 0, c.motor);
        }
        ASSERT_NO_FATAL_FAILURE(open());
        CSCOPE_WORKER* sw = w->Get_Scope_Worker();
        // CH1: the item two below the shown one, chosen in the open list with the keys.
        QComboBox* box = frame(0)->cmbMonItem;
        box->showPopup();
        QApplication::processEvents();
        ASSERT_TRUE(box->view()->isVisible());
        const int want = box->currentIndex() + 2;
        ASSERT_LT(want, box->count());
        const QString text = box->itemText(want);
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(box->currentIndex(), want);
        // CH2: an address channel with a typed address.
        frame(1)->cmbMonType->setCurrentIndex(1);
        emit frame(1)->cmbMonType->activated(1);
        frame(1)->cmbMonItem->setEditText("0x1234");

        drive.clear_log();
        w->bbRun->click();
        ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
        const auto started = scope_writes();
        ASSERT_EQ(started.size(), 9u);
        ASSERT_TRUE(wait_samples(200));
        w->bbRun->click();
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());

        // What the frame shows, what the item holds and what the drive was asked for agree.
        EXPECT_EQ(box->currentText(), text);
        const CSCP_CHITEM_II* ch = sw->Get_CH(0);
        const auto* set = sw->Get_MonItem_List_By_Type(false, frame(0)->UI_Get_Current_Motor_Type());
        ASSERT_NE(set, nullptr);
        ASSERT_LT(size_t(want), set->Items.size());
        EXPECT_EQ(ch->nMonCmdRaw, int32_t(set->Items[size_t(want)].MonIndex));
        EXPECT_NE(ch->nMonCmdRaw, int32_t(set->Items[0].MonIndex));
        EXPECT_EQ(started[0], std::make_pair(reg_of(0, 4), Compose_Mon_Cmd(sw->ScpType, SCP_MON_NOR, ch->nMonCmdRaw, ch->nAxis)));
        EXPECT_EQ(frame(1)->Get_Mon_Type_ID(), SCP_MON_ADR);
        EXPECT_EQ(frame(1)->cmbMonItem->currentText(), "0x1234");
        EXPECT_EQ(sw->Get_CH(1)->nMonCmdRaw, 0x1234);
        EXPECT_EQ(started[1].second, Compose_Mon_Cmd(sw->ScpType, SCP_MON_ADR, 0x1234, sw->Get_CH(1)->nAxis));
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isNull());
    }
}

// A drive with a linear motor, connected by a device first set up as a model without
// linear motors (as the add-device window leaves it when the user takes the connected
// drive's type): the window opens on the linear lists, and no run finds a motor kind
// other than the one the window knew, so none refills them.
TEST_F(ScopeWindow, ALinearMotorDriveKeepsItsListsFromRunToRun)
{
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, -3, 0, 2);   // PM.000: a linear motor
    }
    dev.DisConnect(discon_caller::Project_Tree);
    DEV_INF wik;
    wik.Set_Dev_ID(3, 11, 0);
    dev.SetDevInf(wik);
    ASSERT_FALSE(dev.Support_LPM);
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    ASSERT_EQ(dev.DevInf.nDev1, 7);   // the connected Vel drive's own model
    ASSERT_EQ(dev.Scp_Spec_TypeID, 4);

    ASSERT_NO_FATAL_FAILURE(open());
    auto shows_linear_lists = [&] {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frame(i)->UI_Get_Current_Motor_Type(), 2);
            EXPECT_EQ(frame(i)->palCH_Color->text().toStdString(), "L");
        }
    };
    shows_linear_lists();
    const std::string refill = "The CH Normal item list of Motor type is not matched!";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        w->bbRun->click();
        ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_TRUE(wait_samples(1));
        w->bbRun->click();
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());
        const auto pane = ui.pane_lines();
        EXPECT_TRUE(std::none_of(pane.begin(), pane.end(),
                                 [&](const std::string& l) { return l.find(refill) != std::string::npos; }));
        EXPECT_EQ(w->Get_Scope_Worker()->DevInf_Scp.nRL, 2);
        shows_linear_lists();
    }
}

TEST_F(ScopeWindow, TheLinksNoticesChangeTheStateAndLateNoticesAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(open());
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(1));
    // Lost packets add up whichever sender counts them.
    const int lost0 = w->Lost_Size();
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_LOST, 3);
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, 34878, 2);
    // No data for 3 s: the warning and the missing-data pictures.
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_NO_DATA, 0);
    QApplication::sendPostedEvents(nullptr, platform::Qt_Message_Target::event_type());
    EXPECT_EQ(w->Lost_Size(), lost0 + 5);
    EXPECT_TRUE(w->panWarn->isVisibleTo(w));
    EXPECT_EQ(w->panWarnText->text(), "No Scope data coming over 3 seconds!");
    EXPECT_GE(w->Run_Image_Index(), 11);
    EXPECT_LE(w->Run_Image_Index(), 14);
    // The next data hides the warning again.
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 1));
    EXPECT_FALSE(w->panWarn->isVisibleTo(w));

    // The link went off-line: the capture ends, teal, "Run".
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_OFFLINE, 0);
    QApplication::sendPostedEvents(nullptr, platform::Qt_Message_Target::event_type());
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->bbRun->text(), "Run");
    EXPECT_EQ(w->State_Color(), TEAL);
    // Notices that come after the stop change nothing.
    const int got = w->Got_Data_Size();
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_SAMPLES, 100);
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_LOST, 9);
    QApplication::sendPostedEvents(nullptr, platform::Qt_Message_Target::event_type());
    EXPECT_EQ(w->Got_Data_Size(), got);
    EXPECT_EQ(w->Lost_Size(), lost0 + 5);
    // The drive still streams: stop it as the next run would.
    ASSERT_TRUE(w->Get_Scope_Worker()->Close_ScpCmd());
}

// The threaded link's reply count shows in the title even while no capture runs; a data
// notice without samples counts a packet and adds no samples, and the warning stays.
TEST_F(ScopeWindow, RepliesCountInTheTitleWhileIdleAndAnEmptyNoticeCountsOnlyAPacket)
{
    // Shared with the drive's stream thread, which may ask it until the fixture stops it.
    auto sending = std::make_shared<std::atomic<bool>>(true);
    scope->stop();
    scope->gate = [sending] { return sending->load(); };
    scope->start();
    ASSERT_NO_FATAL_FAILURE(open());
    const auto notice = [&](int code, int value) {
        platform::post(w->Handle(), WM_COMM_SCOPE_MSG, code, value);
        QApplication::sendPostedEvents(nullptr, platform::Qt_Message_Target::event_type());
    };
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    const int first = w->edTitle->text().toInt() + 1;
    notice(COMM_SCOPE_REPLY, 1);
    notice(COMM_SCOPE_REPLY, 1);
    EXPECT_EQ(w->edTitle->text().toInt(), first + 1);
    // Idle, a data notice changes nothing.
    const int32_t packs = w->Got_Pack_Size();
    notice(COMM_SCOPE_SAMPLES, 50);
    EXPECT_EQ(w->Got_Pack_Size(), packs);

    // The drive's stream pauses after the first data, so only this test's notices arrive.
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(1));
    *sending = false;
    for (int64_t made = -1; made != scope->made();) {
        made = scope->made();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QApplication::processEvents();
    }
    notice(COMM_SCOPE_NO_DATA, 0);
    ASSERT_TRUE(w->panWarn->isVisibleTo(w));
    const int32_t got = w->Got_Data_Size();
    const int32_t packs_run = w->Got_Pack_Size();
    notice(COMM_SCOPE_SAMPLES, 0);
    EXPECT_EQ(w->Got_Pack_Size(), packs_run + 1);
    EXPECT_EQ(w->Got_Data_Size(), got);
    EXPECT_TRUE(w->panWarn->isVisibleTo(w));
    w->bbRun->click();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
}

TEST_F(ScopeWindow, RunsRefusedBeforeTheDriveIsToldAnything)
{
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a group beyond 255",
         [&] {
             frame(0)->cmbMonType->setCurrentIndex(3);
             emit frame(0)->cmbMonType->activated(3);
             frame(0)->cmbPara_GID->setEditText("300");
             frame(0)->cmbPara_PID->setEditText("1");
         },
         "CH1:CH1 Group Num out of Index!"},
        {"no item chosen", [&] { frame(0)->cmbMonType->setCurrentIndex(0); emit frame(0)->cmbMonType->activated(0);
                                 frame(0)->cmbMonItem->setCurrentIndex(-1); },
         "CH1:CH1 : Select one channel item!"},
        {"a type of no known mark",
         [&] {
             frame(0)->cmbMonType->addItem("Something else");
             frame(0)->cmbMonType->setCurrentIndex(frame(0)->cmbMonType->count() - 1);
         },
         "CH1:Unknown CH type!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        drive.clear_log();
        ui.messages.clear();
        w->bbRun->click();
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        EXPECT_TRUE(scope_writes().empty());
        ASSERT_FALSE(ui.details.empty());
        EXPECT_NE(ui.details.back().find(c.message), std::string::npos) << ui.details.back();
        EXPECT_EQ(w->bbRun->text(), "Run");
    }

    // The low-rate scope ticked on its page over a streaming link: refused, nothing sent.
    ASSERT_NE(w->SP_Funt_Page(), nullptr);
    w->SP_Funt_Page()->cbxLowScp->setChecked(true);
    drive.clear_log();
    ui.messages.clear();
    w->bbRun->click();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_TRUE(scope_writes().empty());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().find("You must uncheck the Low-Rate Scope to run Scope!"), std::string::npos)
        << ui.messages.back();
    w->SP_Funt_Page()->cbxLowScp->setChecked(false);

    // Off-line: text 105, nothing sent.
    dev.Get_Comm()->CloseCom();
    drive.clear_log();
    ui.messages.clear();
    w->bbRun->click();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "It's Off-Line now! Please Set it On-Line!");
    EXPECT_TRUE(drive.requests().empty());
}

} // namespace

namespace {

// The SP Funct page's forced scope type takes the place of the rate box, its four entries
// in order; the 25 kHz tick wins over both. A forced run tells the drive the forced type's
// run command, and a forced choice without an entry refuses the run before any write.
TEST_F(ScopeWindow, TheSpFunctPagesForcedScopeTypeRunsInPlaceOfTheRateBox)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_SP_Funt_F* sp = w->SP_Funt_Page();
    ASSERT_NE(sp, nullptr);
    ASSERT_EQ(w->cmbSampleRate->currentIndex(), 0);  // 503
    const struct {
        bool forced;
        int entry;
        bool use25k;
        int32_t type;
    } rows[] = {
        {false, 3, false, 503},  // not ticked: the rate box's type
        {true, 0, false, 501},  {true, 1, false, 502}, {true, 2, false, 503}, {true, 3, false, 504},
        {true, 1, true, 507},    // the 25 kHz tick wins over the forced type
        {false, 1, true, 507},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + (r.forced ? " forced" : "") + (r.use25k ? " 25K" : ""));
        sp->ckbManualScopeType->setChecked(r.forced);
        sp->rdgManualScopeType->Set_ItemIndex(r.entry);
        w->cbxUse25K->setChecked(r.use25k);
        int32_t type = -1;
        ASSERT_TRUE(w->UI_Get_Scope_Type(type)) << ErrMsg::Last_Msg_Text.get_own();
        EXPECT_EQ(type, r.type);
    }
    w->cbxUse25K->setChecked(false);
    // Not forced, with no rate chosen: the box's first entry, which becomes the chosen one.
    sp->ckbManualScopeType->setChecked(false);
    w->cmbSampleRate->setCurrentIndex(-1);
    int32_t first = -1;
    ASSERT_TRUE(w->UI_Get_Scope_Type(first)) << ErrMsg::Last_Msg_Text.get_own();
    EXPECT_EQ(first, 503);
    EXPECT_EQ(w->cmbSampleRate->currentIndex(), 0);

    // A forced "20K" run: the drive hears 504's run command, not the rate box's 503.
    sp->ckbManualScopeType->setChecked(true);
    sp->rdgManualScopeType->Set_ItemIndex(3);
    drive.clear_log();
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_EQ(w->Get_Scope_Worker()->ScpType, 504);
    const auto started = scope_writes();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back(), std::make_pair(reg_of(3, 8), int32_t(5)));
    w->bbRun->click();
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());

    // Forced with no entry chosen: refused, nothing written.
    sp->rdgManualScopeType->Set_ItemIndex(-1);
    int32_t type = -1;
    EXPECT_FALSE(w->UI_Get_Scope_Type(type));
    EXPECT_NE(ErrMsg::Last_Msg_Text.get_own().find("No scope type is selected!"), std::string::npos);
    drive.clear_log();
    ui.messages.clear();
    ui.details.clear();
    w->bbRun->click();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_TRUE(scope_writes().empty());
    EXPECT_EQ(w->bbRun->text(), "Run");
    std::string shown;
    for (const std::string& m : ui.messages) shown += m + "\n";
    for (const std::string& d : ui.details) shown += d + "\n";
    EXPECT_NE(shown.find("Please a correct Scope type !"), std::string::npos) << shown;
    sp->ckbManualScopeType->setChecked(false);
}

TEST_F(ScopeWindow, ARunningCaptureKeepsTheWindowOpenAndAFreedWindowLeavesTheLinkClean)
{
    ASSERT_NO_FATAL_FAILURE(open());
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ui.messages.clear();
    EXPECT_FALSE(w->close());
    ASSERT_FALSE(w.isNull());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Please Stop The Scope before Exit !");
    EXPECT_NE(w->Get_Scope_Worker(), nullptr);
    EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), w->Get_Scope_Worker()->pDecoder);

    // The registry frees its windows even after a refused close: the link no longer holds
    // the freed worker's decoder.
    const CScope_Decoder* dec = w->Get_Scope_Worker()->pDecoder;
    registry.Close_All();
    EXPECT_TRUE(w.isNull());
    EXPECT_NE(dev.Get_Comm()->Get_Scope_Decoder(), dec);
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::Scope));
}

// Two windows on one link: freeing the one whose decoder the link does not hold leaves the
// other's decoder bound.
TEST_F(ScopeWindow, AFreedWindowLeavesTheOtherWindowsDecoderOnTheLink)
{
    ASSERT_NO_FATAL_FAILURE(open());
    DEVICE_APP::ScopeContourNodeClick(&dev);
    QPointer<TScopeVel_F> contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    const CScope_Decoder* mine = w->Get_Scope_Worker()->pDecoder;
    const CScope_Decoder* theirs = contour->Get_Scope_Worker()->pDecoder;
    ASSERT_NE(mine, theirs);
    // Bind the scope window's decoder, as its run does, then free the contour window.
    dev.Get_Comm()->Set_Scope_Decoder(w->Get_Scope_Worker()->pDecoder);
    contour->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(contour.isNull());
    EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), mine);
}

TEST_F(ScopeWindow, TheProgressPanelKeepsItsBarInRange)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const struct {
        int32_t step;
        const char* shown;
        bool visible;
    } rows[] = {{-2, "0", true}, {80, "80", true}, {10, "30", true}, {-1, "29", false}, {-2, "0", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.step);
        w->UI_Show_Progress(r.step);
        EXPECT_EQ(w->ProgressBar1->text(), r.shown);
        EXPECT_EQ(w->Panel1->isVisibleTo(w), r.visible);
    }
    EXPECT_EQ(w->Get_MDS_Scope_Worker(1), nullptr);
    EXPECT_EQ(w->Get_XY_Chart_Frame(), nullptr);
    EXPECT_EQ(w->Get_Contour_Worker(), nullptr);
    EXPECT_EQ(w->Get_XY_Chart_Color(0), 0xFFFFFF);
}

} // namespace

namespace {

// The condition is set on the "Condition" page as the user sets it: ticked, CH1, ">=", a
// value every sample meets and 30 ms; the run reads the page, and the capture stops on the
// drive once the lasting samples have come.
TEST_F(ScopeWindow, AMetStopConditionStopsTheCaptureOnTheDrive)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_StopCondition_F* page = w->StopCondition_Page();
    ASSERT_NE(page, nullptr);
    w->PageControl2->setCurrentWidget(w->tbTrigSetting);
    page->cbEnableStopMode->click();
    page->cbCH_List->setCurrentIndex(0);
    page->rdgpOperation->Item(0)->click();
    page->edStopCheckVal->setText("-40000");
    page->edLastingTime->setText("30");
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    const SCOPE_STOP_CONDITION_DS& stop = w->Get_Scope_Worker()->StopCond;
    EXPECT_TRUE(stop.bEnable);
    const double period = w->Get_Scope_Worker()->Get_CH(0)->dHZ_Tms;
    ASSERT_GT(period, 0.0);
    EXPECT_EQ(stop.nLastPoints, int32_t(30 / period));
    EXPECT_TRUE(w->Get_Scope_Worker()->pDecoder->Get_Stop_Condition().bEnable.load());
    drive.clear_log();
    for (int k = 0; k < 2000 && dev.Is_Comm_Scope_Running(); ++k) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    const auto pane = ui.pane_lines();
    EXPECT_TRUE(std::any_of(pane.begin(), pane.end(), [](const std::string& l) {
        return l.find("Scope Stop Condition Reached!") != std::string::npos;
    }));
    const auto stopped = scope_writes();
    ASSERT_FALSE(stopped.empty());
    EXPECT_EQ(stopped.back(), std::make_pair(reg_of(3, 8), int32_t(0)));
    EXPECT_EQ(w->bbRun->text(), "Run");
    EXPECT_GE(w->Got_Data_Size(), stop.nLastPoints);
}

// The window's dotted grid: ten rows, or the smallest whole range below ten of a used
// integer channel; a float channel never counts; the last row closes at the plot's bottom.
TEST_F(ScopeWindow, TheGridOverlayRowsFollowTheNarrowestIntegerRange)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const struct {
        const char* what;
        double max;
        int16_t type;
        int rows;
    } cases[] = {
        {"range 0..1", 1.0, SCP_DS_16BIT, 1},
        {"range 0..20", 20.0, SCP_DS_16BIT, 10},
        {"range 0..3", 3.0, SCP_DS_16BIT, 3},
        {"a float channel of range 0..1", 1.0, SCP_DS_FLOAT32, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < sw->Get_CH_Count(); ++i) sw->Get_CH(i)->Used = false;
        CSCP_CHITEM_II& ch = *sw->Get_CH(0);
        ch.Used = true;
        ch.min = 0.0;
        ch.Max = c.max;
        ch.nDataType = c.type;
        ASSERT_TRUE(w->Draw_Grid_Overlay());
        const QImage& g = w->Grid_Image();
        // The plot's left edge is the first column with a dot; the rows' dots sit on every
        // other pixel from there, so column L + 2 meets only the horizontal lines.
        int L = g.width();
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < L; ++x)
                if (qAlpha(g.pixel(x, y)) != 0) L = x;
        ASSERT_LT(L, g.width());
        L += 2;
        std::vector<int> ys;
        for (int y = 0; y < g.height(); ++y)
            if (qAlpha(g.pixel(L, y)) != 0) ys.push_back(y);
        ASSERT_EQ(int(ys.size()), c.rows + 1);
        const int h = ys[1] - ys[0];
        for (size_t i = 1; i + 1 < ys.size(); ++i) EXPECT_EQ(ys[i] - ys[i - 1], h);
        EXPECT_GE(ys.back() - ys[ys.size() - 2], h);   // the last row may be taller
        EXPECT_EQ(qAlpha(g.pixel(L + 1, ys[0])), 0);   // dotted
    }
}

// The dotted grid lies over the plot while a capture runs with grid lines on, showing the
// overlay the window drew; the stop takes it away, and without grid lines it never shows.
TEST_F(ScopeWindow, TheGridOverlayShowsOverTheLivePlotOnlyWithGridLines)
{
    ASSERT_NO_FATAL_FAILURE(open());
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid);
        w->cbShowGridLine->setChecked(grid);
        EXPECT_FALSE(w->imgGrid->isVisibleTo(w));
        w->bbRun->click();
        ASSERT_TRUE(dev.Is_Comm_Scope_Running());
        ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 200));
        EXPECT_EQ(w->imgGrid->isVisibleTo(w), grid);
        if (grid) {
            EXPECT_EQ(w->imgGrid->geometry(), w->imgScope->geometry());
            const QImage shown = w->imgGrid->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage drawn = w->Grid_Image().convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(drawn.isNull());
            EXPECT_TRUE(shown == drawn);
        }
        w->bbRun->click();
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        EXPECT_FALSE(w->imgGrid->isVisibleTo(w));
    }
}

} // namespace

namespace {

// The Normal item list's texts: the user's language, else language 0, else the
// catalogue's name; a motor of type 2 takes its linear variant's text where there is one.
TEST_F(ScopeWindow, ItemListsTakeTheirTextsFromTheLanguageFileWithFallBacks)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const auto* set = sw->Get_MonItem_List_By_Type(false, 0);
    ASSERT_NE(set, nullptr);
    ASSERT_GE(set->Items.size(), 3u);
    const std::string a = std::to_string(set->Items[0].MonIndex);
    const std::string b = std::to_string(set->Items[1].MonIndex);
    platform::IniFile texts{platform::AppPaths::program_dir() / "SysMessage_fixture.ini"};
    texts.WriteString("Vel Scope Continue", a + ".0", "Speed (English)");
    texts.WriteString("Vel Scope Continue", a + ".1", "Speed (Language 1)");
    texts.WriteString("Vel Scope Continue", b + ".0", "Torque (English)");
    texts.WriteString("Vel Scope Continue", a + "_L.0", "Linear speed");
    platform::IniFile* saved = IniCfg::pSysMessageIni;
    const int lang = IniCfg::LangSW;
    IniCfg::pSysMessageIni = &texts;
    struct Row {
        int lang;
        int motor;
        std::string first, second, third;
    };
    const Row rows[] = {
        {0, 0, "Speed (English)", "Torque (English)", set->Items[2].Name},
        {1, 0, "Speed (Language 1)", "Torque (English)", set->Items[2].Name},
        {0, 2, "Linear speed", "", ""},   // the linear set's other items differ
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lang) + "/" + std::to_string(r.motor));
        IniCfg::LangSW = r.lang;
        // Motor type 2 has its own set in the catalogue; the texts follow the set shown.
        const auto* shown = sw->Get_MonItem_List_By_Type(false, r.motor);
        ASSERT_NE(shown, nullptr);
        ASSERT_GE(shown->Items.size(), 3u);
        ASSERT_EQ(shown->Items[0].MonIndex, set->Items[0].MonIndex);
        ASSERT_LE(shown->Items[0].CVT, 0);
        ASSERT_TRUE(frame(0)->UI_Show_Normal_MonItem_List(set->Items[1].MonIndex, r.motor, 0, false));
        EXPECT_EQ(frame(0)->cmbMonItem->itemText(0).toStdString(), r.first);
        if (!r.second.empty()) {
            EXPECT_EQ(frame(0)->cmbMonItem->itemText(1).toStdString(), r.second);
        }
        if (!r.third.empty()) {
            EXPECT_EQ(frame(0)->cmbMonItem->itemText(2).toStdString(), r.third);
        }
        EXPECT_EQ(frame(0)->palCH_Color->text(), r.motor == 2 ? "L" : "R");
    }
    // A code no item carries selects nothing.
    IniCfg::LangSW = 0;
    ASSERT_TRUE(frame(0)->UI_Show_Normal_MonItem_List(-12345, 0, 0, false));
    EXPECT_EQ(frame(0)->cmbMonItem->currentIndex(), -1);
    IniCfg::LangSW = lang;
    IniCfg::pSysMessageIni = saved;
}

} // namespace

namespace {

// While a capture runs the queues stay as the link holds them: the queue factor and the
// screen-time items change nothing. The long-term folder is the setting's, made at a run
// with long-term capture on.
TEST_F(ScopeWindow, ARunningCaptureKeepsItsQueuesAndTheLongTermFolderIsMadeAtTheRun)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const fs::path lt = platform::AppPaths::user_dir() / "LT" / "9" / "T9";
    EXPECT_EQ(w->edLTSCP_Dir->text().toStdString(), lt.string());
    EXPECT_FALSE(fs::exists(lt.parent_path()));
    w->cbxEnableLTSCP->setChecked(true);
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    EXPECT_TRUE(fs::is_directory(lt.parent_path()));
    ASSERT_TRUE(wait_samples(1));
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const CQueue_Short* q = sw->Get_CH(0)->DataQue.get();
    const int32_t size = q->nSize;
    const int16_t sec = sw->ScpSec;
    w->edScpQueFactor->setText("3");
    w->Button4->click();
    w->muMonitorSecClick(2);
    EXPECT_EQ(sw->ScpSec, sec);
    EXPECT_EQ(q->nSize, size);
    // The samples still arrive in the same queues.
    const int before = q->nCount.load();
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 100));
    EXPECT_GT(q->nCount.load(), before);
    w->cbxEnableLTSCP->setChecked(false);
    w->bbRun->click();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
}

// A screen-time item chosen while idle sizes every queue for that time (20 s a step); the
// item already in force changes nothing, so the samples the queues hold stay.
TEST_F(ScopeWindow, AScreenTimeItemSizesTheQueuesOnceAndTheSameItemAgainKeepsThem)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const QList<QAction*> items = w->popmuMonitorSec->actions();
    ASSERT_EQ(items.size(), 6);
    ASSERT_EQ(sw->ScpSec, 1);
    const int32_t one = sw->Get_CH(0)->DataQue->nSize;
    items[2]->trigger();  // "60 sec"
    EXPECT_EQ(sw->ScpSec, 3);
    for (int i = 0; i < sw->Get_CH_Count(); ++i) EXPECT_EQ(sw->Get_CH(i)->DataQue->nSize, 3 * (one - 1) + 1) << i;  // one slot beyond the time
    CQueue_Short* q = sw->Get_CH(0)->DataQue.get();
    q->Push(5.0);
    q->Push(6.0);
    items[2]->trigger();
    EXPECT_EQ(sw->Get_CH(0)->DataQue.get(), q);
    EXPECT_EQ(q->nCount.load(), 2);
    items[0]->trigger();
    EXPECT_EQ(sw->ScpSec, 1);
    EXPECT_EQ(sw->Get_CH(0)->DataQue->nSize, one);
}

// The link debug box dumps the link's state into the log at every click, ticked or not; the
// long-term folder button puts the chosen name into the folder box, and a cancel keeps it.
TEST_F(ScopeWindow, TheLinkDumpBoxDumpsAtEveryClickAndTheFolderButtonTakesTheChosenName)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const auto dumps = [](const testsupport::Log_Capture& log) {
        int n = 0;
        for (const std::string& e : log.entries()) n += e.find("==== BASE_COMM :") != std::string::npos;
        return n;
    };
    for (const int clicks : {1, 2}) {
        SCOPED_TRACE(clicks);
        testsupport::Log_Capture log;
        for (int k = 0; k < clicks; ++k) w->cbxEnableCommCB->click();
        EXPECT_EQ(dumps(log), clicks);
    }

    const QString before = w->edLTSCP_Dir->text();
    const QString chosen = QString::fromStdString((platform::AppPaths::user_dir() / "LT" / "A" / "run1").string());
    {
        testsupport::Scripted_Prompt script;
        script.expect_save_file("");
        w->btnLTSCP_DIr->click();
        EXPECT_TRUE(script.all_answered());
        EXPECT_EQ(w->edLTSCP_Dir->text(), before);
    }
    {
        testsupport::Scripted_Prompt script;
        script.expect_save_file(chosen);
        w->btnLTSCP_DIr->click();
        EXPECT_TRUE(script.all_answered());
        EXPECT_EQ(w->edLTSCP_Dir->text(), chosen);
    }
}

// Long-term settings the run cannot take (a period that is no number, a folder that cannot
// be made) are shown and switch long-term capture off for that run: it does not run on with
// what the last run had set.
TEST_F(ScopeWindow, LongTermSettingsARunCannotTakeSwitchLongTermCaptureOffForThatRun)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const fs::path lt = platform::AppPaths::user_dir() / "LT" / "9" / "T9";
    const fs::path blocker = platform::AppPaths::user_dir() / "not_a_folder";
    { std::ofstream(blocker) << "x"; }
    const struct {
        const char* what;
        const char* seconds;
        std::string path;
        std::string message;
    } cases[] = {
        {"a period that is no number", "abc", lt.string(), "'abc' is not a valid integer value"},
        {"a folder under a file", "120", (blocker / "LT" / "T9").string(), "Can't make the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A good run first, so that long-term capture is on from the last run.
        w->cbxEnableLTSCP->setChecked(true);
        w->edLTSCP_Time->setText("120");
        w->edLTSCP_Dir->setText(QString::fromStdString(lt.string()));
        w->bbRun->click();
        ASSERT_TRUE(dev.Is_Comm_Scope_Running());
        ASSERT_TRUE(sw->LTSCP.bEnableLongTerm);
        w->bbRun->click();
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());

        w->edLTSCP_Time->setText(c.seconds);
        w->edLTSCP_Dir->setText(QString::fromStdString(c.path));
        ui.messages.clear();
        w->bbRun->click();
        ASSERT_TRUE(dev.Is_Comm_Scope_Running());
        EXPECT_FALSE(sw->LTSCP.bEnableLongTerm);
        EXPECT_TRUE(std::any_of(ui.messages.begin(), ui.messages.end(), [&](const std::string& m) {
            return m.find(c.message) != std::string::npos;
        })) << (ui.messages.empty() ? "" : ui.messages.back());
        w->bbRun->click();
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    }
    w->cbxEnableLTSCP->setChecked(false);
}

} // namespace

namespace {

// A worker refilled as a whole (a loaded capture) is shown: caption, title, firmware text,
// the screen-time item (added when the capture's factor is past the menu's), the rate of
// its scope type, and an empty view history. A multi-device role changes nothing.
TEST_F(ScopeWindow, ARefilledWorkerIsShownInTheControls)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const int menu0 = int(w->popmuMonitorSec->actions().size());
    ASSERT_EQ(menu0, 6);
    const struct {
        int16_t factor;
        int16_t type;
        int items;           // in the screen-time menu afterwards
        const char* ticked;  // the ticked item's caption
        int rate;            // the rate box's entry, -1 for none
    } rows[] = {
        {7, 504, 7, "140sec", 1},
        {3, 503, 7, "60 sec", 0},   // the added item stays
        {1, 552, 7, "20 sec", -1},  // a type the list does not hold: no entry chosen
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ticked);
        sw->ScpSec = r.factor;
        sw->ScpType = r.type;
        sw->asTitle = std::string("title ") + r.ticked;
        sw->asScpFileName = "capture.scp";
        sw->nViewRecOldest = 0;
        sw->nViewRecNext = 3;
        sw->Update_Draw_Record_Menu();
        ASSERT_FALSE(w->pmBackNext->actions().isEmpty());
        ASSERT_TRUE(w->UI_Show_Scope_Settings());
        const QList<QAction*> items = w->popmuMonitorSec->actions();
        ASSERT_EQ(int(items.size()), r.items);
        for (int i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->isChecked(), i == r.factor - 1) << i;
        EXPECT_EQ(items[r.factor - 1]->text().toStdString(), r.ticked);
        EXPECT_EQ(w->cmbSampleRate->count(), 2);
        EXPECT_EQ(w->cmbSampleRate->currentIndex(), r.rate);
        EXPECT_EQ(w->edTitle->text().toStdString(), sw->asTitle);
        EXPECT_TRUE(w->windowTitle().endsWith(" : capture.scp")) << w->windowTitle().toStdString();
        EXPECT_TRUE(w->StatusPanel[0]->text().startsWith("Firmware Version:"));
        EXPECT_TRUE(w->pmBackNext->actions().isEmpty());
        EXPECT_EQ(sw->nViewRecNext, 0u);
    }
    // The added item sets its screen time as the form's items do.
    EXPECT_EQ(w->popmuMonitorSec->actions()[6]->data().toInt(), 7);

    // A factor with no item, and a type no table knows (it cannot be laid out in pairs):
    // the error dialog with the reason, false.
    struct Bad_Capture {
        int16_t sec, type;
        const char* reason;
    };
    const Bad_Capture bad[] = {
        {0, sw->ScpType, "List index out of bounds"},
        {1, 9999, "Not found the scope spec of supporting CH size!"},
    };
    for (const Bad_Capture& b : bad) {
        SCOPED_TRACE(b.reason);
        sw->ScpSec = b.sec;
        sw->ScpType = b.type;
        QString main, detail;
        testsupport::Scripted_Prompt script;
        script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        EXPECT_FALSE(w->UI_Show_Scope_Settings());
        EXPECT_TRUE(script.all_answered());
        EXPECT_EQ(main.toStdString(), "Load Scope Data File Error !");
        EXPECT_TRUE(detail.contains(b.reason)) << detail.toStdString();
    }
    sw->ScpSec = 1;
    sw->ScpType = 503;

    // In a multi-device capture the window stays as it was.
    sw->ScpSec = 7;
    sw->nMDS_Role = 1;
    sw->asTitle = "another";
    w->edTitle->setText("kept");
    ASSERT_TRUE(w->UI_Show_Scope_Settings());
    EXPECT_EQ(w->edTitle->text(), "kept");
    sw->nMDS_Role = 0;
    sw->ScpSec = 1;
}

// A capture of a second-list type (501 or 502) is shown with the names of the model's
// second rate list when the model has one, else of its first; showing it also closes the
// device's ball-bar window, whose circles belonged to the capture it replaced.
TEST_F(ScopeWindow, ALoadedCaptureShowsTheRateListOfItsTypeAndClosesTheBallBarWindow)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    ASSERT_NE(sw->pScpSpec, nullptr);
    ASSERT_EQ(sw->pScpSpec->vScpType, (std::vector<int32_t>{503, 504}));
    // The model's record is shared by the factory, which the fixture frees after the test.
    auto* spec = const_cast<CSOPCE_SPEC*>(sw->pScpSpec);
    const auto name = [](int32_t type) { return CSCOPE_MANAGER::Get_Rate_Type_Item(type)->Name; };

    DEVICE_APP::BallbarNodeClick(&dev);
    QPointer<TBallBar_F> ballbar = TBallBar_F::Of_Device(&dev);
    ASSERT_FALSE(ballbar.isNull());

    const struct {
        std::vector<int32_t> second;  // the model's second rate list
        int16_t type;                 // the capture's scope type
        std::vector<int32_t> listed;  // the rate box's entries afterwards, by type
        int chosen;
    } rows[] = {
        {{501, 502}, 501, {501, 502}, 0},
        {{501, 502}, 502, {501, 502}, 1},
        {{501, 502}, 504, {503, 504}, 1},  // other types keep to the first list
        {{}, 502, {503, 504}, -1},         // no second list: the first, with no entry chosen
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        spec->vScpTypeAlt = r.second;
        sw->ScpSec = 1;
        sw->ScpType = r.type;
        ASSERT_TRUE(w->UI_Show_Scope_Settings());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ballbar.isNull());
        EXPECT_EQ(TBallBar_F::Of_Device(&dev), nullptr);
        std::vector<std::string> texts, expected;
        for (int i = 0; i < w->cmbSampleRate->count(); ++i) texts.push_back(w->cmbSampleRate->itemText(i).toStdString());
        for (int32_t t : r.listed) expected.push_back(name(t));
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(w->cmbSampleRate->currentIndex(), r.chosen);
    }
    spec->vScpTypeAlt.clear();
}

// A view-history item names its slot between the brackets: slot 12 is restored, not 1.
TEST_F(ScopeWindow, AViewHistoryItemRestoresTheSlotItNames)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const int32_t slot12[4] = {10, 500, 90, -500};
    const int32_t slot1[4] = {1, 2, 3, 4};
    std::copy(std::begin(slot12), std::end(slot12), sw->ViewRecords[12]);
    std::copy(std::begin(slot1), std::end(slot1), sw->ViewRecords[1]);
    QAction* item = w->pmBackNext->addAction("[12] Max=500");
    item->trigger();
    const CSCP_CHITEM_II& ch = *sw->Get_CH(0);
    EXPECT_EQ(ch.Max, 500.0);
    EXPECT_EQ(ch.min, -500.0);
}

} // namespace

namespace {

// A Kip drive on the loopback stream link (type 10): its frames take a data type and an
// axis number, its settings live under "ScopePKip", and its run takes the HLLT path.
class ScopeWindowKip : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path prog = ui_test::Copy_Scope_Window_Data(source_dir());
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        IniCfg::pAppIni = &app_ini;
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::Kip, 1);
        }
        ASSERT_TRUE(drive.start());
        Qt_Form_Registry::Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        DEV_INF kip;
        kip.Set_Dev_ID(3, 18, 0);
        dev.SetDevInf(kip);
        dev.ComInf.nCOMM_Type = 10;
        dev.ComInf.tcp_ip = "127.0.0.1";
        dev.ComInf.nPort = drive.port();
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        IniCfg::pAppIni = nullptr;
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
    }
    ui_test::Temp_Program_Folders folders;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT};
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TScopeVel_F> w;
};

TEST_F(ScopeWindowKip, FramesTakeADataTypeAndAnAxisAndTheSettingsTheirOwnSection)
{
    DEVICE_APP::ScopeNodeClick(&dev);
    w = TScopeVel_F::Of_Device(&dev);
    ASSERT_FALSE(w.isNull());
    w->FormActivate();
    ASSERT_FALSE(w->CH_Frames().empty());
    TCH_Frame* f = w->CH_Frames()[0];
    EXPECT_TRUE(f->cbxCH_32Bit->isHidden());
    EXPECT_FALSE(f->cmbxChItemDS->isHidden());
    EXPECT_FALSE(f->cmbAxis->isHidden());
    EXPECT_TRUE(f->cmbAxis->isEditable());
    // Every slot is editable whatever the rate: the channels choose their own type.
    for (TCH_Frame* x : w->CH_Frames()) EXPECT_FALSE(x->Is_Readonly());
    EXPECT_TRUE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tsCH5_8)));

    f->cmbxChItemDS->setCurrentText("float");
    f->cmbAxis->setEditText("2");
    ASSERT_TRUE(w->UISettingToScpInf()) << ErrMsg::Last_Msg_Text.get_own();
    EXPECT_EQ(w->Get_Scope_Worker()->Get_CH(0)->nDataType, SCP_DS_FLOAT32);
    EXPECT_EQ(w->Get_Scope_Worker()->Get_CH(0)->nAxis, 2);

    // The drive's FTP service refuses the logon: the configuration never reaches the
    // drive, so the run ends before the drive hears a run command.
    {
        testsupport::Temp_Dir root;
        testsupport::Py_Server server("tests/support/ftp_server.py", {root.path().string(), "normal"});
        ASSERT_TRUE(server.started());
        app_ini.WriteInteger("Drive_FTP", "Port", server.port());
        const size_t seen = drive.requests().size();
        ui.messages.clear();
        ui.details.clear();
        w->bbRun->click();
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        ASSERT_GE(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[ui.messages.size() - 2], "Show Scope CSV failed!");
        EXPECT_EQ(ui.messages.back().rfind("Start Scope failed! :", 0), 0u) << ui.messages.back();
        EXPECT_EQ(w->bbRun->text().toStdString(), "Run");
        EXPECT_FALSE(fs::exists(root.path() / "MyScopeConfig.csv"));
        // The failed path is the run's result, not a success.
        EXPECT_FALSE(w->Run_Scope());
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        const auto log = drive.requests();
        for (size_t i = seen; i < log.size(); ++i) {
            const auto& r = log[i];
            if (r.function == 0x10 || r.function == 0x06) {
                EXPECT_NE(r.pdu[2] << 8 | r.pdu[3], 0x0310);
            }
        }
    }

    w->Get_Scope_Worker()->Get_CH(0)->m_strDataType = "float";
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app_ini.ValueExists("ScopePKip", "CH1_Type"));
    EXPECT_EQ(app_ini.ReadString("ScopePKip", "CH1_DataType", ""), "float");
    EXPECT_FALSE(app_ini.ValueExists("ScopePVel", "CH1_Type"));
}

// The Kip drive's capture: Run uploads the frames' configuration to the drive's FTP
// service (pyftpdlib on loopback), the drive streams the channels of the file it got, the
// window draws them, and Run again stops the capture with 0 at station 200.
TEST_F(ScopeWindowKip, AnHllTRunUploadsTheFramesRowsStreamsThemAndStopsAtStation200)
{
    testsupport::Temp_Dir root;
    testsupport::Py_Server server("tests/support/ftp_server.py", {root.path().string(), "anonymous"});
    ASSERT_TRUE(server.started());
    app_ini.WriteInteger("Drive_FTP", "Port", server.port());
    app_ini.WriteString("Drive_FTP", "User", "anonymous");
    DEVICE_APP::ScopeNodeClick(&dev);
    w = TScopeVel_F::Of_Device(&dev);
    ASSERT_FALSE(w.isNull());
    w->FormActivate();
    // The low-rate page exists from the set-up on; the HLLT page comes with its tab.
    ASSERT_NE(w->SP_Funt_Page(), nullptr);
    EXPECT_FALSE(w->SP_Funt_Page()->Timer_LOW_SCP->Enabled());
    EXPECT_EQ(w->SP_Funt_Page()->Timer_LOW_SCP->Interval(), 8u);
    EXPECT_EQ(w->HLLT_Page(), nullptr);

    // A stop condition far beyond the test's samples, which the run reads from its page.
    TScope_Page_StopCondition_F* stop_page = w->StopCondition_Page();
    ASSERT_NE(stop_page, nullptr);
    stop_page->cbEnableStopMode->click();
    stop_page->edStopCheckVal->setText("0");
    stop_page->edLastingTime->setText("100000");
    // The drive streams, once 0xFFFF reaches P3.008 at station 200, the configuration of
    // the file its FTP service received.
    const fs::path got = root.path() / "MyScopeConfig.csv";
    sim::Tcp_Scope stream{drive};
    stream.kip_config_file = got.string();
    stream.limit = 40;
    stream.period_us = 500;
    stream.start();

    // A drive streams as soon as it takes the run command: here its first frames go out
    // before the answer to that write does, and the capture still holds them.
    bool streamed_before_answer = false;
    drive.set_before_answer([&](const std::vector<uint8_t>& pdu) {
        if (pdu.size() >= 11 && pdu[0] == 200 && pdu[1] == 0x10 && (pdu[2] << 8 | pdu[3]) == 0x0310 &&
            (pdu[7] << 8 | pdu[8]) == 0xFFFF)
            streamed_before_answer = stream.wait_made(2);
    });
    const size_t seen = drive.requests().size();
    ui.messages.clear();
    w->bbRun->click();
    drive.set_before_answer({});
    EXPECT_TRUE(streamed_before_answer);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front() << " / " << ui.details.front() << " / " << dev.Get_Last_Error();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    {
        const CSCOPE_WORKER* sw = w->Get_Scope_Worker();
        EXPECT_TRUE(sw->StopCond.bEnable);
        ASSERT_GT(sw->Get_CH(0)->dHZ_Tms, 0.0);
        EXPECT_EQ(sw->StopCond.nLastPoints, int32_t(100000 / sw->Get_CH(0)->dHZ_Tms));
    }
    EXPECT_EQ(w->bbRun->text().toStdString(), "Stop");
    ASSERT_NE(w->HLLT_Page(), nullptr);
    EXPECT_TRUE(w->tbsHLLT->isAncestorOf(w->HLLT_Page()));

    // What the drive got is what the worker streams by: the rows the frames gave.
    CSCOPE_WORKER* worker = w->Get_Scope_Worker();
    ASSERT_TRUE(fs::exists(got));
    sim::Hllt_Config cfg;
    ASSERT_TRUE(sim::load_scope_config_file(got.string(), cfg));
    ASSERT_EQ(cfg.channels.size(), size_t(worker->TotChNo));
    Scope_HLT_ScopeConfig sent;
    ASSERT_TRUE(sent.load_file(got));
    QStringList shown;
    for (int i = 0; i < int(worker->HLT_Config.vRows.size()); ++i) {
        EXPECT_EQ(sent.make_one_line_string(i), worker->HLT_Config.make_one_line_string(i)) << i;
        shown << QString::fromStdString(worker->HLT_Config.make_one_line_string(i));
    }
    EXPECT_EQ(w->HLLT_Page()->Memo4->toPlainText(), shown.join('\n'));

    for (int i = 0; i < 400 && worker->Get_CH(0)->DataQue->nCount.load() < 2 * cfg.rows_per_frame(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(worker->Get_CH(0)->DataQue->nCount.load(), 2 * cfg.rows_per_frame());
    QApplication::processEvents();

    w->bbRun->click();
    stream.stop();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->bbRun->text().toStdString(), "Run");
    std::vector<std::pair<int, uint32_t>> writes;
    const auto log = drive.requests();
    for (size_t i = seen; i < log.size(); ++i) {
        const auto& r = log[i];
        if (r.function != 0x10 && r.function != 0x06) continue;
        if ((r.pdu[2] << 8 | r.pdu[3]) != 0x0310) continue;
        writes.emplace_back(r.station, uint32_t(r.pdu[7] << 8 | r.pdu[8]) | uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16);
    }
    EXPECT_EQ(writes, (std::vector<std::pair<int, uint32_t>>{{200, 0xFFFFu}, {200, 0u}}));
    // The stream began with the run command: every channel's queue holds the drive's
    // samples of its row from the first one on.
    ASSERT_GT(worker->Get_CH(0)->DataQue->nCount.load(), 0);
    for (size_t c = 0; c < cfg.channels.size(); ++c) {
        SCOPED_TRACE(c);
        const CQueue_Short& q = *worker->Get_CH(int32_t(c))->DataQue;
        EXPECT_EQ(q.nCount.load(), worker->Get_CH(0)->DataQue->nCount.load());
        for (int i = 0; i < q.nCount.load(); ++i) {
            double v = 0.0;
            uint8_t tag = 0;
            q.Get_At(i, v, tag);
            ASSERT_EQ(v, sim::scope_value(cfg.channels[c].code, int(c), i)) << i;
        }
    }

    // The drive refuses the run command: the failure is shown, and nothing runs.
    sim::Fault_Spec refuse;
    refuse.kind = sim::Fault::Refuse_Write;
    refuse.group = 3;
    refuse.index = 8;
    refuse.station = 200;
    refuse.code = 3;
    drive.inject(refuse);
    ui.messages.clear();
    w->bbRun->click();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("Start Scope failed! :Run_Scope_HLLT() failed! : ", 0), 0u) << ui.messages[0];
    EXPECT_EQ(w->bbRun->text().toStdString(), "Run");
}

// The HLLT page, opened by its tab as the user opens it, with a configuration of its own.
TScope_Page_HLLT_F* hllt_open_page(TScopeVel_F* w)
{
    w->PageControl2->setTabVisible(w->PageControl2->indexOf(w->tbsHLLT), true);
    w->PageControl2->setCurrentWidget(w->tbsHLLT);
    return w->HLLT_Page();
}

// Two channels of 16 kHz that the Kip drive streams, as the page's memo holds them.
const char* const kPageConfig = "16,2,0x25,16\n1,NOR,0,0x0B,int16\n2,NOR,0,0x07,int32";
const char* const kPageConfigFile = "16,2,0x25,16\r\n1,NOR,0,0x0B,int16\r\n2,NOR,0,0x07,int32\r\n";

std::string hllt_file_bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes of P3.008 (the run command) in the drive's log from request `from` on.
std::vector<std::pair<int, uint32_t>> hllt_run_writes(sim::Sim_Tcp_Drive& drive, size_t from)
{
    std::vector<std::pair<int, uint32_t>> writes;
    const auto log = drive.requests();
    for (size_t i = from; i < log.size(); ++i) {
        const auto& r = log[i];
        if (r.function != 0x10 && r.function != 0x06) continue;
        if ((r.pdu[2] << 8 | r.pdu[3]) != 0x0310) continue;
        writes.emplace_back(r.station, r.function == 0x06 ? uint32_t(r.pdu[4] << 8 | r.pdu[5])
                                                          : uint32_t(r.pdu[7] << 8 | r.pdu[8]) |
                                                                uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16);
    }
    return writes;
}

// The page's own run: the memo's lines are saved to the file of Edit4 and that file lands
// byte for byte as "MyScopeConfig.csv" in the FTP server's root; the drive streams that
// configuration into the queues; a second run while streaming is refused; the page's stop
// writes 0 at station 200.
TEST_F(ScopeWindowKip, TheHlltPagesRunSavesAndUploadsItsMemoAndStreamsThatConfiguration)
{
    testsupport::Temp_Dir root;
    testsupport::Py_Server server("tests/support/ftp_server.py", {root.path().string(), "anonymous"});
    ASSERT_TRUE(server.started());
    app_ini.WriteInteger("Drive_FTP", "Port", server.port());
    app_ini.WriteString("Drive_FTP", "User", "anonymous");
    DEVICE_APP::ScopeNodeClick(&dev);
    w = TScopeVel_F::Of_Device(&dev);
    ASSERT_FALSE(w.isNull());
    w->FormActivate();
    TScope_Page_HLLT_F* page = hllt_open_page(w);
    ASSERT_NE(page, nullptr);
    // The controller's rows are saved to a file of their own, not to the one being edited.
    EXPECT_TRUE(page->Edit1->text().endsWith("Data/ScopeMonItems/HLLT_Config.csv")) << page->Edit1->text().toStdString();
    EXPECT_NE(page->Edit1->text(), page->Edit4->text());
    const fs::path mine = folders.prog / "mine.csv";
    page->Edit4->setText(QString::fromStdString(" " + mine.string() + " "));
    page->Memo4->setPlainText(kPageConfig);
    // "Keep current Max/Min, while running": the ranges from before the load stay.
    w->cbKeepSameSize->setChecked(true);
    CSCOPE_WORKER* worker = w->Get_Scope_Worker();
    worker->Get_CH(0)->Max = 1234.0;
    worker->Get_CH(0)->min = -1234.0;

    const fs::path got = root.path() / "MyScopeConfig.csv";
    sim::Tcp_Scope stream{drive};
    stream.kip_config_file = got.string();
    stream.limit = 40;
    stream.period_us = 500;
    stream.start();
    const size_t seen = drive.requests().size();
    ui.messages.clear();
    page->btnRunHLLTScp->click();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(hllt_file_bytes(mine), kPageConfigFile);
    EXPECT_EQ(hllt_file_bytes(got), kPageConfigFile);
    EXPECT_EQ(worker->Get_CH(0)->Max, 1234.0);
    EXPECT_EQ(worker->Get_CH(0)->min, -1234.0);
    sim::Hllt_Config cfg;
    ASSERT_TRUE(sim::load_scope_config_file(got.string(), cfg));
    // The controller holds the rows of the file the drive got.
    Scope_HLT_ScopeConfig sent;
    ASSERT_TRUE(sent.load_file(got));
    ASSERT_EQ(worker->HLT_Config.vRows.size(), sent.vRows.size());
    for (int i = 0; i < int(sent.vRows.size()); ++i)
        EXPECT_EQ(worker->HLT_Config.make_one_line_string(i), sent.make_one_line_string(i)) << i;
    EXPECT_EQ(worker->HLT_Config.make_one_line_string(2), "2,NOR,0,0x07,int32");
    EXPECT_EQ(worker->HLLT_Info.nRowsPerFrame, cfg.rows_per_frame());
    // The frames are rebuilt for the channels of the new configuration.
    EXPECT_EQ(w->CH_Frames().size(), 2u);
    // "save HLLT cfg as CSV" writes the controller's rows to the file of Edit1.
    const fs::path saved = folders.prog / "saved_cfg.csv";
    page->Edit1->setText(QString::fromStdString(saved.string()));
    page->Button1->click();
    std::string rows;
    for (int i = 0; i < int(worker->HLT_Config.vRows.size()); ++i) rows += worker->HLT_Config.make_one_line_string(i) + "\r\n";
    EXPECT_EQ(hllt_file_bytes(saved).rfind(kPageConfigFile, 0), 0u);
    EXPECT_EQ(hllt_file_bytes(saved), rows);

    // While the stream runs "File" opens no dialog (a script without steps fails on one).
    {
        testsupport::Scripted_Prompt none;
        page->Button8->click();
        EXPECT_TRUE(none.seen.empty());
    }
    // Run again while streaming: refused, and the memo's new text is not saved.
    page->Memo4->setPlainText("changed");
    page->btnRunHLLTScp->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Run Scope failed! :\nScope is running!");
    EXPECT_EQ(hllt_file_bytes(mine), kPageConfigFile);

    for (int i = 0; i < 400 && worker->Get_CH(1)->DataQue->nCount.load() < 2 * cfg.rows_per_frame(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(worker->Get_CH(1)->DataQue->nCount.load(), 2 * cfg.rows_per_frame());
    for (size_t c = 0; c < cfg.channels.size(); ++c) {
        const CQueue_Short& q = *worker->Get_CH(int32_t(c))->DataQue;
        for (int i = 0; i < std::min(q.nCount.load(), 8); ++i) {
            double v = 0.0;
            uint8_t tag = 0;
            q.Get_At(i, v, tag);
            EXPECT_EQ(v, sim::scope_value(cfg.channels[c].code, int(c), i)) << c << "/" << i;
        }
    }

    ui.messages.clear();
    page->btnStopHLLTScp->click();
    stream.stop();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(hllt_run_writes(drive, seen), (std::vector<std::pair<int, uint32_t>>{{200, 0xFFFFu}, {200, 0u}}));
}

// The upload's two ends: unticked, the run goes on without any transfer (a server that
// would refuse the logon lets it through); a server that refuses the working folder stops
// the run before the run command, with the reason and without the password in the log.
TEST_F(ScopeWindowKip, TheHlltPagesUploadIsSkippedWhenUntickedAndAFailedLogonStopsTheRun)
{
    DEVICE_APP::ScopeNodeClick(&dev);
    w = TScopeVel_F::Of_Device(&dev);
    ASSERT_FALSE(w.isNull());
    w->FormActivate();
    TScope_Page_HLLT_F* page = hllt_open_page(w);
    ASSERT_NE(page, nullptr);
    // Reopening the tab while the configuration file is missing keeps the memo's text
    // and raises no message.
    fs::remove(Get_MyScopeConfig_Path());
    page->Memo4->setPlainText("kept");
    w->PageControl2->setCurrentWidget(w->tbProper);
    ui.messages.clear();
    hllt_open_page(w);
    EXPECT_EQ(page->Memo4->toPlainText(), "kept");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.details.empty());
    const fs::path mine = folders.prog / "mine.csv";
    app_ini.WriteString("Drive_FTP", "User", "tester");
    app_ini.WriteString("Drive_FTP", "Password", "s3cret");
    // The drive streams what it has been given before: the same configuration.
    const fs::path earlier = folders.prog / "earlier.csv";
    {
        std::ofstream(earlier, std::ios::binary) << kPageConfigFile;
    }
    // "File": the chosen file into Edit4 and its lines into the memo.
    {
        testsupport::Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(earlier.string()));
        page->Button8->click();
        EXPECT_TRUE(script.all_answered());
        EXPECT_EQ(page->Edit4->text().toStdString(), earlier.string());
        EXPECT_EQ(page->Memo4->toPlainText(), kPageConfig);
    }
    sim::Tcp_Scope stream{drive};
    stream.kip_config_file = earlier.string();
    stream.limit = 4;
    stream.period_us = 500;
    stream.start();

    struct Case {
        const char* mode;
        const char* user;
        bool ticked;
        bool runs;
    };
    for (const Case c : {Case{"anonymous", "tester", false, true}, Case{"cwd550", "tester", true, false}}) {
        SCOPED_TRACE(c.mode);
        testsupport::Temp_Dir root;
        testsupport::Py_Server server("tests/support/ftp_server.py", {root.path().string(), c.mode});
        ASSERT_TRUE(server.started());
        app_ini.WriteInteger("Drive_FTP", "Port", server.port());
        app_ini.WriteString("Drive_FTP", "User", c.user);
        page->Edit4->setText(QString::fromStdString(mine.string()));
        page->Memo4->setPlainText(kPageConfig);
        page->chxSendCSVFTP->setChecked(c.ticked);
        fs::remove(mine);
        const size_t seen = drive.requests().size();
        ui.messages.clear();
        page->btnRunHLLTScp->click();
        EXPECT_EQ(dev.Is_Comm_Scope_Running(), c.runs);
        // The saved file stays, whatever came after it.
        EXPECT_EQ(hllt_file_bytes(mine), kPageConfigFile);
        EXPECT_FALSE(fs::exists(root.path() / "MyScopeConfig.csv"));
        if (c.runs) {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            page->btnStopHLLTScp->click();
            EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            const std::string& m = ui.messages[0];
            EXPECT_EQ(m.rfind("Run Scope failed! :\nFailed to upload the CSV file! : ", 0), 0u) << m;
            EXPECT_NE(m.find("   Login failed!"), std::string::npos) << m;
            EXPECT_TRUE(hllt_run_writes(drive, seen).empty());
        }
    }
    stream.stop();

    // The failure is in the log, the password never.
    ErrMsg::EndLog("test");
    std::string log;
    for (const auto& e : fs::recursive_directory_iterator(folders.prog / "Log"))
        if (e.is_regular_file()) log += hllt_file_bytes(e.path());
    EXPECT_NE(log.find("Failed to upload the CSV file!"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
}

} // namespace

namespace {

// The drive pauses its stream while P3.008 keeps the run command, for more than three
// seconds on the program's clock (moved on, never waited for): the link's no-data notice
// shows the warning with message 131, the time since the last data and the missing-data
// pictures until the next data hides it again.
TEST_F(ScopeWindow, AStreamPausedOverThreeSecondsShowsTheWarningUntilTheNextData)
{
    clock.emplace();
    // Shared with the drive's stream thread, which may ask it until the fixture stops it.
    auto sending = std::make_shared<std::atomic<bool>>(true);
    scope->stop();
    scope->gate = [sending] { return sending->load(); };
    scope->start();
    ASSERT_NO_FATAL_FAILURE(open());
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(200));
    *sending = false;
    // Whatever the drive had sent before the pause is taken first.
    for (int64_t made = -1; made != scope->made();) {
        made = scope->made();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QApplication::processEvents();
    }
    EXPECT_FALSE(w->panWarn->isVisibleTo(w));
    bool warned = false;
    for (int k = 0; k < 3000 && !warned; ++k) {
        if (k % 200 == 0) clock->jump(3100);
        QApplication::processEvents();
        warned = w->panWarn->isVisibleTo(w);
        if (!warned) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(warned);
    EXPECT_EQ(w->panWarnText->text(), "No Scope data coming over 3 seconds!");
    EXPECT_GE(w->Run_Image_Index(), 11);
    EXPECT_LE(w->Run_Image_Index(), 14);
    // "yyyy/mm/dd hh:nn:ss : " and the milliseconds since the last data, over three seconds.
    const QString when = w->lbNoDataTime->text();
    ASSERT_EQ(when.indexOf(" : "), 19) << when.toStdString();
    EXPECT_GT(when.mid(22).toLongLong(), 3000) << when.toStdString();
    // The stream comes back: the next data notice hides the warning.
    *sending = true;
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 1));
    EXPECT_FALSE(w->panWarn->isVisibleTo(w));
    EXPECT_LT(w->Run_Image_Index(), 8);
    w->bbRun->click();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
}

} // namespace

namespace {

// Colours are chosen in the colour dialog: a panel's colour becomes the plot's and is
// stored at once (also when it is the colour the panel had); a channel's swatch colours
// its item and its curve.
TEST_F(ScopeWindow, ColoursChosenInTheDialogReachThePlotAndTheSettings)
{
    ASSERT_NO_FATAL_FAILURE(open());
    auto choose = [](QColor c) {
        return [c](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(c);
            d.accept();
        };
    };
    testsupport::Scripted_Prompt script;
    script.expect_dialog("ColorDialog1", choose(QColor(0, 0, 255)));
    script.expect_dialog("ColorDialog1", choose(QColor(0, 0, 0)));
    script.expect_dialog("ColorDialog1", choose(QColor(255, 128, 0)));
    QTest::mouseClick(w->paBKclr, Qt::LeftButton);
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paBKclr", -1), 0xFF0000);
    // Without samples the plot shows the colour at its next redraw.
    w->cbShowGridLine->click();
    w->cbShowGridLine->click();
    EXPECT_GT(count_color(w->Plot_Image(), 0xFF0000), 1000);
    // The colour the panel already has is stored too.
    app_ini.WriteInteger("ScopePVel", "paIMGclr", 77);
    QTest::mouseClick(w->paIMGclr, Qt::LeftButton);
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paIMGclr", -1), 0);
    // CH1's swatch.
    QTest::mouseClick(frame(0)->palCH_Color, Qt::LeftButton);
    EXPECT_EQ(frame(0)->Get_CH()->nColor, 0x0080FF);
    EXPECT_TRUE(script.all_answered());
}

} // namespace

namespace {

// A normal window makes its capture pages at its set-up: each docked into its sheet, bound
// to the device, the window and its worker, off until its box is ticked.
TEST_F(ScopeWindow, TheCapturePagesAreMadeAtSetUpInTheirSheetsAndBound)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const struct {
        const char* what;
        TScope_Page_Base_F* page;
        QWidget* sheet;
    } pages[] = {{"fine tune", w->FineTune_Page(), w->tbFineTune},
                 {"gap patching", w->Interpolation_Page(), w->tsRep},
                 {"stop condition", w->StopCondition_Page(), w->tbTrigSetting},
                 {"low-rate scope", w->SP_Funt_Page(), w->tabSPFunt}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.what);
        ASSERT_NE(p.page, nullptr);
        // In the scroll box that fills its sheet.
        EXPECT_TRUE(p.sheet->isAncestorOf(p.page));
        EXPECT_EQ(p.page->pScope_Worker, sw);
        EXPECT_EQ(p.page->pScope_Form, w.data());
        EXPECT_EQ(p.page->pDevice, &dev);
    }

    // Fine tune: one entry per channel; the box switches the worker and the controls.
    TScope_Page_FineTune_F* ft = w->FineTune_Page();
    w->PageControl2->setCurrentWidget(w->tbFineTune);
    ASSERT_EQ(ft->chklistFineTune->count(), sw->Get_CH_Count());
    for (int i = 0; i < ft->chklistFineTune->count(); ++i)
        EXPECT_EQ(ft->chklistFineTune->item(i)->text(), QString("CH%1").arg(i + 1));
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ft->cbFineTune->click();
        EXPECT_EQ(sw->bFineTune, on);
        EXPECT_EQ(ft->ckByValue->isChecked(), on);
        for (QWidget* c : {static_cast<QWidget*>(ft->ckByTime), static_cast<QWidget*>(ft->ckByValue),
                           static_cast<QWidget*>(ft->chklistFineTune), static_cast<QWidget*>(ft->btTimeTune)})
            EXPECT_EQ(c->isEnabled(), on) << c->objectName().toStdString();
    }

    // Stop condition: the "Info" tab in front, the developer tabs hidden; the box enables
    // the condition's controls; the lasting time is the box's until a condition was set.
    TScope_Page_StopCondition_F* st = w->StopCondition_Page();
    w->PageControl2->setCurrentWidget(w->tbTrigSetting);
    EXPECT_EQ(st->PageControl1->currentWidget(), st->TabSheet1);
    EXPECT_FALSE(st->PageControl1->isTabVisible(st->PageControl1->indexOf(st->TabSheet3)));
    EXPECT_FALSE(st->PageControl1->isTabVisible(st->PageControl1->indexOf(st->TabSheet2)));
    EXPECT_EQ(st->edLastingTime->text(), "2000");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        st->cbEnableStopMode->click();
        for (QWidget* c : {static_cast<QWidget*>(st->cbCH_List), static_cast<QWidget*>(st->rdgpOperation),
                           static_cast<QWidget*>(st->edStopCheckVal), static_cast<QWidget*>(st->btnCondiSet),
                           static_cast<QWidget*>(st->edLastingTime)})
            EXPECT_EQ(c->isEnabled(), on) << c->objectName().toStdString();
    }
    EXPECT_TRUE(w->Interpolation_Page()->lbLostPacket->text().isEmpty());

    // A redraw shows every channel's view range on the fine-tune grid, in ms and in
    // display units.
    CSCP_CHITEM_II& ch = *sw->Get_CH(1);
    ch.start = 10;
    ch.end = 200;
    ch.dHZ_Tms = 0.1;
    ch.Max = 1000;
    ch.min = -1000;
    ch.Scaler = 0.5;
    sw->FineTune.nMoveOffset = 150;
    ft->edShiftOffset->setText("1");
    w->DrawDSPData(DRAW_ALL);
    ASSERT_EQ(ft->strgFineTune->rowCount(), sw->Get_CH_Count() + 1);
    auto cell = [&](int r, int c) { return ft->strgFineTune->item(r, c) ? ft->strgFineTune->item(r, c)->text() : QString(); };
    EXPECT_EQ(cell(0, 1), "start(ms)");
    EXPECT_EQ(cell(0, 4), "min");
    EXPECT_EQ(cell(2, 0), "CH2");
    EXPECT_EQ(QStringList({cell(2, 1), cell(2, 2), cell(2, 3), cell(2, 4)}),
              QStringList({QString::number(ch.start * 0.1), QString::number(ch.end * 0.1),
                           QString::number(ch.Max * 0.5), QString::number(ch.min * 0.5)}));
    EXPECT_EQ(ft->edShiftOffset->text(), "150");
}

// Every tool page is made on demand, never refused, and reused by a later opening.
TEST_F(ScopeWindow, ToolPagesAreMadeOnDemandAndReused)
{
    ASSERT_NO_FATAL_FAILURE(open());
    for (const int code : {1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}) {
        SCOPED_TRACE(code);
        ui.messages.clear();
        EXPECT_TRUE(w->Open_Scope_Tool_Form(code));
        for (const std::string& m : ui.messages) EXPECT_EQ(m.find("is not available"), std::string::npos) << m;
    }
    EXPECT_NE(w->Contour_Page(), nullptr);
    EXPECT_NE(w->BufferScp_Page(), nullptr);
    TScope_Page_StopCondition_F* page = w->StopCondition_Page();
    ASSERT_NE(page, nullptr);
    ui.messages.clear();
    EXPECT_TRUE(w->Open_Scope_Tool_Form(9));
    EXPECT_EQ(w->StopCondition_Page(), page);
    EXPECT_TRUE(ui.messages.empty());
}

// The side panel's tabs make their pages as the user shows them, each once and inside its
// own sheet; the Dashboard tab widens the panel to 400 the first time only. Freeing the
// tool pages clears the nine the window frees itself, and the next showing makes anew.
TEST_F(ScopeWindow, SideTabsMakeTheirPagesOnceAndTheDashboardWidensThePanelOnce)
{
    ASSERT_NO_FATAL_FAILURE(open());
    w->resize(1200, 800);
    w->show();
    w->actDebugFuncExecute();  // a developer command: the engineering key Alt+D shows these tabs
    QApplication::processEvents();
    const auto click_tab = [&](QWidget* tab) {
        QTabBar* bar = w->PageControl2->tabBar();
        const int i = w->PageControl2->indexOf(tab);
        ASSERT_GE(i, 0);
        ASSERT_TRUE(w->PageControl2->isTabVisible(i)) << tab->objectName().toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        QApplication::processEvents();
        ASSERT_EQ(w->PageControl2->currentWidget(), tab);
    };
    const struct {
        QWidget* tab;
        std::function<QWidget*()> page;
    } tabs[] = {
        {w->tabMap, [&]() -> QWidget* { return w->MapAdr_Page(); }},
        {w->tsXYChart, [&]() -> QWidget* { return w->XYchart_Page(); }},
        {w->tbsContour, [&]() -> QWidget* { return w->Contour_Page(); }},
        {w->tbsHLLT, [&]() -> QWidget* { return w->HLLT_Page(); }},
        {w->tabDebug, [&]() -> QWidget* { return w->Debug_Page(); }},
        {w->tabBufferScp, [&]() -> QWidget* { return w->BufferScp_Page(); }},
    };
    std::vector<QPointer<QWidget>> made;
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < std::size(tabs); ++k) {
            const auto& t = tabs[k];
            SCOPED_TRACE(t.tab->objectName().toStdString() + (round ? " again" : ""));
            if (round == 0) {
                EXPECT_EQ(t.page(), nullptr);
                click_tab(w->tabSPFunt);  // away, so the next click changes the tab
            }
            click_tab(t.tab);
            QWidget* page = t.page();
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(t.tab->isAncestorOf(page));
            if (round == 0) made.push_back(page);
            else EXPECT_EQ(page, made[k].data());
        }
    }

    // The Dashboard tab: 400 wide at its first showing; a width the user chose afterwards stays.
    ASSERT_NE(w->paSCPfnt->width(), 400);
    click_tab(w->tabDashboard);
    EXPECT_EQ(w->paSCPfnt->width(), 400);
    w->paSCPfnt->setFixedWidth(260);
    click_tab(w->tabMap);
    click_tab(w->tabDashboard);
    EXPECT_EQ(w->paSCPfnt->width(), 260);

    // Freed: the window's own pages go and their pointers clear; the capture pages of the
    // set-up go too, the buffered-capture page stays for the window's closing.
    click_tab(w->tabMap);
    ASSERT_TRUE(w->Free_Scope_Tool_Form());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (size_t k = 0; k < std::size(tabs); ++k) {
        SCOPED_TRACE(tabs[k].tab->objectName().toStdString());
        if (tabs[k].tab == w->tabBufferScp) {
            EXPECT_EQ(tabs[k].page(), made[k].data());
            continue;
        }
        EXPECT_EQ(tabs[k].page(), nullptr);
        EXPECT_TRUE(made[k].isNull());
    }
    EXPECT_EQ(w->FineTune_Page(), nullptr);
    EXPECT_EQ(w->Interpolation_Page(), nullptr);
    EXPECT_EQ(w->StopCondition_Page(), nullptr);
    EXPECT_EQ(w->SP_Funt_Page(), nullptr);
    EXPECT_NE(w->Motion_Page(), nullptr);
    click_tab(w->tabDebug);
    ASSERT_NE(w->Debug_Page(), nullptr);
    EXPECT_TRUE(w->tabDebug->isAncestorOf(w->Debug_Page()));
}

// The Dashboard tab is offered at every activation except for the two series whose sub
// type 3 has no motion pages (series 0x10 and 0x18).
TEST_F(ScopeWindow, TheDashboardTabIsLeftOutForTheTwoSubTypeThreeModels)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const DEV_INF own = dev.DevInf;
    const struct {
        int16_t series, sub;
        bool offered;
    } rows[] = {
        {0x10, 3, false}, {0x18, 3, false}, {0x10, 2, true}, {0x18, 4, true}, {0x11, 3, true},
        {own.nDev1, own.nDev2, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.series) + "/" + std::to_string(r.sub));
        dev.DevInf.nDev1 = r.series;
        dev.DevInf.nDev2 = r.sub;
        w->FormActivate();
        EXPECT_EQ(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tabDashboard)), r.offered);
    }
    dev.DevInf = own;
}

// The page's items follow the worker's channel count both ways, new ones as the defaults.
TEST(ScopeFineTunePage, ItemsAndEntriesFollowTheChannelCount)
{
    CSCOPE_WORKER worker;
    TScope_Page_FineTune_F page(nullptr);
    EXPECT_FALSE(page.UI_Show_Fine_Tune_CH_CheckBox_Items());
    page.pScope_Worker = &worker;
    worker.FineTune.CH_Props.assign(8, DRAW_CH_FINE_TUNE_PROPERTY{});
    worker.FineTune.CH_Props[2].bSelected = true;
    for (const int16_t n : {4, 8}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(worker.InitCH(n));
        ASSERT_TRUE(page.UI_Show_Fine_Tune_CH_CheckBox_Items());
        ASSERT_TRUE(page.UI_Show_Fine_Tune_Settings());
        ASSERT_EQ(page.chklistFineTune->count(), n);
        EXPECT_EQ(page.chklistFineTune->item(n - 1)->text(), QString("CH%1").arg(n));
        ASSERT_EQ(worker.FineTune.CH_Props.size(), size_t(n));
        EXPECT_EQ(page.strgFineTune->rowCount(), n + 1);
    }
    // Item 3 kept its tick through the shrink; the ones added back are defaults.
    EXPECT_TRUE(worker.FineTune.CH_Props[2].bSelected);
    EXPECT_FALSE(worker.FineTune.CH_Props[7].bSelected);
    EXPECT_EQ(worker.FineTune.CH_Props[7].Max, 32767.0);
}

// "Set" on the stop-condition page: the display value and the lasting time in the source
// channel's units, into the worker and the decoder; a refused input leaves the condition
// off in both, whatever had been accepted before.
TEST_F(ScopeWindow, TheStopConditionPageConvertsItsInputOrRefusesIt)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    TScope_Page_StopCondition_F* page = w->StopCondition_Page();
    const CSCOPE_STOP_CONDITION_V2& dec = sw->pDecoder->Get_Stop_Condition();
    const SCOPE_STOP_CONDITION_DS& rec = sw->StopCond;
    w->PageControl2->setCurrentWidget(w->tbTrigSetting);
    page->cbEnableStopMode->click();
    page->cbCH_List->setCurrentIndex(1);
    page->rdgpOperation->Item(2)->click();
    CSCP_CHITEM_II& ch = *sw->Get_CH(1);
    struct Row {
        const char* what;
        const char* value;
        const char* lasting;
        double scaler;
        double period;
        bool accepted;
        double raw;
        int32_t samples;
        const char* detail;   // for a refusal
    };
    const Row rows[] = {
        {"2.6 at a scale of 0.1", "2.6", "2000", 0.1, 0.1, true, 26, 20000, ""},
        {"a scale of 0", "2.6", " 2000 ", 0.0, 0.1, true, 2, 20000, ""},
        {"a negative value also gets the half", "-2.6", "150", 0.1, 0.5, true, -25, 300, ""},
        {"a value that is no number", "abc", "2000", 0.1, 0.1, false, 0, 0, "Input error!"},
        {"a lasting time that is no integer", "1", "1.5", 0.1, 0.1, false, 0, 0, "not a valid integer"},
        {"a sample period of 0", "1", "2000", 0.1, 0.0, false, 0, 0, "Data unit convertion error!"},
        {"lasting samples beyond 32 bits", "1", "2000000000", 1.0, 0.05, false, 0, 0, "Data unit convertion error!"},
        {"a raw value beyond 32 bits", "1e12", "10", 1.0, 0.1, false, 0, 0, "Data unit convertion error!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A condition accepted first, so that a refusal has something to switch off.
        ch.Scaler = 1.0;
        ch.dHZ_Tms = 1.0;
        page->edStopCheckVal->setText("5");
        page->edLastingTime->setText("10");
        page->btnCondiSet->click();
        ASSERT_TRUE(rec.bEnable && dec.bEnable.load());
        ch.Scaler = r.scaler;
        ch.dHZ_Tms = r.period;
        page->edStopCheckVal->setText(r.value);
        page->edLastingTime->setText(r.lasting);
        ui.messages.clear();
        page->btnCondiSet->click();
        EXPECT_EQ(rec.bEnable, r.accepted);
        EXPECT_EQ(dec.bEnable.load(), r.accepted);
        if (r.accepted) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(rec.nSrcCH, 1);
            EXPECT_EQ(rec.nOp, 2);
            EXPECT_EQ(rec.dRawValue, r.raw);
            EXPECT_EQ(rec.nLastPoints, r.samples);
            EXPECT_EQ(dec.nSrcCH.load(), 1);
            EXPECT_EQ(dec.nOp.load(), 2);
            EXPECT_EQ(dec.dValue.load(), std::stod(r.value));
            EXPECT_EQ(dec.last_ms.load(), std::stod(r.lasting));
        } else {
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_EQ(ui.messages.back().rfind("Stop Condition Input Error! :", 0), 0u) << ui.messages.back();
            EXPECT_NE(ui.messages.back().find(r.detail), std::string::npos) << ui.messages.back();
        }
    }

    // Unticked, the page only switches the condition off: the rest stays as it was.
    ch.Scaler = 0.1;
    ch.dHZ_Tms = 0.1;
    page->edStopCheckVal->setText("2.6");
    page->edLastingTime->setText("2000");
    page->btnCondiSet->click();
    ASSERT_TRUE(rec.bEnable);
    page->cbEnableStopMode->click();
    page->edLastingTime->setText("10");
    EXPECT_TRUE(page->UI_Get_Stop_Condition());
    EXPECT_FALSE(rec.bEnable);
    EXPECT_FALSE(dec.bEnable.load());
    EXPECT_EQ(rec.nLastPoints, 20000);
    EXPECT_EQ(rec.dRawValue, 26);
    // Shown again, the page holds what the record holds.
    page->edLastingTime->setText("7");
    EXPECT_TRUE(page->UI_Show_Stop_Condition());
    EXPECT_EQ(page->edLastingTime->text(), "2000");
    EXPECT_EQ(page->edStopCheckVal->text(), "2.6");
    EXPECT_FALSE(page->edStopCheckVal->isEnabled());
}

// A packet the drive never sent is filled in as the gap page says (a fixed 77, shown as
// "Don't Show"), and counted on the stop-condition page.
TEST_F(ScopeWindow, ALostPacketIsFilledAsTheGapPageSaysAndCounted)
{
    scope->stop();
    scope->faults[20] = sim::Stream_Fault::Skip;
    scope->start();
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Interpolation_F* gap = w->Interpolation_Page();
    ASSERT_NE(gap, nullptr);
    w->PageControl2->setCurrentWidget(w->tsRep);
    gap->edRepV->setText("77");
    gap->rgRepDrawWay->Item(2)->click();
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    for (int k = 0; k < 2000 && w->Lost_Size() < 1; ++k) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(w->Lost_Size(), 1);
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 100));
    w->bbRun->click();
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());

    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    EXPECT_TRUE(sw->GapDrawOpt.bGapFill);
    EXPECT_EQ(sw->GapDrawOpt.nGapDrawWay, 2);
    EXPECT_EQ(sw->GapDrawOpt.nGapColor, 0x0000FF);
    const CQueue_Short& q = *sw->Get_CH(0)->DataQue;
    int patched = 0, first = -1;
    for (int i = 0; i < q.nCount.load(); ++i) {
        double v = 0.0;
        uint8_t tag = 1;
        ASSERT_TRUE(q.Get_At(i, v, tag));
        if (tag != 0) continue;
        EXPECT_EQ(v, 77.0) << i;
        if (first < 0) first = i;
        ++patched;
    }
    // One packet's samples, in one stretch.
    ASSERT_GT(patched, 0);
    for (int i = first; i < first + patched; ++i) {
        double v = 0.0;
        uint8_t tag = 1;
        q.Get_At(i, v, tag);
        EXPECT_EQ(tag, 0) << i;
    }
    TScope_Page_StopCondition_F* st = w->StopCondition_Page();
    EXPECT_EQ(st->Label4->text(), "Lost Size=1");
    EXPECT_EQ(st->lbDynamicInf2->text().toStdString(),
              "nGotPackSize=" + std::to_string(w->Got_Pack_Size()) + ", nPckLostSize=1");
    EXPECT_EQ(st->lbScpDataComInf->text().left(8), "in size=");

    // A fixed value that is no number is not handed over.
    gap->edRepV->setText("seven");
    EXPECT_EQ(gap->UI_Get_Gap_Draw_Info(), 0);
    gap->edRepV->setText("7");
    EXPECT_EQ(gap->UI_Get_Gap_Draw_Info(), 1);
}

} // namespace

namespace {

// After a language change the next activation captions the window's capture pages from
// "ScopeVel_F", once; a further activation in the same language leaves them.
TEST_F(ScopeWindow, ALanguageChangeCaptionsTheCapturePagesAtTheNextActivation)
{
    ASSERT_NO_FATAL_FAILURE(open());
    platform::IniFile captions{platform::AppPaths::user_dir() / "Caption.ini"};
    captions.WriteString("ScopeVel_F", "cbFineTune.Cap.1", "Fine one");
    captions.WriteString("ScopeVel_F", "cbEnableRep.Cap.1", "Patch one");
    captions.WriteString("ScopeVel_F", "cbEnableStopMode.Cap.1", "Stop one");
    platform::IniFile* saved = IniCfg::pCaptionIni;
    const int lang = IniCfg::LangSW;
    IniCfg::pCaptionIni = &captions;
    IniCfg::LangSW = 1;
    app_ini.WriteInteger("Global", "LangSW", 1);
    w->FormActivate();
    EXPECT_EQ(w->FineTune_Page()->cbFineTune->text(), "Fine one");
    EXPECT_EQ(w->Interpolation_Page()->cbEnableRep->text(), "Patch one");
    EXPECT_EQ(w->StopCondition_Page()->cbEnableStopMode->text(), "Stop one");
    captions.WriteString("ScopeVel_F", "cbEnableStopMode.Cap.1", "Stop again");
    w->FormActivate();
    EXPECT_EQ(w->StopCondition_Page()->cbEnableStopMode->text(), "Stop one");
    IniCfg::LangSW = lang;
    IniCfg::pCaptionIni = saved;
}

} // namespace

namespace {

// The frame's layouts as the window's lists, the multi-device window and the buffered-
// capture page lay it out: the rows in one line or stacked, the compact value row first,
// and the 16/32-bit pairing that the layout decides.
TEST_F(ScopeWindow, FrameLayoutsLineUpTheRowsAndDecideThePairing)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(2);
    auto settle = [f] {
        QApplication::processEvents();
        f->layout()->activate();
        f->FlowPanel1->layout()->activate();
    };

    // One row: the rows side by side in a frame of 1600 x 30.
    f->Layout_Horizontal_Type();
    settle();
    EXPECT_EQ(f->Layout_Type(), 1);
    EXPECT_EQ(f->size(), QSize(1600, 30));
    EXPECT_EQ(f->FlowPanel1->size(), QSize(1400, 30));
    EXPECT_EQ(f->palRow1->width(), 120);
    EXPECT_EQ(f->palRow2->width(), 110);   // no axis box on this model
    EXPECT_EQ(f->cmbMonType->width(), 100);
    EXPECT_GT(f->palRow2->x(), f->palRow1->x());
    EXPECT_LE(f->palRow2->geometry().bottom(), 30);
    EXPECT_TRUE(f->edMemo->isHidden());
    f->Layout_Horizontal_With_Memo();
    EXPECT_FALSE(f->edMemo->isHidden());

    // Laying CH3 out in one row re-sends its 32-bit state (layout 1): CH1, its low half,
    // follows it again.
    f->cbxCH_32Bit->click();
    ASSERT_TRUE(frame(0)->Is_32Bit_Checked());
    frame(0)->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(f, 0);
    ASSERT_FALSE(frame(0)->Is_32Bit_Checked());
    f->Layout_Horizontal_Type();
    EXPECT_TRUE(frame(0)->Is_32Bit_Checked());
    f->cbxCH_32Bit->click();
    ASSERT_FALSE(frame(0)->Is_32Bit_Checked());

    // Compact: the value row alone beside the tick row, first, white, the value teal.
    EXPECT_EQ(f->Layout_MDS_Type(), 0);
    settle();
    EXPECT_EQ(f->Layout_Type(), 2);
    EXPECT_EQ(f->FlowPanel1->layout()->indexOf(f->palRow5), 0);
    for (QWidget* r : {f->palRow2, f->palRow3, f->palRow4}) EXPECT_TRUE(r->isHidden());
    EXPECT_FALSE(f->palRow5->isHidden());
    EXPECT_FALSE(f->cbxCH_32Bit->isEnabled());
    EXPECT_EQ(f->stVal->palette().color(QPalette::Window), QColor(0x40, 0x80, 0x80));
    EXPECT_EQ(f->palRow5->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(f->width(), f->palRow1->width() + f->palValue->width() + 20);
    EXPECT_EQ(f->height(), std::max(f->palRow5->height(), f->palRow1->height()) + 10);

    // Buffered-capture page: 800 x 30, no swatch, no value row; neighbours pair there.
    EXPECT_EQ(f->Layout_BufferScp_Type(), 0);
    settle();
    EXPECT_EQ(f->Layout_Type(), 3);
    EXPECT_EQ(f->size(), QSize(800, 30));
    EXPECT_TRUE(f->palCH_Color->isHidden());
    EXPECT_TRUE(f->palRow5->isHidden());

    // Stacked again: the form's width, rows one below the other, everything back.
    f->Layout_Vertical_Type();
    settle();
    EXPECT_EQ(f->Layout_Type(), 0);
    EXPECT_EQ(f->width(), 193);
    EXPECT_GT(f->palRow2->y(), f->palRow1->y());
    EXPECT_EQ(f->FlowPanel1->layout()->indexOf(f->palRow5), 4);
    EXPECT_FALSE(f->palCH_Color->isHidden());
    EXPECT_FALSE(f->palRow5->isHidden());
    EXPECT_TRUE(f->cbxCH_32Bit->isEnabled());

    // CH2 (index 1) is a low half on the window and a high half on the buffered-capture
    // page: only there does a ticked partner lock its monitor choice.
    struct Case {
        bool buffered;
        bool locked;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.buffered);
        TCH_Frame* g = frame(1);
        if (c.buffered) g->Layout_BufferScp_Type();
        else g->Layout_Vertical_Type();
        ASSERT_TRUE(g->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(frame(0), 1));
        EXPECT_TRUE(g->Is_32Bit_Checked());
        EXPECT_EQ(g->cmbMonType->isEnabled(), !c.locked);
        g->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(frame(0), 0);
    }
    // A switch on the buffered-capture page (4, 2, 3, 1, 3) is that page's: the window's
    // CH3 keeps its tick.
    frame(3)->Layout_BufferScp_Type();
    frame(3)->cbxCH_32Bit->click();
    EXPECT_TRUE(frame(3)->Is_32Bit_Checked());
    EXPECT_FALSE(frame(2)->Is_32Bit_Checked());
    EXPECT_FALSE(frame(1)->Is_32Bit_Checked());
}

// The frames' notifications: a pair with a half that has no frame changes nothing, and a
// colour change redraws the plot only while the device is off-line.
TEST_F(ScopeWindow, FrameNotificationsRedrawOffLineAndPairOnlyFramesThatExist)
{
    ASSERT_NO_FATAL_FAILURE(open());
    w->Notify_Action(4, 0, 9, 1, 0);
    EXPECT_FALSE(frame(0)->Is_32Bit_Checked());
    w->Notify_Action(4, 0, 2, 1, 0);
    EXPECT_TRUE(frame(0)->Is_32Bit_Checked());
    EXPECT_TRUE(frame(2)->Is_32Bit_Checked());
    EXPECT_FALSE(frame(2)->cmbMonType->isEnabled());
    w->Notify_Action(4, 0, 2, 0, 0);
    EXPECT_TRUE(frame(2)->cmbMonType->isEnabled());

    // A new background colour without samples waits for the next redraw.
    auto set_background = [this](int32_t c) {
        w->paBKclr->setProperty("color", c);
        w->Apply_Panel_Color(w->paBKclr);
    };
    testsupport::Scripted_Prompt script;
    auto accept = [](QDialog& d) { d.accept(); };
    script.expect_dialog("ColorDialog1", accept);
    script.expect_dialog("ColorDialog1", accept);
    set_background(0x00FF00);
    const QImage before = w->Plot_Image().copy();
    QTest::mouseClick(frame(0)->palCH_Color, Qt::LeftButton);
    EXPECT_EQ(w->Plot_Image(), before) << "on-line: the capture redraws, not the frame";
    dev.FreeComm();
    QTest::mouseClick(frame(0)->palCH_Color, Qt::LeftButton);
    EXPECT_GT(count_color(w->Plot_Image(), 0x00FF00), 1000);
    EXPECT_TRUE(script.all_answered());

    // The show tick set from outside: with the trigger the item and the window hear of
    // it, once and only for a real change; without it neither does.
    TCH_Frame* f = frame(1);
    const bool shown = f->Get_CH()->Show;
    struct Step {
        bool show, trigger;
        bool item, redrawn;
    };
    int32_t bk = 0x0000F0;
    for (const Step s : {Step{!shown, true, !shown, true}, Step{shown, false, !shown, false},
                         Step{shown, true, !shown, false}}) {
        SCOPED_TRACE(testing::Message() << s.show << s.trigger);
        set_background(++bk);
        f->UI_Set_CH_Show_With_Trig_Redraw(s.show, s.trigger);
        EXPECT_EQ(f->cbxCH_Show->isChecked(), s.show);
        EXPECT_EQ(f->Get_CH()->Show, s.item);
        EXPECT_EQ(count_color(w->Plot_Image(), bk) > 1000, s.redrawn);
    }
}

// The Properties and Color tabs' options: colour sets stored and drawn, the plot following
// its panel or keeping the fixed size, the value-axis format and the PC-time axis.
TEST_F(ScopeWindow, PlotOptionsColourSetsRangeValueAxisAndPcTime)
{
    ASSERT_NO_FATAL_FAILURE(open());
    w->show();
    struct Set {
        int item;
        int32_t bk, img, grid;
    };
    for (const Set s : {Set{1, 0xFFFFFF, 0xFFFFFF, 0x000000}, Set{0, 0x000000, 0x000000, 0x808080}}) {
        SCOPED_TRACE(s.item);
        app_ini.WriteInteger("ScopePVel", "paGridLine", 12345);
        w->RadioGroup1->Item(s.item)->click();
        EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paBKclr", -1), s.bk);
        EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paIMGclr", -1), s.img);
        EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paGridLine", -1), s.grid);
        const int32_t g = w->paImg->palette().color(QPalette::Window).rgb() & 0xFFFFFF;
        EXPECT_EQ(g, s.img == 0 ? 0 : 0xFFFFFF);
    }

    // The plot follows its panel: a larger window gives a larger picture at once.
    w->resize(1500, 950);
    QApplication::processEvents();
    const QSize big = w->Plot_Image().size();
    EXPECT_EQ(big, w->paImg->size().expandedTo(QSize(400, 240)));
    ASSERT_GT(big.width(), 800);
    // The plot area's right edge in the middle row, with a colour of its own.
    w->paIMGclr->setProperty("color", 0xFF0000);
    w->Apply_Panel_Color(w->paIMGclr);
    w->cbShowGridLine->click();   // grid off: only the area is in that colour
    auto right_edge = [this] {
        const QImage& img = w->Plot_Image();
        int last = -1;
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, 100) & 0xFFFFFF) == 0x0000FF) last = x;
        return last;
    };
    const int fitted = right_edge();
    EXPECT_GT(fitted, 720);
    w->cbImgRamge->click();   // unticked: the fixed plot 650 wide from left 60
    EXPECT_LE(right_edge(), 710);
    EXPECT_GE(right_edge(), 700);
    w->cbImgRamge->click();
    EXPECT_EQ(right_edge(), fitted);

    // The value-axis format redraws the value scale its way.
    const QImage plain = w->Plot_Image().copy();
    w->rdgrpValueAxisOpt->Item(1)->click();
    const QImage second = w->Plot_Image().copy();
    EXPECT_NE(second, plain);
    w->rdgrpValueAxisOpt->Item(0)->click();
    EXPECT_NE(w->Plot_Image(), second);

    // A capture's time axis in clock times: the flag reaches the worker, the plot is
    // redrawn with other time labels, and unticking gives the millisecond plot back.
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(300));
    w->bbRun->click();
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    w->DrawDSPData(DRAW_ALL);
    const QImage in_ms = w->Plot_Image().copy();
    w->ckbShowInPCtime->click();
    EXPECT_TRUE(w->Get_Scope_Worker()->bShowInPCtime);
    EXPECT_NE(w->Plot_Image(), in_ms);
    w->ckbShowInPCtime->click();
    EXPECT_FALSE(w->Get_Scope_Worker()->bShowInPCtime);
    EXPECT_EQ(w->Plot_Image(), in_ms);
}

// The engineering keys, pressed on the active window, and the frames' clipboard.
TEST_F(ScopeWindow, EngineeringKeysShowHiddenTabsAndTheClipboardIsTheSystems)
{
    ASSERT_NO_FATAL_FAILURE(open());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto tab = [](QTabWidget* t, QWidget* s) { return t->isTabVisible(t->indexOf(s)); };
    ASSERT_FALSE(tab(w->PageControl2, w->tabDebug));
    ASSERT_FALSE(tab(w->PageControl3, w->tbsCH_UI_List));

    QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    for (QWidget* s : {w->tabDebug, w->tabMap, w->tsXYChart, w->tbsContour}) EXPECT_TRUE(tab(w->PageControl2, s));
    EXPECT_TRUE(tab(w->PageControl3, w->tbsCH_UI_List));
    QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    for (QWidget* s : {w->tabDebug, w->tabMap, w->tsXYChart}) EXPECT_FALSE(tab(w->PageControl2, s));
    EXPECT_TRUE(tab(w->PageControl2, w->tbsContour));

    // The X-Y chart tab on and off; off brings "CH VCL" to the front.
    for (const bool on : {true, false}) {
        w->UI_Set_XY_Chart_Tab_Visible(on);
        EXPECT_EQ(tab(w->PageControl2, w->tsXYChart), on);
        EXPECT_EQ(tab(w->PageControl3, w->tbsCH_UI_List), on);
    }
    EXPECT_EQ(w->PageControl3->currentWidget(), w->tbsCH_UI_List);

    QTest::keyClick(w, Qt::Key_D, Qt::AltModifier);
    for (int i = 0; i < w->PageControl2->count(); ++i) EXPECT_TRUE(w->PageControl2->isTabVisible(i)) << i;
    for (QWidget* s : {w->tabLTScp, w->tabLongBuffer, w->tabProp2}) EXPECT_TRUE(tab(w->PageControl1, s));
    ASSERT_NE(w->StopCondition_Page(), nullptr);
    EXPECT_FALSE(w->StopCondition_Page()->TabSheet3->isHidden());

    // The navigation actions' keys.
    struct Key {
        QAction* action;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    for (const Key k : {Key{w->tbZoomIn, Qt::Key_F5, {}}, Key{w->tbZoomOut, Qt::Key_F6, {}},
                        Key{w->tbPrivous, Qt::Key_F7, {}}, Key{w->tbShiftLeft, Qt::Key_F5, Qt::ShiftModifier},
                        Key{w->tbShiftRight, Qt::Key_F6, Qt::ShiftModifier},
                        Key{w->tbShiftUp, Qt::Key_F7, Qt::ShiftModifier},
                        Key{w->tbShiftDown, Qt::Key_F8, Qt::ShiftModifier}}) {
        SCOPED_TRACE(k.action->objectName().toStdString());
        QSignalSpy spy(k.action, &QAction::triggered);
        QTest::keyClick(w, k.key, k.mods);
        EXPECT_EQ(spy.count(), 1);
    }

    QClipboard* cb = QGuiApplication::clipboard();
    w->Clipboard_Set_Text("0x1A2B");
    EXPECT_EQ(cb->text(), "0x1A2B");
    cb->setText("P3.008");
    EXPECT_EQ(w->Clipboard_Get_Text(), "P3.008");
    // A contour window has no clipboard of its own.
    DEVICE_APP::ScopeContourNodeClick(&dev);
    QPointer<TScopeVel_F> contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    contour->Clipboard_Set_Text("lost");
    EXPECT_EQ(cb->text(), "P3.008");
    EXPECT_EQ(contour->Clipboard_Get_Text(), "");
    contour->close();
}

} // namespace

namespace {

// The used-channel list that an HLLT capture shows: frames for used channels only,
// placed by their place in the list; a rebuild frees the old frames before naming the
// new ones.
TEST_F(ScopeWindow, TheUsedChannelListPlacesFramesByPlaceAndRebuildsWithoutAClash)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* k = w->Get_Scope_Worker();
    ASSERT_EQ(k->Get_CH_Count(), 8);
    for (int i = 0; i < 8; ++i) k->Get_CH(i)->Used = i == 0 || i == 1 || i == 5 || i == 6;
    const std::vector<int32_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        ASSERT_TRUE(w->UI_Show_CH_Frame_List(all));
        QApplication::processEvents();
        ASSERT_EQ(w->CH_Frames().size(), 4u);
        const int W = frame(0)->width();
        const int channel[4] = {0, 1, 5, 6};
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(frame(p)->Get_CH_Index(), channel[p]);
            EXPECT_EQ(frame(p)->objectName(), QString("CH_UI_%1").arg(channel[p]));
            EXPECT_EQ(frame(p)->cbxCH_Show->text(), QString("CH%1").arg(channel[p] + 1));
            EXPECT_EQ(frame(p)->parentWidget(),
                      (channel[p] < 4 ? w->ScrollBox_CH_Frame_P1 : w->ScrollBox_CH_Frame_P2)->widget());
            EXPECT_EQ(frame(p)->pos(), QPoint((W + 3) * p, 1));
        }
        EXPECT_EQ(w->findChildren<TCH_Frame*>("CH_UI_0").size(), 1);
        EXPECT_TRUE(w->findChildren<TCH_Frame*>("CH_UI_2").isEmpty());
    }
}

TEST_F(ScopeWindowKip, SixteenUsedChannelsStackTwelveFramesOnTheSidePage)
{
    DEVICE_APP::ScopeNodeClick(&dev);
    w = TScopeVel_F::Of_Device(&dev);
    ASSERT_FALSE(w.isNull());
    w->FormActivate();
    CSCOPE_WORKER* k = w->Get_Scope_Worker();
    // A configuration of sixteen rows, as an HLLT capture takes it.
    Scope_HLT_ScopeConfig t;
    t.load_one_line_string("2,16,0x30,16");
    for (int i = 1; i <= 16; ++i) t.load_one_line_string(std::to_string(i) + ",MON,1,0x7A,int16,2");
    ASSERT_TRUE(k->Init_From_MyScopeConfig(&dev.DevInf, &t)) << k->asLastErr;
    ASSERT_EQ(k->Get_CH_Count(), 16);
    std::vector<int32_t> all;
    for (int i = 0; i < 16; ++i) {
        k->Get_CH(i)->Used = true;
        all.push_back(i);
    }
    ASSERT_TRUE(w->UI_Show_CH_Frame_List(all));
    QApplication::processEvents();
    const std::vector<TCH_Frame*>& f = w->CH_Frames();
    ASSERT_EQ(f.size(), 16u);
    // CH9 takes the first icon again.
    EXPECT_EQ(f[8]->Icon().toImage(),
              QImage(QString::fromStdString((platform::AppPaths::program_dir() / "icons" / "pos1.bmp").string())));
    const int W = f[0]->width();
    const int H = f[0]->height();
    for (int p = 0; p < 16; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(f[size_t(p)]->parentWidget(), (p < 4 ? w->ScrollBox_CH_Frame_P1 : w->ScrollBox_CH_Frame_P2)->widget());
        EXPECT_EQ(f[size_t(p)]->pos(), p < 4 ? QPoint((W + 3) * p, 1) : QPoint(1, (p - 4) * H));
    }
    // Every one of the twelve can be scrolled to.
    EXPECT_GE(w->ScrollBox_CH_Frame_P2->widget()->height(), 12 * H);
}

} // namespace

namespace {

// A channel item shown in its frame: each monitor type's code in the controls of that
// type, the extended type on the Normal entry, and the icons by channel.
TEST_F(ScopeWindow, AFrameShowsEachMonitorTypesCodeInItsControls)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(1);
    CSCP_CHITEM_II* ch = f->Get_CH();
    struct Case {
        int32_t type, code;
        const char* item;   // the item box's text, or null
        const char* gid;    // the group/index boxes' texts, or null
        const char* pid;
    };
    const Case cases[] = {
        {SCP_MON_ADR, 6699, "0x1A2B", nullptr, nullptr},
        {SCP_MON_MON, 321, "321", nullptr, nullptr},
        {SCP_MON_PAR, (5 << 8) | 17, nullptr, "5", "17"},
        {SCP_MON_CAN, (18 << 16) | 0x2040, nullptr, "0x2040", "18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ch->nMonType = c.type;
        ch->nMonCmdRaw = c.code;
        ASSERT_TRUE(f->UI_Show_CH_Settings_Fully(ch));
        EXPECT_EQ(f->cmbMonType->currentIndex(), c.type);
        EXPECT_EQ(f->Get_Mon_Type_ID(), c.type);
        if (c.item) {
            EXPECT_TRUE(f->cmbMonItem->isEditable());
            EXPECT_EQ(f->cmbMonItem->currentText(), c.item);
        } else {
            EXPECT_FALSE(f->palRow4->isHidden());
            EXPECT_EQ(f->cmbPara_GID->currentText(), c.gid);
            EXPECT_EQ(f->cmbPara_PID->currentText(), c.pid);
        }
    }
    // The extended Normal type stands on the Normal entry.
    ch->nMonType = SCP_MON_EXT;
    ch->nMonCmdRaw = 0x0300;
    ASSERT_TRUE(f->UI_Show_CH_Settings_Fully(ch));
    EXPECT_EQ(f->cmbMonType->currentIndex(), 0);
    EXPECT_EQ(f->Get_Mon_Type_ID(), SCP_MON_EXT);

    // Icons: channel 8 of the window has pos8, the first virtual channel pos2.
    const fs::path icons = platform::AppPaths::program_dir() / "icons";
    auto icon = [&](int n) { return QImage(QString::fromStdString((icons / ("pos" + std::to_string(n) + ".bmp")).string())); };
    ASSERT_FALSE(icon(2).isNull());
    EXPECT_EQ(frame(7)->Icon().toImage(), icon(8));
    ASSERT_NE(w->Get_Scope_Worker()->Create_One_VCH(), nullptr);
    TCH_Frame v(nullptr);
    ASSERT_TRUE(v.Setup_CH(w, w->Get_Scope_Worker(), -1)) << v.Get_Last_Error_Text();
    EXPECT_EQ(v.cbxCH_Show->text(), "VCH1");
    EXPECT_TRUE(v.Is_VCH());
    EXPECT_EQ(v.Icon().toImage(), icon(2));
}

// On a Kip drive the axis box shows an axis number (hex for the 0xA3 family) and the
// data-type list takes the item's type when it knows it.
// A data size per channel: switching the monitor type lists that type's sizes and keeps
// the chosen position where the new list has it, else takes the first.
TEST_F(ScopeWindowKip, SwitchingTheMonitorTypeListsItsDataSizes)
{
    DEVICE_APP::ScopeNodeClick(&dev);
    w = TScopeVel_F::Of_Device(&dev);
    ASSERT_FALSE(w.isNull());
    TCH_Frame* f = w->CH_Frames().at(0);
    auto choose_type = [f](const char* mark) {
        const int i = f->cmbMonType->findText(mark, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << mark;
        f->cmbMonType->setCurrentIndex(i);
        emit f->cmbMonType->activated(i);
    };
    auto entries = [f] {
        QStringList l;
        for (int i = 0; i < f->cmbxChItemDS->count(); ++i) l << f->cmbxChItemDS->itemText(i);
        return l;
    };
    f->cmbxChItemDS->setCurrentIndex(1);
    ASSERT_NO_FATAL_FAILURE(choose_type("[ADR]"));
    EXPECT_EQ(entries(), (QStringList{"int16", "int32", "uint16", "uint32", "float32"}));
    EXPECT_EQ(f->cmbxChItemDS->currentText(), "int32");
    f->cmbxChItemDS->setCurrentIndex(4);
    ASSERT_NO_FATAL_FAILURE(choose_type("[NOR]"));
    EXPECT_EQ(entries(), (QStringList{"int16", "int32"}));
    EXPECT_EQ(f->cmbxChItemDS->currentText(), "int16");
    f->cmbxChItemDS->setCurrentIndex(1);
    ASSERT_NO_FATAL_FAILURE(choose_type("[CAN]"));
    EXPECT_EQ(f->cmbxChItemDS->currentText(), "int32");
    // The bit panel follows the new size.
    EXPECT_EQ(f->palBit->height(), 2 * f->stT1_L->height());
}

TEST_F(ScopeWindowKip, AFrameShowsTheAxisNumberAndTheKnownDataType)
{
    DEVICE_APP::ScopeNodeClick(&dev);
    w = TScopeVel_F::Of_Device(&dev);
    ASSERT_FALSE(w.isNull());
    TCH_Frame* f = w->CH_Frames().at(0);
    CSCP_CHITEM_II* ch = f->Get_CH();
    struct Case {
        int32_t axis;
        const char* data_type;
        const char* axis_text;
        const char* shown_type;
    };
    for (const Case c : {Case{int16_t(0xA301), "float", "0xA301", "float"}, Case{2, "uint32", "2", "uint32"},
                         Case{-3, "bogus", "-3", "uint32"}}) {
        SCOPED_TRACE(c.axis_text);
        ch->nAxis = c.axis;
        ch->m_strDataType = c.data_type;
        ASSERT_TRUE(f->UI_Show_CH_Settings_Fully(ch));
        EXPECT_EQ(f->cmbAxis->currentText(), c.axis_text);
        EXPECT_EQ(f->cmbxChItemDS->currentText(), c.shown_type);
    }
}

} // namespace
