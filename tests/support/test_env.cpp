// Linked into every test program: makes the build's folders known to tests (and to the
// outside programs they start) as environment variables, and keeps windows offscreen.
//
// Tests keep all their files in temporary folders. The program's own folder in the build is
// where the program writes when nothing points it elsewhere (its log folder and its settings
// file): a test program that leaves anything changed there fails.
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

using Stamps = std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>>;

Stamps Program_Written_Files(const fs::path& bin)
{
    Stamps out;
    std::error_code ec;
    auto add = [&](const fs::path& p) {
        if (fs::is_regular_file(p, ec)) out[fs::relative(p, bin, ec)] = {fs::file_size(p, ec), fs::last_write_time(p, ec)};
    };
    add(bin / "APP.ini");
    for (auto it = fs::recursive_directory_iterator(bin / "Log", ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        add(it->path());
    return out;
}

class Program_Folder_Untouched : public ::testing::Environment {
public:
    void SetUp() override { before_ = Program_Written_Files(VADOZ_BIN_DIR); }
    void TearDown() override
    {
        for (const auto& [p, stamp] : Program_Written_Files(VADOZ_BIN_DIR)) {
            auto was = before_.find(p);
            if (was == before_.end() || was->second != stamp)
                ADD_FAILURE() << "the tests wrote " << p.string() << " in the program folder " << VADOZ_BIN_DIR
                              << "; keep test files in temporary folders";
        }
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
    }
} g_test_env;

} // namespace
