// The PR editor's flow-chart page and engineering view on an offscreen display, the editor
// opened from the project tree for a Vel device on the simulated drive over RTU after the
// whole set was read: the "Chart" tab clicked as the user does (made once, rebuilt at each
// showing from the data set, rendered into the user data folder, the document accepted by
// Debian's dot), clicks at node centres selecting the path or setting, a failed rendering
// shown as such; Alt+D and the buttons of the engineering view.
#include "Editor_Drive_Fixture.h"
#include "Pr_Drive_Fixture.h"

#include "Motion/KvrGraphviz.h"
#include "Motion/PR_Path.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/TPrMode_F.h"
#include "Motion/TPrMode_Page_Chart_F.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Step_Clock.h"
#include "tests/sim/Sim_PR.h"
#include "app/God_Switches.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSvgWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_pr_editor_chart {

using pr_editor_test::choose_in;
using pr_editor_test::press;
using pr_editor_test::tick_box;
using pr_editor_test::type_in;

namespace {

using testsupport::Scripted_Prompt;

class PrEditorChart : public pr_editor_test::Pr_Drive_Fixture {
protected:
    int Port() const override { return 1071; }
    void SetUp() override
    {
        Editor_Drive_Fixture::SetUp();
        Install_Pr_Table([](int group, int& size) {
            if (group == 2 && size < 60) size = 60;   // P2.052, the index range
        });
        for (int j = 0; j < 16; ++j) {
            put(5, 20 + j, 200);
            put(5, 40 + j, 10 * j);
            put(5, 60 + j, 1500);
        }
        put_path(1, 0x00000201, 15000);   // speed, ACC 2
        put_path(2, 0x00000007, 3);       // jump to PR#03
        put_path(3, 0x00043212, -20000);  // position
        put_path(4, 0x0000000B, 0);       // statement path without a statement
        KvrGraphviz::RendererProgram.clear();
        bGod_PRByteCode = false;
    }
    void TearDown() override
    {
        KvrGraphviz::RendererProgram.clear();
        bGod_PRByteCode = false;
        Editor_Drive_Fixture::TearDown();
    }
    TPrMode_F* Open_Pr()
    {
        EXPECT_NE(Open_And_Read(), nullptr);
        TPrMode_F* w = pr_editor_test::open_from_tree(dev);
        if (w) w->resize(1200, 800);
        QApplication::processEvents();
        return w;
    }
    // Clicks the tab as the user does.
    static void Click_Tab(TPrMode_F* w, QWidget* tab)
    {
        QTabBar* bar = w->pcSet->tabBar();
        const int index = w->pcSet->indexOf(tab);
        ASSERT_TRUE(w->pcSet->isTabVisible(index));
        ASSERT_TRUE(as_user::choose_tab(bar, bar->tabText(index)));
    }
    // The editor as the window the keys go to.
    static void Activate(TPrMode_F* w)
    {
        QWidget* top = w->window();
        top->show();
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top));
        QApplication::processEvents();
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
    }
    // The one setting tab the navigation list shows.
    static QWidget* Setting_Tab(TPrMode_F* w)
    {
        for (QWidget* t : {w->tsSPD_TIME, w->tsGlobal, w->tsHome, w->tsPrMode})
            if (w->pcSet->isTabVisible(w->pcSet->indexOf(t))) return t;
        return nullptr;
    }
    // A point of the chart that no node covers.
    static QPoint Blank_Point(TPrMode_Page_Chart_F* page)
    {
        for (int y = 2; y < page->WebBrowser->height(); y += 7)
            for (int x = 2; x < page->WebBrowser->width(); x += 7)
                if (page->Link_At(QPointF(x, y)).empty()) return {x, y};
        return {-1, -1};
    }
    // Changes a path's definition word in the data set, as an edit does.
    void Set_Path_In_Set(int path, uint32_t def)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        ASSERT_TRUE(guard);
        ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i)->Set_Value_And_Modified(int32_t(def), 0, true);
    }
    bool pane_has(const std::string& text, size_t from = 0)
    {
        const auto lines = rec.pane_lines();
        for (size_t k = from; k < lines.size(); ++k)
            if (lines[k].find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<uint16_t> memory(size_t n)
    {
        std::lock_guard lk(drive.lock());
        return sim::statement_memory(drive.model(), n);
    }
    // Opens the editor and switches the engineering view on with Alt+D.
    TPrMode_F* Open_Debug()
    {
        TPrMode_F* w = Open_Pr();
        if (!w) return nullptr;
        Activate(w);
        EXPECT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
        return w;
    }
    static std::string read_file(const std::filesystem::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(PrEditorChart, EachShowingOfTheChartTabRebuildsItFromTheDataSetIntoTheUserFolder)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pPageChart, nullptr) << "the page is made on the first showing";
    const auto file = platform::AppPaths::user_dir() / "PR_FlowChart.svg";
    std::filesystem::remove(file);
    Click_Tab(w, w->tabChart);
    TPrMode_Page_Chart_F* page = w->pPageChart;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(std::filesystem::exists(file)) << testing::PrintToString(rec.pane_lines());
    EXPECT_FALSE(page->WebBrowser->isHidden());
    EXPECT_TRUE(page->lbChartFailed->isHidden());
    const std::string first = KvrGraphviz::DotText;
    EXPECT_NE(first.find("#Pr_3"), std::string::npos);
    EXPECT_EQ(first.find("100.00 ms"), std::string::npos) << "acceleration rows are details";
    // A statement path without a statement: S-1 and an unknown time, the image untouched.
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        ASSERT_TRUE(guard);
        ASSERT_TRUE(ds->mptr_PrStatements);
        EXPECT_EQ(ds->mptr_PrStatements->GetStatementIndex(4), -1);
    }
    EXPECT_NE(first.find("-1.00"), std::string::npos);
    // The page shows what it drew.
    const QImage shot = page->WebBrowser->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    bool inked = false;
    for (int y = 0; y < shot.height() && !inked; y += 2)
        for (int x = 0; x < shot.width() && !inked; x += 2) inked = qGray(shot.pixel(x, y)) < 128;
    EXPECT_TRUE(inked) << "the chart's lines are drawn";

    // Debian's dot reads the very documents the page builds.
    const auto dot_accepts = [](const std::string& document) {
        const auto in = platform::AppPaths::user_dir() / "chart_check.gv";
        std::ofstream(in, std::ios::binary) << document;
        return testsupport::run_program(
            {"/usr/bin/dot", "-Tsvg", "-o", (platform::AppPaths::user_dir() / "chart_check.svg").string(), in.string()});
    };
    {
        const auto r = dot_accepts(first);
        EXPECT_EQ(r.exit_code, 0) << r.describe << r.err;
    }

    // Another tab and back: the chart is built again from the set as it is now; "Detail"
    // alone changes nothing until then.
    Set_Path_In_Set(2, 0x00000001);   // the jump becomes a speed path
    tick_box(page->chkDisplayDetail, true);
    EXPECT_EQ(KvrGraphviz::DotText, first);
    Click_Tab(w, Setting_Tab(w));
    Click_Tab(w, w->tabChart);
    EXPECT_EQ(w->pPageChart, page) << "made once";
    EXPECT_NE(KvrGraphviz::DotText, first);
    EXPECT_NE(KvrGraphviz::DotText.find("[2] 100.00 ms"), std::string::npos) << "200 ms to 3000 rpm, target 1500 rpm";
    {
        const auto r = dot_accepts(KvrGraphviz::DotText);
        EXPECT_EQ(r.exit_code, 0) << r.describe << r.err;
    }
    EXPECT_NE(read_file(file), std::string()) ;
    EXPECT_TRUE(KvrGraphviz::DisplayDetail);
    // "Refresh" rebuilds as well.
    Set_Path_In_Set(3, 0x00000007);
    const std::string second = KvrGraphviz::DotText;
    press(page->btnTestGraphivz);
    EXPECT_NE(KvrGraphviz::DotText, second);
}

