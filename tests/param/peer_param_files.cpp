// The parameter-and-scope archive as the function object saves it, checked by the 7z
// program itself: its members and their bytes, a stale temporary archive, an archiver run
// that fails but leaves an archive behind (a stand-in "7z" first on PATH), and the copy
// to the final path that replaces the old file whole.
#include "app/Str_Utils.h"
#include "param/CParaM_Function.h"
#include "param/File_API.h"
#include "param_test_util.h"
#include "platform/Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace param_test;
using testsupport::read_bytes;
using testsupport::write_bytes;
namespace fs = std::filesystem;

namespace {

const char* const kSevenZip = "/usr/bin/7z";

std::string random_bytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = char(rng());
    return s;
}

// The "Path = " lines of `7z l -slt` after the archive's own, i.e. the members' names.
std::vector<std::string> members(const fs::path& archive)
{
    std::string out;
    EXPECT_EQ(platform::run_and_wait(kSevenZip, {"l", "-slt", archive.string()}, &out), 0) << out;
    std::vector<std::string> names;
    std::istringstream in(out);
    std::string line;
    bool listing = false;
    while (std::getline(in, line)) {
        if (line.rfind("----------", 0) == 0) listing = true;
        if (listing && line.rfind("Path = ", 0) == 0) names.push_back(line.substr(7));
    }
    return names;
}

// A stand-in archiver first on PATH for the life of the object: "a" runs the script's
// body and exits with 2, everything else goes to the real program.
class Fake_Archiver {
public:
    explicit Fake_Archiver(const std::string& body)
    {
        const fs::path script = dir_.path() / "7z";
        write_bytes(script, "#!/bin/sh\n"
                            "if [ \"$1\" = a ]; then\n" +
                                body +
                                "\nexit 2\nfi\n"
                                "exec " +
                                std::string(kSevenZip) + " \"$@\"\n");
        fs::permissions(script, fs::perms::owner_all);
        const char* old = std::getenv("PATH");
        saved_ = old ? old : "";
        ::setenv("PATH", (dir_.path().string() + ":" + saved_).c_str(), 1);
    }
    ~Fake_Archiver() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    testsupport::Temp_Dir dir_;
    std::string saved_;
};

class ParScpSave : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The work folder of this test program alone, under a runtime folder of its own.
        const fs::path run = temp_root() / "run";
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
        runtime_dir().emplace("XDG_RUNTIME_DIR", run.c_str());
    }
    // Put back after the suite.
    static std::optional<testsupport::Env_Scope>& runtime_dir()
    {
        static std::optional<testsupport::Env_Scope> scope;
        return scope;
    }
    static void TearDownTestSuite() { runtime_dir().reset(); }
    void SetUp() override
    {
        work = Get_Zip_Temp_Dir();
        ASSERT_FALSE(work.empty());
        // The scope window writes the two parts into the work folder before packing.
        par_part = fs::path(work) / "parTemp.par";
        scp_part = fs::path(work) / "scpTemp.scp";
        write_bytes(par_part, par);
        write_bytes(scp_part, scp);
    }
    bool save(const fs::path& final_path)
    {
        return fn.Save_As_ParScp_Files(par_part.string(), scp_part.string(), final_path.string());
    }
    fs::path temp_archive() const { return fs::path(work) / "TempParScp.parscp"; }

    const std::string par = random_bytes(70000, 11), scp = random_bytes(5000, 12);
    std::string work;
    fs::path par_part, scp_part;
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    CParaM_Function fn;
};

