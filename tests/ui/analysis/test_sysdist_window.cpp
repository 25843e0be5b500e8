// The system analysis window on an offscreen display, opened through the device's
// system-analysis node against the simulated drive on a pseudo-terminal: the user view
// and the defaults its inputs give the run controller, the sweep range, attribute and
// resonance-group readings with their refusals, the parameter snapshots, the off-line
// notice, and a close that frees the window and its controller.
#include "Communication/BASE_COMM.h"
#include "analysis/CSysDist_Worker.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/Program_Host.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Test_Log_Folder.h"
#include "main/Built_In_Forms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_sysdist_window {

using testsupport::Scripted_Prompt;

namespace {

constexpr int kSysDistPort = 964;

class SysDistWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
        }
        IniCfg::Create_Locks();
        ASSERT_TRUE(IniCfg::Init_INI_File());
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kSysDistPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kSysDistPort;
        ASSERT_TRUE(link.InitCom(kSysDistPort, 5, 6));
        DEV_INF inf;
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
        dev.SetDevInf(inf);
        // The program with the device in its project: the model's switches give it the
        // "Adjust" folder with its "System Analysis" node.
        ASSERT_NO_FATAL_FAILURE(program.Start(folders.prog.path()));
        dev.SW_TUNE_MAIN_NODE = true;
        dev.SW_SYSDIST_NODE = true;
        program.Add(dev);
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.Stop();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kSysDistPort);
        IniCfg::Free_INI_File();
    }
    // Opened as a person opens it, by the device's "System Analysis" node in the project
    // tree; the main window shows it in its work area and activates it.
    void open()
    {
        ASSERT_TRUE(program.Click_Node({"Adjust", "System Analysis"}));
        w = TSysDist_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_TRUE(as_user::wait_until([this] { return w->isVisible(); }));
    }
    // The debug view, Ctrl+D, which shows the window's engineering pages.
    void debug_view() { ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::ControlModifier)); }
    bool pane_has(const std::string& text)
    {
        for (const auto& l : ui.pane_lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    bool tab_shown(QTabWidget* pages, QWidget* page) const { return pages->isTabVisible(pages->indexOf(page)); }

    ui_test::Temp_Program_Folders folders;
    testsupport::Ini_Tables_Scope tables;
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    ui_test::Program_Host program;
    QPointer<TSysDist_F> w;
};

TEST_F(SysDistWindow, OpensInTheUserViewWithItsControllerBoundAndCloseFreesIt)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TSysDist_F& f = *w;
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.windowTitle().startsWith("System Analysis")) << f.windowTitle().toStdString();
    EXPECT_EQ(f.Worker->Get_Device(), &dev);
    EXPECT_EQ(f.PageControl1->currentWidget(), f.tsBode);
    EXPECT_EQ(f.PageControl2->currentWidget(), f.tsParaData);
    for (QWidget* p : {f.tsDebug, f.tsDebugPara, f.tbDebug2}) EXPECT_FALSE(tab_shown(f.PageControl1, p));
    for (QWidget* p : {f.tsSysDiag, f.tsVibElim}) EXPECT_FALSE(tab_shown(f.PageControl2, p));
    EXPECT_TRUE(tab_shown(f.PageControl2, f.tsCurveFit));
    EXPECT_EQ(f.cmbControlLevel->currentText(), "3");
    EXPECT_FALSE(f.edHzInc->isEnabled());
    EXPECT_FALSE(f.cbSystemModelToOpenLoop->isEnabled());
    EXPECT_FALSE(f.PanelProgress->isVisible());

    // The inputs' defaults are the controller's own.
    CSysDist_Worker& c = *f.Worker;
    c.nType = c.nRatedCurrent = c.FineAdjust.nSmoothMagLevel = c.FineAdjust.nVibHigh = c.FineAdjust.nVibLow = -1;
    c.bLowFreq = c.bAllowMoveMac = true;
    ASSERT_TRUE(f.UI_Get_Attribute_Input());
    const CSysDist_Worker fresh;
    EXPECT_EQ(std::make_tuple(c.nType, c.nRatedCurrent, c.bLowFreq, c.bAllowMoveMac, c.FineAdjust.nSmoothMagLevel,
                              c.FineAdjust.nVibHigh, c.FineAdjust.nVibLow),
              std::make_tuple(fresh.nType, fresh.nRatedCurrent, fresh.bLowFreq, fresh.bAllowMoveMac,
                              fresh.FineAdjust.nSmoothMagLevel, fresh.FineAdjust.nVibHigh, fresh.FineAdjust.nVibLow));

    // The link drops: the notice reaches the window, which has no run to cancel.
    drive.clear_log();
    registry.Link_Dropped(Device_Form_Kind::SysDist);
    QApplication::processEvents();
    EXPECT_TRUE(drive.requests().empty());
    EXPECT_FALSE(w.isNull());

    // A close frees the window and its controller; the node makes a fresh one.
    f.Worker->nRatedCurrent = 77;
    f.close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::SysDist));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(w->Worker->nRatedCurrent, 50);
}

