// The channel configuration table: lines split into rows and joined again, the header
// queries with their missing-field errors, frame sizes, channel rows, and the file.
#include "Scope/Scope_HLT_ScopeConfig.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/File_Size_Limit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// Builds a table from lines in order, so the first line becomes the header row and later ones the
// channel rows. Because the function returns a value it can't use ASSERT_TRUE, which needs a void
// function; a refused line is recorded as a failure and loading goes on.
Scope_HLT_ScopeConfig table_of(const std::vector<std::string>& lines)
{
    Scope_HLT_ScopeConfig t;
    for (const auto& l : lines) EXPECT_TRUE(t.load_one_line_string(l));
    return t;
}

// Strips the row structs down to their field vectors, so that whole tables can be compared with
// brace-written expectations in one EXPECT_EQ.
std::vector<Fields> rows_of(const Scope_HLT_ScopeConfig& t)
{
    std::vector<Fields> out;
    for (const auto& r : t.vRows) out.push_back(r.vFields);
    return out;
}

// A header with count 2, type 0x27 (39) and span 16, then one row per channel. The last field
// gives the sample size: int16 takes 2 bytes and float32 takes 4, hence the 6 bytes a sample
// expected below.
const std::vector<std::string> kExample = {"2,2,0x27,16", "1,NOR,0,0x3,int16", "2,NOR,0,0x7,float32"};

