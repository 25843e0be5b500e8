// Building packages and opening them: the archive operations behind the exports, on temporary
// program folders.
#include "fwpack/PkgArchive.h"
#include "fwpack/PkgBuild.h"
#include "fwpack/PkgImage.h"
#include "fwpack/PkgText.h"
#include "fwpack_test_util.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using namespace fwpack;
using namespace fwpack_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

const std::string kPassword = TestPassword();
const std::string kOtherPassword = "Another password, also 32 chars";

// A fixed seed gives the same bytes on every run, so tests can rebuild or compare the contents.
// Every third byte is a letter from A to G, and the others come from the generator.
std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    // Half-compressible data, so Deflate has work to do.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 3 ? gen() & 0xFF : 'A' + i % 7);
    return s;
}

// Lays out 64 bytes the way ReadImageTrailer reads them: little-endian words, with the device id
// in word 2 at byte 8, then type code, version and sub-version. The remaining words stay zero.
std::string TrailerBytes(uint32_t deviceId, uint32_t typeCode, uint32_t version, uint32_t subVersion)
{
    std::string t(64, '\0');
    const uint32_t words[] = {0, 0, deviceId, typeCode, version, subVersion};
    for (size_t w = 0; w < std::size(words); ++w)
        for (int b = 0; b < 4; ++b) t[4 * w + b] = static_cast<char>((words[w] >> (8 * b)) & 0xFF);
    return t;
}

// Only the end of the output is compared, because the lines before it depend on how far the build
// got. The size is tested first, since the subtraction would wrap for a shorter text.
bool EndsWithFailLine(const std::string& out)
{
    const std::string line = "[PKG_BUILD] : Package process fail!\n";
    return out.size() >= line.size() && out.compare(out.size() - line.size(), line.size(), line) == 0;
}

struct ZipItem {
    enum Kind { File, Folder, Link };
    // The defaults make a name and its data enough for a regular file. The target is used for
    // links only, and the data for files only.
    ZipItem(std::string n, std::string d = "", Kind k = File, std::string t = "")
        : name(std::move(n)), data(std::move(d)), kind(k), target(std::move(t)) {}
    std::string name;
    std::string data;
    Kind kind;
    std::string target;
};

// Writes a Zip archive with exactly the given stored names, encrypted when a password is given.
void MakeZip(const fs::path& file, const std::vector<ZipItem>& items, const std::string& password)
{
    // The ASSERT macros return from the function they stand in, so this helper returns void. A
    // failure here ends the helper but not the calling test, which goes on and reports its own
    // failures as well.
    archive* a = archive_write_new();
    ASSERT_EQ(archive_write_set_format_zip(a), ARCHIVE_OK);
    // Encryption and passphrase have to be set before the first header is written, because they
    // decide how the entries are stored.
    if (!password.empty()) {
        ASSERT_EQ(archive_write_set_options(a, "zip:encryption=zipcrypt"), ARCHIVE_OK);
        ASSERT_EQ(archive_write_set_passphrase(a, password.c_str()), ARCHIVE_OK);
    }
    // With a last block of 1 byte the file is not padded and ends where the Zip data ends.
    archive_write_set_bytes_in_last_block(a, 1);
    ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
    for (const auto& item : items) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, item.name.c_str());
        archive_entry_set_perm(e, item.kind == ZipItem::Folder ? 0755 : 0644);
        archive_entry_set_filetype(e, item.kind == ZipItem::File ? AE_IFREG : item.kind == ZipItem::Folder ? AE_IFDIR : AE_IFLNK);
        if (item.kind == ZipItem::Link) archive_entry_set_symlink(e, item.target.c_str());
        // The header carries the size, so it must be known before archive_write_header. Folders
        // and links have no data and state 0.
        archive_entry_set_size(e, item.kind == ZipItem::File ? static_cast<la_int64_t>(item.data.size()) : 0);
        ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
        if (item.kind == ZipItem::File) {
            ASSERT_EQ(archive_write_data(a, item.data.data(), item.data.size()), static_cast<la_ssize_t>(item.data.size()));
        }
        archive_entry_free(e);
    }
    // Closing writes the central directory, without which the file is no complete Zip archive. It
    // is called separately from the free so that its result can be checked.
    ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
    archive_write_free(a);
}

