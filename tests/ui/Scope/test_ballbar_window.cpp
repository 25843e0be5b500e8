// The ball-bar window on an offscreen display, opened as the user opens it: the "Ballbar"
// node of the project tree and the X-Y chart page's "Draw BallBar" of a scope window on
// the simulated Vel drive. Off-line on a generated capture of two circles of known centre,
// radius and deviation (labels, rates, sizes, the magnification limit, the legend, a small
// golden picture), the evaluation's refusals, the track bar and its rate limit, the
// pointer (hover, base angle, rubber band, steps, listing) and on-line against the
// simulated drive's circle stream. Regenerate the golden picture with
//   VADOZ_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen ./bin/ui_tests --gtest_filter='BallBarWindow.Golden*'
// and look at it before committing it.
#include "Communication/BASE_COMM.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/TBallBar_F.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "app/Qt_App_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Circle_Stream.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/ui/Scope_Vel_Window_Fixture.h"
#include "tests/ui/Work_Area_Steps.h"
#include "tests/ui/support/As_User.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Test_Log_Folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>

namespace ballbar_window_test {

namespace fs = std::filesystem;
constexpr int kPort = 983;

fs::path source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? fs::path(src) : fs::path(VADOZ_SOURCE_DIR);
}

int pixels_of(const QImage& img, int32_t c, const QRect& in = {})
{
    const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
    const QRect r = in.isNull() ? img.rect() : in.intersected(img.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == want) ++n;
    return n;
}

// Squares of 2 x 2 pixels all in colour c: a line one pixel wide makes none of them.
int wide_spots(const QImage& img, int32_t c)
{
    const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
    const auto is = [&](int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == want; };
    int n = 0;
    for (int y = 0; y + 1 < img.height(); ++y)
        for (int x = 0; x + 1 < img.width(); ++x)
            if (is(x, y) && is(x + 1, y) && is(x, y + 1) && is(x + 1, y + 1)) ++n;
    return n;
}