namespace {

// Whether a chart, as its widget paints it, shows a text drawn at a point as the chart
// draws its labels: the text drawn in the chart's label font on the background gives the
// glyphs' pixels; over the box those glyphs fill, and one character further to the right
// (so that "100" is not read in "1000"), the chart has the ink colour exactly where the
// glyphs do.
::testing::AssertionResult Shows_Text(const QImage& chart, const QString& text, QPoint at, QColor ink, QColor bk)
{
    QImage ref(chart.size(), QImage::Format_RGB32);
    ref.fill(bk);
    QFontMetrics fm(TSysDist_Chart_F::Label_Font());
    {
        QPainter p(&ref);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(TSysDist_Chart_F::Label_Font());
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(bk);
        p.setPen(ink);
        p.drawText(QRect(at.x(), at.y(), 2000, 200), Qt::AlignLeft | Qt::AlignTop, text);
    }
    QRect glyphs;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x)
            if (ref.pixelColor(x, y) == ink) glyphs |= QRect(x, y, 1, 1);
    if (glyphs.isEmpty()) return ::testing::AssertionFailure() << "'" << text.toStdString() << "' lies off the chart";
    const QRect area = glyphs.adjusted(0, 0, fm.horizontalAdvance('0'), 0) & chart.rect();
    int wrong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            wrong += (chart.pixelColor(x, y) == ink) != (ref.pixelColor(x, y) == ink);
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << text.toStdString() << "' at " << at.x() << "," << at.y() << ": "
                                         << wrong << " of " << area.width() * area.height()
                                         << " pixels differ from the text";
}

} // namespace

// The charts as the window opens, before any run or file: both show the empty analysis'
// default scale as the person sees it on the painted charts. Under the frequency axis the
// decades 1, 10, 100 and 1000 under their grid lines and 2000 at the right end; beside
// each chart the seven levels from 100.00 down to -100.00 in line A's colour, the 0 dB mark
// on the magnitude chart; and the axis titles.
TEST_F(SysDistWindow, TheChartsOpenOnTheDefaultScaleOfAnEmptyAnalysis)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TSysDist_Chart_F& chart = *w->SysDist_Chart_F1;
    ASSERT_TRUE(chart.cbGridLine->isChecked());
    const auto& r = chart.PlotRect;
    const QColor grid(0x7D, 0x7D, 0x7D), line_a(255, 0, 0), bk(Qt::black);
    const double ppd = (r.Right - r.Left) / std::log10(2000.0);
    struct Label {
        QString text;
        int x, y;
        bool grey;   // the grid's colour, else line A's
        bool on_mag, on_phs;
    };
    const int y_freq = r.Bottom + 6;
    std::vector<Label> labels = {
        {"1", r.Left - 5, y_freq, true, true, true},
        {"10", int(r.Left + ppd) - 5, y_freq, true, true, true},
        {"100", int(r.Left + 2 * ppd) - 5, y_freq, true, true, true},
        {"1000", int(r.Left + 3 * ppd) - 5, y_freq, true, true, true},
        {"2000", r.Right - 5, y_freq, true, true, true},
        {"Frequency (Hz)", (r.Left + r.Right) / 2 - 30, r.Bottom + 25, false, true, true},
        {"Magnitude (dB)", 5, 0, false, true, false},
        {"Phase (deg)", 5, 0, false, false, true},
    };
    // The seven levels, each in a field of eight, at the height of its row.
    const char* levels[] = {"  100.00", "   66.67", "   33.33", "    0.00", "  -33.33", "  -66.67", " -100.00"};
    const double per_unit = (r.Bottom - r.Top) / 200.0;
    for (int i = 0; i <= 6; ++i) {
        const int y = int(r.Top + 200.0 / 6 * i * per_unit);
        // On the magnitude chart the 0 dB mark covers the end of its level.
        const bool zero = i == 3;
        labels.push_back({levels[i], 0, y - 6, false, !zero, true});
        if (zero) labels.push_back({"0", r.Left - 12, y - 6, false, true, false});
    }
    struct Seen {
        const char* name;
        QWidget* image;
        bool mag;
    };
    const Seen charts[] = {{"magnitude", chart.findChild<QWidget*>("imgMag"), true},
                           {"phase", chart.findChild<QWidget*>("imgPhs"), false}};
    for (const Seen& c : charts) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.image, nullptr);
        ASSERT_TRUE(as_user::detail::shown_to_person(c.image));
        const QImage painted = c.image->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const Label& l : labels) {
            if (!(c.mag ? l.on_mag : l.on_phs)) continue;
            EXPECT_TRUE(Shows_Text(painted, l.text, {l.x, l.y}, l.grey ? grid : line_a, bk));
        }
        // The decades' grid lines run dotted through the plot.
        for (int hz : {1, 10, 100, 1000, 2000}) {
            const int x = int(r.Left + std::log10(double(hz)) * ppd);
            int dots = 0;
            for (int y = r.Top + 1; y <= r.Bottom; ++y) dots += painted.pixelColor(x, y) == grid;
            EXPECT_GT(dots, (r.Bottom - r.Top) / 4) << hz << " Hz";
        }
    }
}