// A program folder with its package folder, and a source folder of images.
class fwpack_build : public testing::Test {
protected:
    // The package folder has to exist beforehand, because the build does not create it. The tmp
    // folder for the metadata is left out on purpose of this setup, as the build makes that one
    // itself.
    void SetUp() override
    {
        fs::create_directories(program / "package");
        fs::create_directories(source);
    }

    // Five images whose names and trailer give a known package name.
    void AddImages()
    {
        // The names give 1A, 2B, 1.0.0005 and 1.2.3012, and the trailer gives device 18, which is
        // Kip, type code 1 without a suffix, version 3 and sub-version 1. Together they form
        // baseName, so a change to a name or to the trailer must be carried over there. The mixed
        // case of the names also takes the upper-casing through a whole build.
        images = {
            {"CM_IMP_0x1A.bin", RandomBytes(3000, 1)},
            {"dm_imp_0x2b.bin", RandomBytes(2000, 2)},
            {"DM_DSP_V1.0.0_SUB005.bin", RandomBytes(5000, 3)},
            {"PM_DSP_V1.2.3_SUB12.bin", RandomBytes(10, 4)},
            {"Kip_RurerOvovo_Linux.bin", RandomBytes(4000, 5) + TrailerBytes(18, 1, 3, 1)},
        };
        for (const auto& [name, data] : images) WriteFile(source / name, data);
    }

    // Runs one build and keeps its console text in output, which the next call overwrites. The
    // capture is closed before the caller checks anything, so no assertion runs while it is open.
    int Build(std::string_view password = kPassword)
    {
        CaptureStdout();
        const int r = BuildPackage(source, program, password);
        output = GetCapturedStdout();
        return r;
    }

    // Valid for the images of AddImages only; tests with other images work out their own package
    // name.
    fs::path PackagePath() const { return program / "package" / (baseName + ".img"); }

    // Must stay in front of program and source, because members are initialised in the order of
    // declaration and both paths are built from root.
    TempDir root;
    fs::path program = root / "prog";
    fs::path source = root / "src";
    std::vector<std::pair<std::string, std::string>> images;
    std::string baseName = "Kip_v(3)_sub(1).1A.2B.1.0.0005.1.2.3012";
    std::string output;
};

TEST_F(fwpack_build, PacksTheFolderFilesAndMetadataUnderOneTopFolder)
{
    AddImages();
    fs::create_directories(source / "sub");
    // This file matches the tag of a version but lies one level down. Neither it nor the linked
    // folder may be packed or counted.
    WriteFile(source / "sub" / "CM_IMP_0x99.bin", "not packed");
    fs::create_directory_symlink(source / "sub", source / "linked_sub");  // a link to a folder is a folder

    ASSERT_EQ(Build(), 0) << output;
    EXPECT_NE(output.find("device id=18\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("Could not"), std::string::npos) << output;
    const std::string tail = "[PKG_BUILD] : Package process success!\n[PKG_BUILD] : " + PackagePath().string() + " is generated...\n";
    ASSERT_GE(output.size(), tail.size());
    EXPECT_EQ(output.substr(output.size() - tail.size()), tail);
    // The finished package must be the only thing in the folder, so no intermediate file may stay
    // behind.
    EXPECT_EQ(ListFolder(program / "package"), std::vector<std::string> {baseName + ".img"});

    // The count includes the metadata file itself: five images plus one make 6. The lines end with
    // a carriage return alone.
    const std::string metadata = "PKG_VER=1\rBIN_NUM=6\r";
    EXPECT_EQ(ReadFile(program / "tmp" / "pkg_meta.txt"), metadata);

    // Stored in the order of the files' paths on disk, every entry an encrypted file.
    std::vector<std::pair<std::string, std::string>> expected;  // disk path, stored path
    for (const auto& [name, data] : images) expected.emplace_back((source / name).string(), baseName + "/" + name);
    expected.emplace_back((program / "tmp" / "pkg_meta.txt").string(), baseName + "/pkg_meta.txt");
    // The sort is by disk path, not by stored path. The metadata lies below prog and the images
    // below src, so it comes first in the archive although all of them share one stored folder.
    // Names are compared by byte, which puts dm_imp_0x2b.bin after the names that start with a
    // capital.
    std::sort(expected.begin(), expected.end());
    const auto items = ListPackage(PackagePath());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*items)[i].path, expected[i].second);
        EXPECT_TRUE((*items)[i].encrypted) << (*items)[i].path;
        EXPECT_TRUE((*items)[i].regularFile) << (*items)[i].path;
    }

    // Neither out nor new exists yet, so the extraction has to create both levels.
    const fs::path out = root / "out" / "new";
    ASSERT_EQ(ExtractPackage(PackagePath(), out, false, kPassword), 0);
    EXPECT_EQ(ListFolder(out), std::vector<std::string> {baseName});
    for (const auto& [name, data] : images) EXPECT_EQ(ReadFile(out / baseName / name), data) << name;
    EXPECT_EQ(ReadFile(out / baseName / "pkg_meta.txt"), metadata);
    EXPECT_EQ(ListFolder(out / baseName).size(), images.size() + 1);
}