TEST_F(PrEditorChart, AClickOnANodeSelectsItsPathOrSettingAndSwitchesTheTab)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Click_Tab(w, w->tabChart);
    TPrMode_Page_Chart_F* page = w->pPageChart;
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* href;
        int category, item;
        QWidget* tab;
    } cases[] = {
        {"#Pr_3", 3, 2, w->tsPrMode},
        {"#Home_0", 2, 2, w->tsHome},
        {"#Pr_1", 3, 0, w->tsPrMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        Click_Tab(w, w->tabChart);
        ASSERT_EQ(w->pcSet->currentWidget(), w->tabChart);
        const QPointF at = page->Link_Centre(c.href);
        ASSERT_GE(at.x(), 0) << "the rendered chart has a node linking " << c.href;
        EXPECT_EQ(page->Link_At(at), c.href);
        ASSERT_TRUE(as_user::click(page->WebBrowser, at.toPoint()));
        EXPECT_EQ(w->cbMain->Selected_Category(), c.category);
        EXPECT_EQ(w->cbMain->Selected_Item(), c.item);
        EXPECT_EQ(w->pcSet->currentWidget(), c.tab);
    }
    // The event node links "#Event_On": the "P5-98, P5-99" entry of "Global".
    Click_Tab(w, w->tabChart);
    const QPointF event = page->Link_Centre("#Event_On");
    ASSERT_GE(event.x(), 0) << "the rendered chart has the event node";
    ASSERT_TRUE(as_user::click(page->WebBrowser, event.toPoint()));
    EXPECT_EQ(w->cbMain->Selected_Category(), 1);
    EXPECT_EQ(w->cbMain->Selected_Item(), 3);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsGlobal);
    // A blank spot, and a path the list has not (PR#0, beyond the last), select nothing.
    Click_Tab(w, w->tabChart);
    const QPoint blank = Blank_Point(page);
    ASSERT_GE(blank.x(), 0);
    ASSERT_TRUE(as_user::click(page->WebBrowser, blank));
    EXPECT_EQ(w->pcSet->currentWidget(), w->tabChart);
    for (const char* frag : {"#Pr_0", "#Pr_100"}) {
        page->WebBrowserBeforeNavigate2("file://" + TPrMode_Page_Chart_F::Chart_File().string() + frag);   // no node links these
        EXPECT_EQ(w->pcSet->currentWidget(), w->tabChart) << frag;
        EXPECT_EQ(w->cbMain->Selected_Item(), 3) << frag;
    }
}

