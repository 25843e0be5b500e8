// The capture's text table and workbook exports, and the file service's export and load
// texts: the table against small fixtures, its rows following the first used channel, a
// failed export leaving an existing file as it was and nothing else behind, and the
// refusal of a channel longer than a sheet holds.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_File_FV1.h"
#include "Scope/Scope_View_Table.h"
#include "app/Version_Info.h"
#include "param/File_API.h"
#include "platform/AppPaths.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/File_Size_Limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::read_bytes;
using testsupport::write_bytes;

struct Channel {
    int slot;
    bool used;
    std::vector<double> samples;
    double scale = 1.0;
    int code = 0;
    std::string name{};
};

std::unique_ptr<CSCOPE_WORKER> capture(int slots, const std::vector<Channel>& chans)
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->InitCH(int16_t(slots));
    w->Set_All_CH_Used(false);
    for (const auto& c : chans) {
        CSCP_CHITEM_II* ch = w->Get_CH(c.slot);
        ch->Used = c.used;
        ch->Scaler = c.scale;
        ch->nMonType = 0;
        ch->nMonCmdRaw = c.code;
        ch->asChName = c.name;
        ch->DataQue->Create_Buffer(64);
        for (double v : c.samples) ch->DataQue->Push_With_Tag(1, v);
    }
    return w;
}

// The table's first line: the program's version text and file name, then a line feed
// alone.
std::string first_line()
{
    return Get_App_Version_Text() + ":" + platform::AppPaths::program_file().filename().string() + "\n";
}

std::string blank() { return std::string(35, ' '); }

// The rows a table prints for `rows`, in which "%k" stands for the sample k (a digit).
std::string table_rows(const std::string& rows)
{
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == '%') {
            char cell[64];
            std::snprintf(cell, sizeof cell, "%35f", double(rows[++i] - '0'));
            out += cell;
        } else {
            out += rows[i];
        }
    }
    return out;
}

std::vector<std::string> folder_entries(const std::filesystem::path& dir)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return out;
}

using testsupport::File_Size_Limit;

class Scpfile_Export : public ::testing::Test {
protected:
    testsupport::Temp_Dir dir;
    testsupport::Recording_Ui ui;
};

TEST_F(Scpfile_Export, TextTableOfSlotsOneAndThreeMatchesTheFixture)
{
    // Slot 2 is unused but holds samples of its own: it takes no column.
    auto w = capture(4, {{0, true, {1.5, -2.25, 0.0, 1e6}, 2.0, 2, "Speed"},
                         {1, false, {9, 9, 9, 9, 9}, 1.0, 5, "Idle"},
                         {2, true, {10.0, 20.5, -30.125, 7.0}, 1.0, 0x10, "Torque"}});
    const auto file = dir / "table.txt";
    Scope_File_FV1 f;
    ASSERT_TRUE(f.Save_As_Text(w.get(), file.string())) << f.strLastErr;
    EXPECT_EQ(read_bytes(file), first_line() + scope_test::fixture("scpfile_table_slots_1_3.txt"));
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"table.txt"});
}