TEST_F(fwpack_build, EmptyFolderGivesAPackageOfTheMetadataAlone)
{
    ASSERT_EQ(Build(), 0);
    // The four empty versions leave four dots, and the extension adds the fifth. Taking the stem
    // later removes only the last dot with img, so the folder name in the archive keeps the other
    // four.
    const fs::path pkg = program / "package" / (std::string(PkgTypeSuffix(0)) + "_v(0)_sub(0).....img");
    // Missing versions and a missing trailer are reported but do not fail the build. Only the
    // first missing kind gets a line, and the device id shows as 0.
    EXPECT_EQ(output, "[PKG_BUILD] : Could not get CM FPGA version!\n"
                      "device id=0\n"
                      "[PKG_BUILD] : Package process success!\n"
                      "[PKG_BUILD] : " + pkg.string() + " is generated...\n");
    const auto items = ListPackage(pkg);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].path, pkg.stem().string() + "/pkg_meta.txt");
    const fs::path out = root / "out";
    ASSERT_EQ(ExtractPackage(pkg, out, false, kPassword), 0);
    EXPECT_EQ(ReadFile(out / pkg.stem() / "pkg_meta.txt"), "PKG_VER=1\rBIN_NUM=1\r");
}

TEST_F(fwpack_build, DeviceIdIsPrintedSigned)
{
    // 0xFFFFFFFE read as a signed 32-bit number is -2. The package name treats its version numbers
    // differently and prints them unsigned.
    WriteFile(source / "RurerOvovo_Linux.bin", TrailerBytes(0xFFFFFFFE, 0, 0, 0));
    ASSERT_EQ(Build(), 0);
    EXPECT_NE(output.find("\ndevice id=-2\n"), std::string::npos) << output;
}

TEST_F(fwpack_build, BuildingAgainReplacesThePackage)
{
    AddImages();
    ASSERT_EQ(Build(), 0);
    // The name stays the same, so the version and the package name do too, and the second build
    // has to write over the first package.
    WriteFile(source / "CM_IMP_0x1A.bin", "changed image");
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(ListFolder(program / "package"), std::vector<std::string> {baseName + ".img"});
    ASSERT_EQ(ExtractPackage(PackagePath(), root / "out", false, kPassword), 0);
    EXPECT_EQ(ReadFile(root / "out" / baseName / "CM_IMP_0x1A.bin"), "changed image");
}

