// Window tests run on an offscreen display with one QApplication for the whole program.
// A strict modal-prompt seam is installed for all of them: a modal window or message box
// that a test did not script fails it instead of waiting for a user.
//
// Window tests keep all their files in temporary folders. The program's own folder in the
// build is where the program writes when nothing points it elsewhere (its log folder and
// its settings file): those must be as they were once the tests have run.
#include "tests/support/Scripted_Prompt.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const fs::path bin = VADOZ_BIN_DIR;
    const Stamps before = Program_Written_Files(bin);
    int rc = 0;
    {
        testsupport::Scripted_Prompt strict;
        rc = RUN_ALL_TESTS();
    }
    const Stamps after = Program_Written_Files(bin);
    for (const auto& [p, stamp] : after) {
        auto was = before.find(p);
        if (was == before.end() || was->second != stamp) {
            std::fprintf(stderr, "FAILED: the tests wrote %s in the program folder %s\n", p.c_str(), bin.c_str());
            rc = 1;
        }
    }
    return rc;
}
