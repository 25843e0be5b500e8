// Files written whole or not at all: the target changes only on commit, and a guard that
// is dropped leaves nothing behind.
#include "platform/WholeFile.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string read(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void write(const std::string& p, const std::string& bytes)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}

size_t files_in(const std::filesystem::path& dir)
{
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

} // namespace

TEST(Whole_File, CommitReplacesTheTargetAndADroppedGuardLeavesItAsItWas)
{
    testsupport::Temp_Dir dir;
    const std::string target = (dir / "run.scp").string();
    write(target, "old");
    {
        platform::Whole_File f(target);
        const std::string temp = f.Create();
        ASSERT_FALSE(temp.empty());
        EXPECT_EQ(std::filesystem::path(temp).parent_path(), dir.path());
        write(temp, "half");
    }   // not committed
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(files_in(dir.path()), 1u);

    platform::Whole_File f(target);
    write(f.Create(), "new");
    std::string err;
    ASSERT_TRUE(f.Commit(&err)) << err;
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(files_in(dir.path()), 1u);
}

TEST(Whole_File, AFolderThatCannotBeWrittenGivesNoTemporaryFile)
{
    testsupport::Temp_Dir dir;
    platform::Whole_File f((dir / "missing" / "run.scp").string());
    EXPECT_TRUE(f.Create().empty());
    std::string err;
    EXPECT_FALSE(f.Commit(&err));
    EXPECT_FALSE(err.empty());

    // A commit whose rename fails (the target is a folder) removes the temporary file.
    std::filesystem::create_directories(dir / "busy" / "inside");
    platform::Whole_File g((dir / "busy").string());
    ASSERT_FALSE(g.Create().empty());
    EXPECT_FALSE(g.Commit(&err));
    EXPECT_EQ(files_in(dir.path()), 0u);
}
