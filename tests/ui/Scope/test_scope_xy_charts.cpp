// The scope window's X-Y charts on an offscreen display, against the simulated Vel drive
// on its streaming serial link: the "X-Y Chart" tab and its page, the two settings frames,
// the chart frame in the right-hand panel, a capture drawn live on the X-Y plot, and what
// the settings frames answer to ranges, channels and texts that do not fit.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_ds_2d.h"
#include "Scope/Scope_spec_factory.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "app/Qt_App_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Scope_Vel_Window_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Scope_Window_Data.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_xy_charts {

namespace scope_xy_tests {

namespace fs = std::filesystem;
constexpr int kPort = 976;

int count_color(const QImage& img, int32_t c)
{
    const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
    return n;
}

constexpr int32_t kSet1 = 0xFF00FF, kSet2 = 0xFF8000;

class ScopeXYCharts : public ui_test::Scope_Vel_Window_Fixture {
protected:
    ScopeXYCharts() : Scope_Vel_Window_Fixture(kPort) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scope_Vel_Window_Fixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
    }

    // The "X-Y Chart" tab as a person brings it forward, and "Enable XY-Chart" ticked.
    TScope_Page_XYchart_F* open_page_enabled()
    {
        EXPECT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tsXYChart));
        TScope_Page_XYchart_F* page = w->XYchart_Page();
        if (page) {
            EXPECT_TRUE(ui_test::tick_in_view(page->cbxEnableXY));
        }
        return page;
    }
    TScope_XYChart_CH_UI_Frame* set_frame(int n) { return w->XYchart_Page()->Get_XY_Set_UI_Frame(n); }
    // The scrolled strip that holds a widget of the page, and its bar, taller than its view.
    static QScrollBar* strip_bar_of(QWidget* inside)
    {
        QScrollArea* strip = nullptr;
        for (QWidget* p = inside->parentWidget(); p && !strip; p = p->parentWidget()) strip = qobject_cast<QScrollArea*>(p);
        EXPECT_NE(strip, nullptr);
        if (!strip) return nullptr;
        EXPECT_GT(strip->verticalScrollBar()->maximum(), 0) << "the strip is taller than its view";
        return strip->verticalScrollBar();
    }
    static void pick(QComboBox* box, int n) { ASSERT_TRUE(ui_test::choose_entry(box, n)); }
    bool wait_samples(int n)
    {
        for (int k = 0; k < 2000; ++k) {
            QApplication::processEvents();
            if (w->Got_Data_Size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // A short capture of CH1 and CH2 with moving items, stopped again.
    void capture(int samples)
    {
        ASSERT_NO_FATAL_FAILURE(pick(w->CH_Frames().at(0)->cmbMonItem, 1));
        ASSERT_NO_FATAL_FAILURE(pick(w->CH_Frames().at(1)->cmbMonItem, 1));
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_TRUE(wait_samples(samples));
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    }
};

std::string error_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::app_error& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST_F(ScopeXYCharts, TheTabOpensThePageAndEnablingMakesTheChartFrameAndTwoSetFrames)
{
    ASSERT_EQ(w->XYchart_Page(), nullptr);
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tsXYChart));
    TScope_Page_XYchart_F* page = w->XYchart_Page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(w->tsXYChart->isAncestorOf(page));

    // Before "Enable XY-Chart" there is no set frame and no chart frame.
    EXPECT_EQ(error_of([&] { page->Get_XY_Set_UI_Frame(0); }), "out of index!");
    EXPECT_EQ(w->Get_XY_Chart_Color(0), 0xFFFFFF);
    EXPECT_EQ(w->XY_Chart_Frame(), nullptr);
    EXPECT_EQ(w->Get_Contour_Worker(), nullptr);
    ASSERT_TRUE(page->Create_One_XY_Set_UI_Frame(0));
    EXPECT_EQ(error_of([&] { page->Fetch_All_Settings(); }), "The XY-Chart graph frame is NULL!");
    page->Free_XY_Set_UI_Frame();

    // Ticked twice (with an untick between): two frames in total, one per "Set#" tab.
    ASSERT_TRUE(ui_test::click_in_view(page->cbxEnableXY));
    ASSERT_TRUE(ui_test::click_in_view(page->cbxEnableXY));
    ASSERT_TRUE(ui_test::click_in_view(page->cbxEnableXY));
    ASSERT_EQ(page->XY_Set_UI_Frame_Count(), 2);
    EXPECT_EQ(page->Get_XY_Set_UI_Frame(0)->objectName(), "XYChart_ch_ui_0");
    EXPECT_EQ(page->Get_XY_Set_UI_Frame(1)->objectName(), "XYChart_ch_ui_1");
    EXPECT_TRUE(page->tsSet1->isAncestorOf(page->Get_XY_Set_UI_Frame(0)));
    EXPECT_TRUE(page->tsSet2->isAncestorOf(page->Get_XY_Set_UI_Frame(1)));
    EXPECT_EQ(error_of([&] { page->Get_XY_Set_UI_Frame(2); }), "out of index!");
    EXPECT_TRUE(page->Get_XY_Set_UI_Frame(0)->cbxEnable->isChecked());
    EXPECT_EQ(page->Get_XY_Set_UI_Frame(1)->cbxEnable->text(), "Enable Set[2]");
    EXPECT_EQ(w->Get_XY_Chart_Color(0), kSet1);
    EXPECT_EQ(w->Get_XY_Chart_Color(1), kSet2);

    // The chart frame sits in the right-hand panel, shown, its contour read-outs hidden in
    // the X-Y chart mode, the test panel built but never shown.
    TScopr_XY_Chart_Frame* frame = w->XY_Chart_Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(w->paRight->isVisible());
    EXPECT_TRUE(w->paRight->isAncestorOf(frame));
    EXPECT_EQ(w->Get_Contour_Worker(), &frame->Contour_Worker());
    EXPECT_FALSE(frame->Panel10->isVisible());
    ASSERT_NE(frame->paTest, nullptr);
    EXPECT_FALSE(frame->paTest->isVisible());
    EXPECT_FALSE(frame->paALL3->isVisible());

    // A second request binds the same frame again.
    w->UI_Show_XY_Chart_Frame(2);
    EXPECT_EQ(w->XY_Chart_Frame(), frame);
    EXPECT_FALSE(frame->Panel10->isVisible());

    // The simulator sheet shows only after Alt+D.
    const int sim = page->PageControl1->indexOf(page->tsSimulator);
    EXPECT_FALSE(page->PageControl1->isTabVisible(sim));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));   // the engineering key
    EXPECT_TRUE(page->PageControl1->isTabVisible(sim));

    // "Draw BallBar" waits for "Enable Ballbar".
    EXPECT_FALSE(page->bbRrawBallBar->isEnabled());
    ASSERT_TRUE(ui_test::click_in_view(page->cbxEnableBallbar));
    EXPECT_TRUE(page->bbRrawBallBar->isEnabled());
    EXPECT_TRUE(page->Is_Ballbar_Enabled());
}

