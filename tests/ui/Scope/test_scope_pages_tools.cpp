// The scope window's pages at work, on an offscreen display against the simulated Vel
// drive: the fine-tune page's read-back, alignment and range grid, the gap page's redraw,
// patch-point list and differences, the stop page's test aids, the map and debug tool
// pages (on the streaming serial link, link type 4 on a pseudo-terminal), and the low-rate
// page's timer poll (Modbus RTU at 115200 baud, 8N2, where the drive answers function 0x64
// while the run command stands in P3.008).
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "stream/CQueue_Short.h"
#include "Scope/ScopeVel_Helpers.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "stream/CScope_Decoder.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_Addr_Map_Hash.h"
#include "Scope/Scope_File_FV1.h"
#include "Scope/Scope_HLT_ScopeConfig.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/TLowScopeThread.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/SupportDevices.h"
#include "app/Qt_App_Form_Registry.h"
#include "param/TParaM_Form_F.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/Scope/scpfile_2001_builder.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/ui/Scope_Low_Rate_Fixture.h"
#include "tests/ui/Scope_Vel_Window_Fixture.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Test_Log_Folder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Named: the window tests are compiled in batches, next to other files' helpers.
namespace scope_pages_tools_test {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

QString cell(const QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }

void set_cell(QTableWidget* g, int r, int c, const QString& t)
{
    if (!g->item(r, c)) g->setItem(r, c, new QTableWidgetItem);
    g->item(r, c)->setText(t);   // a test mark no person writes: a redraw overwrites it
}

// ---------------------------------------------------------------- streaming window

class ScopePagesTools : public ui_test::Scope_Vel_Window_Fixture {
protected:
    static constexpr int kPort = 978;
    ScopePagesTools() : Scope_Vel_Window_Fixture(kPort, false) {}

    // Opened from the tree's scope node; the drive starts streaming at the run command.
    void open()
    {
        scope->start();
        ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
        sw = w->Get_Scope_Worker();
        ui.messages.clear();
    }
    bool wait_samples(int n)
    {
        for (int k = 0; k < 2000; ++k) {
            QApplication::processEvents();
            if (w->Got_Data_Size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // A capture run on the drive and stopped, with the page's gap settings.
    void capture()
    {
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 400));
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    }
    // A redraw refills the fine-tune grid from the channels: a mark left in a cell tells
    // whether one came.
    // Samples in every channel's queue, so that a redraw keeps views within them.
    void fill(int n)
    {
        for (int c = 0; c < sw->Get_CH_Count(); ++c)
            for (int i = 0; i < n; ++i) sw->Get_CH(c)->DataQue->Push(i);
    }
    void mark_grid() { set_cell(w->FineTune_Page()->strgFineTune, 1, 1, "mark"); }
    bool redrawn() const { return cell(w->FineTune_Page()->strgFineTune, 1, 1) != "mark"; }

    CSCOPE_WORKER* sw = nullptr;
};

// The page into the worker before a zoom or shift: off, only the switch and the move
// offset; on, the multiple, the only-ticks and the channel ticks. A move offset that is
// no integer refuses the zoom with the conversion's text, and counts 200 for a shift step.
TEST_F(ScopePagesTools, TheFineTunePageIsReadIntoTheWorkerBeforeAZoom)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_FineTune_F* ft = w->FineTune_Page();
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbFineTune));
    DRAW_FINE_TUNE_PROPERTY& rec = sw->FineTune;
    ASSERT_TRUE(ui_test::type_in_view(ft->edShiftOffset, " 35 "));
    ASSERT_TRUE(ui_test::type_in_view(ft->edZoomMultiple, "150"));
    ASSERT_TRUE(ft->UI_Get_Fine_Tune_Settings());
    EXPECT_FALSE(rec.bEnable);
    EXPECT_EQ(rec.nMoveOffset, 35);
    EXPECT_EQ(rec.nZoomMultiple, 120);

    ASSERT_TRUE(ui_test::click_in_view(ft->cbFineTune));
    ASSERT_TRUE(ui_test::click_in_view(ft->ckByTime));
    // The page scrolls in the side panel (on a 1366 x 768 screen the list lies below it).
    const QModelIndex ch3 = ft->chklistFineTune->model()->index(2, 0);
    ASSERT_TRUE(as_user::scroll_into_view(ft->chklistFineTune->viewport(), ft->chklistFineTune->visualRect(ch3).center()));
    ASSERT_TRUE(as_user::tick_entry(ft->chklistFineTune, ch3));
    ASSERT_TRUE(ft->UI_Get_Fine_Tune_Settings());
    EXPECT_TRUE(rec.bEnable);
    EXPECT_EQ(rec.nZoomMultiple, 150);
    EXPECT_TRUE(rec.bOnlyZoomTime);
    EXPECT_TRUE(rec.bOnlyZoomValue);
    ASSERT_EQ(rec.CH_Props.size(), size_t(sw->Get_CH_Count()));
    for (size_t i = 0; i < rec.CH_Props.size(); ++i) EXPECT_EQ(rec.CH_Props[i].bSelected, i == 2) << i;

    // "abc": 200 for the shift step, a refused read-back for the zoom (shown, no zoom).
    ASSERT_TRUE(ui_test::type_in_view(ft->edShiftOffset, "abc"));
    EXPECT_EQ(ft->UI_Get_Shift_Offset(), 200);
    EXPECT_THROW(ft->UI_Get_Fine_Tune_Settings(), std::exception);
    // The zoom action reads the page first: a box that holds no integer (an integer beyond
    // 32 bits is none) refuses the zoom and says why; the shift still steps by 200.
    fill(5000);
    const struct {
        const char* text;
        std::string shown;
    } refused[] = {{"abc", "Zoom In Error!\n'abc' is not a valid integer value"},
                   {"4294967296", "Zoom In Error!\n'4294967296' is not a valid integer value"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        ASSERT_TRUE(ui_test::type_in_view(ft->edShiftOffset, r.text));
        ui.messages.clear();
        ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbZoomIn));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], r.shown);
    }
    // A channel list shorter than the worker's channels is an index error.
    delete ft->chklistFineTune->takeItem(ft->chklistFineTune->count() - 1);
    ASSERT_TRUE(ui_test::type_in_view(ft->edShiftOffset, "10"));
    EXPECT_THROW(ft->UI_Get_Fine_Tune_Settings(), std::exception);
}

