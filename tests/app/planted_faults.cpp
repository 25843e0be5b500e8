// Tests that each break a rule every test keeps, for test_support_checks.cpp to run on a
// copy of this program in a folder of its own: the checks every test program links
// (tests/support/test_env.cpp, settings_env.cpp) must fail each of them and name what it
// did. Run any other way, they skip.
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The program's own temporary folders, as the test programs of the core have them.
::testing::Environment* const folders = testsupport::program_folders_environment("planted");

bool planted() { return std::getenv("VADOZ_PLANTED_FAULTS") != nullptr; }

fs::path program_folder() { return platform::AppPaths::program_file().parent_path(); }

class Planted : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!planted()) GTEST_SKIP() << "run by test_support_checks.cpp only";
    }
};

// The suite's own set-up changes a setting for all its tests and never puts it back.
class Planted_Suite : public Planted {
protected:
    static void SetUpTestSuite()
    {
        if (planted()) ::setenv("VADOZ_PLANTED_BY_SUITE", "1", 1);
    }
};

} // namespace

TEST_F(Planted, PutsBackWhatItChanges)
{
    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope in_temp{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    platform::ManualClock clock{5};
    testsupport::Clock_Scope clock_in_use(clock);
    ErrMsg::Log_Trace("kept in the test's own folder");
}

// What a fixture did that put the folders back as empty: the log then opens beside the
// program.
TEST_F(Planted, PutsTheFoldersBackEmptyAndLogs)
{
    ErrMsg::EndLog("test");
    platform::AppPaths::set_program_dir({});
    platform::AppPaths::set_user_dir({});
    ErrMsg::Set_Log_Dir({});
    ErrMsg::Log_Trace("written beside the program");
    ErrMsg::EndLog("test");
}

TEST_F(Planted, DeletesAShippedFile) { fs::remove(program_folder() / "Data/Config/Rules.ini"); }

TEST_F(Planted, WritesAFileThereAndRemovesIt)
{
    testsupport::write_bytes(program_folder() / "scratch.txt", "x");
    fs::remove(program_folder() / "scratch.txt");
}

namespace {
platform::ManualClock left_clock{5};
}

TEST_F(Planted, LeavesItsClockInstalled) { platform::set_clock(&left_clock); }

// Runs after LeavesItsClockInstalled when both are asked for: the check put the program's
// clock back after it.
TEST_F(Planted, StartsWithTheProgramsClock) { EXPECT_NE(&platform::clock(), &left_clock); }

TEST_F(Planted, LeavesAnEnvironmentVariable) { ::setenv("VADOZ_PLANTED_LEFT", "1", 1); }

TEST_F(Planted_Suite, ChangesNothingItself) {}