bool pane_has(testsupport::Recording_Ui& ui, const std::string& text)
{
    for (const std::string& l : ui.pane_lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

constexpr int32_t kLine1 = 0xFF00FF, kLine2 = 0xFF8000;

// The two circles of the generated capture: set 1 counter-clockwise once around, set 2
// clockwise three times, both about (1000.4, -2000.4) with radius 20000.5.
sim::Circle_Path path1()
{
    sim::Circle_Path p;
    p.cx = 1000.4;
    p.cy = -2000.4;
    p.radius = 20000.5;
    p.deviation = 50;
    p.direction = 2;
    p.turns = 1;
    p.samples_per_turn = 2000;
    return p;
}
sim::Circle_Path path2()
{
    sim::Circle_Path p = path1();
    p.deviation = 120;
    p.direction = 1;
    p.turns = 3;
    p.samples_per_turn = 600;
    return p;
}

class BallBarWindow : public ui_test::Scope_Vel_Window_Fixture {
protected:
    BallBarWindow() : Scope_Vel_Window_Fixture(kPort) {}
    void SetUp() override
    {
        clock_in_use.emplace(clock);
        ASSERT_NO_FATAL_FAILURE(Scope_Vel_Window_Fixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
    }
    void TearDown() override
    {
        Scope_Vel_Window_Fixture::TearDown();
        clock_in_use.reset();
    }

    // Lets the rate limits of the window pass.
    void later() { clock.advance(1000); }
    // The scope window's engineering key, Alt+D, pressed as a person presses it there: the
    // scope window brought to the front by its tab first, where the key goes, and the
    // window that was in front brought back by its tab after.
    void debug_key()
    {
        QMdiSubWindow* front = Main_F->MdiArea->currentSubWindow();
        ASSERT_TRUE(ui_test::Choose_Window_Tab(w));
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
        if (front && front->widget() != w.data()) {
            ASSERT_TRUE(ui_test::Choose_Window_Tab(front->widget()));
        }
    }

    // The ball-bar window, once open, set beside the scope window as a person sets the
    // two: the main window's Window menu tiles the work area's windows.
    TBallBar_F* place_ballbar()
    {
        TBallBar_F* b = TBallBar_F::Of_Device(&dev);
        if (b) {
            EXPECT_TRUE(as_user::wait_until([b] { return b->isVisible(); }));
            EXPECT_TRUE(as_user::menu(Main_F, {"Window", "Tile Vertically"}));
            QApplication::processEvents();
        }
        return b;
    }
    // The manual sample rate: its "Rate" tab stays hidden, even after Alt+D, so no person
    // reaches these controls; they are set from code. nullptr: off.
    static void manual_rate(TBallBar_F* b, const char* rate)
    {
        if (b->cbxMD_Rate->isChecked() != (rate != nullptr)) b->cbxMD_Rate->click();   // on the hidden "Rate" tab
        if (rate) b->edMD_Rate->setText(rate);   // on the hidden "Rate" tab, as above
    }
    // The device's ball-bar node clicked in the project tree.
    TBallBar_F* ballbar_node()
    {
        EXPECT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Ballbar"));
        return place_ballbar();
    }

    TScope_Page_XYchart_F* open_page()
    {
        EXPECT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tsXYChart));
        TScope_Page_XYchart_F* page = w->XYchart_Page();
        if (page) {
            EXPECT_TRUE(ui_test::tick_in_view(page->cbxEnableXY));
        }
        return page;
    }
    // Channels c and c + 1 of the window's worker hold the path's positions.
    void fill(int c, const sim::Circle_Path& p, int n)
    {
        for (int k = 0; k < 2; ++k) {
            CSCP_CHITEM_II* ch = w->Get_Scope_Worker()->Get_CH(c + k);
            ch->DataQue->Create_Buffer(8192);
            for (int i = 0; i < n; ++i) ch->DataQue->Push(k == 0 ? p.x_at(i) : p.y_at(i));
            ch->nSampleHZK = 2;
            ch->start = 0;
            ch->end = n - 1;
        }
    }
    // The capture of both circles in CH1..CH4, bound to the two X-Y charts.
    void two_circles(bool set2_shown = true)
    {
        ASSERT_NE(open_page(), nullptr);
        fill(0, path1(), 2000);
        fill(2, path2(), 1800);
        CSCOPE_CONTOUR_WORKER* cw = w->Get_Contour_Worker();
        ASSERT_NE(cw, nullptr);
        for (int i = 0; i < 2; ++i) {
            CCXYCHART* x = cw->Get_XY_Chart(i);
            x->pCH_X = w->Get_Scope_Worker()->Get_CH(2 * i);
            x->pCH_Y = w->Get_Scope_Worker()->Get_CH(2 * i + 1);
            x->x_start = 0;
            x->x_end = i == 0 ? 1999 : 1799;
            x->bShow = i == 0 || set2_shown;
        }
    }
    // "Enable Ballbar" and the page's "Draw BallBar", as the user draws the test.
    TBallBar_F* draw_from_page()
    {
        TScope_Page_XYchart_F* page = w->XYchart_Page();
        EXPECT_TRUE(ui_test::tick_in_view(page->cbxEnableBallbar));
        later();
        EXPECT_TRUE(ui_test::click_in_view(page->bbRrawBallBar));
        QApplication::processEvents();
        return place_ballbar();
    }
    // The set's largest inward deviation from its fitted circle, from the raw samples it
    // keeps.
    static double inward(const CCBALLBAR& s)
    {
        double lo = 0;
        for (int i = s.nStart; i <= s.nEnd; i += s.nStep) {
            double x = 0, y = 0;
            uint8_t tag = 0;
            s.pCH_X->DataQue->Get_At(i, x, tag);
            s.pCH_Y->DataQue->Get_At(i, y, tag);
            lo = std::min(lo, std::hypot(x - s.dCX, y - s.dCY) - s.dRadius1);
        }
        return lo;
    }

    // Each test's clock starts well after the last one's: the windows' rate limits are
    // shared by the whole program.
    static uint32_t next_start() { static uint32_t t = 5'000'000; return t += 10'000'000; }
    platform::ManualClock clock{next_start()};
    std::optional<testsupport::Clock_Scope> clock_in_use;
};

TEST_F(BallBarWindow, TheBallbarNodeOpensOneWindowThatGoesWithTheScopeWindow)
{
    QPointer<TBallBar_F> b = ballbar_node();
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b->objectName(), "BallBar");
    EXPECT_EQ(ballbar_node(), b.data());
    // The node also brings the scope's X-Y chart page forward with both boxes ticked.
    ASSERT_NE(w->XYchart_Page(), nullptr);
    EXPECT_TRUE(w->XYchart_Page()->cbxEnableBallbar->isChecked());

    // Settings at start; the engineering tabs stay hidden until the scope's Alt+D.
    EXPECT_EQ(b->edPUU_per_um->text(), "1");
    EXPECT_EQ(b->edDiffZoomPercentage->text(), "20");
    EXPECT_EQ(b->TrackBar1->value(), 100);
    EXPECT_EQ(b->grbxCenterSet->ItemIndex(), 1);
    EXPECT_FALSE(b->Edit3->isEnabled());
    EXPECT_FALSE(b->edMD_Rate->isEnabled());
    EXPECT_EQ(b->PageControl3->currentIndex(), 2);
    EXPECT_EQ(b->StringGrid3->item(0, 3)->text(), "   #Set1(um)");
    const auto tab_shown = [&](QWidget* t) { return b->PageControl1->isTabVisible(b->PageControl1->indexOf(t)); };
    EXPECT_FALSE(tab_shown(b->tabDaraArray));
    ASSERT_NO_FATAL_FAILURE(debug_key());
    EXPECT_TRUE(tab_shown(b->tabDaraArray));
    EXPECT_TRUE(tab_shown(b->tabProperty));
    EXPECT_FALSE(tab_shown(b->tabRate));
    ASSERT_TRUE(ui_test::click_in_view(b->grbxCenterSet->Item(0)));
    EXPECT_TRUE(b->Edit3->isEnabled());
    b->cbxMD_Rate->click();   // on the "Rate" tab, hidden even after Alt+D
    EXPECT_TRUE(b->edMD_Rate->isEnabled());

    // Without a linked scope window the picture is only cleared: background, area square.
    const QImage img = b->Plot_Image();
    EXPECT_EQ(pixels_of(img, 0xFFFFFF), img.width() * img.height());
    EXPECT_EQ(b->Get_BallBar_Count(), 0);

    // Closing the scope window closes the ball-bar window first.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(TBallBar_F::Of_Device(&dev), nullptr);
}

// Each activation captions the window in the current language, then cuts the radius
// label before its first "(".
TEST_F(BallBarWindow, TheRadiusLabelOfTheLanguageIsCutBeforeItsBracket)
{
    TBallBar_F* b = ballbar_node();
    ASSERT_NE(b, nullptr);
    platform::IniFile captions{platform::AppPaths::user_dir() / "Caption.ini"};
    platform::IniFile* saved = IniCfg::pCaptionIni;
    const int lang = IniCfg::LangSW;
    IniCfg::pCaptionIni = &captions;
    IniCfg::LangSW = 1;
    struct Row {
        const char *caption, *shown;
    } rows[] = {{"Radius(um)", "Radius"}, {"Halbmesser (um) (max)", "Halbmesser "}, {"Radius", "Radius"}, {"(um)", ""}};
    for (const Row& r : rows) {
        captions.WriteString("BallBar_F", "lbONRadius.Cap.1", r.caption);
        // The person turns to the scope window and back to the ball-bar window's tab.
        ASSERT_TRUE(ui_test::Cover_By_Tab(b));
        ASSERT_TRUE(ui_test::Choose_Window_Tab(b));
        EXPECT_EQ(b->lbONRadius->text(), r.shown) << r.caption;
    }
    IniCfg::LangSW = lang;
    IniCfg::pCaptionIni = saved;
}

