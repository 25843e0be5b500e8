// The parameter text listing, byte for byte: whole listings against golden files (a
// single-unit drive and a Kip drive of two units), the closing figures and group-count
// lines as tables, and the failures: a write that fails part-way, a folder that does not
// exist, a set without units. A failed listing never leaves a partial file and never
// touches the file it would have replaced.
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "app/Version_Info.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_File_FV2.h"
#include "param_worker_util.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <regex>
#include <set>
#include <tuple>

using namespace param_test;
using testsupport::read_bytes;
using testsupport::Temp_Dir;
using testsupport::write_bytes;

namespace {

// A stream that takes the first `budget` bytes and then fails every write, as a full
// disk does: the write that crosses the limit puts out only what fits.
class Failing_Stream final : public Kvr_Stream {
public:
    // Takes over the inner stream. The budget runs over the whole life of the stream, not per
    // write.
    Failing_Stream(std::unique_ptr<Kvr_Stream> inner, size_t budget) : inner_(std::move(inner)), budget_(budget) {}
    size_t Read(void* dst, size_t n) override { return inner_->Read(dst, n); }
    // Failure shows as a short count, nothing is thrown. With a budget of 10, writes of 8 and 6
    // bytes return 8 and 2, and a third returns 0. Once the limit is crossed no later byte gets
    // through, so a lost write that the caller left unchecked still surfaces at its next checked
    // one.
    size_t Write(const void* src, size_t n) override
    {
        const size_t take = std::min(n, budget_);
        const size_t done = take ? inner_->Write(src, take) : 0;
        // Charged with what the inner stream really took, which may be less than was offered to
        // it.
        budget_ -= done;
        return done;
    }
    bool Seek(int64_t offset, int origin) override { return inner_->Seek(offset, origin); }
    int64_t Tell() override { return inner_->Tell(); }
    int64_t Size() override { return inner_->Size(); }
    bool Close() override { return inner_->Close(); }

private:
    std::unique_ptr<Kvr_Stream> inner_;
    size_t budget_;
};

// The listing with its two seams: a stream that fails after a number of bytes, and
// items that go missing (station, group index, index).
class Listing_File : public CParaM_File_FV2 {
public:
    // The maximum stands for "no fault": the plain stream is then handed out unwrapped. 0 is a
    // real setting and fails the very first byte.
    size_t fail_after = std::numeric_limits<size_t>::max();
    // The second number is the group index, not the group id; the two differ for the negative
    // groups.
    std::set<std::tuple<int32_t, int32_t, int32_t>> missing;

protected:
    std::unique_ptr<Kvr_Stream> Open_Text_Stream(const std::string& name) override
    {
        // A null stream is passed on unwrapped, so a file that cannot be opened fails in the base
        // class's way and not inside the wrapper.
        auto s = CParaM_File_FV2::Open_Text_Stream(name);
        if (!s || fail_after == std::numeric_limits<size_t>::max()) return s;
        return std::make_unique<Failing_Stream>(std::move(s), fail_after);
    }
    CParaM_Item* Get_Text_Item(CParaM_MUnit& unit, int32_t g, int32_t p) override
    {
        // Lets a test have a hole in a unit without building a damaged one. The station is part of
        // the key, so the same parameter of another unit is still found.
        if (missing.count({unit.nStationID, g, p})) return nullptr;
        return CParaM_File_FV2::Get_Text_Item(unit, g, p);
    }
};

std::vector<std::string> folder_names(const std::filesystem::path& dir)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no set order. Sorting lets the tests compare the whole folder, which
    // shows up a leftover temporary file whatever its name is.
    std::sort(out.begin(), out.end());
    return out;
}

// The lines of a listing (split at CR LF; the text after the last one is the last line).
std::vector<std::string> crlf_lines(const std::string& bytes)
{
    std::vector<std::string> out;
    size_t at = 0;
    // Steps over both bytes of the line end. "a\r\nb\r\n" gives "a", "b" and an empty last line; a
    // lone \n does not split.
    for (size_t e; (e = bytes.find("\r\n", at)) != std::string::npos; at = e + 2) out.push_back(bytes.substr(at, e - at));
    out.push_back(bytes.substr(at));
    return out;
}

