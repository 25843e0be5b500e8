// The scope window's capture options on the Vel drive's streaming serial link: the stop
// condition and the grid overlay, the queues and the long-term capture settings, and the
// warning of a stream that pauses.
#include "tests/ui/Scope_Window_Test_Fixture.h"

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_window_capture_options {

namespace {
using namespace scope_window_test;


// The condition is set on the "Condition" page as the user sets it: ticked, CH1, ">=", a
// value every sample meets and 30 ms; the run reads the page, and the capture stops on the
// drive once the lasting samples have come.
TEST_F(ScopeWindow, AMetStopConditionStopsTheCaptureOnTheDrive)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_StopCondition_F* page = w->StopCondition_Page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbTrigSetting));
    ASSERT_TRUE(ui_test::click_in_view(page->cbEnableStopMode));
    ASSERT_NO_FATAL_FAILURE(pick(page->cbCH_List, 0));
    ASSERT_TRUE(ui_test::click_in_view(page->rdgpOperation->Item(0)));
    ASSERT_TRUE(ui_test::type_in_view(page->edStopCheckVal, "-40000"));
    ASSERT_TRUE(ui_test::type_in_view(page->edLastingTime, "30"));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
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
        ASSERT_TRUE(ui_test::tick_in_view(w->cbShowGridLine, grid));
        EXPECT_FALSE(w->imgGrid->isVisibleTo(w));
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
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
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        EXPECT_FALSE(w->imgGrid->isVisibleTo(w));
    }
}

} // namespace

namespace {
using namespace scope_window_test;


// While a capture runs the queues stay as the link holds them: the queue factor and the
// screen-time items change nothing. The long-term folder is the setting's, made at a run
// with long-term capture on.
TEST_F(ScopeWindow, ARunningCaptureKeepsItsQueuesAndTheLongTermFolderIsMadeAtTheRun)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const fs::path lt = platform::AppPaths::user_dir() / "LT" / "9" / "T9";
    EXPECT_EQ(w->edLTSCP_Dir->text().toStdString(), lt.string());
    EXPECT_FALSE(fs::exists(lt.parent_path()));
    ASSERT_TRUE(ui_test::tick_in_view(w->cbxEnableLTSCP, true));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    EXPECT_TRUE(fs::is_directory(lt.parent_path()));
    ASSERT_TRUE(wait_samples(1));
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const CQueue_Short* q = sw->Get_CH(0)->DataQue.get();
    const int32_t size = q->nSize;
    const int16_t sec = sw->ScpSec;
    ASSERT_NO_FATAL_FAILURE(engineering_key());   // shows the "Long Buffer" sheet
    ASSERT_TRUE(ui_test::type_in_view(w->edScpQueFactor, "3"));
    ASSERT_TRUE(ui_test::click_in_view(w->Button4));
    ASSERT_TRUE(ui_test::click_menu_item_of(w->tbSecBuff, "40 sec"));
    EXPECT_EQ(sw->ScpSec, sec);
    EXPECT_FALSE(w->popmuMonitorSec->actions()[1]->isChecked()) << "the menu ticks a screen time not in force";
    EXPECT_EQ(q->nSize, size);
    // The samples still arrive in the same queues.
    const int before = q->nCount.load();
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 100));
    EXPECT_GT(q->nCount.load(), before);
    ASSERT_TRUE(ui_test::tick_in_view(w->cbxEnableLTSCP, false));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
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
    ASSERT_TRUE(ui_test::click_menu_item_of(w->tbSecBuff, as_user::plain(items[2]->text())));  // "60 sec"
    EXPECT_EQ(sw->ScpSec, 3);
    for (int i = 0; i < sw->Get_CH_Count(); ++i) EXPECT_EQ(sw->Get_CH(i)->DataQue->nSize, 3 * (one - 1) + 1) << i;  // one slot beyond the time
    CQueue_Short* q = sw->Get_CH(0)->DataQue.get();
    q->Push(5.0);
    q->Push(6.0);
    ASSERT_TRUE(ui_test::click_menu_item_of(w->tbSecBuff, as_user::plain(items[2]->text())));
    EXPECT_EQ(sw->Get_CH(0)->DataQue.get(), q);
    EXPECT_EQ(q->nCount.load(), 2);
    ASSERT_TRUE(ui_test::click_menu_item_of(w->tbSecBuff, as_user::plain(items[0]->text())));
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
    ASSERT_NO_FATAL_FAILURE(engineering_key());   // shows the "Long Buffer" sheet
    for (const int clicks : {1, 2}) {
        SCOPED_TRACE(clicks);
        testsupport::Log_Capture log;
        for (int k = 0; k < clicks; ++k) ASSERT_TRUE(ui_test::click_in_view(w->cbxEnableCommCB));
        EXPECT_EQ(dumps(log), clicks);
    }

    const QString before = w->edLTSCP_Dir->text();
    const QString chosen = QString::fromStdString((platform::AppPaths::user_dir() / "LT" / "A" / "run1").string());
    {
        testsupport::Scripted_Prompt script;
        script.expect_save_file("");
        ASSERT_TRUE(ui_test::click_in_view(w->btnLTSCP_DIr));
        EXPECT_TRUE(script.all_answered());
        EXPECT_EQ(w->edLTSCP_Dir->text(), before);
    }
    {
        testsupport::Scripted_Prompt script;
        script.expect_save_file(chosen);
        ASSERT_TRUE(ui_test::click_in_view(w->btnLTSCP_DIr));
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
        ASSERT_TRUE(ui_test::tick_in_view(w->cbxEnableLTSCP, true));
        ASSERT_TRUE(ui_test::type_in_view(w->edLTSCP_Time, "120"));
        ASSERT_TRUE(ui_test::type_in_view(w->edLTSCP_Dir, QString::fromStdString(lt.string())));
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_TRUE(dev.Is_Comm_Scope_Running());
        ASSERT_TRUE(sw->LTSCP.bEnableLongTerm);
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());

        ASSERT_TRUE(ui_test::type_in_view(w->edLTSCP_Time, c.seconds));
        ASSERT_TRUE(ui_test::type_in_view(w->edLTSCP_Dir, QString::fromStdString(c.path)));
        ui.messages.clear();
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_TRUE(dev.Is_Comm_Scope_Running());
        EXPECT_FALSE(sw->LTSCP.bEnableLongTerm);
        EXPECT_TRUE(std::any_of(ui.messages.begin(), ui.messages.end(), [&](const std::string& m) {
            return m.find(c.message) != std::string::npos;
        })) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    }
    ASSERT_TRUE(ui_test::tick_in_view(w->cbxEnableLTSCP, false));
}

} // namespace

namespace {
using namespace scope_window_test;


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
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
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
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
}

} // namespace

} // namespace test_scope_window_capture_options