TEST_F(BallBarWindow, OffLineTwoCirclesGiveCentreRadiusRatesSizesAndTheLegend)
{
    ASSERT_NO_FATAL_FAILURE(two_circles());
    struct Row {
        bool manual_rate;
        const char* rate;
        const char* size1;
    } rows[] = {
        {false, "", "[2000] : original data size.  [2000] : filtered data size"},
        {true, "500", "[2000] : original data size.  [500] : filtered data size"},
    };
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    for (const Row& r : rows) {
        manual_rate(b, r.manual_rate ? r.rate : nullptr);
        ASSERT_TRUE(ui_test::click_in_view(b->bbDrawBallBar));
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front() << " " << ui.details.front();
        EXPECT_EQ(b->Button2->text(), "off line draw");
        EXPECT_EQ(b->lbNowCenter->text(), "(1000, -2000)(um)");
        EXPECT_EQ(b->lbNowRadius->text(), "(20000 um)");
        EXPECT_EQ(b->stOG_Rate->text(), "2000 : data sample rate.");
        EXPECT_EQ(b->stSize_Set1->text(), r.size1);
        EXPECT_EQ(b->edDiffRatioPercent->text(), "0.05");
        EXPECT_EQ(b->stSugestR->text(), "Recommend R=20000");
    }
    const CCBALLBAR& s1 = b->BallBar_Set1;
    const CCBALLBAR& s2 = b->BallBar_Set2;
    EXPECT_EQ(s1.nClockDir, 2);
    EXPECT_EQ(s2.nClockDir, 1);
    EXPECT_NEAR(s2.dRounds, 3.0, 0.01);
    // The deviations as the capture was made: 50 and 120 about the circle, within the
    // rounding of the positions to whole units.
    EXPECT_NEAR(s1.dR2MaxRDiff, 50, 1);
    EXPECT_NEAR(s1.dR2MinRDiff, -50, 1);
    EXPECT_NEAR(s2.dR2MaxRDiff, 120, 1);

    // The magnification limit against the deviation worked out from the raw samples.
    const double limit = s1.dRadius1 / std::fabs(inward(s1));
    EXPECT_EQ(b->lbMaxRatio->text(), QString("(max:%1)").arg(static_cast<long long>(std::trunc(limit))));

    // "Ballbar info" in the normal layout: four named rows and both sets in micrometres.
    ASSERT_EQ(b->strgBall->rowCount(), 35);
    ASSERT_EQ(b->strgBall->columnCount(), 3);
    EXPECT_EQ(b->strgBall->item(0, 1)->text(), "  Ballbar1");
    EXPECT_EQ(b->strgBall->item(1, 0)->text(), "Center X");
    EXPECT_EQ(b->strgBall->item(4, 0)->text(), "Curve R");
    const auto um = [&](int r, int c) {
        const QString t = b->strgBall->item(r, c)->text();
        EXPECT_TRUE(t.endsWith(" um")) << t.toStdString();
        return t.chopped(3).toDouble();
    };
    EXPECT_NEAR(um(1, 1), 1000.4, 0.05);
    EXPECT_NEAR(um(2, 2), -2000.4, 0.05);
    EXPECT_NEAR(um(3, 1), 20000.5, 0.05);
    EXPECT_NEAR(um(4, 2), 20000.5 / 20, 0.01);
    EXPECT_TRUE(b->strgBall->item(5, 0)->text().isEmpty());

    // The legend: set 1's block at the top right of the square, set 2's one step lower.
    const QImage img = b->Plot_Image();
    const Scope_Rect d = b->Plot_Core().rcDraw;
    const int step = int(120 * b->Plot_Core().dDisplayScale);
    const QRect legend1(d.R + 20, d.T, img.width() - d.R - 20, step);
    const QRect legend2(d.R + 20, d.T + step, img.width() - d.R - 20, step);
    EXPECT_GT(pixels_of(img, kLine1, legend1), 20);
    EXPECT_EQ(pixels_of(img, kLine2, legend1), 0);
    EXPECT_GT(pixels_of(img, kLine2, legend2), 20);
    // Both curves inside the square.
    const QRect square(d.L, d.T, d.R - d.L, d.B - d.T);
    EXPECT_GT(pixels_of(img, kLine1, square), 200);
    EXPECT_GT(pixels_of(img, kLine2, square), 200);

    // The engineering layout lists 23 named rows.
    ASSERT_NO_FATAL_FAILURE(debug_key());
    ASSERT_TRUE(ui_test::click_in_view(b->bbDrawBallBar));
    EXPECT_EQ(b->strgBall->item(23, 0)->text(), "dSumDiffY");
    EXPECT_EQ(b->strgBall->item(3, 0)->text(), "R1");
}