TEST_F(ScopeXYCharts, TheDevicesBallBarRequestOpensThePageWithBothBoxesTicked)
{
    ASSERT_TRUE(registry.Request(Device_Form_Kind::Scope, Form_Request::Scope_Show_XY_Chart_Page));
    TScope_Page_XYchart_F* page = w->XYchart_Page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->cbxEnableXY->isChecked());
    EXPECT_TRUE(page->cbxEnableBallbar->isChecked());
    EXPECT_TRUE(page->bbRrawBallBar->isEnabled());
    EXPECT_EQ(w->PageControl2->currentWidget(), w->tsXYChart);
    EXPECT_NE(w->XY_Chart_Frame(), nullptr);
    EXPECT_EQ(page->XY_Set_UI_Frame_Count(), 2);
}

// A channel in use that holds no samples beside channels that do (as a file holding fewer
// channels than its scope type leaves it) is not offered as a set's source.
TEST_F(ScopeXYCharts, AChannelWithoutSamplesIsNoSourceOfASet)
{
    ASSERT_NO_FATAL_FAILURE(capture(300));
    CSCOPE_WORKER* k = w->Get_Scope_Worker();
    ASSERT_TRUE(k->Get_CH(3)->Used);
    k->Get_CH(3)->DataQue->Reset();   // the state a loaded file leaves CH4 in
    // The side panel's tabs run past its width: its arrow scrolls the tab into sight first.
    QTabBar* bar = w->PageControl2->tabBar();
    const int tab = w->PageControl2->indexOf(w->tsXYChart);
    QToolButton* right = nullptr;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->arrowType() == Qt::RightArrow) right = b;
    for (int k = 0; k < 12 && !bar->rect().contains(bar->tabRect(tab)); ++k) {
        ASSERT_NE(right, nullptr);
        ASSERT_TRUE(as_user::click(right));
    }
    ASSERT_TRUE(as_user::choose_tab(bar, w->PageControl2->tabText(tab)));
    TScope_Page_XYchart_F* page = w->XYchart_Page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(as_user::tick(page->cbxEnableXY));
    // Every other channel in use is offered.
    QStringList want;
    for (int32_t i = 0; i < k->Get_CH_Count(); ++i)
        if (i != 3 && k->Get_CH(i)->Used) want << QString("CH[%1]").arg(i + 1);
    ASSERT_GE(want.size(), 3);
    for (QComboBox* box : {set_frame(0)->cmbCH_X, set_frame(0)->cmbCH_Y}) {
        QStringList offered;
        for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
        EXPECT_EQ(offered.join(", ").toStdString(), want.join(", ").toStdString());
    }
}