// A device and its parameter set, with the unit texts and descriptions the device
// finds in its files.
class ListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_root();
        write_bytes(dir / "units.ini", "[Vel_R-UNIT]\nP0-01=rpm\nP0-02=revolutions per minute\nP2-17=ms\n");
        units = std::make_unique<platform::IniFile>(dir / "units.ini");
        // The pointer is global and outlives the fixture, so the former one is kept and TearDown
        // puts it back before the fixture's own file object goes.
        saved_units = IniCfg::pUnitIni;
        IniCfg::pUnitIni = units.get();
        // Written under the program path and not in dir, so the folder checks see no more than
        // units.ini and the listings. The folder name has to agree with strPFDD_Name below.
        write_bytes(platform::AppPaths::program_path("Language/PFDD_LANG/ListTest/ParaField_0.ini"),
                    "[ParaDesc]\nP0.000=Firmware version\nP0.001=Alarm code\nP2.017=Smoothing\n");
        dev.strPFDD_Name = "ListTest";
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        ds.DevInf.nDev0 = 3;
        ds.DevInf.nDev1 = 7;
        ds.DevInf.nDev2 = 3;
        ds.DevInf.nVer = 2110;
        dev.Set_ParaM_Worker(&ds);
    }
    void TearDown() override
    {
        // Detached first: ds is declared after dev and is therefore destroyed before it, which
        // would leave the device with a dangling pointer.
        dev.Set_ParaM_Worker(nullptr);
        IniCfg::pUnitIni = saved_units;
    }
    // Turns the drive of SetUp into a Kip drive. nDev1 changes in the device and in the set alike
    // so that the two still agree; call it before saving.
    void Make_Kip()
    {
        dev.DevInf.nDev1 = 18;
        ds.DevInf.nDev1 = 18;
        ds.DevInf.nDev2 = 1;
    }
    // The listing as it would be compared: the title's date and time and the program's
    // version stand as placeholders.
    std::string Normalised(const std::string& bytes)
    {
        // Replaces the first match alone. A title of another shape is left as it is and then fails
        // the comparison.
        std::string s = std::regex_replace(bytes, std::regex(" : \\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} \r\n"),
                                           " : yyyy/mm/dd hh:mm:ss \r\n", std::regex_constants::format_first_only);
        const std::string version = "     " + UStr_To_StdStr(Get_App_Version_Text()) + "\r\n";
        const size_t at = s.find(version);
        // Without a version line the text stays unchanged, so the missing line shows up as a
        // difference from the golden file.
        if (at != std::string::npos) s.replace(at, version.size(), "     @APP_VERSION@\r\n");
        return s;
    }
    void Expect_Golden(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path golden = std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/param/golden" / name;
        const std::string got = Normalised(bytes);
        // With the variable set, the golden file is rewritten from this run before it is read
        // back, so the comparison below then holds by itself and the new file has to be judged by
        // eye.
        if (std::getenv("VADOZ_UPDATE_GOLDEN")) write_bytes(golden, got);
        EXPECT_EQ(got, read_bytes(golden)) << name;
    }

    Temp_Dir dir;
    testsupport::Recording_Ui ui;
    DEVICE_MODULE dev;
    CParaM_Worker ds;
    std::unique_ptr<platform::IniFile> units;
    platform::IniFile* saved_units = nullptr;
};

} // namespace

