// The text listing of version 0x2001 scope files: the whole listing of a small file, and
// where damaged files and failed writes stop it (the lines written so far stay).
#include "Scope/CScope_File_FV2001.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/Scope/scpfile_2001_builder.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Runs the text conversion on scope files built in memory and compares the listing and the last
// message pane line with literal text. The fixture's list() writes the bytes to a.scp, converts
// them and reads back what reached the listing, so a failed run can be judged by its last line.
// The tests start from small_file(), then override a section size, cut the bytes short or limit
// how much may be written. Expected offsets come from the builder's layout, so a change to
// small_file() moves the literals in several tests.
class Scp_Listing : public scope_test::Scope_Test {
protected:
    // Lists the bytes; the listing's text, and the result in ok.
    std::string list(const std::string& bytes, bool& ok)
    {
        // The names are fixed, so a second call in one test works on the same two paths as the
        // first.
        const auto scp = dir.path() / "a.scp";
        const auto txt = dir.path() / "a.scp-fmt.txt";
        testsupport::write_bytes(scp, bytes);
        CScope_File_FV2001 f;
        ok = f.Convert_Scope_FV2001_To_Text(scp.string(), txt.string());
        return testsupport::read_bytes(txt);
    }
    // An empty pane gives an empty string, which fails a comparison with any expected text instead
    // of reading past the pane's end.
    std::string last_pane()
    {
        auto p = ui.pane_lines();
        return p.empty() ? std::string() : p.back();
    }
    testsupport::Temp_Dir dir;
};