// The wheel turned over a set's channel list while the person scrolls the strip scrolls the
// strip and leaves the choice as it was; once the person has picked from the list, the
// list has the focus and the wheel steps its choice.
TEST_F(ScopeXYCharts, TheWheelOverASetsChannelListScrollsTheStripUnlessTheListHasTheFocus)
{
    ASSERT_NE(open_page_enabled(), nullptr);
    QComboBox* y = set_frame(0)->cmbCH_Y;
    ASSERT_GE(y->count(), 3);
    QScrollBar* bar = strip_bar_of(y);
    ASSERT_TRUE(bar && bar->maximum() > 0);
    ASSERT_TRUE(as_user::scroll_into_view(y));
    const QString choice = y->currentText();
    // Towards whichever end the strip has room to scroll to.
    const int before = bar->value(), notches = before > 0 ? 1 : -1;
    ASSERT_TRUE(as_user::wheel(y, y->rect().center(), notches));
    EXPECT_EQ(y->currentText(), choice);
    EXPECT_EQ(bar->value() < before, notches > 0) << "the strip scrolled from " << before << " to " << bar->value();
    EXPECT_NE(bar->value(), before);
    EXPECT_FALSE(y->hasFocus()) << "the wheel gives the list no focus";

    ASSERT_TRUE(ui_test::choose_entry(y, 1));
    ASSERT_TRUE(y->hasFocus());
    ASSERT_TRUE(as_user::wheel(y, y->rect().center(), -1));
    EXPECT_EQ(y->currentIndex(), 2) << "the wheel towards the person steps to the next channel";
}

// The wheel turned over a set's "Offline draw / Online draw" tabs while the person scrolls
// the strip scrolls the strip and leaves the tab as it was; once the person has tabbed to
// the tabs from the field before them, they have the focus and the wheel changes the tab.
TEST_F(ScopeXYCharts, TheWheelOverASetsDrawTabsScrollsTheStripUnlessTheTabsHaveTheFocus)
{
    ASSERT_NE(open_page_enabled(), nullptr);
    QTabWidget* tabs = set_frame(0)->PageControl1;
    QTabBar* bar_of_tabs = tabs->tabBar();
    QScrollBar* bar = strip_bar_of(tabs);
    ASSERT_TRUE(bar && bar->maximum() > 0);
    ASSERT_TRUE(as_user::scroll_into_view(bar_of_tabs));
    ASSERT_EQ(tabs->currentIndex(), 0);
    const int before = bar->value(), notches = before > 0 ? 1 : -1;
    // Over the second tab, whichever way the strip can scroll.
    ASSERT_TRUE(as_user::wheel(bar_of_tabs, bar_of_tabs->tabRect(1).center(), notches));
    EXPECT_EQ(tabs->currentIndex(), 0) << "the wheel left the tab as it was";
    EXPECT_EQ(bar->value() < before, notches > 0) << "the strip scrolled from " << before << " to " << bar->value();
    EXPECT_NE(bar->value(), before);

    // The field before the tabs, then Tab: the tabs have the focus, and the wheel steps the
    // tab (away from the person: to the next).
    QLineEdit* before_tabs = set_frame(0)->edChartEnd_Y;
    ASSERT_TRUE(as_user::scroll_into_view(before_tabs));
    ASSERT_TRUE(as_user::click(before_tabs));
    ASSERT_TRUE(as_user::press_key(before_tabs, Qt::Key_Tab));
    ASSERT_TRUE(bar_of_tabs->hasFocus()) << as_user::describe(QApplication::focusWidget());
    ASSERT_TRUE(as_user::scroll_into_view(bar_of_tabs));
    ASSERT_TRUE(as_user::wheel(bar_of_tabs, bar_of_tabs->tabRect(0).center(), -1));
    EXPECT_EQ(tabs->currentIndex(), 1) << "the focused tabs step to the next tab";
}