TEST_F(BallBarWindow, ASetWhoseChartIsNotShownIsNeitherComputedNorDrawn)
{
    ASSERT_NO_FATAL_FAILURE(two_circles(false));
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(b->BallBar_Set1.bCalculated);
    EXPECT_FALSE(b->BallBar_Set2.bCalculated);
    EXPECT_EQ(pixels_of(b->Plot_Image(), kLine2), 0);

    // Before a scope file is loaded the sets let go of their points and channels.
    w->BallBar_Clear_Data();
    EXPECT_EQ(b->BallBar_Set1.pCH_X, nullptr);
    EXPECT_EQ(b->BallBar_Set1.nPoints, 0);
    EXPECT_EQ(b->Get_BallBar_Set(BALLBAR_SET_ANY), nullptr);
    TBallBar_F lone(nullptr);
    EXPECT_FALSE(lone.Clear_BallBar_Data());
}

TEST_F(BallBarWindow, GoldenPictureOfTwoCircles)
{
    ASSERT_NO_FATAL_FAILURE(two_circles());
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    b->imgBallBar->setFixedSize(420, 300);
    QApplication::processEvents();
    later();
    b->FormResize();
    ASSERT_TRUE(ui_test::type_in_view(b->edDiffZoomPercentage, "50"));
    ASSERT_TRUE(ui_test::click_in_view(b->bbDrawBallBar));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    const QImage got = b->imgBallBar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(got.size(), QSize(420, 300));
    const fs::path path = source_dir() / "tests/fixtures/Scope/plots/ballbar_two_circles.png";
    if (std::getenv("VADOZ_UPDATE_GOLDEN")) {
        ASSERT_TRUE(got.save(QString::fromStdString(path.string()), "PNG"));
    }
    QImage want(QString::fromStdString(path.string()));
    ASSERT_FALSE(want.isNull()) << path;
    want = want.convertToFormat(QImage::Format_RGB32);
    int differ = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF)) ++differ;
    EXPECT_EQ(differ, 0);
}

TEST_F(BallBarWindow, TheEvaluationRefusesWhatItCannotUse)
{
    ASSERT_NO_FATAL_FAILURE(two_circles());
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    struct Row {
        const char* puu;
        const char* multiple;
        const char* rate;   // nullptr: manual rate off
        const char* detail;
    } rows[] = {
        {"1", "0", nullptr, "The multiple must be a number other than 0!"},
        {"1", "abc", nullptr, "Input error! abc"},
        {"x", "20", nullptr, "Input error! x"},
        {"0", "20", nullptr, "The PUU per um must be a number above 0!"},
        {"1", "20", "1.5", "'1.5' is not a valid integer value"},
    };
    for (const Row& r : rows) {
        ui.messages.clear();
        ui.details.clear();
        ASSERT_TRUE(ui_test::type_in_view(b->edPUU_per_um, r.puu));
        ASSERT_TRUE(ui_test::type_in_view(b->edDiffZoomPercentage, r.multiple));
        manual_rate(b, r.rate);
        ASSERT_TRUE(ui_test::click_in_view(b->bbDrawBallBar));
        ASSERT_EQ(ui.messages.size(), 1u) << r.detail;
        EXPECT_EQ(ui.messages[0], "Draw Ballbar error!");
        EXPECT_EQ(ui.details[0], r.detail);
    }

    // Unbound (no scope window): nothing is computed and no set holds data.
    TBallBar_F lone(nullptr);
    ui.messages.clear();
    lone.bbDrawBallBarClick();   // no person reaches a window bound to no scope window
    EXPECT_EQ(lone.Button2->text(), "off line draw");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Draw Ballbar error!");

    // The manual centre: the typed radius in micrometres times PUU, and no centre labels.
    ASSERT_TRUE(ui_test::type_in_view(b->edPUU_per_um, "2"));
    ASSERT_TRUE(ui_test::type_in_view(b->edDiffZoomPercentage, "20"));
    manual_rate(b, nullptr);
    ASSERT_TRUE(ui_test::click_in_view(b->grbxCenterSet->Item(0)));
    ASSERT_TRUE(ui_test::type_in_view(b->Edit3, "20000"));
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(b->bbDrawBallBar));
    EXPECT_DOUBLE_EQ(b->BallBar_Set1.dRadius1, 40000.0);
    EXPECT_TRUE(b->lbNowCenter->text().isEmpty());
    EXPECT_TRUE(b->lbNowRadius->text().isEmpty());
}

TEST_F(BallBarWindow, TheTrackBarSetsTheMultipleAtMostOnceIn300ms)
{
    ASSERT_NO_FATAL_FAILURE(two_circles());
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    struct Row {
        int pos;
        const char* shown;
    } rows[] = {{1, "0.01"}, {99, "0.99"}, {100, "1"}, {101, "1"}, {200, "100"}, {150, "50"}};
    for (const Row& r : rows) {
        later();
        // The slider set in one move, as a drag lands: the steps a drag or a key passes on
        // the way would meet the rate limit this test measures.
        b->TrackBar1->setValue(r.pos == 100 ? 101 : 100);   // a change to start from
        later();
        b->TrackBar1->setValue(r.pos);   // in one move, as above
        EXPECT_EQ(b->edDiffZoomPercentage->text(), r.shown) << r.pos;
    }
    EXPECT_TRUE(pane_has(ui, "BB time="));
    EXPECT_NEAR(b->BallBar_Set1.dDiffZoomRatio, 1.0 / 50, 1e-12);
    // A second change 100 ms later is dropped, not deferred.
    clock.advance(100);
    b->TrackBar1->setValue(120);   // in one move, as above
    EXPECT_EQ(b->edDiffZoomPercentage->text(), "50");
    later();
    b->TrackBar1->setValue(121);   // in one move, as above
    EXPECT_EQ(b->edDiffZoomPercentage->text(), "21");
}