// "match Time by this CH" takes the first ticked channel's window for every channel and
// records the view before; without a ticked channel it says so and changes nothing.
TEST_F(ScopePagesTools, MatchTimeGivesEveryChannelTheBaseChannelsWindow)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_FineTune_F* ft = w->FineTune_Page();
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbFineTune));
    ASSERT_TRUE(ui_test::click_in_view(ft->cbFineTune));
    fill(5000);
    for (int i = 0; i < sw->Get_CH_Count(); ++i) {
        sw->Get_CH(i)->start = 10 * i;
        sw->Get_CH(i)->end = 1000 + i;
    }
    ASSERT_TRUE(ui_test::click_in_view(ft->btTimeTune));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Please select one Channel to be a base!");
    EXPECT_EQ(sw->Get_CH(0)->start, 0);

    ASSERT_TRUE(as_user::tick_entry(ft->chklistFineTune, ft->chklistFineTune->model()->index(5, 0)));
    ASSERT_TRUE(as_user::tick_entry(ft->chklistFineTune, ft->chklistFineTune->model()->index(3, 0)));
    const uint32_t records = sw->nViewRecNext;
    mark_grid();
    ASSERT_TRUE(ui_test::click_in_view(ft->btTimeTune));
    EXPECT_EQ(ui.messages.size(), 1u);
    for (int i = 0; i < sw->Get_CH_Count(); ++i) {
        EXPECT_EQ(sw->Get_CH(i)->start, 30) << i;
        EXPECT_EQ(sw->Get_CH(i)->end, 1003) << i;
    }
    EXPECT_NE(sw->nViewRecNext, records);
    EXPECT_TRUE(redrawn());
}