TEST_F(ScopeXYCharts, ACaptureIsDrawnLiveInBothSetsColoursAndTheStateGridFills)
{
    TScope_Page_XYchart_F* page = open_page_enabled();
    ASSERT_NE(page, nullptr);
    // Two different moving items: the sets are mirror images, not one line drawn twice.
    pick(w->CH_Frames().at(0)->cmbMonItem, 1);
    pick(w->CH_Frames().at(1)->cmbMonItem, 2);
    ASSERT_TRUE(ui_test::click_in_view(page->Get_XY_Set_UI_Frame(1)->cbxEnable));
    // Set 1 is CH1 against CH2, set 2 CH2 against CH1; "Draw" links them, then "set draw"
    // fixes the whole 16-bit range for the on-line drawing.
    for (int n = 0; n < 2; ++n) {
        TScope_XYChart_CH_UI_Frame* f = set_frame(n);
        f->UI_Show_CH_Source();
        ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_X, n == 0 ? 0 : 1));
        ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_Y, n == 0 ? 1 : 0));
        ASSERT_TRUE(ui_test::click_in_view(f->bbSetXYchatSE));
    }
    // After every "Draw": a "Draw" fetches all sets again, which would refit the ranges.
    for (int n = 0; n < 2; ++n) ASSERT_TRUE(ui_test::click_in_view(set_frame(n)->btnSetOnlineDraw));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    TScopr_XY_Chart_Frame* frame = w->XY_Chart_Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(count_color(frame->XY_Image(), kSet1), 0);

    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_TRUE(wait_samples(20));
    const QImage first = frame->imgALL2->pixmap().toImage();
    const int first1 = count_color(first, kSet1), first2 = count_color(first, kSet2);
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 2000));
    const QImage later = frame->imgALL2->pixmap().toImage();
    EXPECT_GT(first1, 0);
    EXPECT_GT(first2, 0);
    EXPECT_GT(count_color(later, kSet1), first1);
    EXPECT_GT(count_color(later, kSet2), first2);

    // The state grid: a header per chart and the on-line counters of each.
    ASSERT_EQ(page->StringGrid1->columnCount(), 3);
    ASSERT_EQ(page->StringGrid1->rowCount(), 15);
    EXPECT_EQ(page->StringGrid1->item(0, 1)->text(), "XY-Chart#1");
    EXPECT_EQ(page->StringGrid1->item(0, 2)->text(), "XY-Chart#2");
    EXPECT_EQ(page->StringGrid1->item(2, 0)->text(), "nQueAbsPos");
    EXPECT_EQ(page->StringGrid1->item(1, 1)->text(), "0");   // bFirstDrawPT cleared by the first point
    EXPECT_GT(page->StringGrid1->item(2, 1)->text().toInt(), 0);
    EXPECT_EQ(page->StringGrid1->item(12, 0)->text(), "dMaxY");
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
}

