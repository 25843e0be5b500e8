// Image versions from file names, the main-board trailer, the lookup tables and the package name.
#include "fwpack/PkgImage.h"
#include "fwpack/PkgText.h"
#include "fwpack_test_util.h"

#include <gtest/gtest.h>

#include <set>

using namespace fwpack;
using fwpack_test::TempDir;
using fwpack_test::WriteFile;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

namespace fs = std::filesystem;

// The functions under test take and return UTF-16, while the tables here hold plain char text. U8
// and U16 convert between the two, so a failed comparison also prints readable strings.
std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }
std::u16string U16(const std::string& s) { return Utf8ToUtf16(s); }

// One row of a rule table. The name and the tag are already upper case, because these rules are
// called directly and the case folding is tested further down through ReadImageVersions. An empty
// version can mean that the tag is absent or that it is there without a version. The printed text
// tells the two apart, since an absent tag prints nothing.
struct RuleCase {
    const char* upperName;
    const char* tag;
    const char* version;
    const char* printed;  // exact console output
};

// GoogleTest uses this to show a parameter in its messages. Without it a row would appear as the
// raw bytes of four pointers.
std::ostream& operator<<(std::ostream& os, const RuleCase& c) { return os << c.upperName << " / " << c.tag; }

// The two rules share the row type but need separate fixture classes, because a table is bound to
// a suite by its class name.
class fwpack_fpga_rule : public testing::TestWithParam<RuleCase> {};
class fwpack_dsp_rule : public testing::TestWithParam<RuleCase> {};

TEST_P(fwpack_fpga_rule, TakesTwoCharactersAfterTheFirst0X)
{
    const RuleCase& c = GetParam();
    CaptureStdout();
    const std::u16string v = ReadFpgaImageVersion(U16(c.upperName), U16(c.tag));
    EXPECT_EQ(U8(v), c.version);
    EXPECT_EQ(GetCapturedStdout(), c.printed);
}

// DM_IMP_0X2B.BIN gives the two characters behind 0X, which is 2B. When fewer than two are left,
// the version is what remains: 0X7 at the end gives 7 and a bare 0X gives nothing. In
// A0X5_CM_IMP_0X1A.BIN the first 0X stands at index 1, so the characters at 3 and 4 are taken, 5
// and the underscore.
INSTANTIATE_TEST_SUITE_P(fwpack, fwpack_fpga_rule, testing::Values(
    RuleCase{"DM_IMP_0X2B.BIN", "DM_IMP", "2B", "[PKG_BUILD] : DM_IMP version = 2B\n"},
    // The search for 0X starts at the beginning of the name, not after the tag.
    RuleCase{"A0X5_CM_IMP_0X1A.BIN", "CM_IMP", "5_", "[PKG_BUILD] : CM_IMP version = 5_\n"},
    RuleCase{"DM_IMP_0X", "DM_IMP", "", "[PKG_BUILD] : DM_IMP version = \n"},
    RuleCase{"DM_IMP_0X7", "DM_IMP", "7", "[PKG_BUILD] : DM_IMP version = 7\n"},
    // The tag without a 0X gives no version at all rather than characters of the tag.
    RuleCase{"CM_IMP_1A.BIN", "CM_IMP", "", "[PKG_BUILD] : CM_IMP version = \n"},
    RuleCase{"PM_DSP_0X12.BIN", "CM_IMP", "", ""}));

// The three characters after SUB are cut at a dot, and then one zero goes in front. For
// V1.2.3_SUB12.BIN the parts are 1.2.3 and "12.", which becomes 012, so the result is 1.2.3012.
// For SUB7.BIN the part "7.B" becomes 07, not 007. Without a dot among the three nothing is added,
// so SUB123 gives 123 and SUB12 at the end of the name gives 12.
TEST_P(fwpack_dsp_rule, JoinsFiveAfterVWithThreeAfterSub)
{
    const RuleCase& c = GetParam();
    CaptureStdout();
    const std::u16string v = ReadDspImageVersion(U16(c.upperName), U16(c.tag));
    EXPECT_EQ(U8(v), c.version);
    EXPECT_EQ(GetCapturedStdout(), c.printed);
}

