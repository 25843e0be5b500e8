// The contour worker on captures made in the test: file 1 (the X drive) as the window
// worker's channels, file 2 (the Y drive) as its virtual channels, a horizontal motion
// whose feedback runs a known distance above the command path. The contour over a time
// range (the error once a millisecond, the range cut to the samples all four channels
// hold), its refusals, the channel look-up, the common drawing range, the error at the
// cursor and the text table written whole.
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "tests/Scope/scpfile_write_rig.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kContourError = 3.0;   // feedback above the command path

void put_contour_channel(CSCP_CHITEM_II& ch, int16_t type, int n, double (*value)(int))
{
    ch.Used = ch.Show = true;
    ch.ScpType = type;
    ch.Set_32bit(true);
    ASSERT_TRUE(ch.DataQue->Create_Buffer(std::max(n, 1)));
    for (int i = 0; i < n; ++i) ch.DataQue->Push(value(i));
}

double contour_x_cmd(int i) { return 2.0 * i; }
double contour_x_fb(int i) { return 2.0 * i - 0.5; }
double contour_y_cmd(int) { return 100.0; }
double contour_y_fb(int) { return 100.0 + kContourError; }

// Counts of X command, X feedback, Y command and Y feedback samples.
struct Contour_Rig {
    CSCOPE_WORKER window;
    CSCOPE_CONTOUR_WORKER cw;
    explicit Contour_Rig(const int (&counts)[4], int16_t type = 503)
    {
        window.InitCH(2);
        put_contour_channel(*window.Get_CH(0), type, counts[0], contour_x_cmd);
        put_contour_channel(*window.Get_CH(1), type, counts[1], contour_x_fb);
        CSCOPE_WORKER file2;
        file2.InitCH(2);
        put_contour_channel(*file2.Get_CH(0), type, counts[2], contour_y_cmd);
        put_contour_channel(*file2.Get_CH(1), type, counts[3], contour_y_fb);
        for (int i = 0; i < 2; ++i) window.Add_VCH(file2.Get_CH(i));
        cw.Set_Scope_Worker(&window);
        cw.Set_Load_File_Ok(true);
        cw.nF1_CH_A = 0;
        cw.nF1_CH_B = 1;
        cw.nF2_CH_A = 0;
        cw.nF2_CH_B = 1;
        cw.Link_CH_Items();
    }
};