TEST_F(BallBarWindow, PointerShowsThePointsAtAnAngleAndTakesTheBaseAngle)
{
    // The channels in use, so that the time plot shows the capture.
    for (int c = 0; c < 2; ++c) {
        QComboBox* box = w->CH_Frames().at(size_t(c))->cmbMonItem;
        ASSERT_TRUE(ui_test::choose_in_view(box, box->itemText(c + 1)));
    }
    ASSERT_NO_FATAL_FAILURE(two_circles());
    ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbShowALL));
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    // Its whole tool bar needs the work area's width: the person maximises the window with
    // a double click on its frame's title bar.
    auto* frame = qobject_cast<QMdiSubWindow*>(b->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(as_user::double_click(frame, QPoint(frame->width() / 2, b->y() / 2)));
    ASSERT_TRUE(as_user::wait_until([frame] { return frame->isMaximized(); }));
    // Set 1 on the three-turn path too, so that one angle is passed three times.
    fill(0, path2(), 1800);
    w->Get_Contour_Worker()->Get_XY_Chart(0)->x_end = 1799;
    b->Setup_LinkObj(&dev, w);
    ASSERT_TRUE(as_user::click(b->bbDrawBallBar));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    CBallBar_Plot& p = b->Plot_Core();
    const Scope_Rect d = p.rcDraw;
    double ox = 0, oy = 0;
    b->BallBar_Set1.Get_Origin_Draw_Pos(ox, oy);
    const int cx = int(ox), cy = int(oy);

    later();
    ASSERT_TRUE(as_user::move_to(b->imgBallBar, QPoint(d.R, cy)));   // on the border, straight right of the centre
    EXPECT_EQ(b->lbMousePos->text(), QString("(%1, %2)").arg(d.R).arg(cy));
    EXPECT_NEAR(p.dCursorDegree, 0.0, 0.5);
    later();
    const QImage scope_before = w->Plot_Image();
    ASSERT_TRUE(as_user::move_to(b->imgBallBar, QPoint(cx + 100, cy - 100)));
    EXPECT_NEAR(p.dCursorDegree, 45.0, 1.0);
    // The three passages are marked on the scope window's time plot.
    EXPECT_GT(pixels_of(w->Plot_Image(), 0x0000FF), pixels_of(scope_before, 0x0000FF));
    ASSERT_EQ(b->StringGrid3->rowCount(), 13) << "three passages, four rows each";
    EXPECT_EQ(b->StringGrid3->item(1, 0)->text(), "#01");
    EXPECT_EQ(b->StringGrid3->item(9, 0)->text(), "#03");
    EXPECT_EQ(b->StringGrid3->item(1, 4)->text().right(3), " um");

    // One pixel outside the square: nothing changes, even after the rate limit.
    later();
    ASSERT_TRUE(as_user::move_to(b->imgBallBar, QPoint(d.R + 1, cy - 40)));
    EXPECT_NEAR(p.dCursorDegree, 45.0, 1.0);
    // Within 300 ms a second hover is dropped.
    later();
    ASSERT_TRUE(as_user::move_to(b->imgBallBar, QPoint(cx, d.T + 5)));
    EXPECT_NEAR(p.dCursorDegree, 90.0, 0.5);
    clock.advance(100);
    ASSERT_TRUE(as_user::move_to(b->imgBallBar, QPoint(cx, d.B - 5)));
    EXPECT_NEAR(p.dCursorDegree, 90.0, 0.5);
    later();
    ASSERT_TRUE(as_user::move_to(b->imgBallBar, QPoint(cx, d.B - 5)));
    EXPECT_NEAR(p.dCursorDegree, 270.0, 0.5);

    // A click takes the hovered angle as the base; a 12 x 40 band is a click too.
    ASSERT_TRUE(as_user::drag(b->imgBallBar, QPoint(cx + 10, cy + 10), QPoint(cx + 22, cy + 50)));
    EXPECT_NEAR(p.dBaseDegree, 270.0, 0.5);
    EXPECT_GE(p.nBaseIndex, 0);
    // A 13 x 13 band zooms into it.
    const double before = b->BallBar_Set2.dMaxDrawX - b->BallBar_Set2.dMinDrawX;
    ASSERT_TRUE(as_user::drag(b->imgBallBar, QPoint(cx, cy), QPoint(cx + 13, cy + 13)));
    EXPECT_LT(b->BallBar_Set2.dMaxDrawX - b->BallBar_Set2.dMinDrawX, before / 5);
    ASSERT_TRUE(ui_test::click_in_view(b->tbShowAll));
    EXPECT_NEAR(b->BallBar_Set2.dMaxDrawX - b->BallBar_Set2.dMinDrawX, before, before * 0.3);

    // "Move Left" moves the view by 30 pixels; a drag in mode 2 follows the pointer, and
    // its release takes the angle hovered before the press as the base.
    const CCBALLBAR& s1 = b->BallBar_Set1;
    const double min_x = s1.dMinDrawX;
    ASSERT_TRUE(ui_test::click_in_view(b->tbMoveLeft));
    EXPECT_NEAR(s1.dMinDrawX - min_x, 30 / s1.dScale, 1e-9);
    later();
    ASSERT_TRUE(as_user::move_to(b->imgBallBar, QPoint(cx + 100, cy - 100)));
    const double hovered = p.dCursorDegree;
    ASSERT_TRUE(ui_test::click_in_view(b->tbDragMove));
    EXPECT_EQ(b->nMouseMode, 2);
    const double drag_from = s1.dMinDrawX;
    ASSERT_TRUE(as_user::press(b->imgBallBar, QPoint(cx, cy)));
    ASSERT_TRUE(as_user::move_to(b->imgBallBar, QPoint(cx + 40, cy)));
    EXPECT_NEAR(s1.dMinDrawX - drag_from, -40 / s1.dScale, 1e-9);
    ASSERT_TRUE(as_user::release(b->imgBallBar, QPoint(cx + 40, cy)));
    EXPECT_FALSE(b->bMouseDown);
    EXPECT_DOUBLE_EQ(p.dBaseDegree, hovered);
}

