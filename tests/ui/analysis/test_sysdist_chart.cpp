// The Bode chart frame of the analysis window: what it draws into its two images (read
// back pixel by pixel) and how it answers the mouse, the context menu and its boxes; and
// golden pictures of the whole frame (grab()), compared pixel for pixel with PNGs under
// tests/fixtures/analysis/chart/. Regenerate them with
//   VADOZ_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen ./bin/ui_tests --gtest_filter='SysDistChartGolden*'
// and look at every changed picture before committing it.
#include "analysis/TSysDist_Chart_F.h"

#include "analysis/BODE_DS.h"
#include "analysis/CSysDist_Worker.h"
#include "analysis/FindGainAndPhsMargin.h"
#include "app/Vcl_Radio_Group.h"
#include "param/TParaM_Form_F.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/sim/Sim_SysDist.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Test_Log_Folder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_sysdist_chart {

namespace {

constexpr QRgb kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kGrey = 0xFF7D7D7D, kBlack = 0xFF000000;

// A ready line of n points on the axis fs × i / n: a falling magnitude (offset − 20 dB per
// decade) and a phase falling from 0 to −180 degrees.
void Fill_Line(BODE_DS& l, int id, int n, double offset_db)
{
    l.InitDataArray(n);
    l.nLineID = id;
    l.nSampleFrq = 4000;
    l.nHzE = 1500;
    l.CalcFreq();
    for (int i = 0; i < n; ++i) {
        const double f = l.sys_frq[i];
        l.px_re[i] = l.px_im[i] = l.py_re[i] = l.py_im[i] = 0;
        l.sys_mag[i] = offset_db - 20 * std::log10(f + 1);
        l.sys_phs[i] = l.sys_phs_mod[i] = -180.0 * i / n;
        l.sys_mag_smooth[i] = l.sys_mag[i];
    }
    l.bReady = true;
    l.Find_StartEnd();
}

struct Chart_Rig {
    ui_test::Test_Log_Folder log;   // the worker traces from its construction on
    testsupport::Recording_Ui ui;
    CSysDist_Worker worker;
    TSysDist_Chart_F frame;
    Chart_Rig()
    {
        frame.resize(700, 700);
        frame.SetWorker(&worker);
        frame.show();
        frame.ClearImage();
        frame.DrawScale();
    }
    const QImage& mag() { return frame.Mag_Image(); }
    const QImage& phs() { return frame.Phs_Image(); }
    // Pixels of a colour in a column of the plot area.
    int Column_Count(const QImage& img, int x, QRgb c)
    {
        int n = 0;
        for (int y = frame.PlotRect.Top; y <= frame.PlotRect.Bottom; ++y) n += img.pixel(x, y) == c;
        return n;
    }
    // Pixels of a colour inside the plot area (the level labels left of it take line A's
    // colour too).
    int Count(const QImage& img, QRgb c)
    {
        int n = 0;
        for (int y = frame.PlotRect.Top; y <= frame.PlotRect.Bottom; ++y)
            for (int x = frame.PlotRect.Left; x <= frame.PlotRect.Right; ++x) n += img.pixel(x, y) == c;
        return n;
    }
    int X_Of_Index(const BODE_DS& l, int i)
    {
        return int(frame.PlotRect.Left + (l.sys_frq_log[i] - frame.LogFreqMin) * frame.FreqScale);
    }
    void Send(QWidget* w, QEvent::Type t, int x, int y)
    {
        QMouseEvent e(t, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A press, a move and a release on the magnitude chart.
    void Drag(int x0, int y0, int x1, int y1)
    {
        QWidget* w = frame.findChild<QWidget*>("imgMag");
        Send(w, QEvent::MouseButtonPress, x0, y0);
        Send(w, QEvent::MouseMove, x1, y1);
        Send(w, QEvent::MouseButtonRelease, x1, y1);
    }
    void Move(int x, int y) { Send(frame.findChild<QWidget*>("imgMag"), QEvent::MouseMove, x, y); }
    // An item of the chart's right-click menu, chosen on the magnitude image of the
    // chart's page.
    bool Chart_Menu(const QString& item)
    {
        return ui_test::choose_sheet(frame.pcChart, frame.pcChart->widget(0)) &&
               as_user::context_menu(frame.findChild<QWidget*>("imgMag"), QPoint(80, 40), item);
    }
};

} // namespace

TEST(SysDistChart, EmptyAnalysisShowsTheDefaultScaleAndNoDrawing)
{
    Chart_Rig r;
    const auto& pr = r.frame.PlotRect;
    EXPECT_EQ(pr.Left, 60);
    EXPECT_EQ(pr.Top, 20);
    EXPECT_EQ(pr.Bottom, 190 - 50);
    EXPECT_EQ(r.frame.grab().isNull(), false);
    // The decade lines of 10 and 100 Hz on the default 0..log10(2000) axis are grey dotted
    // lines on both charts; the column between two grid lines holds grid pixels only on the
    // level rows.
    const double ppd = (pr.Right - pr.Left) / std::log10(2000.0);
    for (int hz : {10, 100, 1000, 2000}) {
        const int x = int(pr.Left + std::log10(double(hz)) * ppd);
        EXPECT_GT(r.Column_Count(r.mag(), x, kGrey), 20) << hz;
        EXPECT_GT(r.Column_Count(r.phs(), x, kGrey), 20) << hz;
    }
    const int between = int(pr.Left + std::log10(15.0) * ppd);
    EXPECT_LE(r.Column_Count(r.mag(), between, kGrey), 8);
    EXPECT_EQ(r.mag().pixel(2, 185), kBlack);
    // Without data the full drawing refuses and leaves the images as they were.
    const QImage before = r.mag().copy();
    EXPECT_FALSE(r.frame.DrawBodeImage());
    EXPECT_EQ(r.mag(), before);
    // Without the grid only the titles are drawn.
    ASSERT_TRUE(ui_test::tick_in_view(r.frame.cbGridLine, false));
    r.frame.ClearImage();
    r.frame.DrawScale();
    EXPECT_EQ(r.Column_Count(r.mag(), int(pr.Left + ppd), kGrey), 0);
}

TEST(SysDistChart, LinesAreDrawnInTheirColoursAndFrontOrder)
{
    Chart_Rig r;
    Fill_Line(r.worker.BodeA, 1, 1024, 0);
    ASSERT_TRUE(r.frame.DrawBodeImage());
    EXPECT_GT(r.Count(r.mag(), kRed), 100);
    EXPECT_GT(r.Count(r.phs(), kRed), 100);
    EXPECT_EQ(r.Count(r.mag(), kYellow), 0);
    // The point at the start index is never part of the curve: the first column with a
    // curve pixel is that of index start + 1.
    int first = -1;
    for (int x = r.frame.PlotRect.Left; x <= r.frame.PlotRect.Right && first < 0; ++x)
        if (r.Column_Count(r.mag(), x, kRed)) first = x;
    EXPECT_EQ(first, r.X_Of_Index(r.worker.BodeA, r.worker.BodeA.nS + 1));

    // Line B on the same points: hidden until its box is ticked; then the front order
    // decides which colour covers the other.
    Fill_Line(r.worker.BodeB, 2, 1024, 0);
    ASSERT_TRUE(r.frame.DrawBodeImage());
    EXPECT_EQ(r.Count(r.mag(), kYellow), 0);
    ASSERT_TRUE(ui_test::click_in_view(r.frame.cbShowBline));
    ASSERT_TRUE(r.frame.cbShowBline->isChecked());
    EXPECT_EQ(r.Count(r.mag(), kYellow), 0) << "line A lies in front by default";
    EXPECT_GT(r.Count(r.mag(), kRed), 100);
    ASSERT_TRUE(r.Chart_Menu("Set B-Line to front"));
    EXPECT_EQ(r.frame.FrontOrder, 12);
    EXPECT_GT(r.Count(r.mag(), kYellow), 100);
    EXPECT_EQ(r.Count(r.mag(), kRed), 0);
    ASSERT_TRUE(r.Chart_Menu("Set A-Line to front"));
    EXPECT_EQ(r.Count(r.mag(), kYellow), 0);

    // The magnitude box leaves out only the magnitude curve.
    ASSERT_TRUE(ui_test::click_in_view(r.frame.cbCH1_X));
    EXPECT_EQ(r.Count(r.mag(), kRed) + r.Count(r.mag(), kYellow), 0);
    EXPECT_GT(r.Count(r.phs(), kRed), 100);
}

TEST(SysDistChart, NonFiniteValuesAreSkippedAndLostDataTurnsTheStatusRed)
{
    Chart_Rig r;
    Fill_Line(r.worker.BodeA, 1, 1024, 0);
    for (int i = 100; i < 140; ++i) r.worker.BodeA.sys_mag[i] = std::nan("");
    r.worker.BodeA.bDataBad = true;
    ASSERT_TRUE(r.frame.DrawBodeImage());
    EXPECT_GT(r.Count(r.mag(), kRed), 100);
    EXPECT_EQ(r.frame.StatusText, "A-Line Data is not perfect! Including lost data!");
    EXPECT_EQ(r.frame.stState->palette().color(QPalette::Window), QColor(255, 0, 0));
    r.worker.BodeA.bDataBad = false;
    ASSERT_TRUE(r.frame.DrawBodeImage());
    EXPECT_EQ(r.frame.stState->palette().color(QPalette::Window), QColor(0, 128, 0));
}

TEST(SysDistChart, RubberBandZoomsOnlyBeyondTwelvePixelsInEitherDirection)
{
    Chart_Rig r;
    BODE_DS& a = r.worker.BodeA;
    Fill_Line(a, 1, 1024, 0);
    ASSERT_TRUE(r.frame.DrawBodeImage());
    const int s0 = a.nS, e0 = a.nE;
    const int L = r.frame.PlotRect.Left;
    struct Case {
        int x0, y0, x1, y1;
        bool zooms;
    };
    const Case small[] = {{L + 100, 50, L + 100, 50, false}, {L + 100, 50, L + 112, 62, false}};
    for (const Case& c : small) {
        r.Drag(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(a.nS, s0);
        EXPECT_EQ(a.nE, e0);
        EXPECT_FALSE(r.frame.Dragging);
    }
    // A band of 13 pixels height only zooms too, to its (equal) edges.
    r.Drag(L + 200, 30, L + 300, 90);
    const int s1 = a.nS, e1 = a.nE;
    EXPECT_GT(s1, s0);
    EXPECT_LT(e1, e0);
    EXPECT_FALSE(r.frame.Dragging);
    // The same band from right to left, from the full range again.
    r.frame.ResetRangeAndRedraw();
    EXPECT_EQ(a.nS, s0);
    EXPECT_EQ(a.nE, e0);
    r.Drag(L + 300, 90, L + 200, 30);
    EXPECT_EQ(a.nS, s1);
    EXPECT_EQ(a.nE, e1);

    // A double click widens by the width on each side and stops at the line's last point.
    r.frame.ResetRangeAndRedraw();
    r.Drag(L + 200, 30, L + 300, 90);
    const int w0 = a.nE - a.nS;
    r.Send(r.frame.findChild<QWidget*>("imgMag"), QEvent::MouseButtonDblClick, L + 10, 50);
    EXPECT_EQ(a.nE, e1 + w0);
    EXPECT_EQ(a.nS, std::max(0, s1 - w0));
    for (int i = 0; i < 12; ++i) r.Send(r.frame.findChild<QWidget*>("imgMag"), QEvent::MouseButtonDblClick, L + 10, 50);
    EXPECT_EQ(a.nS, 0);
    EXPECT_EQ(a.nE, 1023);
    EXPECT_TRUE(r.frame.DrawBodeImage());
}

TEST(SysDistChart, CursorReadoutsFollowTheNearestPoint)
{
    Chart_Rig r;
    BODE_DS& a = r.worker.BodeA;
    Fill_Line(a, 1, 1024, 0);
    ASSERT_TRUE(r.frame.DrawBodeImage());
    const int k = 300;
    r.Move(r.X_Of_Index(a, k), 60);
    const int got = r.frame.NearestIndex(&a, r.X_Of_Index(a, k));
    // On the log axis several points share a pixel: the nearest lies in the same one.
    EXPECT_LE(std::abs(r.X_Of_Index(a, got) - r.X_Of_Index(a, k)), 1) << got;
    EXPECT_EQ(r.frame.stHz->text(), QString::number(std::trunc(a.sys_frq[got] * 100) / 100, 'g', 15));
    EXPECT_EQ(r.frame.stDb->text(), QString::number(std::trunc(a.sys_mag[got] * 100) / 100, 'g', 15));
    EXPECT_EQ(r.frame.stDg->text(), QString::number(std::trunc(a.sys_phs[got]), 'g', 15));
    EXPECT_TRUE(r.frame.stHzB->text().isEmpty());
    // Outside the plot the readouts stay.
    const QString kept = r.frame.stHz->text();
    r.Move(r.frame.PlotRect.Left - 5, 60);
    EXPECT_EQ(r.frame.stHz->text(), kept);
}

TEST(SysDistChart, DraggedVibrationPointIsCommittedAtTheCursorFrequency)
{
    Chart_Rig r;
    BODE_DS& a = r.worker.BodeA;
    Fill_Line(a, 1, 1024, 0);
    r.worker.nType = 2;
    a.vibPoints.Set_Size(1);
    a.vibPoints.dValleyFrq[0] = 200, a.vibPoints.dValleyMag[0] = -40;
    a.vibPoints.dPeakFrq[0] = 400, a.vibPoints.dPeakMag[0] = -30;
    ASSERT_TRUE(r.frame.DrawBodeImage());
    const int px = int(r.frame.PlotRect.Left + (std::log10(400.0) - a.dMinFrqLog) * a.dScaleFrqLog);
    // The peak line is drawn in blue.
    EXPECT_GT(r.Column_Count(r.mag(), px, 0xFF0000FF), 50);
    QWidget* w = r.frame.findChild<QWidget*>("imgMag");
    r.Send(w, QEvent::MouseButtonPress, px + 2, 50);
    ASSERT_TRUE(a.vibPoints.bDragging);
    EXPECT_FALSE(a.vibPoints.bDragValley);
    const int k = 300;
    r.Send(w, QEvent::MouseMove, r.X_Of_Index(a, k), 50);
    r.Send(w, QEvent::MouseButtonRelease, r.X_Of_Index(a, k), 50);
    EXPECT_FALSE(a.vibPoints.bDragging);
    EXPECT_FALSE(r.frame.Dragging);
    double f = 0, db = 0;
    a.Find_Freq_Index(r.frame.stHz->text().toDouble(), f, db);
    EXPECT_EQ(a.vibPoints.dPeakFrq[0], f);
    EXPECT_EQ(a.vibPoints.dPeakMag[0], db);
    EXPECT_EQ(a.vibPoints.dValleyFrq[0], 200);
    // The drop refits the model, whose curve is then drawn in white over line A.
    EXPECT_TRUE(r.worker.CurveFitting.bFitted);
    EXPECT_GT(r.Count(r.mag(), 0xFFFFFFFF), 50);
    // A press 3 pixels off any point starts a band instead.
    const int vx = int(r.frame.PlotRect.Left + (std::log10(200.0) - a.dMinFrqLog) * a.dScaleFrqLog);
    r.Send(w, QEvent::MouseButtonPress, vx - 3, 50);
    EXPECT_FALSE(a.vibPoints.bDragging);
    r.Send(w, QEvent::MouseButtonRelease, vx - 3, 50);
}

TEST(SysDistChart, SaveAsTextAsksForTheLineOnlyWhenBothHoldData)
{
    Chart_Rig r;
    TParaM_Form_F para(nullptr);
    QTemporaryDir dir;
    Fill_Line(r.worker.BodeA, 1, 256, 0);
    ASSERT_TRUE(r.frame.DrawBodeImage());
    const QString one = dir.filePath("one");
    {
        testsupport::Scripted_Prompt prompts;
        prompts.expect_save_file(one);
        ASSERT_TRUE(r.Chart_Menu("Save as Text"));
    }
    EXPECT_TRUE(std::filesystem::exists((one + ".txt").toStdString()));
    EXPECT_EQ(r.ui.messages.back(), "Save as files OK!");

    Fill_Line(r.worker.BodeB, 2, 256, -10);
    const QString two = dir.filePath("two.txt");
    {
        testsupport::Scripted_Prompt prompts;
        prompts.expect_dialog("ParaM_Form_F", [](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            ASSERT_TRUE(ui_test::click_in_view(f.rgDistSaveOption->Item(1)));
            testsupport::click(f.Button7);
        });
        prompts.expect_save_file(two);
        ASSERT_TRUE(r.Chart_Menu("Save as Text"));
    }
    ASSERT_TRUE(std::filesystem::exists(two.toStdString()));
    EXPECT_EQ(para.Current_Type(), 401);
    // Cancelling the line question saves nothing.
    const QString three = dir.filePath("three.txt");
    {
        testsupport::Scripted_Prompt prompts;
        prompts.expect_dialog("ParaM_Form_F", [](QDialog& d) {
            testsupport::click(static_cast<TParaM_Form_F&>(d).Button6);
        });
        ASSERT_TRUE(r.Chart_Menu("Save as Text"));
    }
    EXPECT_FALSE(std::filesystem::exists(three.toStdString()));
}

TEST(SysDistChart, MarginsAndColourPanels)
{
    Chart_Rig r;
    FindGainAndPhsMargin m;
    m.dGainMargin = 5555, m.dGainMarginFrq = 0, m.dPhsMargin = 45.678, m.dPhsMarginFrq = 123.4;
    r.frame.ShowMargins(m, true);
    EXPECT_EQ(r.frame.stGainMarginA->text(), "---");
    EXPECT_EQ(r.frame.stGainMarginFreqA->text(), "---");
    EXPECT_EQ(r.frame.stPhsMarginA->text(), "45.68");
    EXPECT_EQ(r.frame.stPhsMarginFreqA->text(), "123.40");
    EXPECT_TRUE(r.frame.stGainMarginB->text().isEmpty());
    r.frame.ShowMarginLabels(false);
    EXPECT_TRUE(r.frame.stPhsMarginA->isHidden());
    EXPECT_FALSE(r.frame.stHz->isHidden());

    // A confirmed colour of the background panel repaints the images in it.
    {
        testsupport::Scripted_Prompt prompts;
        prompts.expect_dialog("ColorDialog1", [](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(QColor(0, 0, 255));
            d.accept();
        });
        ASSERT_TRUE(ui_test::click_in_view(r.frame.paBKColor));
    }
    EXPECT_EQ(r.frame.Panel_Color(r.frame.paBKColor), 0xFF0000u);
    EXPECT_EQ(r.mag().pixel(2, 185), 0xFF0000FF);
}

namespace {

// The picture against its golden PNG, or the PNG rewritten when asked to.
void Expect_Golden(const QImage& picture, const std::string& name)
{
    const QImage got = picture.convertToFormat(QImage::Format_RGB32);
    const auto path = std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/fixtures/analysis/chart" / name;
    if (std::getenv("VADOZ_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(got.save(QString::fromStdString(path.string()), "PNG"));
    }
    QImage want(QString::fromStdString(path.string()));
    ASSERT_FALSE(want.isNull()) << path;
    want = want.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(want.size(), got.size()) << name;
    int differ = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF)) ++differ;
    EXPECT_EQ(differ, 0) << name << ": pixels differ";
}

// Line A as a round of the simulated drive makes it: one period of the drive's sweep
// (20 to 2000 Hz over 4096 samples at 20 kHz) and its response through the fixture plant,
// completed into a curve with its smoothing and vibration points.
void Simulated_Round(CSysDist_Worker& w)
{
    sim::Plant_Model plant;
    ASSERT_TRUE(plant.load(std::string(VADOZ_SOURCE_DIR) + "/tests/fixtures/analysis/two_mass_model.txt"));
    const int n = 4096;
    const std::vector<double> x = sim::sweep_chirp(20, 2000, n, 20000, 600000);
    const std::vector<double> y = plant.steady_response(x);
    BODE_DS& a = w.BodeA;
    ASSERT_TRUE(a.InitDataArray(n));
    a.nLineID = 1;
    a.nSampleFrq = 20000;
    a.nHzE = 2000;
    for (int i = 0; i < n; ++i) {
        a.px_re[i] = double(std::llround(y[size_t(i)]));
        a.py_re[i] = double(std::llround(x[size_t(i)]));
        a.px_im[i] = a.py_im[i] = 0;
    }
    ASSERT_TRUE(a.Calc_Bode());
    ASSERT_TRUE(a.Find_StartEnd());
    a.Find_Resonance3();
    a.DoSmoothMag(w.FineAdjust.nSmoothMagLevel);
    ASSERT_TRUE(a.DoFindVibration(w.FineAdjust.nVibHigh, w.FineAdjust.nVibLow));
    ASSERT_GT(a.vibPoints.nCount, 0);
    w.nType = 2;   // the vibration points are shown for the speed loop's plant
}

} // namespace

TEST(SysDistChartGolden, TwoLinesWithTheGrid)
{
    Chart_Rig r;
    Fill_Line(r.worker.BodeA, 1, 1024, 0);
    Fill_Line(r.worker.BodeB, 2, 1024, -12);
    ASSERT_TRUE(ui_test::click_in_view(r.frame.cbShowBline));
    ASSERT_TRUE(r.frame.DrawBodeImage());
    Expect_Golden(r.frame.grab().toImage(), "two_lines.png");
    // Line B in front, without the grid.
    ASSERT_TRUE(r.Chart_Menu("Set B-Line to front"));
    ASSERT_TRUE(ui_test::tick_in_view(r.frame.cbGridLine, false));
    // Back on the chart's page from the settings' page for the picture.
    ASSERT_TRUE(ui_test::choose_sheet(r.frame.pcChart, r.frame.pcChart->widget(0)));
    ASSERT_TRUE(r.frame.DrawBodeImage());
    Expect_Golden(r.frame.grab().toImage(), "two_lines_b_front_no_grid.png");
}

TEST(SysDistChartGolden, SimulatedRoundWithItsVibrationPoints)
{
    Chart_Rig r;
    ASSERT_NO_FATAL_FAILURE(Simulated_Round(r.worker));
    ASSERT_TRUE(r.frame.DrawBodeImage());
    Expect_Golden(r.frame.grab().toImage(), "simulated_round.png");
    // Zoomed by a band from 100 Hz to 1000 Hz on the magnitude chart.
    const BODE_DS& a = r.worker.BodeA;
    auto x_of = [&](double hz) { return int(r.frame.PlotRect.Left + (std::log10(hz) - a.dMinFrqLog) * a.dScaleFrqLog); };
    r.Drag(x_of(100), r.frame.PlotRect.Top + 5, x_of(1000), r.frame.PlotRect.Bottom - 5);
    Expect_Golden(r.frame.grab().toImage(), "simulated_round_zoomed.png");
}

} // namespace test_sysdist_chart
