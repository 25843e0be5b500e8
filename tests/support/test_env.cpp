// Linked into every test program: makes the build's folders known to tests (and to the
// outside programs they start) as environment variables, and keeps windows offscreen.
//
// Tests keep all their files in temporary folders. The program's own folder in the build
// holds what ships with the program (its data, language files, icons, libraries and
// settings) and is where the program writes when nothing points it elsewhere: a test that
// writes, changes or deletes anything there fails, and so does the test program. A test
// that pointed the program's folders back at nothing once let a whole run rewrite the
// build's logs, icons and data files and delete a shipped rule file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Every file and folder under the program folder with its size and its time of last
// change (a folder's changes when anything is made, removed or renamed in it).
using Stamps = std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>>;

Stamps Program_Folder_Stamps(const fs::path& bin)
{
    Stamps out;
    std::error_code ec;
    auto add = [&](const fs::directory_entry& e) {
        std::error_code fec;
        const fs::path rel = fs::relative(e.path(), bin, fec);
        const bool dir = e.is_directory(fec);
        out[rel] = {dir ? std::uintmax_t(-1) : e.file_size(fec), e.last_write_time(fec)};
    };
    add(fs::directory_entry(bin, ec));
    for (auto it = fs::recursive_directory_iterator(bin, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        add(*it);
    return out;
}

// What differs between two listings, as "written: a, b; deleted: c".
std::string Changes(const Stamps& before, const Stamps& after)
{
    std::string written, deleted;
    auto add = [](std::string& list, const fs::path& p) { list += (list.empty() ? "" : ", ") + p.string(); };
    for (const auto& [p, stamp] : after) {
        auto was = before.find(p);
        if (was == before.end() || was->second != stamp) add(written, p);
    }
    for (const auto& [p, stamp] : before)
        if (!after.count(p)) add(deleted, p);
    std::string out;
    if (!written.empty()) out += "written: " + written;
    if (!deleted.empty()) out += (out.empty() ? "" : "; ") + std::string("deleted: ") + deleted;
    return out;
}

// The build's program folder, or the one the environment names instead (a test of these
// checks runs a program of planted faults on a copy of its own).
fs::path Program_Folder()
{
    const char* dir = std::getenv("VADOZ_BIN_DIR");
    return dir && *dir ? fs::path(dir) : fs::path(VADOZ_BIN_DIR);
}

std::string Untouched_Failure(const std::string& who, const std::string& changes)
{
    return who + " changed the program folder " + Program_Folder().string() + " (" + changes +
           "); keep test files in temporary folders (a build or a test program running beside this one may "
           "have done it too: the other program's own check names its test)";
}

// Each test: named in its own failure, so that a whole-program run says which one wrote.
class Program_Folder_Untouched_By_Test : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before_ = Program_Folder_Stamps(Program_Folder()); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::string changes = Changes(before_, Program_Folder_Stamps(Program_Folder()));
        if (!changes.empty()) ADD_FAILURE() << Untouched_Failure("the test", changes);
    }
    Stamps before_;
};

// The whole program: what its environments, suites' set-ups and tear-downs wrote too.
class Program_Folder_Untouched : public ::testing::Environment {
public:
    void SetUp() override { before_ = Program_Folder_Stamps(Program_Folder()); }
    void TearDown() override
    {
        const std::string changes = Changes(before_, Program_Folder_Stamps(Program_Folder()));
        if (!changes.empty()) ADD_FAILURE() << Untouched_Failure("the test program", changes);
    }

private:
    Stamps before_;
};

// A runtime folder of the process's own (mode 0700): the program's local sockets live
// there, and test processes running side by side must not meet at one socket name.
void Private_Runtime_Dir()
{
    static std::string dir = (fs::temp_directory_path() / "vadoz-test-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return;
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(dir, ec);
    });
}

struct Test_Env {
    Test_Env()
    {
        Private_Runtime_Dir();
        ::setenv("VADOZ_BIN_DIR", VADOZ_BIN_DIR, 0);
        ::setenv("VADOZ_SOURCE_DIR", VADOZ_SOURCE_DIR, 0);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::testing::AddGlobalTestEnvironment(new Program_Folder_Untouched);
        ::testing::UnitTest::GetInstance()->listeners().Append(new Program_Folder_Untouched_By_Test);
    }
} g_test_env;

} // namespace