TEST_F(ListingTest, SingleUnitDriveMatchesItsGoldenListing)
{
    // P0 and P1 shown, H1 and H2 not, the motor group shown.
    dev.Force_DM_Negative_Group_Display_List = {-3};
    // The negative capacities belong to the ids -1, -2 and -3 in this order, so the motor group
    // gets two items.
    add_unit(ds, {.station = 0, .normal = {3, 2}, .negative = {2, 1, 2}});
    ds.ModuleList[0]->Get_Para_By_GPID(0, 2)->Set_Value_Raw(-123456789, 0);
    Listing_File f;
    ASSERT_TRUE(f.Save_Par_Text_File(&dev, &ds, (dir / "single.txt").string())) << f.strLastErr;
    // Success does not clear the text: the entry note is still there.
    EXPECT_EQ(f.strLastErr, "Enter ");
    EXPECT_TRUE(ui.messages.empty());
    const std::string bytes = read_bytes(dir / "single.txt");
    // Checked on the raw bytes, because the normalised text no longer holds the date.
    EXPECT_TRUE(std::regex_search(bytes, std::regex("^[^\r\n]* : \\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} \r\n")));
    Expect_Golden("listing_single.txt", bytes);
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"single.txt", "units.ini"}));
}

TEST_F(ListingTest, KipDriveOfTwoUnitsMatchesItsGoldenListing)
{
    Make_Kip();
    // Group P1 hidden on the drive modules, H1 shown, H2 not.
    dev.Force_DM_Positive_Group_Hidden_List = {1};
    dev.Force_DM_Negative_Group_Display_List = {-1};
    // Eight normal groups; P2 has 18 items, so that P2.017, the one with a unit and a description
    // in the fixture's files, is its last.
    CParaM_MUnit* u1 = add_unit(ds, {.station = 1, .normal = {2, 3, 18, 1, 1, 1, 1, 1}, .negative = {1, 1}});
    u1->nAddrAxisSize = 2;
    add_unit(ds, {.station = 2, .normal = {2, 1, 18}});
    Listing_File f;
    // Group index 2, item 17 of station 1. Station 2 has the same parameter and keeps it.
    f.missing = {{1, 2, 17}};
    ASSERT_TRUE(f.Save_Par_Text_File(&dev, &ds, (dir / "kip.txt").string()));
    // A missing item is noted but does not stop the listing: the save above still returns true and
    // no message box appears.
    EXPECT_EQ(f.strLastErr, "     Para is NULL at(i,j)=2,17");
    EXPECT_EQ(pane_texts(ui), (std::vector<std::string>{"Enter ", "     Para is NULL at(i,j)=2,17"}));
    EXPECT_TRUE(ui.messages.empty());
    Expect_Golden("listing_kip.txt", read_bytes(dir / "kip.txt"));
}

TEST_F(ListingTest, FiguresLineBCountsTheFirstUnitsGroups)
{
    // The wanted figures fit 144 + 16 * ((normal + negative + 1) / 4) in whole numbers: 2 groups
    // give 144, 3 give 160, 8 + 2 give 144 + 16 * 2 = 176, and 11 give 192.
    struct { int normal, negative, want; } cases[] = {
        {0, 0, 144}, {1, 0, 144}, {2, 0, 144}, {3, 0, 160}, {8, 2, 176}, {11, 0, 192},
    };
    for (const auto& c : cases) {
        CParaM_Worker set;
        set.DevInf = ds.DevInf;
        add_unit(set, {.station = 0, .normal = std::vector<int>(size_t(c.normal), 1),
                       .negative = std::vector<int>(size_t(c.negative), 1)});
        add_unit(set, {.station = 1, .normal = std::vector<int>(20, 1)});   // later units do not count
        Listing_File f;
        ASSERT_TRUE(f.Save_Par_Text_File(&dev, &set, (dir / "b.txt").string()));
        const auto lines = crlf_lines(read_bytes(dir / "b.txt"));
        // The line is found by its full text, and the figure under test stands eight lines below
        // it.
        const auto a = std::find(lines.begin(), lines.end(),
                                 "       26432,         4100,            0,       196615,            3, ");
        ASSERT_LT(a + 8, lines.end()) << c.normal;
        EXPECT_EQ(*(a + 8), "           0, " + std::string(12 - std::to_string(c.want).size(), ' ') +
                                std::to_string(c.want) + ",         2110,         2110,            1, ")
            << c.normal << "+" << c.negative;
    }
}