// Both V and SUB must be present, otherwise the version is empty although the line is still
// printed. The parts may overlap: V1_SUB gives the five characters 1_SUB, and nothing follows SUB
// to add to them.
INSTANTIATE_TEST_SUITE_P(fwpack, fwpack_dsp_rule, testing::Values(
    RuleCase{"PM_DSP_V1.2.3_SUB12.BIN", "PM_DSP", "1.2.3012", "[PKG_BUILD] : PM_DSP ver=1.2.3012\n"},
    RuleCase{"DM_DSP_V1.0.0_SUB7.BIN", "DM_DSP", "1.0.007", "[PKG_BUILD] : DM_DSP ver=1.0.007\n"},
    RuleCase{"DM_DSP_V1.0.0_SUB123", "DM_DSP", "1.0.0123", "[PKG_BUILD] : DM_DSP ver=1.0.0123\n"},
    RuleCase{"PM_DSP_V1.2.3_SUB12", "PM_DSP", "1.2.312", "[PKG_BUILD] : PM_DSP ver=1.2.312\n"},
    RuleCase{"PM_DSP_V1_SUB", "PM_DSP", "1_SUB", "[PKG_BUILD] : PM_DSP ver=1_SUB\n"},
    // The first V of the whole name counts, even one before the tag.
    RuleCase{"DRV_PM_DSP_V1.2.3_SUB12.BIN", "PM_DSP", "_PM_D012", "[PKG_BUILD] : PM_DSP ver=_PM_D012\n"},
    RuleCase{"PM_DSP_SUB12.BIN", "PM_DSP", "", "[PKG_BUILD] : PM_DSP ver=\n"},
    RuleCase{"PM_DSP_V1.2.3.BIN", "PM_DSP", "", "[PKG_BUILD] : PM_DSP ver=\n"},
    RuleCase{"DM_DSP_V1.2.3_SUB12.BIN", "PM_DSP", "", ""}));

TEST(fwpack_image_versions, FirstNameGivingAVersionWinsAfterUpperCasing)
{
    const std::vector<std::u16string> names = {
        u"readme.txt",
        u"cm_imp_0x1a.bin",
        u"dm_imp_0x",          // holds the tag but gives no version: later names are still examined
        u"DM_IMP_0X2B.bin",
        u"dm_imp_0x3c.bin",    // DM FPGA already found: not examined
        u"PM_DSP_V1.2.3_SUB12.bin",
        u"dm_dsp_v2.0.0_sub7.bin",
        u"pm_dsp_v9.9.9_sub99.bin",
    };
    CaptureStdout();
    const PkgImageVersions v = ReadImageVersions(names);
    // The lines come in the order of the names, not of the kinds. The blank DM_IMP line belongs to
    // dm_imp_0x, and neither the 0x3c name nor the 9.9.9 name leaves a line, because their kinds
    // already have a version.
    EXPECT_EQ(GetCapturedStdout(),
              "[PKG_BUILD] : CM_IMP version = 1A\n"
              "[PKG_BUILD] : DM_IMP version = \n"
              "[PKG_BUILD] : DM_IMP version = 2B\n"
              "[PKG_BUILD] : PM_DSP ver=1.2.3012\n"
              "[PKG_BUILD] : DM_DSP ver=2.0.007\n");
    EXPECT_EQ(U8(v.cmFpga), "1A");
    EXPECT_EQ(U8(v.dmFpga), "2B");
    EXPECT_EQ(U8(v.dmDsp), "2.0.007");
    EXPECT_EQ(U8(v.pmDsp), "1.2.3012");
}

// A name is not used up by the first tag it matches. The FPGA rule takes 4D after 0X, and the DSP
// rule takes 1.2.3 after V and turns "45." into 045.
TEST(fwpack_image_versions, OneNameServesTwoKindsEachByItsOwnRule)
{
    CaptureStdout();
    const PkgImageVersions v = ReadImageVersions({u"dm_imp_0x4d_dm_dsp_v1.2.3_sub45.bin"});
    EXPECT_EQ(GetCapturedStdout(),
              "[PKG_BUILD] : DM_IMP version = 4D\n"
              "[PKG_BUILD] : DM_DSP ver=1.2.3045\n"
              "[PKG_BUILD] : Could not get CM FPGA version!\n");
    EXPECT_EQ(U8(v.dmFpga), "4D");
    EXPECT_EQ(U8(v.dmDsp), "1.2.3045");
    EXPECT_TRUE(v.cmFpga.empty());
    EXPECT_TRUE(v.pmDsp.empty());
}