TEST_F(PrEditorChart, AFailedRenderingShowsThatNoChartCouldBeDrawnInsteadOfAnOlderOne)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Click_Tab(w, w->tabChart);
    TPrMode_Page_Chart_F* page = w->pPageChart;
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->WebBrowser->isHidden());
    const auto file = platform::AppPaths::user_dir() / "PR_FlowChart.svg";
    const std::string old = read_file(file);
    KvrGraphviz::RendererProgram = platform::AppPaths::user_dir() / "no-such-renderer";
    press(page->btnTestGraphivz);
    EXPECT_TRUE(page->WebBrowser->isHidden());
    EXPECT_FALSE(page->lbChartFailed->isHidden());
    EXPECT_EQ(page->lbChartFailed->text(), "The flow chart could not be drawn.");
    EXPECT_EQ(read_file(file), old) << "the old file stays";
    KvrGraphviz::RendererProgram.clear();
    press(page->btnTestGraphivz);
    EXPECT_FALSE(page->WebBrowser->isHidden());
    EXPECT_TRUE(page->lbChartFailed->isHidden());
}

TEST_F(PrEditorChart, AltDShowsTheEngineeringViewForTheRestOfTheRun)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    const int debug = w->pcSet->indexOf(w->tabDebug);
    EXPECT_FALSE(w->pcSet->isTabVisible(debug));
    EXPECT_TRUE(w->pnlStatementByteCode->isHidden());
    EXPECT_TRUE(w->Button2->isHidden());
    Activate(w);
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
        EXPECT_TRUE(w->pcSet->isTabVisible(debug));
        EXPECT_FALSE(w->pnlStatementByteCode->isHidden());
        EXPECT_FALSE(w->Button2->isHidden());
        EXPECT_FALSE(w->Button3->isHidden());
        EXPECT_FALSE(w->btnDelPrStatementType->isHidden());
    }
    EXPECT_TRUE(bGod_PRByteCode);
    EXPECT_EQ(w->Edit1->text(), "20210512-001.txt");
    EXPECT_EQ(w->Edit2->text(), "3");

    // The header values of the image and of the drive.
    const size_t from = rec.pane_lines().size();
    Click_Tab(w, w->tabDebug);
    ASSERT_TRUE(as_user::click(w->Button2));
    EXPECT_TRUE(pane_has("====Show Current Statement Info from plkStatements ====", from));
    EXPECT_TRUE(pane_has(" nBType_Ver=", from));
    EXPECT_TRUE(pane_has(" User_Array Size=", from));
    {
        std::lock_guard lk(drive.lock());
        sim::put_statement_info(drive.model(), 0x1234, 0x0567);
    }
    ASSERT_TRUE(as_user::click(w->Button3));
    EXPECT_TRUE(pane_has("====From Servo: Statement Info====", from));
    EXPECT_TRUE(pane_has(", USER base addr=" + std::to_string(0x0567) + ", DATA base addr=" + std::to_string(0x1234), from));
}

