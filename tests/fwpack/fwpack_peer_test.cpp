// Independent Zip implementations against ours: Info-ZIP and 7-Zip read the packages we build,
// and packages they make open through our exports.
#include "fwpack/PkgBuild.h"
#include "fwpack_test_util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <random>
#include <sstream>

using namespace fwpack_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

const std::string kPassword = TestPassword();

// Text-like bytes: compressible, and Deflate levels 5 and 6 give different streams for them.
std::string TextBytes(size_t n, unsigned seed)
{
    // The words repeat often enough to compress well, and the fixed seed repeats the same sequence
    // on every run.
    static const char* words[] = {"servo ", "drive ", "axis ", "encoder ", "firmware ", "image ", "page ", "0x1F ", "\n"};
    std::mt19937 gen(seed);
    std::string s;
    while (s.size() < n) s += words[gen() % std::size(words)];
    // The loop stops after the word that reaches n, which may run past it, so the text is cut to
    // the exact length.
    s.resize(n);
    return s;
}

// Size of a raw Deflate stream as zlib writes it at the given level (the Zip writers' settings).
size_t DeflatedSize(const std::string& data, int level)
{
    // Zeroing the structure leaves the allocator pointers null, which makes zlib use its own
    // allocation functions.
    z_stream z {};
    // The negative window size asks for raw Deflate with a 32 KB window and no zlib header or
    // checksum, as Zip entries store it. A header would make the size too large by a few bytes.
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream, because the bound depends on its settings. With
    // that much room a single call with Z_FINISH completes the stream.
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    const size_t size = z.total_out;
    deflateEnd(&z);
    return size;
}

// "7z l -slt" blocks, one map of "Key = Value" lines per item.
std::vector<std::map<std::string, std::string>> SevenZipItems(const fs::path& archive)
{
    const RunResult run = RunProgram({"7z", "l", "-slt", archive.string()});
    EXPECT_EQ(run.exitCode, 0) << run.describe;
    std::vector<std::map<std::string, std::string>> items;
    std::istringstream in(run.out);
    std::string line;
    bool listing = false;
    while (std::getline(in, line)) {
        // The properties of the archive itself come before this line and also hold a Path. Reading
        // them as well would add an item that is not in the package.
        if (line == "----------") {
            listing = true;
            continue;
        }
        if (!listing) continue;
        // The first " = " splits the line, so a value that contains the same characters stays
        // whole.
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        // Path is the first key of a block, so it opens a new map and the keys after it go into
        // that one.
        if (key == "Path") items.emplace_back();
        if (!items.empty()) items.back()[key] = line.substr(eq + 3);
    }
    return items;
}

class fwpack_peer : public testing::Test {
protected:
    // Builds a real package for each test. If the build fails, the fatal assertion keeps the test
    // body from running on a missing file.
    void SetUp() override
    {
        fs::create_directories(program / "package");
        fs::create_directories(source);
        // No image carries a trailer and none has a DSP name. The device code is therefore empty,
        // type code 0 gives A, both numbers are 0, and two dots remain for the DSP versions, which
        // makes the name in base.
        images = {{"CM_IMP_0x1A.bin", TextBytes(20000, 1)}, {"dm_imp_0x2b.bin", TextBytes(7000, 2)}};
        for (const auto& [name, data] : images) WriteFile(source / name, data);
        CaptureStdout();
        const int built = fwpack::BuildPackage(source, program, kPassword);
        const std::string out = GetCapturedStdout();
        ASSERT_EQ(built, 0) << out;
        pkg = program / "package" / (base + ".img");
        ASSERT_TRUE(fs::exists(pkg));
    }

    TempDir root;
    fs::path program = root / "prog";
    fs::path source = root / "src";
    std::map<std::string, std::string> images;
    const std::string base = std::string("A_v(0)_sub(0).1A.2B..");
    fs::path pkg;
};

