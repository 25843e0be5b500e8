// The listing of an older scope file against files built here from the format's tables:
// the whole listing of a well-formed file, texts longer than any fixed buffer, and files
// cut short, whose listing keeps the lines up to the break.
#include "Scope/Scope_File_FV1.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/Scope/scpfile_v1_rig.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace scpfile_v1;
using testsupport::read_bytes;
using testsupport::write_bytes;

size_t field(size_t len) { return 16 * ((len + 2) / 16) + 16; }

// One channel (slot 1) of 9 samples.
std::string scope_file(const std::string& title, const std::string& name)
{
    const size_t s2 = 16 + field(title.size()) + 32 + field(6) + field(name.size());
    Le e;
    e.u16(0x6630).u16(0x1002).u32(0x30007).u16(1).u16(0x234).u16(34567).u16(2);
    e.raw("CVTV1.0x").zeros(24).zeros(80);
    e.u16(0).u32(96).u16(5).zeros(8);
    const uint32_t ids[5] = {0, 1, 2, 15, 17};
    const uint32_t starts[5] = {128, 224, 368, uint32_t(368 + s2), uint32_t(368 + s2 + 64)};
    for (int k = 0; k < 5; ++k) e.u16(ids[k]).u32(starts[k]).zeros(10);
    e.head(1, 144).u16(0x12).u16(144).u16(1).u16(3).u32(0xFFFFFFFF).u32(9).u16(7).u16(512).u16(1).u16(503);
    e.u16(5).u16(0xFFFF).zeros(100);
    e.head(2, uint32_t(s2)).text(title);
    e.u16(1).u16(0).u32(2).f64(0.125).u32(0x1234).u16(1).u16(10).u16(1).zeros(6).text("%10.0f").text(name);
    e.head(15, 64);
    for (int i = 0; i < 9; ++i) e.u32(uint32_t(i - 4));
    e.filler(12);
    e.head(17, 32).u16(0x1FF).filler(14);
    return e.b;
}