TEST_F(BallBarWindow, StepButtonsAndTheDataArrayShowSinglePoints)
{
    ASSERT_NO_FATAL_FAILURE(two_circles());
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    const CCBALLBAR& s = b->BallBar_Set1;
    ASSERT_EQ(s.nPoints, 2000);
    ASSERT_TRUE(ui_test::type_in_view(b->edPT_idx, "1999"));
    ASSERT_TRUE(ui_test::click_in_view(b->BitBtn2));
    EXPECT_TRUE(pane_has(ui, "Data index is not in the range! (next)"));
    EXPECT_EQ(b->edPT_idx->text(), "1999");
    ASSERT_TRUE(ui_test::type_in_view(b->edPT_idx, "0"));
    ASSERT_TRUE(ui_test::click_in_view(b->BitBtn1));
    EXPECT_TRUE(pane_has(ui, "Data index is not in the range! (prve)"));
    ASSERT_TRUE(ui_test::click_in_view(b->BitBtn2));
    EXPECT_EQ(b->edPT_idx->text(), "1");
    EXPECT_EQ(b->Plot_Core().nCursorIndex, 1);
    EXPECT_EQ(b->StringGrid3->rowCount(), 5);
    // An index that is no integer shows in the error box; nothing leaves the handler.
    ASSERT_TRUE(ui_test::type_in_view(b->edPT_idx, "x1"));
    ASSERT_TRUE(ui_test::click_in_view(b->BitBtn2));
    ASSERT_EQ(ui.error_boxes.size(), 1u);
    EXPECT_EQ(ui.error_boxes[0], "'x1' is not a valid integer value");

    // The data array: from -100 the listing runs from 0 to 399.
    ASSERT_NO_FATAL_FAILURE(debug_key());
    ASSERT_TRUE(ui_test::type_in_view(b->Edit4, "-100"));
    ASSERT_TRUE(ui_test::click_in_view(b->Button1));
    EXPECT_EQ(b->Label7->text(), "size=2000");
    EXPECT_EQ(b->Edit4->text(), "0");
    EXPECT_EQ(b->StringGrid2->rowCount(), 401 + 1);
    EXPECT_EQ(b->StringGrid2->item(400, 0)->text(), "[399]");
    ASSERT_TRUE(ui_test::click_in_view(b->BitBtn3));
    EXPECT_EQ(b->Edit4->text(), "500");
    ASSERT_TRUE(as_user::click_entry(b->StringGrid2, b->StringGrid2->model()->index(17, 0)));
    EXPECT_EQ(b->Plot_Core().nCursorIndex, 500 + 16);

    // The scope window's point of a sample outside the evaluated range shows nothing.
    EXPECT_NO_THROW(w->BallBar_Show_Point(5000));
    w->BallBar_Show_Point(1234);
    EXPECT_EQ(b->Plot_Core().nCursorIndex, 1234);
}

TEST_F(BallBarWindow, DataArrayListingKeepsItsWindowInsideThePoints)
{
    ASSERT_NO_FATAL_FAILURE(two_circles());
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    ASSERT_NO_FATAL_FAILURE(debug_key());
    struct Row {
        const char* rate;   // manual sample rate, nullptr: off (2000 points)
        const char* from;
        const char* shown;
        int rows;
        const char* last;   // the last listed point; the row after it stays empty
    } rows[] = {
        {nullptr, "-100", "0", 402, "[399]"},
        {"500", "600", "0", 501, "[498]"},   // 500 points: from the start, before the last
        {nullptr, "1800", "1800", 201, "[1998]"},
        {nullptr, "2000", "1500", 501, "[1998]"},
    };
    for (const Row& r : rows) {
        manual_rate(b, r.rate);
        ASSERT_TRUE(ui_test::click_in_view(b->bbDrawBallBar));
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
        ASSERT_TRUE(ui_test::type_in_view(b->Edit4, r.from));
        ASSERT_TRUE(ui_test::click_in_view(b->Button1));
        EXPECT_EQ(b->Edit4->text(), r.shown) << r.from;
        ASSERT_EQ(b->StringGrid2->rowCount(), r.rows) << r.from;
        EXPECT_EQ(b->StringGrid2->item(r.rows - 2, 0)->text(), r.last) << r.from;
        const QTableWidgetItem* after = b->StringGrid2->item(r.rows - 1, 0);
        EXPECT_TRUE(!after || after->text().isEmpty()) << r.from;
    }
}

// A resize within 300 ms of the last handled one is dropped: the plot keeps its layout
// until the next resize after the limit.
TEST_F(BallBarWindow, AResizeSoonAfterTheLastOneKeepsTheOlderLayout)
{
    ASSERT_NO_FATAL_FAILURE(two_circles());
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    later();
    b->imgBallBar->setFixedSize(420, 300);
    QApplication::processEvents();
    EXPECT_EQ(b->Plot_Core().nDrawWidth, 180);
    clock.advance(100);
    b->imgBallBar->setFixedSize(520, 400);
    QApplication::processEvents();
    EXPECT_EQ(b->Plot_Core().nDrawWidth, 180);
    EXPECT_EQ(b->Plot_Image().width(), 420);
    later();
    b->imgBallBar->setFixedSize(521, 400);
    QApplication::processEvents();
    EXPECT_EQ(b->Plot_Core().nDrawWidth, 281);
    EXPECT_EQ(b->Plot_Image().width(), 521);
}

