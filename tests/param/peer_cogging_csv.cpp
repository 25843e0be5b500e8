// The compensation table file against Python's csv module both ways: the files the window
// exports read back row by row, and files the module writes (its default CR LF lines,
// every field quoted) import as the same rows.
#include "param/Cogging_Table_Csv.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kPeer = std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_cogging_csv.py";
using Rows = std::vector<cogging_csv::Row>;

} // namespace

TEST(CoggingCsvPeer, ExportedFilesReadAsTheirRows)
{
    testsupport::Temp_Dir dir;
    const auto file = dir / "t.csv";
    const Rows rows{{"0", "10"}, {"1", "-2"}, {"2", "7"}, {"255", "-2147483648"}};
    cogging_csv::Write_File(file, rows);
    const auto r = testsupport::run_program({"/usr/bin/python3", kPeer, "read", file.string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    EXPECT_EQ(r.out, "0\t10\n1\t-2\n2\t7\n255\t-2147483648\n");
    EXPECT_EQ(testsupport::read_bytes(file), "0,10\n1,-2\n2,7\n255,-2147483648\n");   // line feeds only
}

TEST(CoggingCsvPeer, FilesThePeerWritesImportAsItsRows)
{
    testsupport::Temp_Dir dir;
    const Rows rows{{"2", "7"}, {"1", "-2"}, {"0", "10"}};
    for (const char* style : {"minimal-crlf", "minimal-lf", "all-lf"}) {
        SCOPED_TRACE(style);
        const auto file = dir / (std::string(style) + ".csv");
        std::vector<std::string> argv{"/usr/bin/python3", kPeer, "write", file.string(), style};
        for (const auto& row : rows) argv.push_back(row.index + ":" + row.value);
        const auto r = testsupport::run_program(argv);
        ASSERT_EQ(r.exit_code, 0) << r.describe;
        const cogging_csv::Import im = cogging_csv::Parse(testsupport::read_bytes(file));
        EXPECT_EQ(im.error, "");
        EXPECT_EQ(im.refused, "");
        EXPECT_EQ(im.rows, rows);
        EXPECT_EQ(im.first, 2);
        EXPECT_EQ(im.last, 0);
    }
}
