// The scope window on an offscreen display, opened through the device's tree nodes,
// against the simulated Vel drive on its streaming serial link (link type 4 on a
// pseudo-terminal): the frames and the rate list, the channel settings in the settings
// file, the capture run as the drive sees it (selectors, P3.008, 0 at the stop), the live
// drawing of the samples, the link's notices, and the runs refused before anything is sent.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_HLT_ScopeConfig.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_graph_scope.h"
#include "Scope/Scope_spec_factory.h"
#include "app/ErrMsg.h"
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
#include "tests/ui/Test_Log_Folder.h"

#include <QApplication>
#include <QColorDialog>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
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

class ScopeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalogues and the pictures the window and its frames load.
        const fs::path prog = platform::AppPaths::program_dir();
        fs::create_directories(prog / "Data" / "ScopeMonItems");
        for (const char* f : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
            fs::copy_file(source_dir() / "data" / "Data" / "ScopeMonItems" / f, prog / "Data" / "ScopeMonItems" / f,
                          fs::copy_options::overwrite_existing);
        fs::copy(source_dir() / "data" / "icons", prog / "icons",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        IniCfg::pAppIni = &app_ini;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            // The drive offers the list of 503 and 504.
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
        }
        Qt_Form_Registry::Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kPort, drive.path()));
        dev.SetDevInf(dev.DevInf);
        ASSERT_EQ(dev.Scp_Spec_TypeID, 4);
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        scope->start();
    }
    void TearDown() override
    {
        if (w && dev.Get_Comm()) dev.Get_Comm()->Set_Scope_Run(0);
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        if (scope) scope->stop();
        scope.reset();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        IniCfg::pAppIni = nullptr;
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
    }

    // Opened as the project tree's scope node opens it, then activated.
    void open()
    {
        DEVICE_APP::ScopeNodeClick(&dev);
        w = TScopeVel_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull());
        w->FormActivate();
        QApplication::processEvents();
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

    // A test's moved-on clock, when it takes one: it outlives the link's thread, which
    // reads it until the link is freed.
    std::optional<testsupport::Offset_Clock> clock;
    ui_test::Temp_Program_Folders folders;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    QPointer<TScopeVel_F> w;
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
        if (i < 4) EXPECT_EQ(frame(i)->pos(), QPoint((W + 3) * i, 1));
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

TEST_F(ScopeWindow, AMetStopConditionStopsTheCaptureOnTheDrive)
{
    ASSERT_NO_FATAL_FAILURE(open());
    SCOPE_STOP_CONDITION_DS& stop = w->Get_Scope_Worker()->StopCond;
    stop = SCOPE_STOP_CONDITION_DS{};
    stop.bEnable = true;
    stop.nSrcCH = 0;
    stop.nOp = 0;
    stop.dRawValue = -40000.0;   // every sample meets it: the stop comes 300 samples on
    stop.nLastPoints = 300;
    w->bbRun->click();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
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
    EXPECT_GE(w->Got_Data_Size(), 300);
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
        if (!r.second.empty()) EXPECT_EQ(frame(0)->cmbMonItem->itemText(1).toStdString(), r.second);
        if (!r.third.empty()) EXPECT_EQ(frame(0)->cmbMonItem->itemText(2).toStdString(), r.third);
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

} // namespace

namespace {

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
// axis number, its settings live under "ScopePKip", and its run, which takes the HLLT
// page this window does not host yet, is refused with a message before P3.008.
class ScopeWindowKip : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path prog = platform::AppPaths::program_dir();
        fs::create_directories(prog / "Data" / "ScopeMonItems");
        for (const char* f : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
            fs::copy_file(source_dir() / "data" / "Data" / "ScopeMonItems" / f, prog / "Data" / "ScopeMonItems" / f,
                          fs::copy_options::overwrite_existing);
        fs::copy(source_dir() / "data" / "icons", prog / "icons",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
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
    EXPECT_FALSE(w->SP_Funt_Page()->Timer_LOW_SCP->isActive());
    EXPECT_EQ(w->SP_Funt_Page()->Timer_LOW_SCP->interval(), 8);
    EXPECT_EQ(w->HLLT_Page(), nullptr);

    // The drive streams, once 0xFFFF reaches P3.008 at station 200, the configuration of
    // the file its FTP service received.
    const fs::path got = root.path() / "MyScopeConfig.csv";
    sim::Tcp_Scope stream{drive};
    stream.kip_config_file = got.string();
    stream.limit = 40;
    stream.period_us = 500;
    stream.start();

    const size_t seen = drive.requests().size();
    ui.messages.clear();
    w->bbRun->click();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front() << " / " << ui.details.front() << " / " << dev.Get_Last_Error();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->bbRun->text().toStdString(), "Stop");
    ASSERT_NE(w->HLLT_Page(), nullptr);
    EXPECT_EQ(w->HLLT_Page()->parentWidget(), w->tbsHLLT);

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
