// The password setting read from fwpack.ini.
#include "fwpack/PkgSettings.h"
#include "fwpack_test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace fwpack;
using fwpack_test::TempDir;
using fwpack_test::WriteFile;

namespace {

namespace fs = std::filesystem;

TEST(fwpack_settings, ReadsOnlyAWellFormedPassword)
{
    const std::string pw = "Abc=def;ghi jkl#mno[pqr]stu\\vwx";  // 31
    ASSERT_EQ(pw.size() + 1, kPasswordLength);
    const std::string good = pw + "!";
    const std::string other = std::string(32, 'Z');
    const struct {
        std::string ini;
        std::string expected;
    } cases[] = {
        {"[Package]\nPassword=" + good + "\n", good},
        {"; comment\r\n[ package ]\r\n  PASSWORD =  " + good + "  \r\n", good},  // names without case, blanks around
        {"[Package]\nPassword=" + good, good},                                     // no final line end
        {"[Package]\nOther=1\nPassword=" + good + "\n[Package]\nPassword=" + other + "\n", good},
        {"[Other]\nPassword=" + good + "\n", ""},
        {"Password=" + good + "\n", ""},
        {"[Package]\nPasswort=" + good + "\n", ""},
        {"[Package]\nPassword=" + pw + "\n", ""},                                  // 31 characters
        {"[Package]\nPassword=" + good + "x\n", ""},                               // 33 characters
        {"[Package]\nPassword=" + pw.substr(0, 10) + "\t" + pw.substr(10) + "\n", ""},
        {"[Package]\nPassword=" + pw.substr(0, 10) + "\x7f" + pw.substr(10) + "\n", ""},
        {"[Package]\nPassword=" + pw.substr(0, 30) + "\xc3\xa9\n", ""},            // 32 bytes, not ASCII
        {"[Package]\nPassword=\n", ""},
        {"", ""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir / "fwpack.ini", c.ini);
        EXPECT_EQ(ReadPasswordSetting(dir / "fwpack.ini"), c.expected) << c.ini;
    }
    EXPECT_EQ(ReadPasswordSetting(dir / "missing.ini"), "");
}

// The password is not shipped: the file beside the built library names the key with no
// value, and only its owner may read it once a value is filled in.
TEST(fwpack_settings, ShippedFileHasAnEmptyPasswordAndIsLaidDownForItsOwnerOnly)
{
    const fs::path laid = fwpack_test::BinDir() / kSettingsFileName;
    const std::string text = fwpack_test::ReadFile(laid);
    EXPECT_NE(("\n" + text).find("\n[Package]\nPassword=\n"), std::string::npos) << text;
    EXPECT_EQ(ReadPasswordSetting(laid), "");
    struct stat st {};
    ASSERT_EQ(::stat(laid.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(fwpack_settings, ProgramFolderIsTheExecutablesFolder)
{
    EXPECT_EQ(ProgramFolder(), fs::canonical("/proc/self/exe").parent_path());
}

} // namespace