// The kinds are checked in the order CM FPGA, DM FPGA, DM DSP, PM DSP, and the order of the names
// has no influence on that. With three kinds present and CM missing, the CM message is the one
// that appears.
TEST(fwpack_image_versions, ReportsOnlyTheFirstMissingKind)
{
    const std::u16string cm = u"CM_IMP_0X11", dmImp = u"DM_IMP_0X22", dmDsp = u"DM_DSP_V1.0.0_SUB1.B",
                         pmDsp = u"PM_DSP_V2.0.0_SUB2.B";
    const struct {
        std::vector<std::u16string> names;
        const char* message;
    } cases[] = {
        {{}, "[PKG_BUILD] : Could not get CM FPGA version!\n"},
        {{pmDsp, dmDsp, dmImp}, "[PKG_BUILD] : Could not get CM FPGA version!\n"},
        {{cm}, "[PKG_BUILD] : Could not get DM FPGA version!\n"},
        {{cm, dmImp, pmDsp}, "[PKG_BUILD] : Could not get DM DSP version!\n"},
        {{cm, dmImp, dmDsp}, "[PKG_BUILD] : Could not get PM DSP version!\n"},
        {{cm, dmImp, dmDsp, pmDsp}, ""},
    };
    for (const auto& c : cases) {
        CaptureStdout();
        ReadImageVersions(c.names);
        const std::string out = GetCapturedStdout();
        const size_t at = out.find("Could not");
        // Cuts the output from the start of the line that holds "Could not" to its end, so a
        // second message would make the comparison fail. If that line is the very first, rfind
        // returns npos, and npos + 1 wraps to 0, which is the right start.
        const std::string missing = at == std::string::npos ? "" : out.substr(out.rfind('\n', at) + 1);
        EXPECT_EQ(missing, c.message) << out;
    }
}

// Builds a trailer of 64 bytes, that is 16 words of 32 bits. Words 2 to 5 carry the four values
// that the accessors of PkgImageTrailer return.
std::string TrailerBytes(uint32_t deviceId, uint32_t typeCode, uint32_t version, uint32_t subVersion)
{
    std::string t(64, '\0');
    const uint32_t words[] = {0xAAAAAAAA, 0xBBBBBBBB, deviceId, typeCode, version, subVersion};
    // Shifting writes the low byte first whatever the byte order of the host, so 0x0A0B0C0D is
    // stored as 0D 0C 0B 0A.
    for (size_t w = 0; w < std::size(words); ++w)
        for (int b = 0; b < 4; ++b) t[4 * w + b] = static_cast<char>((words[w] >> (8 * b)) & 0xFF);
    // The other bytes all differ, so a read at a wrong offset shows. Bytes 60 to 63 become FC FD
    // FE FF, which read back as word 15 with the value 0xFFFEFDFC.
    for (size_t i = 24; i < 64; ++i) t[i] = static_cast<char>(0xC0 + i);
    return t;
}

TEST(fwpack_image_trailer, ReadsTheLittleEndianWordsAtTheEndOfTheFile)
{
    TempDir dir;
    const auto image = dir / "Kip_RurerOvovo_Linux.bin";
    // The 1000 bytes in front make sure that the trailer is found from the end of the file and not
    // from its start.
    WriteFile(image, std::string(1000, 'x') + TrailerBytes(0x12, 0x0A0B0C0D, 0xFFFFFFFF, 7));
    const PkgImageTrailer t = ReadImageTrailer({dir / "other.bin", image});
    EXPECT_EQ(t.deviceId(), 0x12u);
    EXPECT_EQ(t.typeCode(), 0x0A0B0C0Du);
    EXPECT_EQ(t.version(), 0xFFFFFFFFu);
    EXPECT_EQ(t.subVersion(), 7u);
    EXPECT_EQ(t.words[0], 0xAAAAAAAAu);
    EXPECT_EQ(t.words[15], 0xFFFEFDFCu);
}