// The earlier package stays whole until a new one is complete, and no partial file is left.
TEST_F(fwpack_build, FailedBuildKeepsTheEarlierPackage)
{
    AddImages();
    ASSERT_EQ(Build(), 0);
    // The bytes are kept for a comparison after the failure, since a check that the file exists
    // would not notice a damaged package.
    const std::string before = ReadFile(PackagePath());
    // A link to a missing target appears in the folder listing, but opening it fails. The build
    // therefore gets past the listing and stops while it reads the files.
    fs::create_symlink(root / "nowhere", source / "zz_unreadable.bin");  // listed, cannot be read
    EXPECT_EQ(Build(), -1);
    EXPECT_TRUE(EndsWithFailLine(output)) << output;
    EXPECT_EQ(output.find("success"), std::string::npos);
    EXPECT_EQ(ListFolder(program / "package"), std::vector<std::string> {baseName + ".img"});
    EXPECT_EQ(ReadFile(PackagePath()), before);
}

// A metadata file that cannot be written fails the build; nothing from an earlier build, and no
// empty or partial metadata, goes into a package.
TEST_F(fwpack_build, MetadataWriteFailureFailsTheBuild)
{
    AddImages();
    // The tmp folder is made by hand here so that the link is in place before the build opens its
    // metadata file through it.
    fs::create_directories(program / "tmp");
    fs::create_symlink("/dev/full", program / "tmp" / "pkg_meta.txt");  // opens, but every write fails
    EXPECT_EQ(Build(), -1);
    EXPECT_TRUE(EndsWithFailLine(output)) << output;
    EXPECT_TRUE(ListFolder(program / "package").empty());
}

TEST_F(fwpack_build, MissingPackageFolderFailsAfterWritingTheMetadata)
{
    AddImages();
    // fs::remove deletes a folder only when it is empty, which holds here because nothing has been
    // built yet.
    fs::remove(program / "package");
    EXPECT_EQ(Build(), -1);
    EXPECT_TRUE(EndsWithFailLine(output)) << output;
    // The metadata is written before the archive is opened, so it is complete even though the
    // build fails. A missing package folder is not created along the way.
    EXPECT_EQ(ReadFile(program / "tmp" / "pkg_meta.txt"), "PKG_VER=1\rBIN_NUM=6\r");
    EXPECT_FALSE(fs::exists(program / "package"));
}

TEST_F(fwpack_build, SourceFolderThatCannotBeListedFails)
{
    fs::remove(source);
    EXPECT_EQ(Build(), -1);
    // The fail line is the whole output: the listing comes first, before any version or device
    // line could be printed.
    EXPECT_EQ(output, "[PKG_BUILD] : Package process fail!\n");
}

TEST_F(fwpack_build, UnusablePasswordFailsEveryArchiveStep)
{
    AddImages();
    // The empty password gets as far as the archive step and fails there, and the package folder
    // must stay empty.
    EXPECT_EQ(Build(""), -1);
    EXPECT_TRUE(EndsWithFailLine(output)) << output;
    EXPECT_TRUE(ListFolder(program / "package").empty());

    // A valid package is needed first, so that the password is the only reason for the failures
    // below.
    ASSERT_EQ(Build(), 0);
    // Large enough for the about 14 KB of images, so an extraction that went ahead by mistake
    // would still stay inside the buffer.
    uint8_t buffer[64 * 1024];
    for (const std::string& bad : std::vector<std::string> {"", "short", std::string(33, 'x')}) {
        EXPECT_EQ(ExtractPackage(PackagePath(), root / "out", false, bad), -1);
        EXPECT_EQ(ExtractPackage(PackagePath(), root / "out", true, bad), -1);
        EXPECT_EQ(ExtractPackageToMemory(PackagePath(), buffer, bad), -1);
        // Even an empty table is refused with such a password, and no file is created for it.
        EXPECT_EQ(WritePackageArchive({}, root / "x.img", bad), -1);
    }
    EXPECT_FALSE(fs::exists(root / "out"));
    EXPECT_FALSE(fs::exists(root / "x.img"));
}