TEST_F(ScopeXYCharts, TheChartFrameRedrawsForItsFlagsAndIgnoresTheMouseDuringACapture)
{
    TScope_Page_XYchart_F* page = open_page_enabled();
    ASSERT_NO_FATAL_FAILURE(capture(600));
    TScope_XYChart_CH_UI_Frame* f = set_frame(0);
    f->UI_Show_CH_Source();
    ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_X, 0));
    ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_Y, 1));
    ASSERT_TRUE(ui_test::type_in_view(f->edChartEnd_Y, "-1"));   // the whole capture
    ASSERT_TRUE(ui_test::click_in_view(f->bbSetXYchatSE));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    TScopr_XY_Chart_Frame* frame = w->XY_Chart_Frame();
    ASSERT_GT(count_color(frame->XY_Image(), kSet1), 0);

    // Flags 2 (the time plot only) leave the cleared plot as it is; 0 and 4 redraw it.
    struct Case {
        int32_t flags;
        bool drawn;
    };
    for (const Case c : {Case{DRAW_TIME_PLOT, false}, Case{DRAW_ALL, true}, Case{DRAW_XY_CHART, true}}) {
        ASSERT_TRUE(frame->ClearCanvas(DRAW_XY_CHART));
        ASSERT_EQ(count_color(frame->XY_Image(), kSet1), 0);
        EXPECT_TRUE(frame->DrawDSPData(c.flags));
        EXPECT_EQ(count_color(frame->XY_Image(), kSet1) > 0, c.drawn) << c.flags;
    }
    // The window's own redraw of the X-Y charts reaches the frame.
    frame->ClearCanvas(DRAW_XY_CHART);
    w->DrawDSPData(DRAW_XY_CHART);
    EXPECT_GT(count_color(frame->XY_Image(), kSet1), 0);

    // While the link streams, a mouse move over the plot changes nothing; afterwards it
    // draws the angle line again.
    const QPoint at(frame->Graph_XY().SCRLOC.L + 30, frame->Graph_XY().SCRLOC.T + 30);
    frame->DrawDSPData(DRAW_XY_CHART);
    const QImage before = frame->XY_Image();
    dev.Get_Comm()->Set_Scope_Run(1);
    ASSERT_TRUE(as_user::hover(frame->imgALL2, at));
    EXPECT_TRUE(frame->XY_Image() == before);
    dev.Get_Comm()->Set_Scope_Run(0);
    ASSERT_TRUE(as_user::hover(frame->imgALL2, at + QPoint(1, 1)));
    EXPECT_FALSE(frame->XY_Image() == before);
    (void)page;
}

// The time plot's cursor reaches the X-Y charts: a move over the plot of a held capture
// draws the cursor line to set 1's point at the base channel's cursor sample.
TEST_F(ScopeXYCharts, TheTimePlotsCursorDrawsTheXYCursorLine)
{
    open_page_enabled();
    // Two different moving items, so that the chart is no straight line the cursor line
    // could hide in.
    pick(w->CH_Frames().at(0)->cmbMonItem, 1);
    pick(w->CH_Frames().at(1)->cmbMonItem, 2);
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_TRUE(wait_samples(600));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbShowALL));
    TScope_XYChart_CH_UI_Frame* f = set_frame(0);
    f->UI_Show_CH_Source();
    ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_X, 0));
    ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_Y, 1));
    ASSERT_TRUE(ui_test::type_in_view(f->edChartEnd_Y, "-1"));
    ASSERT_TRUE(ui_test::click_in_view(f->bbSetXYchatSE));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    TScopr_XY_Chart_Frame* frame = w->XY_Chart_Frame();
    ASSERT_NE(frame, nullptr);
    frame->DrawDSPData(DRAW_XY_CHART);
    const QImage chart = frame->XY_Image();
    ASSERT_GT(count_color(chart, kSet1), 0);
    // The cursor line the frame draws for the base channel's cursor sample is what the
    // move left on the chart.
    ASSERT_TRUE(as_user::hover(w->imgScope, QPoint(w->imgScope->width() / 3, w->imgScope->height() / 2)));
    const QImage moved = frame->XY_Image();
    EXPECT_FALSE(moved == chart);
    const CSCP_CHITEM_II* base = w->Get_Scope_Worker()->Find_Base_CH();
    ASSERT_NE(base, nullptr);
    ASSERT_GT(base->nCurIndex, 0);
    frame->Mouse_Move(base->nCurIndex);
    EXPECT_TRUE(frame->XY_Image() == moved);
    EXPECT_GT(count_color(moved, kSet1), 0);
}

