// The library as the outside upgrade program sees it: a copy loaded by path from a helper
// program, which lies in its own temporary program folder, away from the library.
#include "fwpack_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

using namespace fwpack_test;

extern "C" int fwpack_header_record_size(void);
extern "C" int fwpack_header_size_offset(void);

namespace {

const std::string kFailLine = "[PKG_BUILD] : Package process fail!\n";

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string TrailerBytes(uint32_t deviceId, uint32_t typeCode, uint32_t version, uint32_t subVersion)
{
    std::string t(64, '\0');
    const uint32_t words[] = {0, 0, deviceId, typeCode, version, subVersion};
    for (size_t w = 0; w < std::size(words); ++w)
        for (int b = 0; b < 4; ++b) t[4 * w + b] = static_cast<char>((words[w] >> (8 * b)) & 0xFF);
    return t;
}

class fwpack_exports : public testing::Test {
protected:
    void SetUp() override
    {
        MakeProgramFolder(program);
        fs::create_directories(program / "package");
        library = MakeLibraryCopy(root / "lib", IniWithPassword(TestPassword()));
        fs::create_directories(source);
        WriteFile(source / "CM_IMP_0x1A.bin", image);
        WriteFile(source / "RurerOvovo_Linux.bin", mainBoard);
    }

    ExportRun Call(const std::vector<std::string>& args, const fs::path& lib = {}) { return RunExport(program, lib.empty() ? library : lib, args); }

    // Builds the package through the export and gives its path.
    fs::path BuildPackage()
    {
        const ExportRun run = Call({"build", source.string()});
        EXPECT_EQ(run.result, 0) << run.out;
        return program / "package" / (baseName + ".img");
    }