TEST_F(ListingTest, GroupCountLinesBreakAfterEachVisibleGroupIndexOfTwoModFour)
{
    // Right-aligns a number in 12 places and adds the separator: 11 becomes ten spaces, "11" and
    // ", ".
    auto cap = [](int v) { return std::string(12 - std::to_string(v).size(), ' ') + std::to_string(v) + ", "; };
    struct Case {
        std::vector<int> hidden;
        std::vector<std::string> want;
    } cases[] = {
        // Eleven visible groups: the counts and groups 0-2, then 3-6, 7-10, then an empty line.
        {{}, {cap(11) + cap(0) + cap(10) + cap(11) + cap(12), cap(13) + cap(14) + cap(15) + cap(16),
              cap(17) + cap(18) + cap(19) + cap(20), ""}},
        // A hidden group 2 suppresses the first break; a hidden group 5 only drops out.
        {{2, 5}, {cap(11) + cap(0) + cap(10) + cap(11) + cap(13) + cap(14) + cap(16),
                  cap(17) + cap(18) + cap(19) + cap(20), ""}},
    };
    for (const auto& c : cases) {
        // Hiding groups leaves the leading count at 11; it counts the groups there are, not those
        // shown.
        dev.Force_DM_Positive_Group_Hidden_List = c.hidden;
        CParaM_Worker set;
        set.DevInf = ds.DevInf;
        std::vector<int> normal;
        // Group g holds 10 + g items, so a count in the listing tells which group it came from: 13
        // is group 3.
        for (int g = 0; g < 11; ++g) normal.push_back(10 + g);
        add_unit(set, {.station = 0, .normal = normal});
        Listing_File f;
        ASSERT_TRUE(f.Save_Par_Text_File(&dev, &set, (dir / "g.txt").string()));
        const auto lines = crlf_lines(read_bytes(dir / "g.txt"));
        // rfind with position 0 tests for a prefix. This finds the figures line, and the group
        // counts begin eight lines further on.
        const auto b = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("           0, ", 0) == 0; });
        ASSERT_LT(b + 8 + c.want.size(), lines.end());
        EXPECT_EQ(std::vector<std::string>(b + 8, b + 8 + long(c.want.size())), c.want);
        // The version has to follow at once, which shows that no further count line was written.
        EXPECT_EQ(*(b + 8 + long(c.want.size())), "     " + UStr_To_StdStr(Get_App_Version_Text()));
    }
}

TEST_F(ListingTest, AxesFromTheFifthOnAreNamedByTheirNumber)
{
    add_unit(ds, {.station = 0, .normal = {1}});
    ds.ModuleList[0]->nAddrAxisSize = 6;
    Listing_File f;
    ASSERT_TRUE(f.Save_Par_Text_File(&dev, &ds, (dir / "axes.txt").string()));
    const auto lines = crlf_lines(read_bytes(dir / "axes.txt"));
    ASSERT_GE(lines.size(), 4u);
    const std::string value = "  [   Value][";
    std::string want = "  [Paramter]";
    // Caption and value columns share one width: a space, the 13 characters of value, the name and
    // "]" make 16.
    for (const char* n : {"X", "Y", "Z", "U", "5", "6"}) want += " " + value + n + "]";
    want += "    [   Unit]     [   Min]     [   Max]    [Default] [Description]";
    EXPECT_EQ(lines[2], want);
    EXPECT_EQ(lines[3].substr(0, 12), "      P0.000");
    // The name column takes 12 characters, so the value of axis i begins at 12 + 16 * i,
    // right-aligned.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[3].substr(12 + size_t(i) * 16, 16), std::string(15, ' ') + "0") << i;
}

TEST_F(ListingTest, ASetWithoutUnitsFailsThroughTheHandlerAndWritesNothing)
{
    write_bytes(dir / "old.txt", "an older listing");
    Listing_File f;
    EXPECT_FALSE(f.Save_Par_Text_File(&dev, &ds, (dir / "old.txt").string()));
    // The object's text and the message box open differently but end in the same reason.
    EXPECT_EQ(f.strLastErr, "Save Parameter as Text File Failed!\n\nThe parameter set has no unit!");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Save as Txt File Error!\n\nThe parameter set has no unit!"});
    EXPECT_EQ(ui.details, std::vector<std::string>{""});
    EXPECT_EQ(read_bytes(dir / "old.txt"), "an older listing");
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"old.txt", "units.ini"}));
}