TEST_F(fwpack_peer, InfoZipTestsAndReadsOurPackage)
{
    // The option -t decrypts and checks every entry without writing files, and -p sends the
    // contents of one entry to the standard output.
    const RunResult test = RunProgram({"unzip", "-P", kPassword, "-t", pkg.string()});
    EXPECT_EQ(test.exitCode, 0) << test.describe;
    EXPECT_NE(test.out.find("No errors detected in compressed data"), std::string::npos) << test.out;
    for (const auto& [name, data] : images) {
        const RunResult read = RunProgram({"unzip", "-P", kPassword, "-p", pkg.string(), base + "/" + name});
        EXPECT_EQ(read.exitCode, 0);
        EXPECT_EQ(read.out, data) << name;
    }
    // Without this check the successes above could also come from entries that are not encrypted
    // at all.
    EXPECT_NE(RunProgram({"unzip", "-P", "Not the package password at all!", "-t", pkg.string()}).exitCode, 0);
}

TEST_F(fwpack_peer, SevenZipListsEncryptedZipCryptoDeflateFilesOnly)
{
    const auto items = SevenZipItems(pkg);
    // The two images and pkg_meta.txt make three entries. The count also catches a duplicate,
    // which the set of paths below would hide.
    ASSERT_EQ(items.size(), images.size() + 1);
    std::set<std::string> paths;
    for (const auto& item : items) {
        const std::string path = item.at("Path");
        paths.insert(path);
        EXPECT_EQ(item.at("Folder"), "-") << path;
        EXPECT_EQ(item.at("Encrypted"), "+") << path;
        // rfind with position 0 tests for a prefix, so details that 7-Zip may print after the
        // method name do not matter.
        EXPECT_EQ(item.at("Method").rfind("ZipCrypto Deflate", 0), 0u) << path << ": " << item.at("Method");
        // Removes the top folder and its slash. The metadata has no entry in images and skips the
        // size check.
        const std::string name = path.substr(base.size() + 1);
        if (images.count(name)) {
            // Level 5: the stored stream is exactly zlib's level-5 stream plus the 12-byte
            // encryption header.
            const std::string& data = images.at(name);
            // If both levels gave the same size, the next check would pass for either level and
            // prove nothing, so the data is tested first.
            ASSERT_NE(DeflatedSize(data, 5), DeflatedSize(data, 6)) << "data does not tell the levels apart";
            EXPECT_EQ(std::stoul(item.at("Packed Size")), DeflatedSize(data, 5) + 12) << path;
        }
    }
    std::set<std::string> expected {base + "/pkg_meta.txt"};
    for (const auto& [name, data] : images) expected.insert(base + "/" + name);
    EXPECT_EQ(paths, expected);
}

// One external tool with two command lines, which differ only in the password arguments. The
// archive name and the files are appended when the command runs.
struct PeerMaker {
    const char* name;
    std::vector<std::string> encrypted;  // arguments before the archive name
    std::vector<std::string> plain;
};

// GoogleTest calls this to print a parameter; the tool's name is enough to recognise it.
void PrintTo(const PeerMaker& maker, std::ostream* os) { *os << maker.name; }

class fwpack_peer_made : public testing::TestWithParam<PeerMaker> {};