// "OK" of "Assign Range": ms over the channel's period (truncated), display units over its
// scale. A cell that holds no number, a zero divisor or a result beyond 32 bits is "Input
// error!" for that row: the rows before it keep their new ranges, and nothing is redrawn.
TEST_F(ScopePagesTools, TheRangeGridSetsTheChannelsInOrderUntilARefusedRow)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_FineTune_F* ft = w->FineTune_Page();
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbFineTune));
    QTableWidget* g = ft->strgFineTune;
    fill(5000);
    struct Case {
        const char* what;
        QString start;   // CH2's start (ms)
        double period;   // CH2's period
        double scale;    // CH2's scale
        bool taken;
    };
    const Case cases[] = {
        {"1.05 ms at 0.1 ms", "1.05", 0.1, 0.5, true},
        {"no number", "abc", 0.1, 0.5, false},
        {"period 0", "1", 0.0, 0.5, false},
        {"scale 0", "1", 0.1, 0.0, false},
        {"beyond 32 bits", "1e12", 0.1, 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        for (int i = 0; i < sw->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = sw->Get_CH(i);
            ch->dHZ_Tms = 0.1;
            ch->Scaler = 1.0;
            ch->start = ch->end = 0;
            ch->Max = ch->min = 0;
        }
        CSCP_CHITEM_II* ch2 = sw->Get_CH(1);
        ch2->dHZ_Tms = c.period;
        ch2->Scaler = c.scale;
        ASSERT_TRUE(ft->UI_Show_Fine_Tune_Settings());
        for (int r = 1; r <= sw->Get_CH_Count(); ++r) {
            set_cell(g, r, 1, "2");
            set_cell(g, r, 2, "300");
            set_cell(g, r, 3, "40");
            set_cell(g, r, 4, "-40");
        }
        set_cell(g, 2, 1, c.start);
        ASSERT_TRUE(ui_test::click_in_view(ft->btnAssignRange1));
        // CH1 is always taken.
        EXPECT_EQ(sw->Get_CH(0)->start, 20);
        EXPECT_EQ(sw->Get_CH(0)->end, 3000);
        EXPECT_EQ(sw->Get_CH(0)->Max, 40.0);
        EXPECT_EQ(sw->Get_CH(0)->min, -40.0);
        if (c.taken) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(ch2->start, 10);
            EXPECT_EQ(ch2->Max, 80.0);
            EXPECT_EQ(sw->Get_CH(7)->end, 3000);
            // The redraw shows the ranges again from the channels.
            EXPECT_EQ(cell(g, 2, 1), "1");
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0], "Input error!");
            EXPECT_EQ(ch2->start, 0);
            EXPECT_EQ(ch2->Max, 0.0);
            EXPECT_EQ(sw->Get_CH(2)->end, 0);
            EXPECT_EQ(cell(g, 2, 1), c.start);
        }
    }
}

// The gap page on a capture: "Don't Show" is handed over with an immediate redraw; the
// patch points of a capture with a lost packet are listed per shown channel, those of a
// whole capture not at all.
TEST_F(ScopePagesTools, PatchPointsAreListedOnlyAfterALostPacket)
{
    scope->faults[20] = sim::Stream_Fault::Skip;
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Interpolation_F* gap = w->Interpolation_Page();
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tsRep));
    mark_grid();
    ASSERT_TRUE(ui_test::click_in_view(gap->rgRepDrawWay->Item(2)));
    EXPECT_EQ(sw->GapDrawOpt.nGapDrawWay, 2);
    EXPECT_TRUE(redrawn());

    ASSERT_NO_FATAL_FAILURE(capture());
    ASSERT_EQ(w->Lost_Size(), 1);
    // Channel 2 hidden: its points are not listed.
    sw->Get_CH(1)->Show = false;
    ASSERT_TRUE(ui_test::click_in_view(gap->bbFindRepPoint));
    const QStringList lines = gap->Memo3->toPlainText().split('\n', Qt::SkipEmptyParts);
    std::vector<std::string> want;
    for (int c = 0; c < 4; ++c) {
        const CSCP_CHITEM_II* ch = sw->Get_CH(c);
        if (!ch->Show) continue;
        const CQueue_Short& q = *ch->DataQue;
        for (int i = 0; i < q.nCount.load(); ++i) {
            double v = 0.0;
            uint8_t tag = 1;
            q.Get_At(i, v, tag);
            if (tag != 0) continue;
            char t[64];
            std::snprintf(t, sizeof t, "%.15g", i * ch->dHZ_Tms);
            want.push_back("ScpInf->CH" + std::to_string(c + 1) + " pos=" + std::to_string(i) + " Time=" + t +
                           " is Inter point");
        }
    }
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(size_t(lines.size()), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[int(i)].toStdString(), want[i]);
    EXPECT_EQ(want.front().rfind("ScpInf->CH1 pos=", 0), 0u);

    // A capture that lost nothing lists nothing.
    scope->stop();
    scope->faults.clear();
    scope->start();
    gap->Memo3->clear();
    ASSERT_NO_FATAL_FAILURE(capture());
    ASSERT_EQ(w->Lost_Size(), 0);
    ASSERT_TRUE(ui_test::click_in_view(gap->bbFindRepPoint));
    EXPECT_TRUE(gap->Memo3->toPlainText().isEmpty());
}