TEST(Hlt_Config, LinesSplitAtEveryCommaAndJoinBack)
{
    struct Case {
        std::string line;
        Fields fields;
    };
    // A line with n commas gives n + 1 fields, so even the empty line gives one empty field.
    // Quotes, blanks, tabs and CR are ordinary characters here, which is what lets the join
    // restore the line exactly. The NUL case passes explicit lengths because a string built from a
    // bare literal would stop at the NUL.
    const Case cases[] = {
        {"a,b", {"a", "b"}},
        {"a,b,", {"a", "b", ""}},
        {"a,,b", {"a", "", "b"}},
        {"", {""}},
        {",", {"", ""}},
        {" a ,b", {" a ", "b"}},
        {"\"x,y\"\t, z\r", {"\"x", "y\"\t", " z\r"}},
        {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const auto& c : cases) {
        Scope_HLT_ScopeConfig t;
        ASSERT_TRUE(t.load_one_line_string(c.line));
        ASSERT_EQ(t.vRows.size(), 1u);
        EXPECT_EQ(t.vRows[0].vFields, c.fields) << c.line;
        EXPECT_EQ(t.make_one_line_string(0), c.line);
    }
    Scope_HLT_ScopeConfig t = table_of(kExample);
    for (int32_t i : {-1, 3, INT32_MAX, INT32_MIN}) EXPECT_EQ(t.make_one_line_string(i), "") << i;
    t.vRows.push_back({});   // a row without fields
    EXPECT_EQ(t.make_one_line_string(3), "");
}

// One table with the answer expected from every query. scope_id is compared only when scope_type
// holds a value, so the 0 in rows without a type is a filler. At span 16 and 20000 Hz a frame
// holds 16 * 20000 / 1000 = 320 samples, so 6 bytes a sample give 1920.
struct Header_Case {
    std::vector<std::string> lines;
    std::optional<int32_t> ch_count, scope_type, header_value;   // nullopt: out_of_range
    int32_t scope_id;
    std::optional<bool> hllt, t30;
    int32_t sample_bytes, frame_bytes;   // frame: span 16, 20000 Hz
};

// For the HLLT types the sample size is the sum over the counted channel rows: float32, boolean
// and uint64 give 4 + 2 + 8 = 14. One unknown type name, missing row or missing type field makes
// the whole sum 0, as does a count of 0 or -1. Rows beyond the count are not read, so a bad name
// there does no harm.
TEST(Hlt_Config, HeaderQueriesAndSizes)
{
    // Numbers may be decimal or hex with a lower-case 0x; blanks around them and text after the
    // digits are ignored, so "39abc" is 39, while "0X30", "x16" and "ab0x27" read as 0. A missing
    // span reads as 0, but a missing count or type throws. The table without rows differs: its
    // type is 0, while count and span throw. Types outside HLLT get the fixed 4096 without a look
    // at the channel rows, as the "junk" row shows.
    const Header_Case cases[] = {
        {kExample, 2, 39, 16, 827, true, false, 6, 1920},
        {{"2,2,39,16", kExample[1], kExample[2]}, 2, 39, 16, 827, true, false, 6, 1920},
        {{"2,2,0x30,16", kExample[1], kExample[2]}, 2, 48, 16, 848, true, true, 6, 1920},
        {{"2,2,48,16", kExample[1], kExample[2]}, 2, 48, 16, 848, true, true, 6, 1920},
        {{"2,2,0X30,16", kExample[1], kExample[2]}, 2, 0, 16, -1, false, false, 4096, 4096},
        {{"2,2,0x05,16", "junk"}, 2, 5, 16, 920, false, false, 4096, 4096},
        {{"2,2,0x0A"}, 2, 10, 0, 925, false, false, 4096, 4096},
        {{"2,2,0x20", kExample[1], kExample[2]}, 2, 32, 0, 820, true, false, 6, 1920},
        {{"2,2, 0x27 ,x16", kExample[1], kExample[2]}, 2, 39, 0, 827, true, false, 6, 1920},
        {{"2,2,39abc,-16", kExample[1], kExample[2]}, 2, 39, -16, 827, true, false, 6, 1920},
        {{"2,2,ab0x27,16", kExample[1], kExample[2]}, 2, 0, 16, -1, false, false, 4096, 4096},
        {{"2,2,0x31,16"}, 2, 49, 16, -1, true, false, 0, 0},
        {{"2,2"}, 2, std::nullopt, 0, 0, std::nullopt, std::nullopt, 0, 0},
        {{"2"}, std::nullopt, std::nullopt, 0, 0, std::nullopt, std::nullopt, 0, 0},
        {{}, std::nullopt, 0, std::nullopt, -1, false, false, 0, 4096},
        // channel rows: trimmed names, sizes, missing rows or fields, unknown names
        {{"3,3,0x27,16", "1,NOR,0,0x3, float32 ", "2,PAR,0,0x7,boolean", "3,X,0,0,\tuint64\r\n"}, 3, 39, 16, 827, true, false, 14, 4480},
        {{"2,2,0x27,16", "1,NOR,0,0x3,int8", "2,NOR,0,0x7,uint8"}, 2, 39, 16, 827, true, false, 2, 640},
        {{"2,2,0x27,16", "1,NOR,0,0x3,Float32", kExample[2]}, 2, 39, 16, 827, true, false, 0, 0},
        {{"2,2,0x27,16", "1,NOR,0,0x3,int24", kExample[2]}, 2, 39, 16, 827, true, false, 0, 0},
        {{"3,3,0x27,16", kExample[1], kExample[2]}, 3, 39, 16, 827, true, false, 0, 0},
        {{"2,2,0x27,16", "1,NOR,0,0x3", kExample[2]}, 2, 39, 16, 827, true, false, 0, 0},
        {{"0,0,0x27,16", kExample[1]}, 0, 39, 16, 827, true, false, 0, 0},
        {{"-1,-1,0x27,16", kExample[1]}, -1, 39, 16, 827, true, false, 0, 0},
        {{"1,1,0x27,16", kExample[1], "unread,rows,stay,here,Float32"}, 1, 39, 16, 827, true, false, 2, 640},
    };
    for (const auto& c : cases) {
        const Scope_HLT_ScopeConfig t = table_of(c.lines);
        // The label must not index an empty vector, which is why the case without lines has its
        // own text.
        const std::string at = c.lines.empty() ? "(empty)" : c.lines[0];
        // The query comes in as a callable so that it runs inside the expectation, where a throw
        // can be caught. Results are widened to int64_t, which lets one lambda serve both the
        // int32_t and the bool queries.
        auto check = [&](auto query, std::optional<int64_t> expected, const char* what) {
            if (expected) {
                EXPECT_EQ(int64_t(query()), *expected) << what << " of " << at;
            } else {
                EXPECT_THROW(query(), std::out_of_range) << what << " of " << at;
            }
        };
        check([&] { return t.get_ch_count(); }, c.ch_count, "count");
        check([&] { return t.get_scope_type(); }, c.scope_type, "type");
        check([&] { return t.get_header_value(); }, c.header_value, "span");
        check([&] { return t.is_hllt_type(); }, c.hllt, "hllt");
        check([&] { return t.is_t30_type(); }, c.t30, "t30");
        if (c.scope_type) {
            EXPECT_EQ(Scope_HLT_ScopeConfig::convert_type_to_scp_type(*c.scope_type), c.scope_id) << at;
        }
        EXPECT_EQ(t.get_sample_byte_size(), c.sample_bytes) << at;
        EXPECT_EQ(t.calc_data_size(16, 20000), c.frame_bytes) << at;
    }
}

TEST(Hlt_Config, ScopeTypeCodes)
{
    // Within a run the id keeps a fixed distance from the code: 5 and 10 add 915, while 32, 35 and
    // 39 add 788; 48 stands alone. The neighbours 4, 11, 31, 40, 47 and 49 give -1 and so pin both
    // ends of each run.
    const std::pair<int32_t, int32_t> cases[] = {{4, -1},    {5, 920},   {10, 925},  {11, -1},  {31, -1},
                                                 {32, 820},  {35, 823},  {39, 827},  {40, -1},  {47, -1},
                                                 {48, 848},  {49, -1},   {0, -1},    {-5, -1},  {INT32_MIN, -1}};
    for (auto [code, id] : cases) EXPECT_EQ(Scope_HLT_ScopeConfig::convert_type_to_scp_type(code), id) << code;
}

TEST(Hlt_Config, FrameSizeIsFormedWideAndRefusedBeyond32Bits)
{
    const Scope_HLT_ScopeConfig t = table_of(kExample);   // 6 bytes a sample
    struct Case {
        int32_t span, rate, bytes;
    };
    // The size is sample bytes * span * rate / 1000, with the sign kept. For 20000 x 20000 the
    // product is 2.4e9 before the division brings it back into range. The INT32 extremes reach
    // about 2.8e19, which is too large even for a signed 64-bit product, and must still give 0.
    const Case cases[] = {
        {16, 20000, 1920},
        {20000, 20000, 2400000},        // the product passes 2^31 on the way
        {1000000, 20000, 120000000},
        {100000000, 20000, 0},          // 1.2e10: no 32-bit size
        {INT32_MAX, INT32_MAX, 0},
        {-16, 20000, -1920},
        {INT32_MIN, INT32_MIN, 0},
        {1, 1, 0},                      // 6 / 1000, truncated
        {-1, 1000, -6},
    };
    for (const auto& c : cases) EXPECT_EQ(t.calc_data_size(c.span, c.rate), c.bytes) << c.span << " x " << c.rate;
}

TEST(Hlt_Config, ChannelRowsAreCopiedOut)
{
    const Scope_HLT_ScopeConfig t = table_of(kExample);
    HLT_CFG_ROW_ITEM row;
    // Channel numbers start at 0 and skip the header, so channel 1 is the third row of the table.
    EXPECT_TRUE(t.get_ch_setup(1, row));
    EXPECT_EQ(row.vFields, (Fields{"2", "NOR", "0", "0x7", "float32"}));
    // 2 is the first number past the end. 0xFFFFFFFF matters because adding one for the header in
    // 32 bits would wrap to row 0 and hand out the header as a channel. The row is refilled each
    // time to show that a refusal leaves the caller's data alone.
    for (uint32_t ch : {2u, 100u, 0xFFFFFFFFu}) {
        row.vFields = {"mine"};
        EXPECT_FALSE(t.get_ch_setup(ch, row)) << ch;
        EXPECT_EQ(row.vFields, Fields{"mine"});
    }
    Scope_HLT_ScopeConfig empty;
    EXPECT_FALSE(empty.get_ch_setup(0, row));
}

// GoogleTest constructs a new fixture for each test, so the tests don't share a directory object
// or the files made through it.
class Hlt_Config_File : public scope_test::Scope_Test {
protected:
    testsupport::Temp_Dir dir;
};

TEST_F(Hlt_Config_File, LinesEndAtLfWithOrWithoutCr)
{
    struct Case {
        std::string bytes;
        std::vector<Fields> rows;
    };
    // Only a CR directly before an LF belongs to the line end. A byte order mark is not removed
    // and stays in the first field. Its literal is kept apart from "2,2" because the hex escape
    // would otherwise take in the digit 2.
    const Case cases[] = {
        {"a,b\r\nc\n", {{"a", "b"}, {"c"}, {""}}},           // the remainder after the last line end is a row
        {"a,b\nc", {{"a", "b"}, {"c"}}},
        {"a\rb\r\nc\r", {{"a\rb"}, {"c\r"}}},                 // a CR elsewhere stays
        {"\xEF\xBB\xBF" "2,2\n\n1,x\n", {{"\xEF\xBB\xBF" "2", "2"}, {""}, {"1", "x"}, {""}}},
        {"", {{""}}},
        {"\n", {{""}, {""}}},
    };
    for (const auto& c : cases) {
        testsupport::write_bytes(dir / "cfg.csv", c.bytes);
        // Starting from a filled table shows that loading replaces the rows instead of adding to
        // them.
        Scope_HLT_ScopeConfig t = table_of({"old"});
        // The pane keeps its messages between cases, so it is emptied to make message i belong to
        // row i.
        ui.pane.clear();
        ASSERT_TRUE(t.load_file(dir / "cfg.csv"));
        EXPECT_EQ(rows_of(t), c.rows) << c.bytes;
        // One message per line read, in file order.
        ASSERT_EQ(ui.pane.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // Only the end of each message is compared; whatever stands before the marker is left
            // open.
            const std::string tail = "]:B:" + t.make_one_line_string(int32_t(i));
            EXPECT_EQ(ui.pane[i].substr(ui.pane[i].size() - tail.size()), tail);
        }
    }
}

TEST_F(Hlt_Config_File, AMissingFileLeavesTheTableEmpty)
{
    Scope_HLT_ScopeConfig t = table_of(kExample);
    EXPECT_FALSE(t.load_file(dir / "none.csv"));
    // The old rows are gone even though the load failed, so a caller can't fall back on the
    // previous table.
    EXPECT_TRUE(t.vRows.empty());
    EXPECT_FALSE(t.load_file(dir.path()));   // a folder is no file
}

TEST_F(Hlt_Config_File, SavedTableReadsBackWithATrailingEmptyRow)
{
    // Each row is written with a CR LF, the last one too. Reading back therefore finds an empty
    // remainder, and three saved rows return as four.
    Scope_HLT_ScopeConfig t = table_of(kExample);
    t.vRows[1].vFields[1] = "N,OR";   // a field with a comma comes back as two
    ASSERT_TRUE(t.save_as_csv_file(dir / "MyScopeConfig.csv"));
    EXPECT_EQ(testsupport::read_bytes(dir / "MyScopeConfig.csv"),
              "2,2,0x27,16\r\n1,N,OR,0,0x3,int16\r\n2,NOR,0,0x7,float32\r\n");
    Scope_HLT_ScopeConfig back;
    ASSERT_TRUE(back.load_file(dir / "MyScopeConfig.csv"));
    EXPECT_EQ(rows_of(back), (std::vector<Fields>{{"2", "2", "0x27", "16"},
                                                  {"1", "N", "OR", "0", "0x3", "int16"},
                                                  {"2", "NOR", "0", "0x7", "float32"},
                                                  {""}}));
    // Nothing is left beside the file.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST_F(Hlt_Config_File, ReplacedFileKeepsItsPermissions)
{
    testsupport::write_bytes(dir / "cfg.csv", "old\r\n");
    ASSERT_EQ(::chmod((dir / "cfg.csv").c_str(), 0640), 0);
    ASSERT_TRUE(table_of(kExample).save_as_csv_file(dir / "cfg.csv"));
    // The struct keyword is required, since stat also names the function called below.
    struct stat st {};
    ASSERT_EQ(::stat((dir / "cfg.csv").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permission and special bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Hlt_Config_File, PathsThatCannotBeWrittenGiveFalse)
{
    const Scope_HLT_ScopeConfig t = table_of(kExample);
    EXPECT_FALSE(t.save_as_csv_file(dir / "no" / "such" / "folder.csv"));
    // The inner folder makes the target non-empty, so the later check would notice if the save had
    // cleared the folder away.
    std::filesystem::create_directories(dir / "folder" / "inside");
    EXPECT_FALSE(t.save_as_csv_file(dir / "folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "inside"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);   // no temporary file left behind

    // A FIFO in the file's place is refused and stays a FIFO.
    ASSERT_EQ(::mkfifo((dir / "cfg.fifo").c_str(), 0666), 0);
    // An ordinary blocking open of a FIFO for writing waits until a reader appears, and there is
    // none here, so the refusal has to come without such a wait.
    EXPECT_FALSE(t.save_as_csv_file(dir / "cfg.fifo"));
    // symlink_status doesn't follow links, so the entry itself must still be the FIFO.
    EXPECT_EQ(std::filesystem::symlink_status(dir / "cfg.fifo").type(), std::filesystem::file_type::fifo);
    entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u);
}

using testsupport::File_Size_Limit;

TEST_F(Hlt_Config_File, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string old = "1,1,0x27,16\r\n1,NOR,0,0x3,int16\r\n";
    testsupport::write_bytes(dir / "cfg.csv", old);
    Scope_HLT_ScopeConfig t = table_of(kExample);
    // The three example lines take 53 bytes with their line ends and would fit under the limit of
    // 64. Twenty more rows of 24 bytes bring the file to 533, so the write must fail partway.
    for (int i = 0; i < 20; ++i) t.load_one_line_string("3,NOR,0,0x1234,float64");
    bool saved = true;
    {
        // The inner block ends the limit before the checks and the second save. The result is
        // declared outside and starts as true, so only a real false from the save passes.
        File_Size_Limit limit(64);
        saved = t.save_as_csv_file(dir / "cfg.csv");
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(testsupport::read_bytes(dir / "cfg.csv"), old);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
    // Without the limit the same table saves.
    EXPECT_TRUE(t.save_as_csv_file(dir / "cfg.csv"));
    // 13 is the length of the new header with its CR LF; the old file began with "1,1", so a match
    // proves the replacement.
    EXPECT_EQ(testsupport::read_bytes(dir / "cfg.csv").substr(0, 13), "2,2,0x27,16\r\n");
}

} // namespace