TEST(fwpack_image_trailer, TakesTheLatestListedMainBoardImageThatOpens)
{
    TempDir dir;
    fs::create_directories(dir / "RurerOvovo_Linux");
    const auto first = dir / "a_RurerOvovo_Linux.bin";
    const auto second = dir / "RurerOvovo_Linux_b.bin";
    const auto inFolder = dir / "RurerOvovo_Linux" / "image.bin";  // the marker may be in the folder part
    const auto otherCase = dir / "rurerovovo_linux.bin";
    const auto shortOne = dir / "short_RurerOvovo_Linux.bin";
    // Every file gets its own device id, so the id that comes back tells which file was read.
    WriteFile(first, TrailerBytes(18, 1, 1, 1));
    WriteFile(second, TrailerBytes(26, 2, 2, 2));
    WriteFile(inFolder, TrailerBytes(30, 3, 3, 3));
    WriteFile(otherCase, TrailerBytes(40, 4, 4, 4));
    // One byte less than a trailer, and none of the bytes is zero, so a partly filled result would
    // fail the check for all zero words.
    WriteFile(shortOne, std::string(63, '\x7F'));
    const auto missing = dir / "gone_RurerOvovo_Linux.bin";

    // The position in the list decides, not the name or the age of a file: the same two files give
    // 26 or 18 depending on which comes last.
    const struct {
        std::vector<fs::path> paths;
        uint32_t deviceId;
    } cases[] = {
        {{first, second}, 26},
        {{second, first}, 18},
        {{first, otherCase}, 18},         // the marker is matched with its case
        {{otherCase}, 0},
        {{first, inFolder}, 30},
        {{first, missing}, 18},           // cannot be opened: the next earlier path is tried
        {{first, shortOne}, 0},           // shorter than a trailer: all zero, no fallback
        {{}, 0},
    };
    for (const auto& c : cases) {
        const PkgImageTrailer t = ReadImageTrailer(c.paths);
        EXPECT_EQ(t.deviceId(), c.deviceId) << c.paths.size() << " paths, last " << (c.paths.empty() ? "" : c.paths.back().string());
        if (c.deviceId == 0) {
            for (uint32_t w : t.words) EXPECT_EQ(w, 0u);
        }
    }
}

TEST(fwpack_image_tables, DeviceCodesAndTypeSuffixes)
{
    EXPECT_EQ(PkgDeviceCode(18), "Kip");
    EXPECT_EQ(PkgDeviceCode(26), "Pyx");
    // The neighbours of both known ids are unknown, and 18 + 0x100 would match if only the low
    // byte were compared. Unknown ids give an empty text, not an error.
    for (uint32_t id : {0u, 17u, 19u, 25u, 27u, 18u + 0x100u, 0xFFFFFFFFu}) EXPECT_EQ(PkgDeviceCode(id), "") << id;

    std::set<std::string_view> seen;
    // The suffixes are checked by their form, one or two capital letters, and by being distinct.
    // Two codes with the same suffix would leave fewer than 12 in the set.
    for (uint32_t code : {0u, 3u, 6u, 5u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 19u}) {
        const std::string_view s = PkgTypeSuffix(code);
        EXPECT_TRUE(s.size() == 1 || s.size() == 2) << code;
        for (char c : s) EXPECT_TRUE(c >= 'A' && c <= 'Z') << code;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 12u);  // distinct
    for (uint32_t code : {1u, 2u, 4u, 14u, 18u, 20u, 0x100u, 0xFFFFFFFFu}) EXPECT_EQ(PkgTypeSuffix(code), "") << code;
}

TEST(fwpack_package_name, JoinsModelSuffixVersionsAndImageVersions)
{
    PkgImageTrailer t;
    t.words[2] = 18;
    t.words[3] = 1;  // not in the type table
    t.words[4] = 3;
    t.words[5] = 1;
    const PkgImageVersions v {u"1A", u"2B", u"1.2.3012", u"1.0.0005"};
    // Type code 1 adds no suffix, so _v follows the device code directly. Each version gets a dot
    // in front, also when it is empty, which keeps the number of separators constant.
    EXPECT_EQ(U8(PackageBaseName(t, v)) + ".img", "Kip_v(3)_sub(1).1A.2B.1.2.3012.1.0.0005.img");

    t.words[2] = 26;
    t.words[3] = 19;
    // The largest 32-bit value shows that the version is printed unsigned; as a signed number it
    // would read -1.
    t.words[4] = 4294967295u;
    t.words[5] = 0;
    EXPECT_EQ(U8(PackageBaseName(t, {u"", u"2B", u"", u""})),
              "Pyx" + std::string(PkgTypeSuffix(19)) + "_v(4294967295)_sub(0)..2B..");

    // No trailer, no versions: code 0's suffix still shows, then four empty versions.
    EXPECT_EQ(U8(PackageBaseName(PkgImageTrailer {}, {})), std::string(PkgTypeSuffix(0)) + "_v(0)_sub(0)....");
}

} // namespace