// "next point minus previous" (hidden) on a held capture: 1, 4, 9 become 3, 5, 5, also on
// a ring that wrapped; unused channels and a running capture are left alone.
TEST_F(ScopePagesTools, ForwardDifferencesReplaceTheSamplesInSampleOrder)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Interpolation_F* gap = w->Interpolation_Page();
    auto load = [&](int c, int cap, std::vector<double> v) {
        CQueue_Short& q = *sw->Get_CH(c)->DataQue;
        ASSERT_TRUE(q.Create_Buffer(cap));
        for (double x : v) q.Push(x);
    };
    auto held = [&](int c) {
        std::vector<double> out;
        const CQueue_Short& q = *sw->Get_CH(c)->DataQue;
        for (int i = 0; i < q.nCount.load(); ++i) {
            double v = 0;
            uint8_t t = 0;
            q.Get_At(i, v, t);
            out.push_back(v);
        }
        return out;
    };
    for (int c = 0; c < 4; ++c) sw->Get_CH(c)->Used = c != 3;
    ASSERT_NO_FATAL_FAILURE(load(0, 8, {1, 4, 9}));
    ASSERT_NO_FATAL_FAILURE(load(1, 3, {50, 60, 1, 4, 9}));
    ASSERT_NO_FATAL_FAILURE(load(2, 4, {7}));
    ASSERT_NO_FATAL_FAILURE(load(3, 4, {1, 4, 9}));
    // While a capture runs the receive thread owns the queues.
    dev.Get_Comm()->Set_Scope_Run(1);
    gap->bbMinusPoint->click();   // the page keeps the button hidden; no key shows it
    EXPECT_EQ(held(0), (std::vector<double>{1, 4, 9}));
    dev.Get_Comm()->Set_Scope_Run(0);
    gap->bbMinusPoint->click();   // hidden, as above
    EXPECT_EQ(held(0), (std::vector<double>{3, 5, 5}));
    EXPECT_EQ(held(1), (std::vector<double>{3, 5, 5}));
    EXPECT_EQ(held(2), (std::vector<double>{7}));
    EXPECT_EQ(held(3), (std::vector<double>{1, 4, 9}));
    // The view walk of "Show Val" reads within the held samples, whatever the view says.
    sw->Get_CH(0)->end = 1 << 20;
    gap->bbShowPoints->click();   // the page keeps the button hidden; no key shows it
    EXPECT_EQ(held(0), (std::vector<double>{3, 5, 5}));
}

// The stop page's hidden test aids: "lost pack" makes the decoder drop its next packet;
// "B3B" chooses the scope type.
TEST_F(ScopePagesTools, TheStopPagesTestAidsReachTheDecoderAndTheScopeType)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_StopCondition_F* st = w->StopCondition_Page();
    EXPECT_EQ(sw->pDecoder->nDropPktNum.load(), 0);
    // The aids' sheet shows after the engineering key Alt+D.
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(ui_test::click_in_view(st->btnLostPack));
    EXPECT_EQ(sw->pDecoder->nDropPktNum.load(), 1);
    const struct {
        int item;
        int16_t type;
    } cases[] = {{1, 552}, {0, 551}, {1, 552}};
    for (const auto& c : cases) {
        st->rgbB3B->Item(c.item)->click();   // the page keeps the box hidden; no key shows it
        EXPECT_EQ(sw->ScpType, c.type) << c.item;
    }
}