// Every window opens in the user view, and its first Ctrl+D shows the debug view, also
// after an earlier window was closed in the debug view.
TEST_F(SysDistWindow, EachWindowsFirstCtrlDShowsTheDebugView)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_FALSE(tab_shown(w->PageControl1, w->tsDebug));
        ASSERT_NO_FATAL_FAILURE(debug_view());
        EXPECT_TRUE(tab_shown(w->PageControl1, w->tsDebug));
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isNull());
    }
}

TEST_F(SysDistWindow, SweepRangeIsReadOnlyInManualModeAndABadValueStopsTheReading)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(debug_view());   // the page of these fields is an engineering one
    TSysDist_F& f = *w;
    ST_HZ_RANGE& r = f.Worker->HzRange;
    struct Case {
        const char* what;
        bool manual;
        const char *hz_s, *hz_e, *inc;
        bool box;
        ST_HZ_RANGE want;
    };
    const ST_HZ_RANGE before{false, 7, 8, 9, 10, 11, 12};
    const Case cases[] = {
        {"automatic: the edits are ignored", false, "5", "3000", "4096", false, {false, 7, 8, 9, 10, 11, 12}},
        {"manual", true, " 5 ", "3000", "32768", false, {true, 5, 3000, 32768, 100, 15, 32768}},
        {"manual, a count that is no power of two", true, "5", "3000", "5000", false, {true, 5, 3000, 5000, 100, 12, 5000}},
        // A refused range leaves the old one whole.
        {"letters in the stop frequency", true, "5", "3k", "32768", true, {false, 7, 8, 9, 10, 11, 12}},
        {"a single point", true, "5", "3000", "1", true, {false, 7, 8, 9, 10, 11, 12}},
        {"start above the end", true, "2000", "10", "32768", true, {false, 7, 8, 9, 10, 11, 12}},
        {"start equal to the end", true, "300", "300", "32768", true, {false, 7, 8, 9, 10, 11, 12}},
        {"a negative start", true, "-5", "3000", "32768", true, {false, 7, 8, 9, 10, 11, 12}},
        {"a zero start", true, "0", "3000", "32768", true, {false, 7, 8, 9, 10, 11, 12}},
        {"an end past half the fastest rate", true, "5", "99999999", "32768", true, {false, 7, 8, 9, 10, 11, 12}},
        {"the highest end", true, "1", "10000", "32768", false, {true, 1, 10000, 32768, 100, 15, 32768}},
        {"just past the highest end", true, "1", "10001", "32768", true, {false, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r = before;
        ASSERT_TRUE(ui_test::tick_in_view(f.ckbMannual, c.manual));
        if (c.manual) {
            ASSERT_TRUE(ui_test::type_in_view(f.edHzS, c.hz_s));
            ASSERT_TRUE(ui_test::type_in_view(f.edHzE, c.hz_e));
        } else {
            f.edHzS->setText(c.hz_s);   // greyed in the automatic mode: set from code, to be ignored
            f.edHzE->setText(c.hz_e);   // greyed, as above
        }
        f.edHzInc->setText(c.inc);   // always greyed, the power's count: set from code
        ui.messages.clear();
        EXPECT_EQ(f.UI_Get_Hz_Range(), !c.box);
        EXPECT_EQ(ui.messages, c.box ? std::vector<std::string>{"Hz Ranges' value error!"} : std::vector<std::string>{});
        EXPECT_EQ(std::make_tuple(r.bManual, r.nHzS, r.nHzE, r.nHzInc, r.nHzOffset, r.nPower, r.nCatchPoint),
                  std::make_tuple(c.want.bManual, c.want.nHzS, c.want.nHzE, c.want.nHzInc, c.want.nHzOffset,
                                  c.want.nPower, c.want.nCatchPoint));
    }
    // Showing writes the controller's range back into the edits.
    r = {true, 2, 1500, 16384, 90, 14, 16384};
    f.UI_Show_Hz_Range();
    EXPECT_TRUE(f.ckbMannual->isChecked());
    EXPECT_EQ((std::vector<QString>{f.edHzS->text(), f.edHzE->text(), f.edHzInc->text(), f.edHzOffset->text(),
                                    f.edPower->text(), f.edCatchPoints->text()}),
              (std::vector<QString>{"2", "1500", "16384", "90", "14", "16384"}));
}

// The power edit sets both point counts; a power of 0 or less, or no number, leaves them.
TEST_F(SysDistWindow, PowerOfTwoSetsThePointCountsCappedAndRefusesNoPower)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(debug_view());   // the page of these fields is an engineering one
    TSysDist_F& f = *w;
    const std::string range = "鑑別點數要2的密次(1~16)";
    struct Case {
        const char* typed;
        std::vector<std::string> boxes;
        const char* counts;   // both count edits after the change
    };
    const Case cases[] = {
        {"12", {}, "4096"},
        {" 16 ", {}, "65536"},
        {"20", {range}, "1048576"},
        {"23", {range}, "4194304"},
        {"40", {range}, "4194304"},
        {"0", {range}, "4194304"},
        {"-3", {range}, "4194304"},
        {"", {"輸入錯誤!"}, "4194304"},
        {"1", {}, "2"},
        {"x1", {"輸入錯誤!"}, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.messages.clear();
        // Set whole: the field acts on every change, so keys would pass through states of
        // their own (" " of " 16 ", "-" of "-3"), each with its box.
        f.edPower->setText(c.typed);   // whole, as said
        EXPECT_EQ(ui.messages, c.boxes);
        EXPECT_EQ(f.edHzInc->text(), c.counts);
        EXPECT_EQ(f.edCatchPoints->text(), c.counts);
    }
    // The manual range then takes the count and its power.
    ASSERT_TRUE(ui_test::tick_in_view(f.ckbMannual, true));
    ASSERT_TRUE(ui_test::type_in_view(f.edPower, "13"));
    f.UI_Get_Hz_Range();
    EXPECT_EQ(std::make_tuple(f.Worker->HzRange.nHzInc, f.Worker->HzRange.nCatchPoint, f.Worker->HzRange.nPower),
              std::make_tuple(8192, 8192, 13));
}

TEST_F(SysDistWindow, AttributeInputsConvertAsTypedAndAFailureSaysUnknown)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TSysDist_F& f = *w;
    CSysDist_Worker& c = *f.Worker;
    struct Case {
        const char* what;
        int type_index;
        const char *rated, *smooth, *high, *low;
        bool ok;
        int32_t type, rated_v, smooth_v, high_v, low_v;
    };
    const Case cases[] = {
        {"close loop, blanks round the current", 1, " 30 ", "3", "12.9", "-3.7", true, 2, 30, 3, 12, -3},
        {"a percent sign in the current", 0, "30%", "3", "9", "6", false, 1, 30, 3, 12, -3},
        {"a blank before the smoothing level", 0, "40", " 4", "9", "6", false, 1, 40, 3, 12, -3},
        {"the high level no number", 0, "40", "4", "x", "6", false, 1, 40, 4, 12, -3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(ui_test::choose_entry(f.cbAnaType, k.type_index));
        ASSERT_TRUE(ui_test::type_in_view(f.edRatedCurrent, k.rated));
        ASSERT_TRUE(ui_test::type_in_view(f.edSmoothLevel, k.smooth));
        ASSERT_TRUE(ui_test::type_in_view(f.edHigh, k.high));
        ASSERT_TRUE(ui_test::type_in_view(f.edLow, k.low));
        ui.pane.clear();
        ui.messages.clear();
        EXPECT_EQ(f.UI_Get_Attribute_Input(), k.ok);
        EXPECT_TRUE(ui.messages.empty());   // no box: the run start reports it
        EXPECT_EQ(pane_has("Unknown"), !k.ok);
        // The fields read before a failure keep their new values.
        EXPECT_EQ(std::make_tuple(c.nType, c.nRatedCurrent, c.FineAdjust.nSmoothMagLevel, c.FineAdjust.nVibHigh,
                                  c.FineAdjust.nVibLow),
                  std::make_tuple(k.type, k.rated_v, k.smooth_v, k.high_v, k.low_v));
    }
}

TEST_F(SysDistWindow, CheckedResonanceGroupsFillLineAsPointsInGroupOrder)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TSysDist_F& f = *w;
    const VibrationPoints& v = f.Worker->BodeA.vibPoints;
    const std::pair<QLineEdit*, const char*> bands[] = {
        {f.edHzLowA, "100"}, {f.edDBLowA, "-20"}, {f.edHzHighA, "150"}, {f.edDBHighA, "10"},
        {f.edHzLowB, "200"}, {f.edDBLowB, "-21"}, {f.edHzHighB, "250"}, {f.edDBHighB, "11"},
        {f.edHzLowC, "300"}, {f.edDBLowC, "-22"}, {f.edHzHighC, "350"}, {f.edDBHighC, "12.5"}};
    // The vibration page stays hidden in both views: its fields are set from code.
    for (const auto& [field, text] : bands) field->setText(text);   // on the hidden vibration page

    f.cbSecondGroup->setChecked(false);   // on the hidden vibration page
    ASSERT_TRUE(f.UI_Get_Vibrations_Input());
    ASSERT_EQ(v.nCount, 2);
    EXPECT_EQ((std::vector<double>{v.dValleyFrq[0], v.dValleyMag[0], v.dPeakFrq[0], v.dPeakMag[0], v.dValleyFrq[1],
                                   v.dValleyMag[1], v.dPeakFrq[1], v.dPeakMag[1]}),
              (std::vector<double>{100, -20, 150, 10, 300, -22, 350, 12.5}));

    for (QCheckBox* b : {f.cbFirstGroup, f.cbThirdGroup}) b->setChecked(false);   // on the hidden vibration page
    ASSERT_TRUE(f.UI_Get_Vibrations_Input());
    EXPECT_EQ(v.nCount, 0);

    f.cbFirstGroup->setChecked(true);   // on the hidden vibration page
    f.edHzLowA->setText("abc");         // on the hidden vibration page
    ui.messages.clear();
    EXPECT_FALSE(f.UI_Get_Vibrations_Input());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Check Virbration Input Error!"});
    EXPECT_EQ(v.nCount, 1);   // the new size stays
}