TEST_F(fwpack_build, UnpackLeavesTheImagesWithoutTheMetadata)
{
    images = {{"CM_IMP_0x1A.bin", RandomBytes(100, 7)}, {"Kip_RurerOvovo_Linux.bin", TrailerBytes(18, 1, 3, 1)}};
    for (const auto& [name, data] : images) WriteFile(source / name, data);
    ASSERT_EQ(Build(), 0);
    // There is only a CM version, so three empty ones follow 1A and leave three dots at the end.
    const std::string base = "Kip_v(3)_sub(1).1A...";
    const fs::path pkg = program / "package" / (base + ".img");
    ASSERT_TRUE(fs::exists(pkg));

    const fs::path other = root / "other_program";
    // The images land in fw_binaries, in a folder named after the package, and the metadata is
    // removed from there afterwards. The program folder does not exist before the call and is
    // created by it.
    ASSERT_EQ(UnpackPackage(pkg, other, kPassword), 0);
    EXPECT_EQ(ListFolder(other / "fw_binaries" / base), (std::vector<std::string> {"CM_IMP_0x1A.bin", "Kip_RurerOvovo_Linux.bin"}));
    for (const auto& [name, data] : images) EXPECT_EQ(ReadFile(other / "fw_binaries" / base / name), data);

    // Under another name the stem no longer names the extracted folder: the metadata stays.
    fs::copy_file(pkg, root / "renamed.img");
    // This extracts into the same folder again, because the folder name is stored in the archive.
    // The metadata comes back and is not deleted, as the stem "renamed" points to a folder that
    // does not exist.
    ASSERT_EQ(UnpackPackage(root / "renamed.img", other, kPassword), 0);
    EXPECT_TRUE(fs::exists(other / "fw_binaries" / base / "pkg_meta.txt"));

    // A stem of ".." must not reach out of the extraction folder.
    WriteFile(other / "pkg_meta.txt", "belongs to the program folder");
    // The last dot of "...img" starts the extension, so the stem is "..". Joined to fw_binaries it
    // would name the program folder, where the file written above would be deleted as metadata.
    fs::copy_file(pkg, root / "...img");
    EXPECT_EQ(UnpackPackage(root / "...img", other, kPassword), 0);
    EXPECT_EQ(ReadFile(other / "pkg_meta.txt"), "belongs to the program folder");

    EXPECT_EQ(UnpackPackage(root / "missing.img", other, kPassword), -1);
    // An empty program folder is an error and does not fall back to the current folder.
    EXPECT_EQ(UnpackPackage(pkg, fs::path(), kPassword), -1);
}

class fwpack_open : public testing::Test {
protected:
    // Prepares four inputs for the tests: an encrypted package, the same contents without
    // encryption, a damaged file, and a path where nothing exists.
    void SetUp() override
    {
        // Two items of 10 and 20 bytes, written by the package writer itself.
        EntryTable table;
        WriteFile(root / "a.bin", a);
        WriteFile(root / "b.bin", b);
        // An entry pairs the file on disk with the path stored in the archive. The keys put a.bin
        // before b.bin, and the memory extraction test relies on that order.
        table.emplace(u"1", PackageEntry {root / "a.bin", "top/a.bin"});
        table.emplace(u"2", PackageEntry {root / "b.bin", "top/b.bin"});
        ASSERT_EQ(WritePackageArchive(table, pkg, kPassword), 0);
        MakeZip(plain, {{"top/a.bin", a}, {"top/b.bin", b}}, "");
        // The file starts with the signature of a Zip entry, so looking at the first four bytes
        // alone would take it for an archive.
        WriteFile(notZip, "PK\x03\x04 but nothing more");
    }

    TempDir root;
    // The lengths 10 and 20 differ, so swapped or merged items show in the sizes and in the joined
    // contents.
    const std::string a = "0123456789";
    const std::string b = "abcdefghijklmnopqrst";
    fs::path pkg = root / "two.img";
    fs::path plain = root / "plain.img";
    fs::path notZip = root / "broken.img";
    fs::path missing = root / "missing.img";
    fs::path out = root / "out";
};