// The "Map" tab (shown by Ctrl+Alt+T): its page lists the window's map by name and by
// address when shown; without a loaded map it says so. "Open Scope Tool" opens the same page.
TEST_F(ScopePagesTools, TheMapPageListsTheWindowsMap)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier));   // the engineering key
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tabMap));
    TScope_Page_MapAdr_F* page = w->MapAdr_Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), w->Panel7);
    CSCP_ADDR_MAP& map = w->Get_Addr_Map();
    map.bMapLoaded = false;
    ASSERT_TRUE(ui_test::click_in_view(page->Button14));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Not exist the MAP!");

    map.pNameList = std::make_unique<Scope_Hashed_List>();
    map.pAddrList = std::make_unique<Scope_Hashed_List>();
    map.pNameList->Add("_speed", "0000A010");
    map.pNameList->Add("_pos", "0000A000");
    map.pNameList->Add("_cur", "0000B000");
    map.pAddrList->Add("0000A000", "_pos");
    map.pAddrList->Add("0000A010", "_speed");
    map.bMapLoaded = true;
    // Another tab and back: the page is bound again, not made again.
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbProper));
    ASSERT_TRUE(ui_test::click_in_view(w->BitBtn1));
    EXPECT_EQ(w->MapAdr_Page(), page);
    ASSERT_TRUE(ui_test::click_in_view(page->Button14));
    EXPECT_EQ(ui.messages.size(), 1u);
    auto rows = [](const QTableWidget* g) {
        std::vector<std::string> out;
        for (int r = 1; r < g->rowCount(); ++r)
            out.push_back(cell(g, r, 0).toStdString() + "|" + cell(g, r, 1).toStdString() + "|" +
                          cell(g, r, 2).toStdString());
        return out;
    };
    EXPECT_EQ(rows(page->strgListByName),
              (std::vector<std::string>{"0|_speed|0000A010", "1|_pos|0000A000", "2|_cur|0000B000"}));
    EXPECT_EQ(rows(page->strgListByAddr), (std::vector<std::string>{"0|0000A000|_pos", "1|0000A010|_speed"}));
    EXPECT_EQ(page->strgListByName->columnCount(), 3);
    EXPECT_EQ(page->strgListByName->columnWidth(2), 130);
}