// Packages made by other tools without folder entries open with our exports; a wrong password
// or an unencrypted package fails the test and the memory extraction, while listing and full
// extraction of an unencrypted package work.
TEST_P(fwpack_peer_made, OpensWithOurExports)
{
    const PeerMaker& maker = GetParam();
    TempDir root;
    const fs::path staging = root / "staging";
    fs::create_directories(staging / "top");
    const std::string a = "ten bytes!";
    const std::string b = TextBytes(3000, 9);
    WriteFile(staging / "top" / "a.bin", a);
    WriteFile(staging / "top" / "b.bin", b);
    // The arguments are taken by value, so appending to them leaves the shared parameter
    // unchanged. The command runs inside staging, which makes the stored paths start with top.
    // Naming the two files instead of the folder keeps folder entries out. The assertion returns
    // from the lambda only, not from the test.
    const auto make = [&](std::vector<std::string> argv, const std::string& archive) {
        argv.push_back(archive);
        argv.push_back("top/a.bin");
        argv.push_back("top/b.bin");
        const RunResult run = RunProgram(argv, staging);
        ASSERT_EQ(run.exitCode, 0) << run.describe;
    };
    make(maker.encrypted, (root / "peer.img").string());
    make(maker.plain, (root / "plain.img").string());
    const auto items = SevenZipItems(root / "peer.img");
    ASSERT_EQ(items.size(), 2u);  // no folder entries
    EXPECT_EQ(items[0].at("Encrypted"), "+");

    const fs::path program = MakeProgramFolder(root / "prog");
    // The exports take no password argument. It comes from the settings written beside each
    // library copy, so a wrong password needs a second copy with other settings.
    const fs::path library = MakeLibraryCopy(root / "lib", IniWithPassword(kPassword));
    const fs::path otherLibrary = MakeLibraryCopy(root / "otherlib", IniWithPassword("Some other password of 32 chars."));
    const auto call = [&](const fs::path& lib, const std::vector<std::string>& args) { return RunExport(program, lib, args); };
    const std::string peer = (root / "peer.img").string();
    const std::string plain = (root / "plain.img").string();

    EXPECT_EQ(call(library, {"test", peer}).result, 0);
    const ExportRun info = call(library, {"info", peer});
    EXPECT_EQ(info.result, 0);
    EXPECT_EQ(info.out, "count=2\nitem 10 a.bin\nitem 3000 b.bin\n");
    ASSERT_EQ(call(library, {"toram", peer, (root / "ram.bin").string()}).result, 0);
    // The memory image holds the items back to back in archive order, 10 bytes and then 3000.
    EXPECT_EQ(ReadFile(root / "ram.bin"), a + b);
    ASSERT_EQ(call(library, {"extract", peer, (root / "out").string()}).result, 0);
    EXPECT_EQ(ReadFile(root / "out" / "top" / "a.bin"), a);
    EXPECT_EQ(ReadFile(root / "out" / "top" / "b.bin"), b);

    EXPECT_EQ(call(otherLibrary, {"test", peer}).result, -1);
    EXPECT_EQ(call(otherLibrary, {"toram", peer, (root / "ram2.bin").string()}).result, -1);
    EXPECT_EQ(call(otherLibrary, {"extract", peer, (root / "out2").string()}).result, -1);
    // Listing succeeds with the wrong password as well, since names and sizes can be read without
    // one.
    EXPECT_EQ(call(otherLibrary, {"info", peer}).result, 0);

    EXPECT_EQ(call(library, {"test", plain}).result, -1);
    EXPECT_EQ(call(library, {"toram", plain, (root / "ram3.bin").string()}).result, -1);
    // The unencrypted package gives the same listing as the encrypted one, so the sizes are those
    // of the contents and do not include the encryption header.
    EXPECT_EQ(call(library, {"info", plain}).out, "count=2\nitem 10 a.bin\nitem 3000 b.bin\n");
    ASSERT_EQ(call(library, {"extract", plain, (root / "out3").string()}).result, 0);
    EXPECT_EQ(ReadFile(root / "out3" / "top" / "b.bin"), b);
}

// The option -D keeps zip from storing folder entries, and 7z wants the password attached to -p
// without a space. The last argument names the test instances, and GoogleTest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(fwpack, fwpack_peer_made, testing::Values(
    PeerMaker {"InfoZip", {"zip", "-q", "-D", "-P", TestPassword()}, {"zip", "-q", "-D"}},
    PeerMaker {"SevenZip", {"7z", "a", "-bd", "-tzip", "-mx=5", "-p" + TestPassword()}, {"7z", "a", "-bd", "-tzip", "-mx=5"}}),
    [](const testing::TestParamInfo<PeerMaker>& info) { return std::string(info.param.name); });

} // namespace