bool ends_with(const std::string& s, const std::string& t)
{
    // The size test must come first: with a shorter s the unsigned subtraction would wrap and
    // compare() would throw. An empty t matches every s.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Lets expected text be written with plain line feeds while the listing has CR LF: "a\n" becomes
// "a\r\n". The input must hold no CR of its own, or it would be doubled.
std::string crlf(const std::string& lines)
{
    std::string out;
    for (char c : lines) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Two channels of nine samples with values chosen for their edges. The 35-character memo is listed
// cut to 32, 0xFFFF in low_rate and axis is listed as -1, and the empty format gives a length of
// 0.
scpfile::File small_file()
{
    scpfile::File f = scpfile::sample_file(2, 9);
    f.scope_type = 820;
    f.low_rate = 0xFFFF;
    f.max_ch = 4;
    f.title = std::string(14, 'T');
    f.memo = "V2.1.0.7vadoz_soft_with_a_long_name";
    f.with23 = true;
    f.lines = {"CH,Type", "1,32"};
    f.channels[0].scaler = 0.1;
    f.channels[0].axis = 0xFFFF;
    f.channels[1].format = "";
    f.channels[1].flag = 6;
    return f;
}

TEST_F(Scp_Listing, ListsEveryFramingFieldOfASmallFile)
{
    std::map<int, size_t> at;
    const std::string bytes = small_file().bytes(&at);
    bool ok = false;
    const std::string got = list(bytes, ok);
    EXPECT_TRUE(ok) << last_pane();
    // The offsets follow from the sizes. Section 0 is a 16-byte head and 8 table entries of 16, so
    // 144 bytes, and 224 + 144 puts section 21 at 368. Section 25 is 16 + 2 × 80 = 176, since nine
    // samples of 8 bytes are padded to ten. Section 27 is 16 + 2 × 16 = 48, as each channel's nine
    // mark bits fill a 16-byte block.
    const std::string want = crlf("[SEC_HEADER]\n"
                                  "FileCode=26160\nFileVer=8193\nnDev0=3\nnDev1=7\nnDev2=1\nFlag=0\nSaveFrom=0\nEmpty=0\n"
                                  "Memo1=V2.1.0.7vadoz_soft_with_a_long_n\nMemo2=\nMemo3=\n\n"
                                  "[SEC_0]\nSEC_0 ftell=224\nSID=0\nSSIZE=144\nSec_No=8\n"
                                  "SID_n=-1, StartAddr=0\nSID_n=0, StartAddr=224\n"
                                  "SID_n=21, StartAddr=368\nSID_n=22, StartAddr=528\n"
                                  "SID_n=23, StartAddr=752\nSID_n=25, StartAddr=816\n"
                                  "SID_n=27, StartAddr=992\nSID_n=28, StartAddr=1040\n\n"
                                  "[SEC_21]\nSEC_21 ftell=368\nSID=21, SSIZE=160\n"
                                  "FW_VER_M=1234\nFW_VER_S=5678\nMotor_type =0\nFlag =0\nQIP =00\n"
                                  "ScopeType=820\nScopeSec=1\nL_T_Uni=-1\nSub-Flag=0\nMaxCH_No=4\nUsedCH_No=2\n"
                                  "CH_DataNo=9\nTitle Length=14, TTTTTTTTTTTTTT\n\n"
                                  "[SEC_22]\nSEC_22 ftell=528\nSID=22, SSIZE=224\nUsedCH_Item=2\nMaxCH_Item=0\n"
                                  "Item_n=1, size=80\nItem_n=3, size=80\n"
                                  "\nCH_0.CH_IDX=1\nCH_0.MonType=0\nCH_0.AxisID=-1\nCH_0.Float flag=0\nCH_0.CH_DS=1001\n"
                                  "CH_0.CH_DataNo=9\nCH_0.Mon_CMD =10\nCH_0.CH_Flag (=0\nCH_0.CH_Scaler=0.1\n"
                                  "CH_0.Format Length=6, %10.0f\nCH_0.ChName Length=3, Ch0\n"
                                  "\nCH_1.CH_IDX=3\nCH_1.MonType=0\nCH_1.AxisID=0\nCH_1.Float flag=0\nCH_1.CH_DS=1001\n"
                                  "CH_1.CH_DataNo=9\nCH_1.Mon_CMD =11\nCH_1.CH_Flag (=6\nCH_1.CH_Scaler=1\n"
                                  "CH_1.Format Length=0, \nCH_1.ChName Length=3, Ch1\n\n"
                                  "[SEC_23]\nSEC_23 ftell=752\nSID=23, SSIZE=64\n"
                                  "[SEC_25]\nSEC_25 ftell=816\nSID=25, SSIZE=176\n"
                                  "[SEC_27]\nSEC_27 ftell=992\nSID=27, SSIZE=48\n");
    EXPECT_EQ(got, want);
    // Ties the builder's own offsets to the literals above; the cuts of a later test are computed
    // from the same map.
    EXPECT_EQ(at[28], 1040u);

    // Without section 23 in the table the channel records go straight to section 25.
    scpfile::File no23 = small_file();
    no23.with23 = false;
    const std::string listed = list(no23.bytes(), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(listed.find("[SEC_23]"), std::string::npos);
    EXPECT_NE(listed.find("Ch1\r\n\r\n[SEC_25]\r\n"), std::string::npos);
}

TEST_F(Scp_Listing, SkipsBelowTheSectionOrPastTheFileEndFail)
{
    struct Case {
        int sid;
        int32_t ssize;
        const char* text;
        // The ftell line is written before the skip is tried, so it ends the listing and no SSIZE
        // line follows.
        const char* last_line;
    };
    // Sizes of 0, 5 and -16 would not carry the reader past the section. The others lead beyond
    // the end: section 27 starts at 976 and is 48 long, so the file ends at 1024 and a size of 64
    // overshoots by 16. With 0x7FFFFFF0 the sum 976 + size exceeds a signed 32-bit integer and
    // must still be refused.
    const Case cases[] = {
        {23, 0, "Skip SEC23   !", "SEC_23 ftell=736"},
        {23, 5, "Skip SEC23   !", "SEC_23 ftell=736"},
        {25, 1 << 20, "Skip SEC25   !", "SEC_25 ftell=800"},
        {25, -16, "Skip SEC25   !", "SEC_25 ftell=800"},
        {27, 64, "Skip SEC27   !", "SEC_27 ftell=976"},
        {27, 0x7FFFFFF0, "Skip SEC27   !", "SEC_27 ftell=976"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sid) + " " + std::to_string(c.ssize));
        scpfile::File f = small_file();
        f.with28 = false;  // section 27 ends the file (the table is 16 bytes shorter)
        f.ssize_override = {{c.sid, c.ssize}};
        // Starts as the opposite of the expected result, so a call that left it unset would be
        // noticed.
        bool ok = true;
        const std::string got = list(f.bytes(), ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(ends_with(last_pane(), c.text)) << last_pane();
        EXPECT_TRUE(ends_with(got, std::string(c.last_line) + "\r\n")) << got.substr(got.size() - 40);
    }
}

TEST_F(Scp_Listing, DamagedFilesAndFailedWritesStopWithTheirText)
{
    // Must be filled by bytes() before the cases below read it, because operator[] gives 0 for a
    // missing section.
    std::map<int, size_t> at;
    const std::string bytes = small_file().bytes(&at);
    struct Case {
        const char* what;
        // Number of leading bytes kept.
        size_t cut;
        const char* text;
        // Null means that nothing at all may have been listed.
        const char* last_line;
    };
    // Each cut adds up the parts before it. 224 + 16 + 16 × 3 + 4 = 292 lies inside the fourth
    // table entry, and no entry is listed. In section 22, 16 + 16 + 32 leads to the first record
    // and 80 more to the second. The record case has a CR LF of its own in last_line because the
    // blank line before channel 1 is already out when its read fails.
    const Case cases[] = {
        {"empty file", 0, "SEC Header 1!", nullptr},
        {"cut in the memos", 200, "SEC Header Memo3!", nullptr},
        {"cut in the table", 224 + 16 + 16 * 3 + 4, "SEC0 5!", "SEC_0 ftell=224"},
        {"cut in the title", at[21] + 16 + 128 + 10, "SEC2 B7.2!", "CH_DataNo=9"},
        {"cut in a record", at[22] + 16 + 16 + 32 + 80 + 20, "SEC22 B2!", "CH_0.ChName Length=3, Ch0\r\n"},
        {"cut in a format", at[22] + 16 + 16 + 32 + 80 + 49, "SEC22 B2!", "CH_1.CH_Scaler=1"},
        {"cut in a name", at[22] + 16 + 16 + 32 + 64 + 4, "SEC22 B7.2!", "CH_0.Format Length=6, %10.0f"},
        {"cut in section 25's head", at[25] + 3, "SEC25 2!", "SEC_25 ftell=816"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = true;
        const std::string got = list(bytes.substr(0, c.cut), ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(ends_with(last_pane(), c.text)) << last_pane();
        if (c.last_line) EXPECT_TRUE(ends_with(got, std::string(c.last_line) + "\r\n")) << got;
        else EXPECT_EQ(got, "");
    }

    const auto scp = dir.path() / "b.scp";
    testsupport::write_bytes(scp, bytes);
    CScope_File_FV2001 f;
    EXPECT_FALSE(f.Convert_Scope_FV2001_To_Text((dir.path() / "none.scp").string(), (dir.path() / "x.txt").string()));
    EXPECT_TRUE(ends_with(last_pane(), "Open SCP file Failed !"));
    // The folder "no" does not exist, so the source opens but the listing cannot be created.
    EXPECT_FALSE(f.Convert_Scope_FV2001_To_Text(scp.string(), (dir.path() / "no" / "x.txt").string()));
    EXPECT_TRUE(ends_with(last_pane(), "Open TXT file Failed !"));
    // A listing goes only to a regular file.
    EXPECT_FALSE(f.Convert_Scope_FV2001_To_Text(scp.string(), "/dev/full"));
    EXPECT_TRUE(ends_with(last_pane(), "Open TXT file Failed !")) << last_pane();
}

// A listing replaces the one beside the capture only when it is written whole: one that
// fails part-way (a full disk) leaves the earlier listing as it was and nothing beside it.
TEST_F(Scp_Listing, AListingThatCannotBeWrittenWholeLeavesTheEarlierOneAsItWas)
{
    const auto scp = dir.path() / "a.scp";
    const auto txt = dir.path() / "a.scp-fmt.txt";
    testsupport::write_bytes(scp, small_file().bytes());
    const std::string earlier = "an earlier listing\r\n";
    struct Case {
        rlim_t limit;
        const char* text;
    };
    // A limit of 0 bytes stops the first write, so its exact text is known. With 300 the header
    // fits but the whole listing does not; only the common part of the message is compared, as the
    // stopping place is not fixed here.
    const Case cases[] = {
        {0, "SEC Header : Write Failed at 1!"},
        {300, "Write Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        testsupport::write_bytes(txt, earlier);
        CScope_File_FV2001 f;
        bool ok = true;
        {
            // The limit holds only inside this block. It has to be lifted before the next round
            // writes the earlier listing again.
            const testsupport::File_Size_Limit full(c.limit);
            ok = f.Convert_Scope_FV2001_To_Text(scp.string(), txt.string());
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(last_pane().find(c.text), std::string::npos) << last_pane();
        EXPECT_EQ(testsupport::read_bytes(txt), earlier);
        // Two files are expected, the capture and its earlier listing; a third would be a leftover
        // of the failed write.
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
        EXPECT_EQ(files, 2u) << "a temporary file was left beside the listing";
    }
    bool ok = false;
    // With no limit the same capture lists whole and does replace the earlier text, which shows
    // that the failures above came from the limit alone.
    EXPECT_NE(list(small_file().bytes(), ok), earlier);
    EXPECT_TRUE(ok);
}

} // namespace