    TempDir root;
    fs::path program = root / "prog";
    fs::path source = root / "src";
    fs::path library;
    const std::string image = "CM FPGA image bytes";
    const std::string mainBoard = std::string(100, 'm') + TrailerBytes(26, 1, 12, 34);
    const std::string baseName = "Pyx_v(12)_sub(34).1A...";
};

TEST_F(fwpack_exports, BuildAndOpenBelowTheProgramFolderOfTheExecutable)
{
    const ExportRun build = Call({"build", source.string()});
    ASSERT_EQ(build.result, 0) << build.out;
    const fs::path pkg = program / "package" / (baseName + ".img");
    EXPECT_TRUE(EndsWith(build.out, "[PKG_BUILD] : Package process success!\n[PKG_BUILD] : " + pkg.string() + " is generated...\n"))
        << build.out;
    EXPECT_NE(build.out.find("device id=26\n"), std::string::npos);
    EXPECT_EQ(ReadFile(program / "tmp" / "pkg_meta.txt"), "PKG_VER=1\rBIN_NUM=3\r");
    // The library's own folder is not the program folder.
    EXPECT_EQ(ListFolder(root / "lib"), (std::vector<std::string> {"fwpack.ini", "libfwpack.so"}));

    EXPECT_EQ(Call({"test", pkg.string()}).result, 0);

    // Stored in the order of the paths on disk: <root>/prog/tmp/... before <root>/src/...
    const ExportRun info = Call({"info", pkg.string()});
    ASSERT_EQ(info.result, 0);
    EXPECT_EQ(info.out, "count=3\n"
                        "item 20 pkg_meta.txt\n"
                        "item 19 CM_IMP_0x1A.bin\n"
                        "item 164 RurerOvovo_Linux.bin\n");

    ASSERT_EQ(Call({"toram", pkg.string(), (root / "ram.bin").string()}).result, 0);
    EXPECT_EQ(ReadFile(root / "ram.bin"), "PKG_VER=1\rBIN_NUM=3\r" + image + mainBoard);

    ASSERT_EQ(Call({"extract", pkg.string(), (root / "out").string()}).result, 0);
    EXPECT_EQ(ReadFile(root / "out" / baseName / "CM_IMP_0x1A.bin"), image);
    EXPECT_EQ(ReadFile(root / "out" / baseName / "RurerOvovo_Linux.bin"), mainBoard);
    EXPECT_TRUE(fs::exists(root / "out" / baseName / "pkg_meta.txt"));

    ASSERT_EQ(Call({"depkg", pkg.string()}).result, 0);
    EXPECT_EQ(ListFolder(program / "fw_binaries" / baseName), (std::vector<std::string> {"CM_IMP_0x1A.bin", "RurerOvovo_Linux.bin"}));
    EXPECT_EQ(ReadFile(program / "fw_binaries" / baseName / "RurerOvovo_Linux.bin"), mainBoard);
}

TEST_F(fwpack_exports, MissingPackageFailsEveryOpeningExportAndWritesNothing)
{
    const std::string missing = (root / "missing.img").string();
    EXPECT_EQ(Call({"test", missing}).result, -1);
    EXPECT_EQ(Call({"extract", missing, (root / "out").string()}).result, -1);
    EXPECT_EQ(Call({"toram", missing, (root / "ram.bin").string()}).result, -1);
    const ExportRun info = Call({"info", missing});
    EXPECT_EQ(info.result, -1);
    EXPECT_EQ(info.out, "count=-1\n");
    EXPECT_EQ(Call({"depkg", missing}).result, -1);
    EXPECT_FALSE(fs::exists(root / "out"));
    EXPECT_FALSE(fs::exists(program / "fw_binaries"));
}

// The password is a setting beside the library; without a usable one no package is touched.
TEST_F(fwpack_exports, UnusableSettingFailsEveryArchiveExport)
{
    const fs::path pkg = BuildPackage();
    const struct {
        const char* what;
        std::string ini;  // empty: no settings file at all
    } cases[] = {
        {"no settings file", ""},
        {"31 characters", IniWithPassword(TestPassword().substr(1))},
        {"33 characters", IniWithPassword(TestPassword() + "x")},
        {"other section", "[Other]\nPassword=" + TestPassword() + "\n"},
        {"empty value", IniWithPassword("")},
        {"the settings file as shipped", ReadFile(BinDir() / "fwpack.ini")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path lib = MakeLibraryCopy(root / "badlib", c.ini);
        if (c.ini.empty()) fs::remove(root / "badlib" / "fwpack.ini");
        const ExportRun build = Call({"build", source.string()}, lib);
        EXPECT_EQ(build.result, -1);
        EXPECT_TRUE(EndsWith(build.out, kFailLine)) << build.out;
        EXPECT_EQ(Call({"test", pkg.string()}, lib).result, -1);
        EXPECT_EQ(Call({"extract", pkg.string(), (root / "out").string()}, lib).result, -1);
        EXPECT_EQ(Call({"toram", pkg.string(), (root / "ram.bin").string()}, lib).result, -1);
        EXPECT_EQ(Call({"info", pkg.string()}, lib).result, -1);
        EXPECT_EQ(Call({"depkg", pkg.string()}, lib).result, -1);
        EXPECT_EQ(Call({"dlltest"}, lib).result, 123);
        EXPECT_FALSE(fs::exists(root / "out"));
        EXPECT_FALSE(fs::exists(program / "fw_binaries"));
    }
    // The package built with the good setting is still the only one.
    EXPECT_EQ(ListFolder(program / "package"), std::vector<std::string> {pkg.filename().string()});
}

// Packages open only with the setting they were built with.
TEST_F(fwpack_exports, PackagesOpenOnlyWithTheSettingTheyWereBuiltWith)
{
    const fs::path other = MakeLibraryCopy(root / "otherlib", IniWithPassword("Another throw-away password, 32!"));
    const ExportRun build = Call({"build", source.string()}, other);
    ASSERT_EQ(build.result, 0) << build.out;
    const fs::path pkg = program / "package" / (baseName + ".img");
    EXPECT_EQ(Call({"test", pkg.string()}, other).result, 0);
    EXPECT_EQ(Call({"test", pkg.string()}).result, -1);  // the tests' own password
    EXPECT_EQ(Call({"toram", pkg.string(), (root / "ram.bin").string()}).result, -1);
    EXPECT_EQ(Call({"info", pkg.string()}).result, 0);   // listing needs no password
}

TEST_F(fwpack_exports, DllTestFillsTheCallersStrings)
{
    const ExportRun run = Call({"dlltest"});
    EXPECT_EQ(run.result, 123);
    EXPECT_EQ(run.out, "first=123\nsecond=456\n");
}

TEST(fwpack_header, RecordLayoutSeenFromC)
{
    EXPECT_EQ(fwpack_header_record_size(), 132);
    EXPECT_EQ(fwpack_header_size_offset(), 128);
}

} // namespace