TEST_F(ScopeXYCharts, SetFramesMapTheirEntriesToChannelsAndTheRangesToTheCapture)
{
    open_page_enabled();
    ASSERT_NO_FATAL_FAILURE(capture(600));
    CSCOPE_WORKER* worker = w->Get_Scope_Worker();
    for (int i = 0; i < 2; ++i) {
        CSCP_CHITEM_II* v = worker->Create_One_VCH();
        ASSERT_NE(v, nullptr);
        v->Used = true;
    }
    TScope_XYChart_CH_UI_Frame* f = set_frame(0);
    // The lists keep their old entries until they are refilled.
    EXPECT_EQ(f->cmbCH_Y->findText("VCH[2]"), -1);
    ASSERT_TRUE(f->UI_Show_CH_Source());
    struct Entry {
        const char* text;
        CSCP_CHITEM_II* item;
    };
    for (const Entry e : {Entry{"VCH[2]", worker->Get_VCH(1)}, Entry{"VCH[1]", worker->Get_VCH(0)},
                          Entry{"CH[2]", worker->Get_CH(1)}}) {
        const int at = f->cmbCH_Y->findText(e.text);
        ASSERT_GE(at, 0) << e.text;
        ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_Y, at));
        EXPECT_EQ(f->UI_Get_CH(1), e.item) << e.text;
    }
    EXPECT_EQ(f->UI_Get_CH(2), nullptr);

    // "Draw": the start below 0 becomes 0, the end -1 the capture's length, and both rows
    // show the second row's range whatever the first held.
    const double length = worker->Get_CH_Time_Length(-1);
    ASSERT_GT(length, 0);
    ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_X, 0));
    ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_Y, 1));
    f->edChartStart_X->setText("7");   // the first row's range is hidden: set from code, not read
    f->edChartEnd_X->setText("9");     // hidden, as above
    ASSERT_TRUE(ui_test::type_in_view(f->edChartStart_Y, "-5"));
    ASSERT_TRUE(ui_test::type_in_view(f->edChartEnd_Y, "-1"));
    ASSERT_TRUE(ui_test::click_in_view(f->bbSetXYchatSE));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(f->edChartStart_Y->text(), "0");
    EXPECT_EQ(f->edChartStart_X->text(), "0");
    EXPECT_DOUBLE_EQ(f->edChartEnd_Y->text().toDouble(), length);
    EXPECT_EQ(f->edChartEnd_X->text(), f->edChartEnd_Y->text());
    CCXYCHART* set = w->XYchart_Page()->Get_XY_Set_DS(0);
    EXPECT_EQ(set->pCH_X, worker->Get_CH(0));
    EXPECT_EQ(set->pCH_Y, worker->Get_CH(1));
    EXPECT_EQ(set->x_start, 0);
    EXPECT_EQ(set->y_start, 0);
    EXPECT_TRUE(set->bLinked);
    EXPECT_EQ(set->clrLine, kSet1);

    // Enabling fills end fields that read exactly "0"; "0.0" stays. (With "Enable
    // XY-Chart" unticked the enable box's notice fetches nothing, which would rewrite
    // both rows.)
    ASSERT_TRUE(ui_test::click_in_view(w->XYchart_Page()->cbxEnableXY));
    ASSERT_FALSE(w->XYchart_Page()->Is_XY_Chart_Enabled());
    TScope_XYChart_CH_UI_Frame* g = set_frame(1);
    g->edChartEnd_X->setText("0");     // the folded set's fields: set from code before it opens
    g->edChartEnd_Y->setText("0.0");   // folded, as above
    ASSERT_TRUE(ui_test::click_in_view(g->cbxEnable));
    EXPECT_DOUBLE_EQ(g->edChartEnd_X->text().toDouble(), length);
    EXPECT_EQ(g->edChartEnd_Y->text(), "0.0");
    // Open, the frame is as high as its rows want; folded, as its first row.
    EXPECT_TRUE(g->cmbCH_X->isVisibleTo(g));
    EXPECT_GE(g->height(), g->cmbCH_X->mapTo(g, QPoint(0, 0)).y() + g->cmbCH_X->minimumSizeHint().height());
    ASSERT_TRUE(ui_test::click_in_view(g->cbxEnable));
    EXPECT_FALSE(g->cmbCH_X->isVisibleTo(g));
    EXPECT_LE(g->height(), g->cbxEnable->sizeHint().height() + 4);
}