bool contour_pane_has(testsupport::Recording_Ui& ui, const std::string& text)
{
    for (const std::string& l : ui.pane_lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST(ContourWorker, ContourIsEvaluatedOnceAMillisecondOverTheHeldRange)
{
    struct Case {
        int counts[4];
        double start, end;
        int points;
    };
    const Case cases[] = {
        {{2000, 2000, 2000, 2000}, 0, 100, 1001},   // 10 kHz: k = 10
        {{600, 600, 600, 600}, 0, 100, 600},        // cut to the samples held
        {{2000, 2000, 2000, 400}, 0, 100, 400},     // cut to the shortest channel
        {{2000, 2000, 2000, 2000}, -5, 10, 101},    // a start below 0 counts as 0
        {{2000, 2000, 2000, 2000}, 20, 20, 1},
    };
    for (const Case& c : cases) {
        testsupport::Recording_Ui ui;
        Contour_Rig r(c.counts);
        ASSERT_TRUE(r.cw.Calc_Contour(c.start, c.end, 10)) << c.start << ".." << c.end;
        const SCOPE_CONTOUR_DIFF& d = r.cw.Contour;
        ASSERT_EQ(d.nPointCount, c.points);
        const int first = int(std::max(0.0, c.start) * 10);
        EXPECT_EQ(d.pAxisX_A[0], contour_x_cmd(first));
        EXPECT_EQ(d.pAxisX_B[c.points - 1], contour_x_fb(first + c.points - 1));
        EXPECT_EQ(d.pAxisY_B[0], 100.0 + kContourError);
        for (int i = 0; i < c.points; ++i) ASSERT_EQ(d.Ec_sim[i], i < 19 ? 0.0 : kContourError) << i;
        EXPECT_TRUE(r.cw.Is_Contour_Ready());
    }
}

TEST(ContourWorker, ContourRefusesBeforeAnythingIsCreated)
{
    struct Case {
        const char* what;
        int16_t type;
        double start, end;
        int lost_index;   // a channel index set to -1 (none when -1)
        const char* reason;
        bool sets_kept;   // refused before the chart sets are ranged and bound
    };
    const Case cases[] = {
        {"reversed range", 503, 50, 10, -1, "The end time is before the start time!", true},
        {"below 1 kHz", 820, 0, 100, -1, "The sample rate is below 1 kHz: no samples per millisecond!", true},
        {"range beyond the samples", 503, 500, 600, -1, "No samples of all four CHs in the range!", false},
        {"no feedback channel", 503, 0, 10, 1, "CH is NULL!", false},
        {"no time", 503, NAN, 10, -1, "The time range is not a number!", true},
    };
    for (const Case& c : cases) {
        testsupport::Recording_Ui ui;
        Contour_Rig r({2000, 2000, 2000, 2000}, c.type);
        if (c.type == 503) {
            ASSERT_TRUE(r.cw.Calc_Contour(0, 10, 5));   // an earlier contour
        }
        const int before = r.cw.Contour.nPointCount;
        if (c.lost_index == 1) r.cw.nF1_CH_B = -1;
        // Sets standing unbound and hidden: a refusal that comes first leaves them so.
        for (CCXYCHART* set : {&r.cw.XYChart1, &r.cw.XYChart2}) {
            set->pCH_X = set->pCH_Y = nullptr;
            set->bShow = false;
        }
        EXPECT_FALSE(r.cw.Calc_Contour(c.start, c.end, 10)) << c.what;
        if (c.sets_kept) {
            for (const CCXYCHART* set : {&r.cw.XYChart1, &r.cw.XYChart2}) {
                EXPECT_EQ(set->pCH_X, nullptr) << c.what;
                EXPECT_EQ(set->pCH_Y, nullptr) << c.what;
                EXPECT_FALSE(set->bShow) << c.what;
            }
        }
        EXPECT_TRUE(contour_pane_has(ui, std::string("CSCOPE_CONTOUR_WORKER::Calc_Contour() failed! :") + c.reason))
            << c.what;
        EXPECT_EQ(r.cw.Contour.nPointCount, before) << c.what;
    }
}

TEST(ContourWorker, ChannelIndexLookUpAndFoundFlags)
{
    Contour_Rig r({10, 10, 10, 10});
    r.cw.nF1_CH_A = 4;
    r.cw.nF1_CH_B = 5;
    r.cw.nF2_CH_A = 6;
    r.cw.nF2_CH_B = -1;
    const int expect[3][3] = {{4, 5, -1}, {6, -1, -1}, {-1, -1, -1}};
    for (int f = 0; f < 3; ++f)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(r.cw.Get_CH_Index(f, a), expect[f][a]) << f << "," << a;
    EXPECT_EQ(r.cw.Get_CH_Index(-1, 0), -1);
    EXPECT_TRUE(r.cw.Is_File1_CH_Found());
    EXPECT_FALSE(r.cw.Is_File2_CH_Found());
}

TEST(ContourWorker, DrawCentreIsOneSquareRangeForBothSetsAndTheContour)
{
    Contour_Rig r({2000, 2000, 2000, 2000});
    ASSERT_TRUE(r.cw.Set_Draw_Range_by_ms(0, 100));
    // Both sets share the extremes: X 0 (X command) .. 2000 (command at 1000), Y 100 .. 103.
    EXPECT_EQ(r.cw.XYChart1.dMinX, -0.5);
    EXPECT_EQ(r.cw.XYChart2.dMaxX, 2000.0);
    EXPECT_EQ(r.cw.XYChart1.dMaxY, 103.0);
    EXPECT_EQ(r.cw.XYChart2.dMinY, 100.0);
    r.cw.XYChart2.bLinked = true;
    ASSERT_TRUE(r.cw.Adjust_Draw_Center());
    const double half = 2000.5 / 2 * 1.1, cx = 1999.5 / 2, cy = 101.5;
    for (const CCXYCHART* s : {&r.cw.XYChart1, &r.cw.XYChart2}) {
        EXPECT_DOUBLE_EQ(s->dMaxX, cx + half);
        EXPECT_DOUBLE_EQ(s->dMinX, cx - half);
        EXPECT_DOUBLE_EQ(s->dMaxY, cy + half);
        EXPECT_DOUBLE_EQ(s->dMinY, cy - half);
    }
    EXPECT_DOUBLE_EQ(r.cw.Contour.dMaxX, cx + half);
}

TEST(ContourWorker, ErrorAtTheCursorIsClampedToThePoints)
{
    Contour_Rig r({2000, 2000, 2000, 2000});
    int32_t idx = 7;
    double v = 7;
    EXPECT_FALSE(r.cw.Get_Current_Ec_sim_Value(idx, v));   // no contour yet
    ASSERT_TRUE(r.cw.Calc_Contour(0, 100, 10));
    const struct {
        int cursor, index;
        double value;
    } cases[] = {{-5, 0, 0.0}, {25, 25, kContourError}, {5000, 1000, kContourError}, {10, 10, 0.0}};
    for (const auto& c : cases) {
        r.window.Get_CH(0)->nCurIndex = c.cursor;
        ASSERT_TRUE(r.cw.Get_Current_Ec_sim_Value(idx, v));
        EXPECT_EQ(idx, c.index);
        EXPECT_EQ(v, c.value);
    }
}

std::string contour_read_all(const std::filesystem::path& p) { return testsupport::read_bytes(p); }

TEST(ContourWorker, TextTableIsWrittenWhole)
{
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    const std::string header =
        "[00000000],        pAxisX_A,        pAxisX_B,        pAxisY_A,        pAxisY_B,    enlarge_PX1r,    "
        "enlarge_PY1r,          Ec_sim,    pShortestPos,     pEC_Array_k,   pEC_Array_km1,      dFormula_a,      "
        "dFormula_b,      dFormula_n, \r\n";
    Contour_Rig r({2000, 2000, 2000, 2000});
    const auto empty = dir.path() / "empty.txt";
    ASSERT_TRUE(r.cw.Save_as_Txt_File(empty.string()));
    EXPECT_EQ(contour_read_all(empty), header);
    EXPECT_TRUE(contour_pane_has(ui, "Save ok! :" + empty.string()));

    ASSERT_TRUE(r.cw.Calc_Contour(0, 2.5, 1));   // 26 points, evaluated from point 19 on
    const auto table = dir.path() / "table.txt";
    ASSERT_TRUE(r.cw.Save_as_Txt_File(table.string()));
    const std::string t = contour_read_all(table);
    std::vector<std::string> lines;
    for (size_t p = 0, q; (q = t.find("\r\n", p)) != std::string::npos; p = q + 2) lines.push_back(t.substr(p, q - p));
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[0] + "\r\n", "[00000026]" + header.substr(10));
    EXPECT_EQ(lines[1].substr(0, 12 + 2 * 17), "[00000000],          0.0000,         -0.5000, ");
    // Point 19, the first evaluated (k = 10): X 38 / 37.5, Y 100 / 103; the walk back from
    // command point 20 stops at 10, where the distance grows (17.7553 after 3.9051); the
    // line y = 0 x + 100 lies 3 below, so the point enlarged once is (37.5, 106).
    EXPECT_EQ(lines[20], "[00000019],         38.0000,         37.5000,        100.0000,        103.0000,         37.5000,        106.0000,          3.0000,         10.0000,         17.7553,          3.9051,          0.0000,        100.0000,          3.0000, ");
    // Point 25 repeats point 19's enlarged point, error and line, not its walk.
    EXPECT_EQ(lines[26], "[00000025],         50.0000,         49.5000,        100.0000,        103.0000,         37.5000,        106.0000,          3.0000,          0.0000,          0.0000,          0.0000,          0.0000,        100.0000,          3.0000, ");
    EXPECT_EQ(t.size(), t.find_last_of('\n') + 1);   // the last line ends too

    // A target that cannot be replaced (a folder) is left as it is, with no "Save ok!".
    const auto folder = dir.path() / "folder.txt";
    std::filesystem::create_directory(folder);
    const size_t lines_before = ui.pane_lines().size();
    EXPECT_FALSE(r.cw.Save_as_Txt_File(folder.string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(contour_pane_has(ui, "Save_as_Txt_File() exception! :Can't Open for writing file !"));
    EXPECT_EQ(ui.pane_lines().size(), lines_before + 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);   // no temporary left
}

TEST(ContourWorker, FilesLoadAsChannelsAndFile2AsVirtualChannels)
{
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    const auto save = [&](CSCOPE_WORKER& w, const char* name) {
        const std::string path = (dir.path() / name).string();
        CScope_File_FV2001 f;
        EXPECT_TRUE(f.Save_As_Scp_File_FV2001(&w, path)) << f.strLastErr;
        return path;
    };
    auto a = scpw::capture(2, 503);
    scpw::use(*a, 0, 200, 200);
    scpw::use(*a, 1, 200, 200);
    auto b = scpw::capture(3, 503);
    scpw::use(*b, 1, 150, 150);
    auto none = scpw::capture(2, 503);
    scpw::use(*none, 0, 10, 0);   // a used channel without samples
    const std::string fa = save(*a, "x.scp"), fb = save(*b, "y.scp"), fnone = save(*none, "none.scp");

    CSCOPE_WORKER window;
    CSCOPE_CONTOUR_WORKER cw;
    cw.Set_Scope_Worker(&window);
    ASSERT_TRUE(cw.Load_From_File(fa, fb)) << cw.asErrText;
    ASSERT_EQ(window.Get_CH(1)->DataQue->nCount.load(), 200);
    double v = 0;
    uint8_t tag = 0;
    window.Get_CH(1)->DataQue->Get_At(199, v, tag);
    EXPECT_EQ(v, scpw::value_of(1, 199));
    // Virtual channel n is channel n of file 2.
    ASSERT_EQ(window.Get_VCH_Count(), uint32_t(cw.pFile2Worker->Get_CH_Count()));
    EXPECT_EQ(window.Get_VCH(0)->DataQue->nCount.load(), 0);
    ASSERT_EQ(window.Get_VCH(1)->DataQue->nCount.load(), 150);
    window.Get_VCH(1)->DataQue->Get_At(149, v, tag);
    EXPECT_EQ(v, scpw::value_of(1, 149));
    EXPECT_EQ(cw.pFile2Worker->Get_CH(1)->DataQue->nCount.load(), 150);

    const std::string missing = (dir.path() / "missing.scp").string();
    const struct {
        std::string f1, f2;
        const char* reason;
    } cases[] = {
        {missing, fb, "Loading the file for CH-X failed! :"},
        {fa, missing, "Loading the file for CH-X failed! :"},
        {fnone, fb, "No data in the File-A!"},
        {fa, fnone, "No data in the File-B!"},
    };
    for (const auto& c : cases) {
        cw.bCHFound = true;
        EXPECT_FALSE(cw.Load_From_File(c.f1, c.f2)) << c.reason;
        EXPECT_EQ(cw.asErrText.rfind(c.reason, 0), 0u) << cw.asErrText;
        EXPECT_FALSE(cw.Is_Matched_CH_Found());
        // The window keeps what the last good load gave it.
        EXPECT_EQ(window.Get_VCH(1)->DataQue->nCount.load(), 150);
    }
}

// Channel searches and trims on two captures at 10 kHz: slot codes per file, the commanded
// position holding at 5 until its motion sample and then climbing by 1 a sample; every
// other channel counts 1000 * (slot + 1) + index, so a cut shows in each of them.
struct Trim_Rig {
    CSCOPE_WORKER window;
    CSCOPE_CONTOUR_WORKER cw;
    Trim_Rig(const std::vector<int>& codes1, int n1, int move1, const std::vector<int>& codes2, int n2, int move2)
    {
        fill(window, codes1, n1, move1);
        fill(*cw.pFile2Worker, codes2, n2, move2);
        for (int i = 0; i < cw.pFile2Worker->Get_CH_Count(); ++i) window.Add_VCH(cw.pFile2Worker->Get_CH(i));
        cw.Set_Scope_Worker(&window);
        cw.Set_Load_File_Ok(true);
    }
    static void fill(CSCOPE_WORKER& w, const std::vector<int>& codes, int n, int move)
    {
        ASSERT_TRUE(w.InitCH(int16_t(codes.size())));
        for (size_t s = 0; s < codes.size(); ++s) {
            CSCP_CHITEM_II& ch = *w.Get_CH(int(s));
            ch.Used = true;
            ch.Show = true;
            ch.ScpType = 503;
            ch.dHZ_Tms = 0.1;
            ch.Set_32bit(true);
            ch.Set_MonCmd(codes[s]);
            ASSERT_TRUE(ch.DataQue->Create_Buffer(n + 10));
            for (int i = 0; i < n; ++i)
                ch.DataQue->Push(codes[s] == 1 ? (i < move ? 5.0 : 5.0 + (i - move + 1)) : 1000.0 * (s + 1) + i);
        }
    }
};

int held(const CSCP_CHITEM_II* ch) { return ch->DataQue->nCount.load(); }
double at(const CSCP_CHITEM_II* ch, int i)
{
    double v = 0;
    uint8_t tag = 0;
    ch->DataQue->Get_At(i, v, tag);
    return v;
}

TEST(ContourWorker, ChannelSearchFindsPositionsShowsThemAndKeepsIndicesOnFailure)
{
    struct Case {
        std::vector<int> codes1, codes2;
        bool found;
        int f1a, f1b, f2a, f2b;
    };
    const Case cases[] = {
        {{7, 1, 0}, {0, 1}, true, 1, 2, 1, 0},
        {{0, 1, 1, 0}, {1, 0}, true, 1, 0, 0, 1},   // the first of each code
        {{7, 1, 0}, {7, 0}, false, 1, 2, -1, 1},    // file 2 lacks a command position
        {{7, 7}, {1, 0}, false, -1, -1, 0, 1},
    };
    for (const Case& c : cases) {
        Trim_Rig r(c.codes1, 100, 10, c.codes2, 100, 10);
        EXPECT_EQ(r.cw.Auto_Find_CH_Of_PUU(), c.found);
        EXPECT_EQ(r.cw.Is_Matched_CH_Found(), c.found);
        const int expect[4] = {c.f1a, c.f1b, c.f2a, c.f2b};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r.cw.Get_CH_Index(i / 2, i % 2), expect[i]) << i;
        EXPECT_EQ(r.cw.Is_File1_CH_Found(), c.f1a >= 0 && c.f1b >= 0);
        EXPECT_EQ(r.cw.Is_File2_CH_Found(), c.f2a >= 0 && c.f2b >= 0);
        if (!c.found) {
            EXPECT_EQ(r.cw.asErrText, "It can't find the CH of  Command Position and Feedback Position !");
        }
        // Position channels are shown, every other used 32-bit channel hidden.
        for (size_t s = 0; s < c.codes1.size(); ++s)
            EXPECT_EQ(r.window.Get_CH(int(s))->Show, c.codes1[s] <= 1) << s;
        for (size_t s = 0; s < c.codes2.size(); ++s)
            EXPECT_EQ(r.cw.pFile2Worker->Get_CH(int(s))->Show, c.codes2[s] <= 1) << s;
    }
}

TEST(ContourWorker, TrimCutsBothCapturesFromTheirFirstMotionToOneLength)
{
    struct Case {
        double start1, start2;
        int n1, move1, n2, move2;
    };
    const Case cases[] = {
        {0, 0, 3000, 1200, 3000, 800},    // motion 120 ms and 80 ms after the starts
        {10, 5, 2500, 1300, 3000, 850},
        {5.7, 0, 3000, 56, 3000, 30},     // 5.7 ms counts as 5 ms: sample 50, before the motion
    };
    for (const Case& c : cases) {
        testsupport::Recording_Ui ui;
        Trim_Rig r({7, 1, 0}, c.n1, c.move1, {0, 1}, c.n2, c.move2);
        ASSERT_TRUE(r.cw.Trim_Data(c.start1, c.start2)) << r.cw.asErrText;
        const int len = std::min(c.n1 - c.move1, c.n2 - c.move2);
        CSCOPE_WORKER& w = r.window;
        for (int s = 0; s < 3; ++s) ASSERT_EQ(held(w.Get_CH(s)), len) << s;
        EXPECT_EQ(at(w.Get_CH(1), 0), 6.0);   // the first moving command sample
        EXPECT_EQ(at(w.Get_CH(2), 0), 3000.0 + c.move1);
        EXPECT_EQ(at(w.Get_CH(0), len - 1), 1000.0 + c.move1 + len - 1);
        // File 2 is renewed as the virtual channels, only its position channels shown.
        ASSERT_EQ(w.Get_VCH_Count(), 2u);
        for (int v = 0; v < 2; ++v) ASSERT_EQ(held(w.Get_VCH(v)), len) << v;
        EXPECT_EQ(at(w.Get_VCH(1), 0), 6.0);
        EXPECT_EQ(at(w.Get_VCH(0), 0), 1000.0 + c.move2);
        EXPECT_TRUE(w.Get_VCH(0)->Show && w.Get_VCH(1)->Show);
        EXPECT_EQ(held(r.cw.pFile2Worker->Get_CH(0)), len);
        // The chart sets: set 1 the command path, set 2 the feedback path, both in use.
        EXPECT_EQ(r.cw.XYChart1.pCH_X, w.Get_CH(1));
        EXPECT_EQ(r.cw.XYChart1.pCH_Y, w.Get_VCH(1));
        EXPECT_EQ(r.cw.XYChart2.pCH_X, w.Get_CH(2));
        EXPECT_EQ(r.cw.XYChart2.pCH_Y, w.Get_VCH(0));
        EXPECT_TRUE(r.cw.XYChart1.bLinked && r.cw.XYChart2.bLinked);
        EXPECT_TRUE(r.cw.Is_Data_Trimmed());
        // A second trim works on the cut data: sample 1 is the next change.
        ASSERT_TRUE(r.cw.Trim_Data(0, 0));
        EXPECT_EQ(held(w.Get_CH(1)), len - 1);
        EXPECT_EQ(at(w.Get_CH(1), 0), 7.0);
        // The trimmed pair gives a contour over its range.
        ASSERT_TRUE(r.cw.Calc_Contour(0, 10, 10));
        EXPECT_EQ(r.cw.Contour.nPointCount, 101);
    }
}

TEST(ContourWorker, FailedTrimCutsNothingAndSaysWhy)
{
    struct Case {
        const char* what;
        std::vector<int> codes2;
        int move2;
        double start1;
        const char* reason;
    };
    const Case cases[] = {
        {"no command position in file 2", {0, 7}, 80, 0, "Auto_Find_CH_Of_PUU() failed!"},
        {"no motion after the start", {0, 1}, 5000, 0, "unable to find the alignment points!"},
        {"start beyond the samples", {0, 1}, 80, 400, "unable to find the alignment points!"},
        {"start that is no number", {0, 1}, 80, NAN, "unable to find the alignment points!"},
    };
    for (const Case& c : cases) {
        testsupport::Recording_Ui ui;
        Trim_Rig r({7, 1, 0}, 3000, 120, c.codes2, 3000, c.move2);
        r.cw.Link_CH_Items();
        EXPECT_FALSE(r.cw.Trim_Data(c.start1, 0)) << c.what;
        const std::string text = std::string("CSCOPE_CONTOUR_WORKER::Trim_Data() failed! :") + c.reason;
        EXPECT_EQ(r.cw.asErrText, text) << c.what;
        EXPECT_TRUE(contour_pane_has(ui, text)) << c.what;
        EXPECT_FALSE(r.cw.Is_Data_Trimmed()) << c.what;
        EXPECT_EQ(held(r.window.Get_CH(1)), 3000) << c.what;
        EXPECT_EQ(held(r.cw.pFile2Worker->Get_CH(1)), 3000) << c.what;
    }
}

} // namespace