// With the third argument true the call only checks the package. The unencrypted package fails
// here although its items could be read, so a result of 0 also says that the first item is
// encrypted.
TEST_F(fwpack_open, TestOnlyNeedsTheRightPasswordAndAnEncryptedFirstItem)
{
    EXPECT_EQ(ExtractPackage(pkg, out, true, kPassword), 0);
    EXPECT_EQ(ExtractPackage(pkg, out, true, kOtherPassword), -1);
    EXPECT_EQ(ExtractPackage(plain, out, true, kPassword), -1);
    EXPECT_EQ(ExtractPackage(notZip, out, true, kPassword), -1);
    EXPECT_EQ(ExtractPackage(missing, out, true, kPassword), -1);
    EXPECT_FALSE(fs::exists(out));  // the output folder is never used for a test
}

TEST_F(fwpack_open, FullExtractionFollowsThePasswordNotTheEncryption)
{
    fs::create_directories(out / "top");
    // The old file is longer than the ten bytes that replace it, so its tail would remain if the
    // file were overwritten without being cut.
    WriteFile(out / "top" / "a.bin", "an older, longer file that gets replaced");
    ASSERT_EQ(ExtractPackage(pkg, out, false, kPassword), 0);
    EXPECT_EQ(ReadFile(out / "top" / "a.bin"), a);
    EXPECT_EQ(ReadFile(out / "top" / "b.bin"), b);

    // Unencrypted items extract as they are; a wrong password is an archive error.
    ASSERT_EQ(ExtractPackage(plain, root / "out2", false, kPassword), 0);
    EXPECT_EQ(ReadFile(root / "out2" / "top" / "b.bin"), b);
    // Only the result is checked for a wrong password. The check that no folder appears is made
    // for the files that cannot be opened as an archive.
    EXPECT_EQ(ExtractPackage(pkg, root / "out3", false, kOtherPassword), -1);

    // Nothing is written for a package that cannot be read.
    EXPECT_EQ(ExtractPackage(missing, root / "out4", false, kPassword), -1);
    EXPECT_EQ(ExtractPackage(notZip, root / "out5", false, kPassword), -1);
    EXPECT_FALSE(fs::exists(root / "out4"));
    EXPECT_FALSE(fs::exists(root / "out5"));
}

TEST_F(fwpack_open, MemoryExtractionFillsExactlyTheItemsInOrder)
{
    // The items need 30 bytes, and the 10 bytes behind them keep the fill value. The function is
    // given no buffer length, so the caller must provide room for the sum of all item sizes.
    std::vector<uint8_t> buffer(40, 0xEE);
    ASSERT_EQ(ExtractPackageToMemory(pkg, buffer.data(), kPassword), 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 30), a + b);
    EXPECT_TRUE(std::all_of(buffer.begin() + 30, buffer.end(), [](uint8_t c) { return c == 0xEE; }));

    for (const auto& [file, password] : {std::pair {plain, kPassword}, {notZip, kPassword}, {missing, kPassword}, {pkg, kOtherPassword}}) {
        std::vector<uint8_t> untouched(40, 0xEE);
        EXPECT_EQ(ExtractPackageToMemory(file, untouched.data(), password), -1) << file;
        // For the encrypted package with the wrong password the buffer is not checked, so callers
        // should not count on its contents after that failure.
        if (file != pkg) {
            EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t c) { return c == 0xEE; })) << file;
        }
    }

    // A folder item cannot be extracted to memory.
    const fs::path withFolder = root / "folder.img";
    // The file in front of the folder is fine by itself, but one folder item is enough to make the
    // whole call fail.
    MakeZip(withFolder, {{"top/a.bin", a}, {"top/sub/", "", ZipItem::Folder}}, kPassword);
    EXPECT_EQ(ExtractPackageToMemory(withFolder, buffer.data(), kPassword), -1);
}