TEST_F(ListingTest, AFailedWriteNamesWhatFailedAndLeavesTheOlderFileAsItWas)
{
    Make_Kip();
    add_unit(ds, {.station = 1, .normal = {2, 1}});
    add_unit(ds, {.station = 2, .normal = {1}});
    // The whole listing first, to find where each part begins.
    Listing_File whole;
    // Byte offsets found in this listing hold for the runs below, since the set is the same and
    // the title's date and time have a fixed width.
    ASSERT_TRUE(whole.Save_Par_Text_File(&dev, &ds, (dir / "whole.txt").string()));
    const std::string full = read_bytes(dir / "whole.txt");
    const size_t caption_at = full.find("[Station[1] ]\r\n") + std::string("[Station[1] ]\r\n").size();
    const size_t line_at = full.find("\r\n", caption_at) + 2;   // P0.000 of station 1
    // The line keeps its CR LF, because the error text quotes it with the line end included.
    const std::string line = full.substr(line_at, full.find("\r\n", line_at) + 2 - line_at);
    const size_t second_unit = full.find("[Station[2] ]");
    const size_t header_at = full.find("     [ Header Information]");
    const size_t counts_at = full.rfind("           2,            0, ");
    const size_t rule_at = full.rfind("     =====");

    struct Case {
        const char* what;
        size_t after;
        std::string message;
    } cases[] = {
        {"title", 10, "Write Title Error"},
        {"nothing at all", 0, "Write Title Error"},
        {"the line end opening a table, then its caption", caption_at - 2, "Write Fields Name Error"},
        {"column caption", caption_at + 20, "Write Fields Name Error"},
        {"parameter line", line_at + 5, "Write " + line + ", Error"},
        {"unit caption", second_unit + 3, "Write Module Catpton Error"},
        {"the three line ends, then the header line", header_at - 1, "Write Header Information Error"},
        {"group-count line", counts_at + 1, "Write Header Information Error"},
        {"closing rule", rule_at + 7, "Write Header Information Error"},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        // Written anew for each case, so that one case cannot hide damage done by the one before.
        write_bytes(dir / "old.txt", "an older listing");
        Listing_File f;
        f.fail_after = c.after;
        EXPECT_FALSE(f.Save_Par_Text_File(&dev, &ds, (dir / "old.txt").string())) << c.what;
        EXPECT_EQ(f.strLastErr, "Save Parameter as Text File Failed!\n\n" + c.message) << c.what;
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Save as Txt File Error!\n\n" + c.message}) << c.what;
        EXPECT_EQ(read_bytes(dir / "old.txt"), "an older listing") << c.what;
        EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"old.txt", "units.ini", "whole.txt"})) << c.what;
    }
    // The unchecked line ends at the very end: losing them loses nothing that is checked.
    Listing_File f;
    // Two bytes short of the whole, so just the final CR LF is lost and the save counts as done
    // and replaces the older file.
    f.fail_after = full.size() - 2;
    EXPECT_TRUE(f.Save_Par_Text_File(&dev, &ds, (dir / "old.txt").string()));
    EXPECT_EQ(Normalised(read_bytes(dir / "old.txt")), Normalised(full.substr(0, full.size() - 2)));
}

TEST_F(ListingTest, AFolderThatDoesNotExistFailsAsTheTitleAndCreatesNothing)
{
    add_unit(ds, {.station = 0, .normal = {1}});
    Listing_File f;
    // The parent folder is missing too, and the save must not create it.
    EXPECT_FALSE(f.Save_Par_Text_File(&dev, &ds, (dir / "no" / "such.txt").string()));
    EXPECT_EQ(f.strLastErr, "Save Parameter as Text File Failed!\n\nWrite Title Error");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Save as Txt File Error!\n\nWrite Title Error"});
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}