TEST_F(PrEditorChart, TheListingsStayInTheirFoldersAndArePlainIniFiles)
{
    TPrMode_F* w = Open_Debug();
    ASSERT_NE(w, nullptr);
    Click_Tab(w, w->tabStatements);
    namespace fs = std::filesystem;
    const fs::path listings = platform::AppPaths::user_dir() / "PR";
    const fs::path statements = platform::AppPaths::user_dir() / "DevelData" / "PR" / "Statements";
    EXPECT_EQ(TPrMode_F::Listing_Folder(), listings);
    EXPECT_EQ(TPrMode_F::Statement_Listing_Folder(), statements);
    fs::remove_all(listings);
    fs::remove_all(statements);
    // A name that leaves the folder is refused and nothing is written.
    for (const char* bad : {"../escape.txt", "/tmp/escape.txt", "sub/escape.txt", ".."}) {
        const size_t from = rec.pane_lines().size();
        type_in(w->Edit1, bad);
        press(w->Button1);
        EXPECT_TRUE(pane_has("must name a file inside", from)) << bad;
    }
    EXPECT_FALSE(fs::exists(platform::AppPaths::user_dir() / "escape.txt"));
    EXPECT_FALSE(fs::exists(listings / "sub"));

    type_in(w->Edit1, "20210512-001.txt");
    const size_t boxes = rec.messages.size();
    press(w->Button1);
    press(w->Button7);
    {
        std::lock_guard lk(drive.lock());
        sim::put_statement_image(drive.model(), 1, {});
    }
    press(w->Button4);
    EXPECT_EQ(rec.messages.size(), boxes) << rec.messages.back();
    std::vector<std::string> files;
    for (const fs::path& dir : {listings, statements})
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_TRUE(fs::exists(listings / "20210512-001.txt"));
    ASSERT_TRUE(fs::exists(listings / "20210512-001.txt-BYTE.txt"));
    std::vector<std::string> ini;
    for (const auto& f : files)
        if (!f.ends_with("-BYTE.txt") && !f.ends_with("-Byts.txt")) ini.push_back(f);
    // Button1's, Button7's and Button4's full listing.
    ASSERT_EQ(ini.size(), 3u) << testing::PrintToString(files);
    std::vector<std::string> argv = {"/usr/bin/python3", "-c",
                                     "import configparser, sys\n"
                                     "for f in sys.argv[1:]:\n"
                                     "    c = configparser.ConfigParser(interpolation=None)\n"
                                     "    c.optionxform = str\n"
                                     "    assert c.read(f, encoding='utf-8') == [f], f\n"
                                     "    assert c.sections(), f + ': no sections'\n"
                                     "    print(f, len(c.sections()))\n"};
    argv.insert(argv.end(), ini.begin(), ini.end());
    const auto r = testsupport::run_program(argv);
    EXPECT_EQ(r.exit_code, 0) << r.describe << r.err;
}