std::string listing(const std::string& title, const std::string& name)
{
    const size_t s2 = 16 + field(title.size()) + 32 + field(6) + field(name.size());
    const std::string lines[] = {
        "[SEC_HEADER]", "FileCode=26160", "FileVer=4098", "SeriesID=196615", "nDev2=1", "nVer=564",
        "FWSubVer=-30969", "MotorType=2", "SW VER=CVTV1.0x",
        "[SEC_0]", "SEC_0 ftell=128", "SID=0", "SSIZE=96", "Sec_No=5", "SID_n=0, StartAddr=128",
        "SID_n=1, StartAddr=224", "SID_n=2, StartAddr=368", "SID_n=15, StartAddr=" + std::to_string(368 + s2),
        "SID_n=17, StartAddr=" + std::to_string(368 + s2 + 64),
        "[SEC_1]", "SEC_1 ftell=224", "SID=1, SSIZE=144", "Sub-Flag=18", "Size_Sec=144", "CH Num=1", "TrigType=3",
        "TrgLevel=-1", "DataNo=9", "CatchFreqFT=7", "CatchPoints=512", "ScopeSec=1", "ScopeType=503",
        "H_L_Baud_old=5", "L_T_Unit=-1",
        "[SEC_2]", "SEC_2 ftell=368", "SID=2, SSIZE=" + std::to_string(s2),
        "Memo length=" + std::to_string(title.size()) + ", " + title, "", "CH_1.n=1", "CH_1.Reserved=0",
        "CH_1.nChFlag=2", "CH_1.Scaler=0.125", "CH_1.MonCmd=4660", "CH_1.nAxis=1", "CH_1.MonType=10",
        "CH_1.FloatFlag=1", "CH_1.Format Length=6, %10.0f",
        "CH_1.ChName Length=" + std::to_string(name.size()) + ", " + name,
        "[SEC_15]", "SEC_15 ftell=" + std::to_string(368 + s2), "SID=15, SSIZE=64",
    };
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

class Scp_V1_Dump : public scope_test::Scope_Test {
protected:
    testsupport::Temp_Dir dir;
};

TEST_F(Scp_V1_Dump, AWellFormedFileIsListedWholeWhateverItsTextLengths)
{
    struct Case {
        const char* what;
        std::string title, name;
    };
    const Case cases[] = {
        {"empty title", "", "Speed"},
        {"texts beyond any fixed buffer", std::string(700, 'T'), std::string(1000, 'n') + "end"},
        {"multi-byte name", "\xE9\x80\x9F", "\xE9\x9B\xBB\xE6\xB5\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(dir / "a.scp", scope_file(c.title, c.name));
        Scope_File_FV1 f;
        EXPECT_TRUE(f.Convert_Scope_FV1002_To_Text((dir / "a.scp").string(), (dir / "a.scp-fmt.txt").string()))
            << f.strLastErr;
        EXPECT_EQ(read_bytes(dir / "a.scp-fmt.txt"), listing(c.title, c.name));
    }
}

// A file cut short fails with the text of the field that could not be read; the listing
// keeps every line written before it, and the text goes to the message pane.
TEST_F(Scp_V1_Dump, AFileCutShortKeepsTheLinesUpToTheBreak)
{
    const std::string name(400, 'n');
    const std::string whole = scope_file("", name);
    const std::string full = listing("", name);
    auto upto = [&](const std::string& last_line) {
        const size_t at = full.find(last_line + "\r\n");
        return full.substr(0, at + last_line.size() + 2);
    };
    struct Case {
        size_t cut;
        const char* text;
        std::string kept;
    };
    const Case cases[] = {
        {1, "SEC Header 1!", ""},
        {100, "Skip Header reserved blank error !", ""},
        {195, "SEC0 5!", upto("SEC_0 ftell=128")},
        {245, "SEC1 3!", upto("SID=1, SSIZE=144")},
        {300, "Skip SEC1-2 reserved blank error !", upto("SID=1, SSIZE=144")},
        {390, "SEC2  4!", upto("SID=2, SSIZE=" + std::to_string(16 + 16 + 32 + 16 + field(400)))},
        {410, "SEC2 B3!", upto("Memo length=0, ") + "\r\n"},
        {600, "SEC2 B7.2!", upto("CH_1.Format Length=6, %10.0f")},
        {whole.size() - 93, "SEC152 2!", upto("SEC_15 ftell=" + std::to_string(368 + 16 + 16 + 32 + 16 + field(400)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cut));
        write_bytes(dir / "cut.scp", whole.substr(0, c.cut));
        Scope_File_FV1 f;
        const size_t lines = ui.pane_lines().size();
        EXPECT_FALSE(f.Convert_Scope_FV1002_To_Text((dir / "cut.scp").string(), (dir / "cut.txt").string()));
        EXPECT_EQ(read_bytes(dir / "cut.txt"), c.kept);
        const auto pane = ui.pane_lines();
        ASSERT_EQ(pane.size(), lines + 1);
        EXPECT_NE(pane.back().find(c.text), std::string::npos) << pane.back();
    }
}

TEST_F(Scp_V1_Dump, FilesThatCannotBeOpenedAreReported)
{
    Scope_File_FV1 f;
    EXPECT_FALSE(f.Convert_Scope_FV1002_To_Text((dir / "none.scp").string(), (dir / "x.txt").string()));
    EXPECT_EQ(f.strLastErr, "Open SCP file Failed !");
    write_bytes(dir / "a.scp", scope_file("", "a"));
    EXPECT_FALSE(f.Convert_Scope_FV1002_To_Text((dir / "a.scp").string(), (dir / "no" / "x.txt").string()));
    EXPECT_EQ(f.strLastErr, "Open TXT file Failed !");
}

// A listing replaces the one beside the capture only when it is written whole: one that
// fails part-way (a full disk) leaves the earlier listing as it was and nothing beside it.
TEST_F(Scp_V1_Dump, AListingThatCannotBeWrittenWholeLeavesTheEarlierOneAsItWas)
{
    write_bytes(dir / "a.scp", scope_file("", "a"));
    const auto txt = dir / "a.scp-fmt.txt";
    const std::string earlier = "an earlier listing\r\n";
    struct Case {
        rlim_t limit;
        const char* text;
    };
    const Case cases[] = {
        {0, "SEC Header : Write Failed at 1!"},
        {100, "SEC Header : Write Failed at 2!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        write_bytes(txt, earlier);
        Scope_File_FV1 f;
        bool ok = true;
        {
            const testsupport::File_Size_Limit full(c.limit);
            ok = f.Convert_Scope_FV1002_To_Text((dir / "a.scp").string(), txt.string());
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(f.strLastErr, c.text);
        EXPECT_EQ(read_bytes(txt), earlier);
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
        EXPECT_EQ(files, 2u) << "a temporary file was left beside the listing";
    }
    Scope_File_FV1 f;
    EXPECT_TRUE(f.Convert_Scope_FV1002_To_Text((dir / "a.scp").string(), txt.string()));
    EXPECT_EQ(read_bytes(txt), listing("", "a"));
}

} // namespace
