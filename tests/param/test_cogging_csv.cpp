// The compensation table window's core: splitting the table file's lines, the grid check,
// the rows stored into a table, the import's range and its refusal of indexes the drive
// does not have, and the file written through a temporary file.
#include "param/Cogging_Table_Csv.h"
#include "param/FwTableManager.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "param_test_util.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cogging_csv::Row;
using Rows = std::vector<Row>;

} // namespace

TEST(CoggingCsv, LinesSplitAtCommasAndBlanksWithQuotedFieldsWhole)
{
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"0,5", {"0", "5"}},
        {"  1 , -2  ", {"1", "-2"}},
        {"3 4", {"3", "4"}},
        {"5\t6", {"5", "6"}},
        {"7,,8", {"7", "", "8"}},
        {"9,", {"9", ""}},
        {"\"1,2\",\"a \"\"b\"\"\"", {"1,2", "a \"b\""}},
        {"\"open", {"open"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(cogging_csv::Split_Line(c.line), c.fields) << c.line;
    // A NUL inside a line stays in its field, which is then no number (the typed IP text
    // ends at one instead).
    const std::string damaged("12\0" "3,4\0", 7);
    EXPECT_EQ(cogging_csv::Split_Line(damaged),
              (std::vector<std::string>{std::string("12\0" "3", 4), std::string("4\0", 2)}));
    EXPECT_EQ(cogging_csv::To_Int(cogging_csv::Split_Line(damaged)[0]), std::nullopt);
    EXPECT_EQ(cogging_csv::Split_Lines("a\r\nb\nc\rd\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(cogging_csv::Split_Lines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(CoggingCsv, GridCheckAndRowsIntoTheTable)
{
    EXPECT_EQ(cogging_csv::Check_Values({}), std::nullopt);
    EXPECT_EQ(cogging_csv::Check_Values({{"0", "10"}, {"x", "-2"}}), std::nullopt);   // the index is not checked
    EXPECT_EQ(cogging_csv::Check_Values({{"0", "1"}, {"1", "12a"}, {"2", ""}}), "Table Index 1 value invalid: 12a");
    EXPECT_EQ(cogging_csv::Check_Values({{"", ""}}), "Table Index  value invalid: ");

    CoggingTableManager t;
    t.Set_Index_Range(0, 3);
    t.Alloc_Table();
    // The first row that cannot be stored ends the transfer.
    EXPECT_EQ(cogging_csv::Rows_To_Table({{"1", "11"}, {"0", "10"}, {"9", "99"}, {"2", "12"}}, t), 2u);
    EXPECT_EQ(t.Get_Value(0), 10);
    EXPECT_EQ(t.Get_Value(1), 11);
    EXPECT_EQ(t.Get_Value(2), 0);
    EXPECT_EQ(cogging_csv::Rows_To_Table({{"3", "zz"}, {"2", "12"}}, t), 0u);
    EXPECT_EQ(t.Get_Value(2), 0);
}

TEST(CoggingCsv, ImportGivesRowsRangeErrorsAndRefusals)
{
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
        int32_t first, last;
        bool error, refused;
    };
    const Case cases[] = {
        {"two lines", "0,5\n1,6\n", {{"0", "5"}, {"1", "6"}}, 0, 1, false, false},
        {"descending", "2,7\r\n1,-2\r\n0,10", {{"2", "7"}, {"1", "-2"}, {"0", "10"}}, 2, 0, false, false},
        {"one line", "4,1\n", {{"4", "1"}}, 4, 4, false, false},
        {"empty", "", {}, 0, 0, false, false},
        {"the last index the drive has", "0,1\n255,2\n", {{"0", "1"}, {"255", "2"}}, 0, 255, false, false},
        {"a middle index that is no number", "0,1\nq,2\n2,3\n", {{"0", "1"}, {"q", "2"}, {"2", "3"}}, 0, 2, false, false},
        {"a line with one field", "0,1\n7\n2,3\n", {{"0", "1"}}, 0, 0, true, false},
        {"an empty line", "0,1\n\n2,3\n", {{"0", "1"}}, 0, 0, true, false},
        {"a first index that is no number", "a,1\n2,3\n", {}, 0, 0, true, false},
        {"a last index that is no number", "0,1\nb,3\n", {{"0", "1"}}, 0, 0, true, false},
        // Indexes the drive's table registers do not have.
        {"a last index above 255", "0,1\n300,2\n", {{"0", "1"}, {"300", "2"}}, 0, 300, false, true},
        {"a negative first index", "-1,1\n3,2\n", {{"-1", "1"}, {"3", "2"}}, -1, 3, false, true},
        {"a middle index above 255", "0,1\n256,2\n2,3\n", {{"0", "1"}, {"256", "2"}, {"2", "3"}}, 0, 2, false, true},
        {"a huge range", "0,1\n$7FFFFFFF,2\n", {{"0", "1"}, {"$7FFFFFFF", "2"}}, 0, 0x7FFFFFFF, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cogging_csv::Import im = cogging_csv::Parse(c.bytes);
        EXPECT_EQ(im.rows, c.rows);
        EXPECT_EQ(!im.error.empty(), c.error) << im.error;
        EXPECT_EQ(!im.refused.empty(), c.refused) << im.refused;
        if (!c.error) {
            EXPECT_EQ(im.first, c.first);
            EXPECT_EQ(im.last, c.last);
        }
    }
    EXPECT_EQ(cogging_csv::Parse("0,1\n300,2\n").refused,
              "Table Index 300 is out of range (0 ~ 255)! The file is not imported.");
}

TEST(CoggingCsv, TheFileIsInTheAnsiCodePageAndReplacedOnlyWhole)
{
    testsupport::Temp_Dir dir;
    const fs::path file = dir / "t.csv";
    cogging_csv::Write_File(file, {{"0", "10"}, {"1", "-2"}, {"2", "7"}});
    EXPECT_EQ(cogging_csv::Read_File(file), "0,10\n1,-2\n2,7\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);   // no temporary left

    // The old file is replaced, not emptied and rewritten in place: another name of it
    // keeps the old bytes, as it would after a write that broke off.
    testsupport::write_bytes(dir / "old.csv", "old\n");
    fs::create_hard_link(dir / "old.csv", dir / "other_name.csv");
    cogging_csv::Write_File(dir / "old.csv", {{"0", "1"}});
    EXPECT_EQ(testsupport::read_bytes(dir / "old.csv"), "0,1\n");
    EXPECT_EQ(testsupport::read_bytes(dir / "other_name.csv"), "old\n");
    fs::remove(dir / "old.csv");
    fs::remove(dir / "other_name.csv");

    // A target that cannot be replaced keeps what it holds, and no temporary stays.
    fs::create_directories(dir / "busy.csv" / "inside");
    EXPECT_THROW(cogging_csv::Write_File(dir / "busy.csv", {{"0", "1"}}), platform::app_error);
    EXPECT_TRUE(fs::is_directory(dir / "busy.csv" / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    EXPECT_THROW(cogging_csv::Write_File(dir / "none" / "t.csv", {{"0", "1"}}), platform::app_error);

    // Nor is a FIFO replaced: it is refused before anything is written.
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0666), 0);
    EXPECT_THROW(cogging_csv::Write_File(dir / "pipe.csv", {{"0", "1"}}), platform::app_error);
    EXPECT_EQ(fs::symlink_status(dir / "pipe.csv").type(), fs::file_type::fifo);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
    fs::remove(dir / "pipe.csv");

    // A link left at a name an earlier export used for its temporary file is not written
    // through: the file it points to keeps its bytes.
    testsupport::write_bytes(dir / "victim.txt", "someone else's file");
    const fs::path planted = dir / ("t.csv.tmp" + std::to_string(::getpid()));
    fs::create_symlink(dir / "victim.txt", planted);
    cogging_csv::Write_File(file, {{"5", "6"}});
    EXPECT_EQ(cogging_csv::Read_File(file), "5,6\n");
    EXPECT_EQ(testsupport::read_bytes(dir / "victim.txt"), "someone else's file");
    EXPECT_TRUE(fs::is_symlink(planted));
    fs::remove(planted);

    // Both ways in the code page the settings name.
    testsupport::Code_Page_Scope code_page("CP950");
    const std::string big5 = platform::from_utf8("表", "CP950");
    cogging_csv::Write_File(file, {{"表", "1"}});
    EXPECT_EQ(cogging_csv::Read_File(file), big5 + ",1\n");
    EXPECT_EQ(cogging_csv::Parse("0,1\n" + big5 + ",2\n3,4\n").rows, (Rows{{"0", "1"}, {"表", "2"}, {"3", "4"}}));
}