TEST_F(PrEditorChart, ClearingTheStatementsAsksFirstAndFailsWhereTheDriveDoes)
{
    TPrMode_F* w = Open_Debug();
    ASSERT_NE(w, nullptr);
    Click_Tab(w, w->tabStatements);
    sim::Sim_PR_Faults blocks(&fault);
    {
        std::lock_guard lk(drive.lock());
        drive.model().hook = &blocks;
    }
    struct Case {
        const char* name;
        const char* method;
        uint16_t size;                      // the drive's byte-code size
        int answer;                         // 0: no question, else the button
        int busy_polls;                     // reads of P2.008 before 999
        std::vector<std::string> lines;     // in the pane, in this order
        bool after;                         // the final size read
        std::vector<uint16_t> memory;       // words 0.. afterwards
        int refused_block = 0;              // the block request the drive refuses (0: none)
    } cases[] = {
        {"empty program", "3", 0, 0, 0, {"Action canceled!  ByteCodeSize=0"}, false, {0, 7}},
        {"method 2, No", "2", 9, QMessageBox::No, 0, {"  ByteCodeSize=9"}, false, {9, 7}},
        {"method 3, No", "3", 9, QMessageBox::No, 0, {"  ByteCodeSize=9"}, false, {9, 7}},
        {"method 1", "1", 9, QMessageBox::Yes, 0, {"  ByteCodeSize=9"}, true, {}},
        {"method 3", "3", 9, QMessageBox::Yes, 3,
         {"start burning..... please wait......", "   check PR-Statements Burn ok!", "Burn successfully!",
          "start 2nd burning..... please wait......", "Burn successfully!", "after clearing, ByteCodeSize=2"},
         true, {2, 0, 0, 0, 0}},
        {"method 3, store never done", "3", 9, QMessageBox::Yes, 1000,
         {"start burning..... please wait......",
          "waiting for P2-08=999 to be finished is not done! try times=100"},   // the English message
         false, {5, 0, 0, 0, 0}},
        // The first block is refused: the store still runs, then the action fails with the
        // download's text instead of reporting success.
        {"method 3, block refused", "3", 9, QMessageBox::Yes, 0,
         {"dev->Com->DownLoad() [0xF5] PR-Statement fail a ", "start burning..... please wait......",
          "   check PR-Statements Burn ok!", "dev->Com->DownLoad() [0xF5] PR-Statement fail a "},
         false, {9, 7}, 2},
        {"no method", "7", 9, 0, 0, {"  ByteCodeSize=9"}, true, {9, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lk(drive.lock());
            sim::put_statement_image(drive.model(), c.size, {7, 7, 7, 7, 7});
            cmds.burn_busy_polls = c.busy_polls;
            blocks.fail_block(c.refused_block);
        }
        type_in(w->Edit2, c.method);
        const size_t from = rec.pane_lines().size();
        testsupport::Step_Clock clock;
        {
            Scripted_Prompt p;
            if (c.answer) p.expect_message(QMessageBox::StandardButton(c.answer));
            press(w->Button8);
        }
        const auto lines = rec.pane_lines();
        size_t at = from;
        for (const std::string& want : c.lines) {
            while (at < lines.size() && lines[at].find(want) == std::string::npos) ++at;
            EXPECT_LT(at, lines.size()) << "missing, or out of order: " << want;
        }
        EXPECT_EQ(pane_has("after clearing, ByteCodeSize=", from), c.after);
        if (!c.memory.empty()) {
            EXPECT_EQ(memory(c.memory.size()), c.memory);
        }
        if (std::string(c.name) == "method 3") {
            EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 3000u), 1);
        }
        if (c.refused_block) {
            EXPECT_FALSE(pane_has("Burn successfully!", from));
        }
        if (std::string(c.name) == "method 3, store never done") {
            EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 100u), 100);
            EXPECT_FALSE(pane_has("Burn successfully!", from));
        }
    }
    std::lock_guard lk(drive.lock());
    drive.model().hook = &fault;
}

} // namespace

} // namespace test_pr_editor_chart