// The "Debug" tab: the plot rectangle and the channel configuration saved where the user
// says; the virtual channels cleared with their frames; scope files of both versions
// listed beside themselves under "-fmt.txt", as the files' own listings give them.
TEST_F(ScopePagesTools, TheDebugPageDumpsClearsAndListsScopeFiles)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));   // the engineering key
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tabDebug));
    TScope_Page_Debug_F* page = w->Debug_Page();
    ASSERT_NE(page, nullptr);
    testsupport::Temp_Dir dir;

    // "Show CH List".
    Scope_HLT_ScopeConfig& cfg = sw->HLT_Config;
    {
        testsupport::Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString((dir.path() / "cfg.csv").string()));
        ui.pane.clear();
        ASSERT_TRUE(ui_test::click_in_view(page->Button9));
        EXPECT_TRUE(script.all_answered());
    }
    const auto pane = ui.pane_lines();
    ASSERT_FALSE(pane.empty());
    EXPECT_NE(pane.front().find("graphScp.SCRLOC(L, R, T, B)=("), std::string::npos) << pane.front();
    ASSERT_TRUE(cfg.save_as_csv_file(dir.path() / "direct.csv"));
    EXPECT_EQ(file_bytes(dir.path() / "cfg.csv"), file_bytes(dir.path() / "direct.csv"));

    // "clear all VCH".
    ASSERT_TRUE(sw->Add_VCH(sw->Get_CH(0)));
    ASSERT_TRUE(w->UI_Show_VCH_Frame_List());
    ASSERT_FALSE(w->VCH_Frames().empty());
    ASSERT_TRUE(ui_test::click_in_view(page->Button12));
    EXPECT_EQ(sw->Get_VCH_Count(), 0u);
    EXPECT_TRUE(w->VCH_Frames().empty());

    // The two listings.
    const fs::path v2 = dir.path() / "v2.scp";
    {
        std::ofstream(v2, std::ios::binary) << scpfile::sample_file(2, 9).bytes();
    }
    const fs::path v1 = dir.path() / "v1.scp";
    for (int c = 0; c < sw->Get_CH_Count(); ++c)
        for (int i = 0; i < 9; ++i) sw->Get_CH(c)->DataQue->Push(i * (c + 1));
    {
        Scope_File_FV1 writer;
        ASSERT_TRUE(writer.Save_Scope_Data_V1002(sw, v1.string())) << writer.strLastErr;
    }
    struct Case {
        const char* what;
        QPushButton* button;
        fs::path file;
        std::string shown;
    };
    const Case cases[] = {
        {"version 0x2001", page->Button1, v2, "OK"},
        {"version 0x1002", page->Button3, v1, "OK"},
        {"version 0x1002, no file", page->Button3, dir.path() / "none.scp", "Convert_Scope_FV1002_To_Text() failed!"},
        {"version 0x2001, no file", page->Button1, dir.path() / "none.scp", "Convert_Scope_FV2001_To_Text() failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        testsupport::Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(c.file.string()));
        ASSERT_TRUE(ui_test::click_in_view(c.button));
        EXPECT_TRUE(script.all_answered());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], c.shown);
        const fs::path out = c.file.string() + "-fmt.txt";
        if (c.shown != "OK") {
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        const fs::path ref = dir.path() / "ref.txt";
        if (c.button == page->Button1)
            ASSERT_TRUE(CScope_File_FV2001().Convert_Scope_FV2001_To_Text(c.file.string(), ref.string()));
        else
            ASSERT_TRUE(Scope_File_FV1().Convert_Scope_FV1002_To_Text(c.file.string(), ref.string()));
        EXPECT_FALSE(file_bytes(out).empty());
        EXPECT_EQ(file_bytes(out), file_bytes(ref));
    }
    // A cancelled dialog lists nothing.
    ui.messages.clear();
    testsupport::Scripted_Prompt script;
    script.expect_open_file(QString());
    ASSERT_TRUE(ui_test::click_in_view(page->Button1));
    EXPECT_TRUE(ui.messages.empty());
}

// The "XY" tool button: the X-Y chart page made and its tab hidden, then the parameter
// dialog on its page of X-Y chart files; without that dialog the pane says why.
TEST_F(ScopePagesTools, TheXYButtonOpensTheChartPageAndTheChartFilesDialog)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(w->XYchart_Page(), nullptr);
    TParaM_Form_F* saved = ParaM_Form_F;
    ParaM_Form_F = nullptr;
    ui.pane.clear();
    w->tbXY_Chart->trigger();   // the normal layout hides the button; no key shows it
    EXPECT_NE(w->XYchart_Page(), nullptr);
    EXPECT_FALSE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tsXYChart)));
    const auto pane = ui.pane_lines();
    ASSERT_FALSE(pane.empty());
    EXPECT_NE(pane.back().find("XY failed! :The parameter dialog is not ready!"), std::string::npos) << pane.back();

    TParaM_Form_F form(nullptr);
    ParaM_Form_F = &form;
    bool shown = false;
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog&) {
            shown = form.pcType->currentWidget() == form.tsXY_Chart_File;
            EXPECT_TRUE(as_user::click(form.Button13));
        });
        w->tbXY_Chart->trigger();   // hidden, as above
        EXPECT_TRUE(script.all_answered());
    }
    ParaM_Form_F = saved;
    EXPECT_TRUE(shown);
}

// ---------------------------------------------------------------- low-rate timer

class ScopeLowRateTimer : public ui_test::Scope_Low_Rate_Fixture {
protected:
    static constexpr int kPort = 979;
    ScopeLowRateTimer() : Scope_Low_Rate_Fixture(kPort) {}