TEST_F(ParScpSave, ArchiveHoldsExactlyTheTwoPartsAndOpens)
{
    // A stale temporary archive with another member: packing into it would add to it.
    const fs::path stale_src = dir.path() / "stale";
    fs::create_directories(stale_src);
    write_bytes(stale_src / "old.txt", "left from an earlier run");
    std::string out;
    ASSERT_EQ(platform::run_and_wait(kSevenZip, {"a", "-bd", "-y", temp_archive().string(), "old.txt"}, &out,
                                     stale_src),
              0)
        << out;

    const fs::path final_path = dir.path() / "saved.parscp";
    std::lock_guard lock(File_API::Work_Folder_Lock());
    ASSERT_TRUE(save(final_path)) << fn.Get_Last_Error();
    EXPECT_FALSE(fs::exists(temp_archive()));

    auto names = members(final_path);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"parTemp.par", "scpTemp.scp"}));

    const fs::path out_dir = dir.path() / "x";
    ASSERT_EQ(platform::run_and_wait(kSevenZip, {"x", "-y", "-o" + out_dir.string(), final_path.string()}, &out), 0)
        << out;
    EXPECT_EQ(read_bytes(out_dir / "parTemp.par"), par);
    EXPECT_EQ(read_bytes(out_dir / "scpTemp.scp"), scp);

    // Our own extraction opens it.
    fs::remove(par_part);
    fs::remove(scp_part);
    EXPECT_EQ(File_API::ExtractParScpFile(final_path.string(), 0), par_part.string());
    EXPECT_EQ(read_bytes(par_part), par);
    EXPECT_EQ(read_bytes(scp_part), scp);
}

TEST_F(ParScpSave, FailedArchiverRunCountsOnlyWhenTheArchiveTests)
{
    const std::string good = std::string(kSevenZip) + " a -bd -y \"$3\" \"$4\" \"$5\" > /dev/null";
    struct Case {
        const char* what;
        const char* body;   // what the failing "7z a" leaves at $3 (the archive)
        bool ok;
    } cases[] = {
        {"junk archive", "printf 'not an archive' > \"$3\"", false},
        {"good archive", good.c_str(), true},
        {"no archive", "true", false},
    };
    for (const auto& c : cases) {
        Fake_Archiver fake(c.body);
        const fs::path final_path = dir.path() / "out.parscp";
        write_bytes(final_path, "the user's older archive");
        std::lock_guard lock(File_API::Work_Folder_Lock());
        EXPECT_EQ(save(final_path), c.ok) << c.what << ": " << fn.Get_Last_Error();
        if (c.ok) {
            auto names = members(final_path);
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"parTemp.par", "scpTemp.scp"})) << c.what;
        } else {
            EXPECT_EQ(read_bytes(final_path), "the user's older archive") << c.what;
            EXPECT_NE(fn.Get_Last_Error().find("Failed to zip the file ! zip return =2"), std::string::npos)
                << c.what << ": " << fn.Get_Last_Error();
        }
    }
}

TEST_F(ParScpSave, FinalFileIsReplacedWholeNeverWrittenInPlace)
{
    const fs::path final_path = dir.path() / "out.parscp";
    const fs::path other_name = dir.path() / "hard_link.parscp";
    write_bytes(final_path, "the user's older archive");
    fs::create_hard_link(final_path, other_name);
    {
        std::lock_guard lock(File_API::Work_Folder_Lock());
        ASSERT_TRUE(save(final_path)) << fn.Get_Last_Error();
    }
    // The new archive is a new file: the other name of the old one keeps the old bytes.
    EXPECT_TRUE(read_bytes(other_name) == "the user's older archive");
    auto names = members(final_path);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"parTemp.par", "scpTemp.scp"}));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path() == final_path || e.path() == other_name) << "left behind: " << e.path();

    // A copy that cannot be read to its end (the "archive" left is a folder) leaves the
    // old file and no temporary file.
    Fake_Archiver fake("mkdir -p \"$3\"; exit 0");
    write_bytes(final_path, "the user's older archive");
    {
        std::lock_guard lock(File_API::Work_Folder_Lock());
        EXPECT_FALSE(save(final_path));
    }
    fs::remove_all(temp_archive());
    EXPECT_EQ(read_bytes(final_path), "the user's older archive");
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path() == final_path || e.path() == other_name) << "left behind: " << e.path();
}

} // namespace