TEST_F(BallBarWindow, ColourDialogCancelledChangesNothingConfirmedRedraws)
{
    ASSERT_NO_FATAL_FAILURE(two_circles());
    TBallBar_F* b = draw_from_page();
    ASSERT_NE(b, nullptr);
    const QImage before = b->Plot_Image();
    testsupport::Scripted_Prompt script;
    script.expect_dialog("ColorDialog1", [](QDialog& d) { d.reject(); });
    script.expect_dialog("ColorDialog1", [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(0, 0, 255));
        d.accept();
    });
    ASSERT_TRUE(ui_test::click_in_view(b->plBallBarLineColor1));
    EXPECT_EQ(b->Plot_Image(), before);
    EXPECT_EQ(b->plBallBarLineColor1->property("color").toInt(), kLine1);
    ASSERT_TRUE(ui_test::click_in_view(b->plBallBarLineColor1));
    EXPECT_EQ(b->plBallBarLineColor1->property("color").toInt(), 0xFF0000);
    EXPECT_EQ(pixels_of(b->Plot_Image(), kLine1), 0);
    EXPECT_GT(pixels_of(b->Plot_Image(), 0xFF0000), 200);
}

TEST_F(BallBarWindow, AStoppedCaptureSpansOnlyAnEmptyRangeOfAnEnabledSet)
{
    ASSERT_NO_FATAL_FAILURE(two_circles());
    TScope_XYChart_CH_UI_Frame* f = w->XYchart_Page()->Get_XY_Set_UI_Frame(0);
    ASSERT_TRUE(f->cbxEnable->isChecked());
    const QString length = QString::number(w->Get_Scope_Worker()->Get_CH_Time_Length(-1), 'g', 15);
    ASSERT_NE(length, "0");
    struct Row {
        const char *start, *end;
        bool enabled;
        const char* end_after;   // nullptr: the capture's length
        bool changed;
    } rows[] = {
        {"0", "0", true, nullptr, true},        // enabled before any capture
        {"100", "40", true, nullptr, true},     // ends before it starts
        {"0", "50", true, "50", false},         // the user's own range stays
        {"0", "0", false, "0", false},          // a set not in use is left alone
        {"abc", "0", true, "0", false},         // left to the fetch, which reports it
        {"1e9", "0", true, "0", false},         // starts after the capture's end
    };
    for (const Row& r : rows) {
        // The range is typed while the set is in use; a set put out of use folds its rows.
        if (r.enabled) {
            ASSERT_TRUE(ui_test::tick_in_view(f->cbxEnable, true));
        }
        ASSERT_TRUE(ui_test::type_in_view(f->edChartStart_Y, r.start));
        ASSERT_TRUE(ui_test::type_in_view(f->edChartEnd_Y, r.end));
        if (!r.enabled) {
            ASSERT_TRUE(ui_test::tick_in_view(f->cbxEnable, false));
        }
        EXPECT_EQ(f->Span_Empty_Range_Over_Capture(), r.changed) << r.start << " ~ " << r.end;
        EXPECT_EQ(f->edChartEnd_Y->text(), r.end_after ? QString(r.end_after) : length) << r.start << " ~ " << r.end;
    }
}

