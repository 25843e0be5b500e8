#include "app/TestWriteToFile.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

using testsupport::read_bytes;

TEST(TextFileWriter, WritesEachTextAsOneLineEndingInALineFeed)
{
    testsupport::Temp_Dir dir;
    testsupport::write_bytes(dir / "out.txt", "old contents that must go\n");
    {
        TestWriteToFile w(dir / "out.txt");
        EXPECT_TRUE(w.Is_Open());
        EXPECT_TRUE(w.Write_Text("first"));
        EXPECT_TRUE(w.Write_Text(""));
        EXPECT_TRUE(w.Write_Text("third\r"));
        EXPECT_TRUE(w.Good());
    }
    EXPECT_EQ(read_bytes(dir / "out.txt"), "first\n\nthird\r\n");
}

TEST(TextFileWriter, AFileInAMissingFolderWritesNothingWithoutAnError)
{
    testsupport::Temp_Dir dir;
    const auto name = dir / "missing/out.txt";
    TestWriteToFile w(name);
    EXPECT_FALSE(w.Is_Open());
    EXPECT_FALSE(w.Write_Text("lost"));
    EXPECT_FALSE(w.Good());
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(TextFileWriter, AWriteErrorIsReported)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TestWriteToFile w("/dev/full");
    ASSERT_TRUE(w.Is_Open());
    w.Write_Text(std::string(1 << 16, 'x'));   // larger than the stream's buffer
    EXPECT_FALSE(w.Good());
}