TEST_F(fwpack_open, ListingGivesBareNamesAndSizesWithoutAPassword)
{
    const std::string longName(200, 'n');
    const fs::path listed = root / "listed.img";
    // The archive uses a password that is never passed to the listing, because names and sizes are
    // stored unencrypted in a Zip file.
    MakeZip(listed, {{"top/a.bin", a}, {"top/sub/", "", ZipItem::Folder}, {"top/" + longName, b}, {"top/\xc3\xa9\xe2\x82\xac.bin", "x"}},
            kOtherPassword);
    PkgItemInfo records[8];
    // The fill value is not zero, so a name without its own terminator would run on into 0x55
    // bytes and fail the comparison.
    std::memset(records, 0x55, sizeof records);
    int32_t count = -1;
    ASSERT_EQ(ReadPackageInfo(listed, records, &count), 0);
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(records[0].name, "a.bin");
    EXPECT_EQ(records[0].size, 10u);
    // The stored path is top/sub/. The closing slash is dropped before the last part is taken,
    // otherwise the name would be empty.
    EXPECT_STREQ(records[1].name, "sub");
    EXPECT_EQ(records[1].size, 0u);
    EXPECT_EQ(std::string(records[2].name), longName.substr(0, 127));  // cut to fit, zero-terminated
    EXPECT_EQ(records[2].size, 20u);
    // One byte per UTF-16 unit: U+00E9 and U+20AC give their low 8 bits.
    EXPECT_STREQ(records[3].name, "\xe9\xac.bin");

    EXPECT_EQ(ReadPackageInfo(plain, records, &count), 0);
    EXPECT_EQ(count, 2);
    for (const auto& file : {notZip, missing}) EXPECT_EQ(ReadPackageInfo(file, records, &count), -1) << file;
}

// Stored paths come from outside: an item that would land outside the output folder, or a link,
// refuses the whole package before anything is written.
TEST_F(fwpack_open, ItemsLeavingTheOutputFolderAreRefused)
{
    const fs::path absolute = root / "abs_escape.txt";
    // The second row goes into top, back to the output folder with the first "..", and out of it
    // with the second. The last row shows that a link is refused for being a link, since its
    // target stays inside the folder.
    const struct {
        ZipItem item;
        fs::path escape;  // where the item would land if it were extracted
    } cases[] = {
        {{"../escape.txt", "evil"}, root / "escape.txt"},
        {{"top/../../escape.txt", "evil"}, root / "escape.txt"},
        {{"..\\escape.txt", "evil"}, root / "escape.txt"},
        {{absolute.string(), "evil"}, absolute},
        {{"top/link", "", ZipItem::Link, root.path().string()}, out / "top" / "link"},
        {{"top/inner_link", "", ZipItem::Link, "good.txt"}, out / "top" / "inner_link"},
    };
    for (const auto& c : cases) {
        const fs::path crafted = root / "crafted.img";
        // A harmless item comes first. If the paths were checked one by one during the extraction,
        // good.txt would already be on disk when the second item is refused.
        MakeZip(crafted, {{"top/good.txt", "fine"}, c.item}, kPassword);
        const auto items = ListPackage(crafted);
        ASSERT_TRUE(items);
        std::string stored = c.item.name;
        std::replace(stored.begin(), stored.end(), '\\', '/');  // the reader already turns "\\" into "/"
        ASSERT_EQ(items->back().path, stored);
        EXPECT_EQ(ExtractPackage(crafted, out, false, kPassword), -1) << c.item.name;
        // symlink_status looks at the link itself. A plain exists follows it and would call a link
        // with a missing target absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(c.escape))) << c.item.name;
        EXPECT_FALSE(fs::exists(out)) << c.item.name;
        // Unpacking has to refuse the same packages, and does so before fw_binaries is created.
        EXPECT_EQ(UnpackPackage(crafted, root / "program", kPassword), -1) << c.item.name;
        EXPECT_FALSE(fs::exists(root / "program" / "fw_binaries")) << c.item.name;
    }

    // Harmless "." and empty parts are fine.
    const fs::path dotted = root / "dotted.img";
    // The "." and the empty part between the two slashes are skipped, so the item lands at
    // top/x.txt.
    MakeZip(dotted, {{"./top//x.txt", "x"}}, kPassword);
    ASSERT_EQ(ExtractPackage(dotted, out, false, kPassword), 0);
    EXPECT_EQ(ReadFile(out / "top" / "x.txt"), "x");
}

} // namespace