TEST_F(BallBarWindow, OnLineAgainstTheDrivesCircleStream)
{
    // A short first run tells which selector values CH1 and CH2 go out with.
    for (int c = 0; c < 2; ++c) {
        QComboBox* box = w->CH_Frames().at(size_t(c))->cmbMonItem;
        ASSERT_TRUE(ui_test::choose_in_view(box, box->itemText(c + 1)));
    }
    const auto wait_samples = [&](int n) {
        for (int k = 0; k < 4000; ++k) {
            QApplication::processEvents();
            if (w->Got_Data_Size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    };
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_TRUE(wait_samples(50));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    CSCOPE_WORKER* wk = w->Get_Scope_Worker();
    const int32_t sel_x = wk->Get_CH(0)->Make_MonCmdRipe(-1), sel_y = wk->Get_CH(1)->Make_MonCmdRipe(-1);
    ASSERT_NE(sel_x, sel_y);
    sim::Circle_Path path = path1();
    path.cx = 100;
    path.cy = -200;
    path.radius = 12000;
    path.deviation = 40;
    path.item_x = sel_x;
    path.item_y = sel_y;
    path.samples_per_turn = 400;
    path.turns = 100;
    scope->stop();
    scope->word_hook = path.hook();
    scope->start();

    TScope_Page_XYchart_F* page = open_page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(300));
    // The drive's samples lie on the path.
    for (int i = 0; i < 300; ++i) {
        double x0 = 0, y0 = 0;
        uint8_t tag = 0;
        wk->Get_CH(0)->DataQue->Get_At(i, x0, tag);
        wk->Get_CH(1)->DataQue->Get_At(i, y0, tag);
        ASSERT_NEAR(std::hypot(x0 - path.cx, y0 - path.cy), path.radius, path.deviation + 1) << i;
    }

    CCXYCHART* x = w->Get_Contour_Worker()->Get_XY_Chart(0);
    x->pCH_X = wk->Get_CH(0);
    x->pCH_Y = wk->Get_CH(1);
    x->x_start = 0;
    x->x_end = 200;
    x->bShow = true;
    w->Get_Contour_Worker()->Get_XY_Chart(1)->bShow = false;
    TBallBar_F* b = ballbar_node();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(ui_test::click_in_view(b->grbxCenterSet->Item(0)));
    ASSERT_TRUE(ui_test::type_in_view(b->Edit1, "100"));
    ASSERT_TRUE(ui_test::type_in_view(b->Edit2, "-200"));
    ASSERT_TRUE(ui_test::type_in_view(b->Edit3, "12000"));
    ui.messages.clear();
    QPointer<TBallBar_F> bp = b;
    TBallBar_F* again = draw_from_page();
    ASSERT_EQ(again, b);
    // The capture's start emptied the chart's range: the window's own "Draw BallBar" on
    // the first 201 samples.
    b->BallBar_Set1.nEnd = 200;
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(b->bbDrawBallBar));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front() << " " << ui.details.front();
    EXPECT_EQ(b->BallBar_Set1.nPoints, 201);
    EXPECT_EQ(b->Button2->text(), "on line draw");

    // Every data notice from now on is one on-line step of the window.
    const int64_t count0 = CBallBar_Plot::nOnlineDrawCount;
    const int32_t packs0 = w->Got_Pack_Size();
    // Two turns drawn on line, over two notices at least.
    bool drawn = false;
    for (int k = 0; k < 5000 && !drawn; ++k) {
        QApplication::processEvents();
        drawn = b->BallBar_Set1.nOnlineQuePos >= 800 && w->Got_Pack_Size() - packs0 >= 2;
        if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(drawn);
    const int32_t packs = w->Got_Pack_Size() - packs0;
    EXPECT_GE(packs, 2);
    EXPECT_EQ(CBallBar_Plot::nOnlineDrawCount - count0, packs);

    // What was drawn is the circle: the deviations seen on line are the path's, which X
    // and Y samples of different slots would never give.
    const CCBALLBAR& s = b->BallBar_Set1;
    EXPECT_NEAR(s.dR2MaxRDiff, 40, 1.5);
    EXPECT_NEAR(s.dR2MinRDiff, -40, 1.5);
    EXPECT_GT(pixels_of(b->Plot_Image(), kLine1), 100);
    // The live curve is two pixels wide, as the finished one. Its two turns cover the whole
    // circle, where the finished curve covers half a turn: two pixels wide, the picture holds
    // about 740 blocks of 2 x 2 of the line's colour; one pixel wide, about the finished
    // half's 340. The picture taken as the finished one is no measure: on a loaded machine
    // the data notices handled among the evaluation click's own events have drawn on line
    // into it already.
    EXPECT_GT(wide_spots(b->Plot_Image(), kLine1), 550);
    // The newest batch ends in a green arrowhead, drawn over the picture only: without the
    // record the saved picture comes back without it.
    {
        CBallBar_Plot& live = b->Plot_Core();
        ASSERT_EQ(live.vecOnlineSegs.size(), 1u);
        const OnlineSeg seg = live.vecOnlineSegs.front();
        const QRect head(int(seg.x1) - 18, int(seg.y1) - 18, 37, 37);
        const QImage with_head = b->Plot_Image();
        live.vecOnlineSegs.clear();
        live.Draw_Online_Arrows();
        EXPECT_GT(pixels_of(with_head, 0x008000, head), pixels_of(b->Plot_Image(), 0x008000, head) + 10);
    }
    // While the drive captures, the pointer only shows where it is.
    const double degree = b->Plot_Core().dCursorDegree;
    later();
    ASSERT_TRUE(as_user::move_to(b->imgBallBar, QPoint(b->Plot_Core().rcDraw.L + 5, b->Plot_Core().rcDraw.T + 5)));
    EXPECT_EQ(b->lbMousePos->text(), QString("(%1, %2)").arg(b->Plot_Core().rcDraw.L + 5).arg(b->Plot_Core().rcDraw.T + 5));
    EXPECT_EQ(b->Plot_Core().dCursorDegree, degree);
    ASSERT_TRUE(as_user::press(b->imgBallBar, QPoint(100, 100)));
    EXPECT_FALSE(b->bMouseDown);
    ASSERT_TRUE(as_user::release(b->imgBallBar, QPoint(100, 100)));
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    QApplication::processEvents();
    ASSERT_FALSE(bp.isNull());

    // The stop evaluates the test again, off-line, over the finished capture: the set that
    // was enabled before any capture ("0 ~ 0") now covers all of it, not one sample that
    // would replace the live result.
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front() << " " << ui.details.front();
    const int32_t captured = wk->Get_CH(0)->DataQue->nCount.load();
    ASSERT_GT(captured, 800);
    EXPECT_EQ(b->Button2->text(), "off line draw");
    EXPECT_EQ(s.nStart, 0);
    EXPECT_GE(s.nEnd, captured - 2);
    EXPECT_GE(s.nPoints, captured - 1);
    EXPECT_NEAR(s.dR2MaxRDiff, 40, 1.5);
    EXPECT_NEAR(s.dR2MinRDiff, -40, 1.5);
    EXPECT_EQ(page->Get_XY_Set_UI_Frame(0)->edChartEnd_Y->text(),
              QString::number(w->Get_Scope_Worker()->Get_CH_Time_Length(-1), 'g', 15));
    EXPECT_GT(pixels_of(b->Plot_Image(), kLine1), 500);

    // The arrowheads are drawn over the picture only: with no records the saved picture
    // comes back as it was.
    CBallBar_Plot& p = b->Plot_Core();
    p.Save_Background();
    const QImage saved = b->Plot_Image();
    p.vecOnlineSegs = {{100, 100, 140, 120}};
    p.Draw_Online_Arrows();
    EXPECT_GT(pixels_of(b->Plot_Image(), 0x008000, QRect(120, 100, 21, 21)),
              pixels_of(saved, 0x008000, QRect(120, 100, 21, 21)));
    p.vecOnlineSegs.clear();
    p.Draw_Online_Arrows();
    EXPECT_EQ(b->Plot_Image(), saved);
}

} // namespace ballbar_window_test