// The rows follow the first used channel, whichever slot it is in; a channel with fewer
// samples is blank in its column beyond them, one with more is cut to that count.
TEST_F(Scpfile_Export, TextTableRowsFollowTheFirstUsedChannel)
{
    const std::string b = blank();
    struct Case {
        const char* what;
        std::vector<Channel> chans;
        std::string rows;
    } cases[] = {
        {"slot 1 unused and empty",
         {{0, false, {}}, {1, true, {1, 2, 3}}, {2, true, {4, 5}}},
         "%1%4\r\n%2%5\r\n%3" + b + "\r\n"},
        {"slot 1 unused with more samples",
         {{0, false, {7, 7, 7, 7, 7}}, {1, true, {1, 2}}, {2, true, {4, 5}}},
         "%1%4\r\n%2%5\r\n"},
        {"a later channel longer", {{0, true, {1}}, {3, true, {4, 5, 6}}}, "%1%4\r\n"},
        {"a later channel empty", {{0, true, {1, 2}}, {1, true, {}}}, "%1" + b + "\r\n%2" + b + "\r\n"},
        {"no channel used", {{0, false, {1, 2}}}, ""},
    };
    for (const auto& c : cases) {
        const std::string want = table_rows(c.rows);
        auto w = capture(4, c.chans);
        const auto file = dir / "rows.txt";
        Scope_File_FV1 f;
        ASSERT_TRUE(f.Save_As_Text(w.get(), file.string())) << c.what << ": " << f.strLastErr;
        const std::string text = read_bytes(file);
        // The rows follow the heading line, which follows the labels' CR LF and two more.
        const size_t heading = text.find("\r\n\r\n\r\n");
        const size_t rows_at = heading == std::string::npos ? std::string::npos : text.find("\r\n", heading + 6);
        const bool no_heading = c.rows.empty() && text.find("CH") == std::string::npos;
        if (no_heading) {
            EXPECT_EQ(text, first_line() + "\r\n\r\n" + "\r\n") << c.what;
            continue;
        }
        ASSERT_NE(rows_at, std::string::npos) << c.what;
        EXPECT_EQ(text.substr(rows_at + 2), want) << c.what;
    }
}

// The table of the samples on screen: each channel from its own view start, as many rows
// as the view of the first used channel holding samples, blanks beyond a channel's own
// samples (never stale ring slots), and nothing written without such a channel.
TEST_F(Scpfile_Export, ViewTableStartsAtEachViewAndStopsAtEachChannelsSamples)
{
    const std::string b = blank();
    struct View {
        int slot, start, end;
    };
    struct Case {
        const char* what;
        std::vector<Channel> chans;
        std::vector<View> views;
        View_Table_Result result;
        std::string rows;
    } cases[] = {
        {"the first used channel empty, a later one shorter",
         {{0, true, {}}, {1, true, {1, 2, 3, 4, 5}}, {2, true, {6, 7}}},
         {{0, 0, 9}, {1, 1, 3}, {2, 0, 9}},
         View_Table_Result::Written,
         b + "%2%6\r\n" + b + "%3%7\r\n" + b + "%4" + b + "\r\n"},
        {"a view start past a channel's samples",
         {{0, true, {1, 2}}, {1, true, {3}}},
         {{0, 0, 1}, {1, 4, 9}},
         View_Table_Result::Written,
         "%1" + b + "\r\n%2" + b + "\r\n"},
        {"an unused channel with samples", {{0, false, {1, 2}}, {1, true, {}}}, {}, View_Table_Result::No_Data_CH, ""},
    };
    for (const auto& c : cases) {
        const std::string want = table_rows(c.rows);
        auto w = capture(4, c.chans);
        for (const View& v : c.views) {
            w->Get_CH(v.slot)->start = v.start;
            w->Get_CH(v.slot)->end = v.end;
        }
        const auto file = dir / "view.txt";
        std::filesystem::remove(file);
        std::string why;
        ASSERT_EQ(Write_Scope_View_Table(w.get(), file.string(), "V1", why), c.result) << c.what << why;
        if (c.result != View_Table_Result::Written) {
            EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
            continue;
        }
        const std::string text = read_bytes(file);
        const size_t rows_at = text.find("\r\n", text.find(std::string(32, ' ') + "CH1"));
        ASSERT_EQ(text.substr(0, 3), "V1\n") << c.what;
        EXPECT_EQ(text.substr(rows_at + 2), want) << c.what;
    }
    // A folder that does not exist: the file cannot be made.
    auto w = capture(2, {{0, true, {1}}});
    std::string why;
    EXPECT_EQ(Write_Scope_View_Table(w.get(), (dir / "no" / "x.txt").string(), "V1", why), View_Table_Result::Cant_Open);
}