    // Opened from the tree's scope node, "Enable Low-Rate Scope " ticked as the user ticks
    // it; the timer box stays as the form gives it (ticked).
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
        page = w->SP_Funt_Page();
        ASSERT_NE(page, nullptr);
        // The engineering key Alt+D shows the "SP Funct" tab.
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
        ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tabSPFunt));
        ASSERT_TRUE(ui_test::click_in_view(page->cbxLowScp));
        sheet_after_tick = w->PageControl2->currentWidget();
        // The person goes back to the page for the time unit.
        ASSERT_TRUE(ui_test::type_in_view(page->edLowScp_T, "2"));
        ui.messages.clear();
        ui.pane.clear();
    }
    // The side panel's page right after the tick.
    QWidget* sheet_after_tick = nullptr;
    // The rate box sits in the tool row beside the tool bar.
    bool rate_box_shown() const { return !w->cmbSampleRate->isHidden(); }
    std::vector<std::string> loss_lines()
    {
        std::vector<std::string> out;
        for (const std::string& l : ui.pane_lines())
            if (l.find("Data Packet Lost!") != std::string::npos) out.push_back(l);
        return out;
    }

    TScope_Page_SP_Funt_F* page = nullptr;
};

// Timer mode end to end: the page's timer polls the drive on the UI thread; each channel
// of the first four takes its 16-bit word signed from its own place (channels 3 and 4
// also with a 32-bit flag), FF FF is -1, and the window is told of the samples whenever
// they reach the capture's threshold (its state lime). Labels 254, 255, 0, 1 raise no
// loss line.
TEST_F(ScopeLowRateTimer, TheTimerPollsTheDriveIntoTheQueuesAndNotifiesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(connect(5));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(page->cbxLowScpTimer->isChecked());
    EXPECT_FALSE(page->cbxLowScpTimer->isEnabled());
    source.set_first_label(254);
    source.plan(3, sim::Low_Scope_Source::Fault::FF_Set0);
    Low_Scope_Timer_State.nPrevLabel = 253;
    Low_Scope_Timer_State.nSampleCount = 0;
    const int64_t received = Low_Scope_Timer_State.nRecvCount;
    // The channels' flags below are set between the run's start and its first poll, which
    // no person can do: the run is started from code, with no event between.
    w->bbRun->click();   // no event between the start and the flags below, as said
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_EQ(w->Low_Scope_Mode(), LOW_SCOPE_TIMER_MODE);
    EXPECT_EQ(w->Low_Scope_Thread(), nullptr);
    ASSERT_TRUE(page->Timer_LOW_SCP->Enabled());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    // CH1 32-bit (its word and CH3's), CH2 16-bit; a 32-bit flag on channels 3 and 4
    // changes nothing: their four bytes would leave the set.
    for (int c = 0; c < 4; ++c) {
        sw->Get_CH(c)->Used = true;
        if (c == 1)
            sw->Get_CH(c)->nChFlag &= ~SCP_CH_FLAG_32BIT;
        else
            sw->Get_CH(c)->nChFlag |= SCP_CH_FLAG_32BIT;
    }
    const int32_t threshold = sw->nLowRateNotifySize;
    ASSERT_GT(threshold, 0);
    ASSERT_TRUE(loop_until([&] { return frames_sent() >= 6 && 8 * frames_sent() > 2 * threshold; }));
    EXPECT_EQ(w->State_Color(), 0x00FF00u);
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_FALSE(page->Timer_LOW_SCP->Enabled());

    const int sets = 8 * frames_sent();
    EXPECT_EQ(Low_Scope_Timer_State.nRecvCount - received, frames_sent());
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const CQueue_Short& q = *sw->Get_CH(c)->DataQue;
        ASSERT_EQ(q.nCount.load(), sets);
        for (int i = 0; i < sets; ++i) {
            double v = 0.0;
            uint8_t tag = 0;
            q.Get_At(i, v, tag);
            const uint16_t lo = i == 3 * 8 ? 0xFFFF : sim::Low_Scope_Source::word(c, uint32_t(i));
            const uint16_t hi = i == 3 * 8 ? 0xFFFF : sim::Low_Scope_Source::word(c + 2, uint32_t(i));
            const double want = c == 0 ? double(int32_t(uint32_t(lo) | uint32_t(hi) << 16)) : double(int16_t(lo));
            ASSERT_EQ(v, want) << "sample " << i;
        }
    }
    EXPECT_TRUE(loss_lines().empty()) << loss_lines().front();
    // The count starts again after each notice, which comes at the first whole frame that
    // reaches the threshold.
    const int step = (threshold + 7) / 8 * 8;
    EXPECT_EQ(Low_Scope_Timer_State.nSampleCount, sets % step);
}

