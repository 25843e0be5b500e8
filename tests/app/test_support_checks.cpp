// The checks every test program links: a test that writes, changes or deletes anything in
// the program's folder fails, and so does one that leaves a program-wide setting changed
// (the setting is put back for the tests after it). Each planted fault of
// planted_faults.cpp runs in a copy of that program in a folder of its own, which it takes
// for the build's program folder.
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Planted_Run.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Planted_Case;

const Planted_Case kCases[] = {
    {"Planted.PutsBackWhatItChanges", true, {"[  PASSED  ] 1 test"}},
    {"Planted.PutsTheFoldersBackEmptyAndLogs",
     false,
     {"the test left the program folder (AppPaths::set_program_dir) changed",
      "the test left the user data folder (AppPaths::set_user_dir) changed", "the test changed the program folder",
      "written: .", "Log/"}},
    {"Planted.DeletesAShippedFile", false, {"the test changed the program folder", "deleted: Data/Config/Rules.ini"}},
    {"Planted.WritesAFileThereAndRemovesIt", false, {"the test changed the program folder", "written: ."}},
    // The second test starts with the program's clock again, so only the first fails.
    {"Planted.LeavesItsClockInstalled:Planted.StartsWithTheProgramsClock",
     false,
     {"the test left the clock (platform::set_clock) changed", "[  PASSED  ] 1 test", "1 FAILED TEST"}},
    {"Planted.LeavesAnEnvironmentVariable",
     false,
     {"the test left the environment variables (setenv) changed", "new: VADOZ_PLANTED_LEFT=1"}},
    {"Planted_Suite.*",
     false,
     {"the test suite Planted_Suite (its SetUpTestSuite or TearDownTestSuite) left the environment variables",
      "new: VADOZ_PLANTED_BY_SUITE=1"}},
};

TEST(TestSupportChecks, EachPlantedFaultFailsItsTestAndNamesWhatItDid)
{
    testsupport::Temp_Dir bin;
    const fs::path program = bin / "planted_faults_tests";
    fs::copy_file(PLANTED_FAULTS_PROGRAM, program);
    for (const Planted_Case& c : kCases) {
        testsupport::write_bytes(bin / "Data/Config/Rules.ini", "[Rule]\nA=1\n");
        testsupport::expect_planted_run(c, program, bin.path(),
                                        {{"VADOZ_BIN_DIR", bin.path().string()}, {"VADOZ_PLANTED_FAULTS", "1"}});
    }
}

// The guard puts back exactly what was set before it, nested or not: an override as it
// was, and no override where there was none (the program's own folder again).
TEST(TestSupportChecks, FolderScopePutsBackTheFoldersAsTheyWere)
{
    using platform::AppPaths;
    const fs::path prog0 = AppPaths::program_dir(), user0 = AppPaths::user_dir(), log0 = ErrMsg::Get_Log_Dir();
    testsupport::Temp_Dir a, b;
    {
        testsupport::Folder_Scope outer{{.program = a.path(), .user = a / "user", .log = a / "Log"}};
        EXPECT_EQ(AppPaths::program_dir(), a.path());
        {
            testsupport::Folder_Scope inner{{.user = b.path()}};
            EXPECT_EQ(AppPaths::program_dir(), a.path());
            EXPECT_EQ(AppPaths::user_dir(), b.path());
            EXPECT_EQ(ErrMsg::Get_Log_Dir(), a / "Log");
        }
        EXPECT_EQ(AppPaths::user_dir(), a / "user");
        {
            // No override: the program's folder is the program file's own.
            testsupport::Folder_Scope none{{.program = fs::path(), .user = fs::path()}};
            EXPECT_EQ(AppPaths::program_dir(), AppPaths::program_file().parent_path());
        }
        EXPECT_EQ(AppPaths::program_dir(), a.path());
        EXPECT_EQ(AppPaths::user_dir(), a / "user");
    }
    EXPECT_EQ(AppPaths::program_dir(), prog0);
    EXPECT_EQ(AppPaths::user_dir(), user0);
    EXPECT_EQ(ErrMsg::Get_Log_Dir(), log0);
}

} // namespace