// A failed table (a write past the file size limit) or workbook leaves an existing file
// as it was and nothing else in the folder; without a limit the same exports succeed.
TEST_F(Scpfile_Export, AFailedExportLeavesTheOldFileAndNoTemporaryFile)
{
    std::vector<double> many(60, 12345.678);
    auto w = capture(2, {{0, true, many, 1.0, 1, "A"}, {1, true, many, 1.0, 2, "B"}});
    struct Case {
        const char* name;
        bool (Scope_File_FV1::*save)(CSCOPE_WORKER*, const std::string&);
        const char* prefix;
    } cases[] = {
        {"old.txt", &Scope_File_FV1::Save_As_Text, "Save Scope Data Failed! : "},
        {"old.xlsx", &Scope_File_FV1::Export_To_Excel, "Save Scope Data as Excel File Failed!\n\n"},
    };
    for (const auto& c : cases) {
        const auto file = dir / c.name;
        const std::string old = "the file as it was before the export";
        write_bytes(file, old);
        Scope_File_FV1 f;
        bool saved = true;
        {
            File_Size_Limit limit(1024);
            saved = (f.*c.save)(w.get(), file.string());
        }
        EXPECT_FALSE(saved) << c.name;
        EXPECT_EQ(f.strLastErr.rfind(c.prefix, 0), 0u) << c.name << ": " << f.strLastErr;
        EXPECT_EQ(read_bytes(file), old) << c.name;
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{c.name}) << c.name;

        Scope_File_FV1 g;
        ASSERT_TRUE((g.*c.save)(w.get(), file.string())) << c.name << ": " << g.strLastErr;
        EXPECT_GT(read_bytes(file).size(), 1024u) << c.name;
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{c.name}) << c.name;
        std::filesystem::remove(file);
    }
}

TEST_F(Scpfile_Export, ATableThatCannotBeCreatedFailsWithItsText)
{
    auto w = capture(1, {{0, true, {1}}});
    Scope_File_FV1 f;
    EXPECT_FALSE(f.Save_As_Text(w.get(), (dir / "missing" / "t.txt").string()));
    EXPECT_EQ(f.strLastErr, "Save Scope Data Failed! : Can't Open for writing file !");
    File_API api;
    EXPECT_FALSE(api.Save_Scope_As_Txt(w.get(), (dir / "missing" / "t.txt").string()));
    EXPECT_EQ(api.strLastErr, "Failed to save as txt files!");
}

// A channel sheet holds 16 samples on each of 1,048,576 rows: a longer channel is refused
// with a clear message before anything is filled, not cut. The queue is full without a
// sample written (its pages stay the kernel's zero pages).
TEST_F(Scpfile_Export, AChannelLongerThanASheetIsRefused)
{
    constexpr int kSheet = 1048576 * 16;
    auto w = capture(3, {{0, true, {1, 2}}, {2, true, {}}});
    CQueue_Short& q = *w->Get_CH(2)->DataQue;
    ASSERT_TRUE(q.Create_Buffer(kSheet + 1));
    q.nCount.store(kSheet + 1);
    const auto file = dir / "big.xlsx";
    write_bytes(file, "old");

    Scope_File_FV1 f;
    EXPECT_FALSE(f.Export_To_Excel(w.get(), file.string()));
    EXPECT_EQ(f.strLastErr, "Save Scope Data as Excel File Failed!\n\nCH3 holds 16777217 samples, more than a sheet "
                            "holds (16777216)!");
    EXPECT_EQ(read_bytes(file), "old");

    File_API api;
    EXPECT_FALSE(api.Save_Scope_As_Xml(w.get(), file.string()));
    EXPECT_EQ(api.strLastErr, "Failed to save as the xml files!");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"big.xlsx"});
}

TEST_F(Scpfile_Export, WithoutAWorkerBothExportsFail)
{
    Scope_File_FV1 f;
    EXPECT_FALSE(f.Save_As_Text(nullptr, (dir / "a.txt").string()));
    EXPECT_FALSE(f.Export_To_Excel(nullptr, (dir / "a.xlsx").string()));
    EXPECT_TRUE(folder_entries(dir.path()).empty());
}

TEST_F(Scpfile_Export, TheFileServiceRecordsTheNameItIsGiven)
{
    CSCOPE_WORKER w;
    File_API::Set_Scope_File_Name(&w, "/data/run.parscp");
    EXPECT_EQ(w.asScpFileName, "/data/run.parscp");
    File_API::Set_Scope_File_Name(nullptr, "x");   // no worker: nothing to record
}

} // namespace