TEST_F(ScopeXYCharts, DrawReportsAGoneChannelOrABadRangeAsAChainOfThreeMessages)
{
    open_page_enabled();
    ASSERT_NO_FATAL_FAILURE(capture(300));
    for (int n = 0; n < 2; ++n) set_frame(n)->UI_Show_CH_Source();
    struct Case {
        const char* what;
        int frame;        // the frame whose entry or field is spoiled
        int pressed;      // the frame whose "Draw" is pressed
        std::function<void(TScope_XYChart_CH_UI_Frame*)> spoil;
        std::vector<std::string> messages, details;
    };
    const std::vector<Case> cases = {
        {"channel gone",
         0,
         0,
         [](TScope_XYChart_CH_UI_Frame* f) {
             f->cmbCH_X->addItem("CH[9]");
             ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_X, f->cmbCH_X->count() - 1));
         },
         {"Find CH-X is NULL!", "Failed to get the input of XY-Chart setting!", "Setting error for XY-Chart of Set0"},
         {"", "CH-X  is NULL", "Fetching XY-Chart[0] setting failed!"}},
        {"Y channel gone in the other, disabled set",
         1,
         0,
         [](TScope_XYChart_CH_UI_Frame* f) {
             f->cmbCH_Y->addItem("VCH[5]");
             f->cmbCH_Y->setCurrentIndex(f->cmbCH_Y->count() - 1);   // the folded set's list
         },
         {"Find CH-X is NULL!", "Failed to get the input of XY-Chart setting!", "Setting error for XY-Chart of Set0"},
         {"", "CH-Y is NULL", "Fetching XY-Chart[1] setting failed!"}},
        {"range text",
         0,
         0,
         [](TScope_XYChart_CH_UI_Frame* f) { ASSERT_TRUE(ui_test::type_in_view(f->edChartEnd_Y, "abc")); },
         {"Failed to get the input of XY-Chart setting!", "Setting error for XY-Chart of Set0"},
         {"CH-Y start/end time error!", "Fetching XY-Chart[0] setting failed!"}},
        {"hidden first row",
         1,
         1,
         [](TScope_XYChart_CH_UI_Frame* f) { f->edChartStart_X->setText("x1"); },   // hidden: set from code
         {"Failed to get the input of XY-Chart setting!", "Setting error for XY-Chart of Set1"},
         {"CH-X start/end time error!", "Fetching XY-Chart[1] setting failed!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 0; n < 2; ++n) {
            TScope_XYChart_CH_UI_Frame* f = set_frame(n);
            f->UI_Show_CH_Source();
            // The first row's range is hidden, and the set out of use (the second) folds
            // its rows: those are set from code.
            f->edChartStart_X->setText("0");   // hidden, as said
            f->edChartEnd_X->setText("-1");    // hidden, as said
            if (n == 1) {
                f->cmbCH_X->setCurrentIndex(0);       // folded, as said
                f->cmbCH_Y->setCurrentIndex(1);       // folded, as said
                f->edChartStart_Y->setText("0");      // folded, as said
                f->edChartEnd_Y->setText("-1");       // folded, as said
                continue;
            }
            ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_X, 0));
            ASSERT_TRUE(ui_test::choose_entry(f->cmbCH_Y, 1));
            ASSERT_TRUE(ui_test::type_in_view(f->edChartStart_Y, "0"));
            ASSERT_TRUE(ui_test::type_in_view(f->edChartEnd_Y, "-1"));
        }
        c.spoil(set_frame(c.frame));
        ui.messages.clear();
        ui.details.clear();
        ui.pane.clear();
        if (c.pressed == 0)
            ASSERT_TRUE(ui_test::click_in_view(set_frame(0)->bbSetXYchatSE));
        else
            set_frame(c.pressed)->bbSetXYchatSE->click();   // the folded set's "Draw", out of a person's reach
        EXPECT_EQ(ui.messages, c.messages);
        EXPECT_EQ(ui.details, c.details);
        EXPECT_FALSE(ui.pane_lines().empty());   // the failure also reached the message pane
    }
}

TEST_F(ScopeXYCharts, SetDrawTakesTheOnlineRangeOrRefusesTextThatIsNoNumber)
{
    open_page_enabled();
    TScope_XYChart_CH_UI_Frame* f = set_frame(0);
    CCXYCHART* set = w->XYchart_Page()->Get_XY_Set_DS(0);
    ASSERT_TRUE(ui_test::type_in_view(f->Edit1, " -100 "));
    ASSERT_TRUE(ui_test::type_in_view(f->Edit2, "300"));
    ASSERT_TRUE(ui_test::type_in_view(f->Edit3, "-50"));
    ASSERT_TRUE(ui_test::type_in_view(f->Edit4, "150"));
    ASSERT_TRUE(ui_test::tick_in_view(f->cbxDrawArrow, false));
    ASSERT_TRUE(ui_test::click_in_view(f->btnSetOnlineDraw));
    EXPECT_TRUE(ui.error_boxes.empty());
    EXPECT_DOUBLE_EQ(set->dMinX, -100);
    EXPECT_DOUBLE_EQ(set->dMaxX, 300);
    EXPECT_DOUBLE_EQ(set->dMinY, -50);
    EXPECT_DOUBLE_EQ(set->dMaxY, 150);
    EXPECT_FALSE(set->bDrawArrow);
    EXPECT_GT(set->d_X, 0);

    // A text that is no number: the error box, and the set as it was.
    ASSERT_TRUE(ui_test::type_in_view(f->Edit1, "-1"));
    ASSERT_TRUE(ui_test::type_in_view(f->Edit4, "abc"));
    ASSERT_TRUE(ui_test::tick_in_view(f->cbxDrawArrow, true));
    ASSERT_TRUE(ui_test::click_in_view(f->btnSetOnlineDraw));
    ASSERT_EQ(ui.error_boxes.size(), 1u);
    EXPECT_NE(ui.error_boxes[0].find("abc"), std::string::npos);
    EXPECT_DOUBLE_EQ(set->dMinX, -100);
    EXPECT_DOUBLE_EQ(set->dMaxY, 150);
    EXPECT_TRUE(set->bDrawArrow);   // taken at the tick itself, as below

    // "Draw arrow" alone reaches the set at once.
    ASSERT_TRUE(ui_test::tick_in_view(f->cbxDrawArrow, false));
    ASSERT_TRUE(ui_test::click_in_view(f->cbxDrawArrow));
    EXPECT_TRUE(set->bDrawArrow);
}