// A label that skips: one loss line with both labels; a refused poll shows the link's
// error in the status bar and the poll goes on.
TEST_F(ScopeLowRateTimer, ASkippedLabelIsReportedOnceAndARefusedPollInTheStatusBar)
{
    ASSERT_NO_FATAL_FAILURE(connect(5));
    ASSERT_NO_FATAL_FAILURE(open());
    source.set_first_label(254);
    source.plan(1, sim::Low_Scope_Source::Fault::Skip_Label);
    source.plan(2, sim::Low_Scope_Source::Fault::Refuse);
    Low_Scope_Timer_State.nPrevLabel = 253;
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_TRUE(loop_until([&] { return frames_sent() >= 5; }));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    const auto lost = loss_lines();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0].find("Data Packet Lost! Pre_Label=254, Now_Label=0"), std::string::npos) << lost[0];
    // The refusal in words, the link's number after them.
    EXPECT_TRUE(w->StatusPanel[1]->text().startsWith("The drive refused the request. (CERR#"))
        << w->StatusPanel[1]->text().toStdString();
    // The frames after the refused poll still reached the queue (the lost frame's sets
    // count among the drive's).
    EXPECT_EQ(w->Get_Scope_Worker()->Get_CH(0)->DataQue->nCount.load(), 8 * (frames_sent() - 1));
}

// "Enable Low-Rate Scope ": ticked on a link at 115200 baud, the window takes its low-rate
// layout, and back when unticked; at another baud the box unticks itself and says why.
TEST_F(ScopeLowRateTimer, TheLowRateBoxSwitchesTheLayoutOnlyOnALinkThatAdmitsIt)
{
    ASSERT_NO_FATAL_FAILURE(connect(5));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(page->cbxLowScp->isChecked());
    EXPECT_FALSE(page->gbxLowScp->isHidden());
    EXPECT_EQ(sheet_after_tick, w->tbProper);
    EXPECT_FALSE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tsCH5_8)));
    EXPECT_FALSE(rate_box_shown());
    ASSERT_TRUE(ui_test::click_in_view(page->cbxLowScp));
    EXPECT_TRUE(page->gbxLowScp->isHidden());
    EXPECT_TRUE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tsCH5_8)));
    EXPECT_TRUE(rate_box_shown());
    EXPECT_TRUE(ui.messages.empty());
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dev.FreeComm();
    ASSERT_NO_FATAL_FAILURE(connect(3));
    ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
    page = w->SP_Funt_Page();
    ui.messages.clear();
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(ui_test::click_in_view(page->cbxLowScp));
    EXPECT_FALSE(page->cbxLowScp->isChecked());
    EXPECT_TRUE(page->gbxLowScp->isHidden());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "It doesn't support the Scope function for the currently connected COM port!   \n"
                              "The Baud of Low-rate Scope must be 115200!");
    EXPECT_TRUE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tsCH5_8)));
}

} // namespace scope_pages_tools_test

// The status bar is one line: the program's "<br>" breaks (any letter case) and real line
// breaks in a drive's or link's text become one blank each, with the blanks around them.
TEST(ScopeStatusLine, LineBreaksOfATextBecomeBlanks)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"Error Type:3=>Read failed! :<br>CERR#2003204", "Error Type:3=>Read failed! : CERR#2003204"},
        {"a <BR><br> b", "a b"},
        {"first\nsecond\r\nthird", "first second third"},
        {"no break", "no break"},
        {"<br>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(scopevel::status_line(c.text).toStdString(), c.shown) << c.text;
}