TEST_F(SysDistWindow, ParameterSnapshotsShowEachValueInItsFormat)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TSysDist_F& f = *w;
    auto label = [&](const char* name) { return f.findChild<QLabel*>(name)->text().toStdString(); };
    BODE_DS& a = f.Worker->BodeA;
    a.nP137 = 125, a.nP225 = 120, a.nP249 = 37, a.nP294 = 4660, a.nP2101 = 1500, a.nP194 = 9;
    f.UI_Show_Paras_A(a);
    EXPECT_EQ(std::make_tuple(label("stR137"), label("stR225"), label("stR249"), label("stR294"), label("stR2101"),
                              label("stR194")),
              std::make_tuple("12.5", "12", "3.7", "0x1234", "1500", "9"));

    // Line B without data leaves its column as it was; with data it shows.
    BODE_DS& b = f.Worker->BodeB;
    b.nP294 = 0x00AB;
    b.bReady = false;
    f.UI_Show_Paras_B(b);
    EXPECT_EQ(label("stR294_B"), "");
    b.bReady = true;
    f.UI_Show_Paras_B(b);
    EXPECT_EQ(label("stR294_B"), "0x00AB");
    EXPECT_EQ(label("stR294"), "0x1234");
}

} // namespace

} // namespace test_sysdist_window