TEST_F(ScopeXYCharts, AColourChosenForASetReachesItsChartAtTheNextDraw)
{
    open_page_enabled();
    ASSERT_NO_FATAL_FAILURE(capture(300));
    TScope_XYChart_CH_UI_Frame* f = set_frame(0);
    f->UI_Show_CH_Source();
    ASSERT_TRUE(ui_test::type_in_view(f->edChartEnd_Y, "-1"));
    testsupport::Scripted_Prompt prompt;
    prompt.expect_dialog("ColorDialog1", [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x12, 0x34, 0x56));
        d.accept();
    });
    ASSERT_TRUE(ui_test::click_in_view(f->paXYChart));
    EXPECT_TRUE(prompt.all_answered());
    EXPECT_EQ(w->Get_XY_Chart_Color(0), 0x563412);
    // The colour notice fetched the settings and redrew the charts in the new colour.
    EXPECT_EQ(w->XYchart_Page()->Get_XY_Set_DS(0)->clrLine, 0x563412);
    EXPECT_GT(count_color(w->XY_Chart_Frame()->XY_Image(), 0x563412), 0);
}

TEST_F(ScopeXYCharts, ADoubleClickWidensTheSetsAroundOneCentreAndEcSimWaitsForAContour)
{
    open_page_enabled();
    ASSERT_NO_FATAL_FAILURE(capture(300));
    TScope_XYChart_CH_UI_Frame* f = set_frame(0);
    f->UI_Show_CH_Source();
    ASSERT_TRUE(ui_test::type_in_view(f->edChartEnd_Y, "-1"));
    ASSERT_TRUE(ui_test::click_in_view(f->bbSetXYchatSE));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    TScopr_XY_Chart_Frame* frame = w->XY_Chart_Frame();
    const CCXYCHART* set = &frame->Contour_Worker().XYChart1;
    const double sx = set->dMaxX - set->dMinX, sy = set->dMaxY - set->dMinY;
    const double cx = (set->dMaxX + set->dMinX) / 2, cy = (set->dMaxY + set->dMinY) / 2;
    ASSERT_GT(sx, 0);

    // A mouse-up without a rubber band leaves the ranges alone.
    const QPoint at(frame->Graph_XY().SCRLOC.L + 5, frame->Graph_XY().SCRLOC.T + 5);
    ASSERT_TRUE(as_user::click(frame->imgALL2, at));
    EXPECT_DOUBLE_EQ(set->dMaxX - set->dMinX, sx);
    EXPECT_FALSE(frame->Graph_XY().bDragging);

    // The double click: three times each span, then one square of the wider with a tenth
    // more, about the same centre.
    ASSERT_TRUE(as_user::double_click(frame->imgALL2, at));
    const double half = 3 * std::max(sx, sy) / 2 * 1.1;
    EXPECT_NEAR(set->dMinX, cx - half, 1e-6);
    EXPECT_NEAR(set->dMaxX, cx + half, 1e-6);
    EXPECT_NEAR(set->dMinY, cy - half, 1e-6);
    EXPECT_NEAR(set->dMaxY, cy + half, 1e-6);

    // No contour yet: the Ec_sim texts stay as they were.
    EXPECT_TRUE(frame->Calc_Ec_sim_Value());
    EXPECT_EQ(frame->stContourErrX->text(), "0");
    EXPECT_EQ(frame->stContourErrY->text(), "0");
}

} // namespace scope_xy_tests

} // namespace test_scope_xy_charts
