// Reading version 0x2001 scope files into a capture controller, on bytes built from the
// format's tables: where each damaged part fails and with which texts, what the header,
// sub-header and channel records set, and that file counts never size anything the
// file cannot back.
#include "Scope/CScope_File_FV2001.h"
#include "Scope/CSCOPE_WORKER.h"
#include "app/IniCfg.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/Scope/scpfile_2001_builder.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Code_Page_Scope.h"
#include "tests/Scope/queue_cap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using scope_test::Scope_Test;

// Fixture for the reader's failures and records. Images are written below dir and opened by path,
// while the texts the reader logs are read back through the pane of the base fixture's ui.
class Scp_Read : public Scope_Test {
protected:
    // The default name gives the same path on each call, so a loop over cases has one image on
    // disk at a time and must put it just before loading it.
    std::string put(const std::string& bytes, const std::string& name = "a.scp")
    {
        const auto p = dir.path() / name;
        testsupport::write_bytes(p, bytes);
        return p.string();
    }
    // The pane's last lines, oldest first.
    std::vector<std::string> tail(size_t n)
    {
        // Trims a copy of the lines from the front. With fewer than n lines it returns what there
        // is, so a caller that indexes the result relies on the load having logged enough.
        auto p = ui.pane_lines();
        if (p.size() > n) p.erase(p.begin(), p.end() - std::ptrdiff_t(n));
        return p;
    }
    bool pane_has(const std::string& text)
    {
        for (auto& l : ui.pane_lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    testsupport::Temp_Dir dir;
};

using scope_test::Queue_Cap;

using Code_Page = testsupport::Code_Page_Scope;

// The pane line ends with the text (lines carry a time in front).
bool ends_with(const std::string& line, const std::string& text)
{
    // The size test has to come first. For a line shorter than the text the unsigned difference
    // would wrap, and compare throws when its start lies beyond the end of the string.
    return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
}

// A block that fails inside a whole load leaves two pane lines: the text of the read or check that
// failed, then the summary of the block it belongs to. The summary is what remains in strLastErr,
// so the detail can only be checked in the pane.
TEST_F(Scp_Read, DamagedFrontFailsWithTheReadsTextThenTheSummary)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* detail;
        const char* summary;
    };
    scpfile::File good = scpfile::sample_file(1, 3);
    std::map<int, size_t> at;
    // Fills at with the byte offset of each section, keyed by section number. The cuts inside
    // section 21 are counted from there.
    const std::string whole = good.bytes(&at);
    // Each edit is made on a copy of good, so damage from one case does not carry over into the
    // next.
    auto edited = [&](auto edit) {
        scpfile::File f = good;
        edit(f);
        return f.bytes();
    };
    // The substr cases keep that many leading bytes. For example 224 + 16 + 16 + 5 = 261 leaves
    // five bytes of a table entry, too few for its start address, while 231 ends before the entry
    // count. The cut in the title keeps two bytes from offset 16 + 128 of section 21.
    const Case cases[] = {
        {"file code", edited([](scpfile::File& f) { f.code = 0x6730; }), "File code error !",
         "loading main header block failed!"},
        {"version", edited([](scpfile::File& f) { f.ver = 0x1002; }), "File version error !",
         "loading main header block failed!"},
        {"cut in header words", whole.substr(0, 10), "Read Unit-Head Failed !", "loading main header block failed!"},
        {"cut in header", whole.substr(0, 100), "Skip blank error !", "loading main header block failed!"},
        {"cut before entry count", whole.substr(0, 231), "Read Item_No Failed !", "loading section info block failed!"},
        {"cut in an entry", whole.substr(0, 224 + 16 + 16 + 5), "Read item start address Failed !",
         "loading section info block failed!"},
        {"table without 21", edited([](scpfile::File& f) { f.omit = {21}; }),
         "Checking block postion in the file is not matched!!", "loading Sub-header block failed!"},
        {"21 out of place", edited([](scpfile::File& f) { f.move = {{21, 16}}; }),
         "Checking block postion in the file is not matched!!", "loading Sub-header block failed!"},
        {"cut in 21", whole.substr(0, at[21] + 30), "Read FW_VER_M~Flag Failed !", "loading Sub-header block failed!"},
        {"cut in the title", whole.substr(0, at[21] + 16 + 128 + 2), "Read Title Failed !",
         "loading Sub-header block failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new worker and reader for each case, so the empty file name and the null storage
        // checked below are the outcome of this load and not of an earlier one.
        CSCOPE_WORKER w;
        CScope_File_FV2001 f;
        EXPECT_FALSE(f.Load_From_Scp_File_FV2001(&w, put(c.bytes)));
        EXPECT_EQ(f.strLastErr, c.summary);
        const auto last = tail(2);
        ASSERT_EQ(last.size(), 2u);
        EXPECT_TRUE(ends_with(last[0], c.detail)) << last[0];
        EXPECT_TRUE(ends_with(last[1], c.summary)) << last[1];
        // Nothing past the failed part is taken: no file name, no storage.
        EXPECT_EQ(w.asScpFileName, "");
        EXPECT_EQ(f.ppLoad_Data, nullptr);
    }
    {
        CSCOPE_WORKER w;
        CScope_File_FV2001 f;
        // With no file to open, the load ends before the first block. strLastErr then holds the
        // open's own text, not a block summary.
        EXPECT_FALSE(f.Load_From_Scp_File_FV2001(&w, (dir.path() / "none.scp").string()));
        EXPECT_EQ(f.strLastErr, "Create File failed!");
    }
}

// Runs the file header, the section table and section 21 on bytes; true when section 21
// was read up to its storage (whether the storage could be made or not).
bool read_to_22(CScope_File_FV2001& f, CSCOPE_WORKER& w, const std::string& bytes)
{
    // The blocks are read in file order, each going on from where the one before stopped. The
    // first failure ends the chain and leaves its text in strLastErr.
    if (!f.Open_Memory(bytes) || !f.Load_Block_Head(&w) || !f.Load_Block_SecInfo(&w)) return false;
    // The storage is made after the fields of section 21 are read, so its refusal still leaves the
    // worker set and the position at section 22. Accepting that text lets images cut short, which
    // cannot back their sample count, be used to test section 22.
    return f.Load_Block_SubHead_21(&w) || f.strLastErr == "create buffer for loading data Error!";
}

// Reads no further than section 21 and checks what it puts into the worker. The rows show the
// derived values: a channel maximum of 0, 4 or 8 gives 8 items and 12 gives 12; a stored low rate
// of 0xFFFF becomes period -1, while 3 stays 3.
TEST_F(Scp_Read, SubHeaderSetsIdentityTitleChannelsAndScopeType)
{
    struct Case {
        uint16_t max_ch;
        int items;
        uint16_t type;
        uint16_t low_rate;
        int32_t period;
        const char* cp;
        std::string stored_title;
        std::string title;
    };
    // Titles are stored in the code page in force and held as UTF-8 in the worker. In the last row
    // four CP950 bytes become the same six UTF-8 bytes that the row above stores directly. Stored
    // lengths of 0, 14, 6 and 4 also vary the padding that follows the title.
    const Case cases[] = {
        {4, 8, 503, 0xFFFF, -1, "UTF-8", "", ""},
        {12, 12, 503, 0xFFFF, -1, "UTF-8", std::string(14, 'x'), std::string(14, 'x')},
        {8, 8, 505, 3, 3, "UTF-8", "\xe9\x80\x9f\xe5\xba\xa6", "\xe9\x80\x9f\xe5\xba\xa6"},
        {0, 8, 503, 0xFFFF, -1, "CP950", "\xb3\x74\xab\xd7", "\xe9\x80\x9f\xe5\xba\xa6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " " + std::to_string(c.max_ch));
        Code_Page cp(c.cp);
        scpfile::File file = scpfile::sample_file(1, 3);
        file.max_ch = c.max_ch;
        file.scope_type = c.type;
        file.low_rate = c.low_rate;
        file.title = c.stored_title;
        file.dev0 = 3, file.dev1 = 0x12, file.dev2 = 5;
        file.fw_m = 401, file.fw_s = 20230, file.motor = 2;
        file.scope_sec = 2;
        CSCOPE_WORKER w;
        CScope_File_FV2001 f;
        ASSERT_TRUE(read_to_22(f, w, file.bytes())) << f.strLastErr;
        EXPECT_EQ(w.Get_CH_Count(), c.items);
        EXPECT_EQ(w.asTitle, c.title);
        EXPECT_EQ(w.DevInf_Scp.nDev0, 3);
        EXPECT_EQ(w.DevInf_Scp.nDev1, 0x12);
        EXPECT_EQ(w.DevInf_Scp.nDev2, 5);
        EXPECT_EQ(w.DevInf_Scp.nVer, 401);
        EXPECT_EQ(w.DevInf_Scp.nSubVer, 20230);
        EXPECT_EQ(w.DevInf_Scp.nRL, 2);
        EXPECT_EQ(w.ScpType, c.type);
        EXPECT_EQ(w.ScpSec, 2);
        EXPECT_EQ(w.nLowRatePeriod, c.period);
        // Section 21 ends exactly where section 22 starts, whatever the title's padding.
        EXPECT_TRUE(f.Chk_Section_Start(22));
    }
}

// Scope type, length and low-rate period come from the file and decide the queue sizes. A refusal
// must fail the load in section 21 and leave each channel queue without memory, not just the one
// that was too large.
TEST_F(Scp_Read, FileSizesThatTheQueueCapRefusesFailAtTheScopeTypeAndAllocateNothing)
{
    Queue_Cap cap(8);
    struct Case {
        uint16_t type, sec, low_rate;
    };
    // The slot count is the length times 200,000, plus one: 1000 gives 200,000,001. The second
    // row's 65535 gives 13,107,000,001, which no longer fits in 32 bits, so the size has to be
    // refused and not wrapped to a small one.
    const Case cases[] = {
        {503, 1000, 0xFFFF},  // 8 queues of 200,000,001 slots
        {503, 0xFFFF, 0xFFFF},
        {777, 1, 0xFFFF},     // no such scope type
        {505, 1, 0},          // low-rate period 0
    };
    for (const Case& c : cases) {
        // Packs type and length into one number for the trace. A length is below 100000, so the
        // two stay readable: type 503 with length 1000 shows as 50301000.
        SCOPED_TRACE(c.type * 100000 + c.sec);
        scpfile::File file = scpfile::sample_file(1, 3);
        file.scope_type = c.type;
        file.scope_sec = c.sec;
        file.low_rate = c.low_rate;
        CSCOPE_WORKER w;
        CScope_File_FV2001 f;
        EXPECT_FALSE(f.Load_From_Scp_File_FV2001(&w, put(file.bytes())));
        EXPECT_EQ(f.strLastErr, "loading Sub-header block failed!");
        EXPECT_TRUE(ends_with(tail(2)[0], "set Scope Type Error!"));
        // The items exist even though the load failed, so each queue can be inspected.
        for (int i = 0; i < w.Get_CH_Count(); ++i) {
            EXPECT_EQ(w.Get_CH(i)->DataQue->nSize, 0);
            EXPECT_EQ(w.Get_CH(i)->DataQue->pData, nullptr);
        }
        EXPECT_EQ(f.ppLoad_Data, nullptr);
    }
}

// The channel and sample counts in section 21 size the load buffers. They are compared with what
// the file can hold before anything is allocated, so a small file cannot ask for a huge buffer.
TEST_F(Scp_Read, CountsTheFileCannotHoldFailBeforeTheStorageIsMade)
{
    struct Case {
        const char* what;
        // An int, since the builder's used_ch takes a value below zero to mean the number of
        // channels present. The negative count is therefore given as 0xFFFF, which is -1 when read
        // as a signed 16-bit value.
        int used;
        uint32_t n;
    };
    const Case cases[] = {
        {"negative channel count", 0xFFFF, 3},
        {"sample count beyond 31 bits", 1, 0x80000000u},
        {"samples the file does not hold", 1, 100000000u},
        {"channels the file does not hold", 30000, 3},
        {"samples just beyond the file", 1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scpfile::File file = scpfile::sample_file(1, 4);
        file.used_ch = c.used;
        file.data_no = c.n;
        CSCOPE_WORKER w;
        CScope_File_FV2001 f;
        EXPECT_FALSE(f.Load_From_Scp_File_FV2001(&w, put(file.bytes())));
        EXPECT_EQ(f.strLastErr, "loading Sub-header block failed!");
        EXPECT_TRUE(ends_with(tail(2)[0], "create buffer for loading data Error!"));
        EXPECT_EQ(f.ppLoad_Data, nullptr);
        EXPECT_EQ(f.ppLoad_Flag, nullptr);
        // The count stays 0 along with the null arrays, so it does not promise rows that were not
        // made.
        EXPECT_EQ(f.nLoad_CH_Count, 0);
    }
}

// Section 22 read on its own after the front, with the storage's channel count as
// section 21 leaves it.
bool read_22(CScope_File_FV2001& f, CSCOPE_WORKER& w, const scpfile::File& file)
{
    if (!read_to_22(f, w, file.bytes())) return false;
    // When the storage was refused the count is still 0, and section 22 would find no channels to
    // read. The builder's own rule supplies it here: a used_ch below zero stands for the number of
    // channels.
    if (!f.ppLoad_Data) f.nLoad_CH_Count = file.used_ch < 0 ? int32_t(file.channels.size()) : file.used_ch;
    return f.Load_Block_CH_INFO_22(&w);
}

// Each row breaks one agreement between the channel index, the records and the section table.
// Section 22 is called directly here, so its own text is both in strLastErr and on the last pane
// line, with no summary after it.
TEST_F(Scp_Read, ChannelTableThatDisagreesWithTheChannelsFails)
{
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*edit)(scpfile::File&);
        const char* text;
    };
    // Where number is changed, record_idx is set too, so that the record keeps a usable channel
    // number and only the index entry is wrong. The row with record_idx 9 does the reverse: a good
    // index entry and a bad record.
    const Case cases[] = {
        {"more records than used channels", [](scpfile::File& f) { f.used_ch = 2; }, "The CH is not found!"},
        {"index entry numbers no channel (0)", [](scpfile::File& f) { f.channels[1].number = 0, f.channels[1].record_idx = 3; },
         "The CH is not found!"},
        {"index entry beyond the items", [](scpfile::File& f) { f.channels[2].number = 9, f.channels[2].record_idx = 5; },
         "The CH is not found!"},
        {"record numbers no channel", [](scpfile::File& f) { f.channels[0].record_idx = 9; }, "The CH is not found!"},
        {"record size off", [](scpfile::File& f) { f.channels[0].size_delta = 16; },
         "the CH item's file pos is not correct !"},
        {"table out of place", [](scpfile::File& f) { f.move = {{22, -16}}; },
         "Checking block postion in the file is not matched!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scpfile::File file = scpfile::sample_file(3, 3);
        c.edit(file);
        CSCOPE_WORKER w;
        CScope_File_FV2001 f;
        EXPECT_FALSE(read_22(f, w, file));
        EXPECT_EQ(f.strLastErr, c.text);
        EXPECT_TRUE(ends_with(tail(1)[0], c.text));
    }
    // Cut in each field run of the records: the read that comes up short names itself.
    scpfile::File file = scpfile::sample_file(2, 3);
    std::map<int, size_t> at;
    const std::string whole = file.bytes(&at);
    // Start of the first record: 16 bytes of section header, 16 more before the index, then two
    // index entries of 16 bytes, which makes at[22] + 64. The factor 2 is the channel count given
    // to sample_file and must change with it.
    const size_t rec0 = at[22] + 16 + 16 + 2 * 16;
    // Offsets are counted within the first record, whose name size starts at 64. A cut at 65
    // leaves one byte of that size, while a cut at 70 gets past size and name and fails in the
    // padding after them.
    const std::pair<size_t, const char*> cuts[] = {
        {at[22] + 16 + 16 + 1, "Read CH ID Failed !"},
        {rec0 + 20, "Read CH fields Failed !"},
        {rec0 + 30, "Read CvtType fields Failed !"},
        {rec0 + 49, "Read CH format size Failed !"},
        {rec0 + 52, "Read CH format Failed !"},
        {rec0 + 70, "Skip blank error !"},
        {rec0 + 64 + 1, "Read CH name size Failed !"},
    };
    for (const auto& [size, text] : cuts) {
        SCOPED_TRACE(text);
        CSCOPE_WORKER w;
        CScope_File_FV2001 f;
        // These are cut bytes and not a builder file, so read_22 cannot be used and its steps are
        // written out. The channel count 2 again matches sample_file.
        ASSERT_TRUE(read_to_22(f, w, whole.substr(0, size)));
        if (!f.ppLoad_Data) f.nLoad_CH_Count = 2;
        EXPECT_FALSE(f.Load_Block_CH_INFO_22(&w));
        EXPECT_EQ(f.strLastErr, text);
    }
}

// A record goes to the slot one below its channel number: 2 sets slot 1 and 4 sets slot 3. The two
// records differ in each checked field, so values given to the wrong item show up.
TEST_F(Scp_Read, ChannelRecordsSetTheirItemsAndShowTheirConversionType)
{
    Code_Page cp("CP950");
    scpfile::File file = scpfile::sample_file(2, 3);
    scpfile::Channel& a = file.channels[0];
    a.number = 2, a.mon_type = 3, a.axis = 1, a.float_flag = 1, a.data_type = 1002, a.mon_cmd = 50;
    a.flag = 0x4, a.scaler = 0.125, a.cvt = 7, a.format = "", a.name = "\xb3\x74\xab\xd7";
    scpfile::Channel& b = file.channels[1];
    b.number = 4, b.axis = 0xFFFF, b.mon_cmd = 12, b.flag = 0x2, b.cvt = 0, b.format = "%8.3f", b.name = "";
    CSCOPE_WORKER w;
    CScope_File_FV2001 f;
    ASSERT_TRUE(read_to_22(f, w, file.bytes()));
    // Has to stand between the two reads: section 21 sets up the items, and section 22 must then
    // leave this axis alone because the record stores 0xFFFF, read as -1.
    w.Get_CH(3)->nAxis = 2;
    if (!f.ppLoad_Data) f.nLoad_CH_Count = 2;
    const size_t before = ui.pane_lines().size();
    ASSERT_TRUE(f.Load_Block_CH_INFO_22(&w)) << f.strLastErr;
    // One line is logged for each record, in file order.
    EXPECT_EQ(ui.pane_lines().size(), before + 2);
    EXPECT_TRUE(ends_with(tail(2)[0], "CvtType=7"));
    EXPECT_TRUE(ends_with(tail(2)[1], "CvtType=0"));

    const CSCP_CHITEM_II* c1 = w.Get_CH(1);
    EXPECT_EQ(c1->nMonType, 3);
    EXPECT_EQ(c1->nAxis, 1);
    EXPECT_TRUE(c1->FloatType);
    EXPECT_EQ(c1->nMonCmdRaw, 50);
    EXPECT_EQ(c1->nChFlag, 0x4);
    // 0.125 is exact in binary, so plain equality is enough.
    EXPECT_EQ(c1->Scaler, 0.125);
    EXPECT_EQ(c1->CvtType, 7);
    EXPECT_EQ(c1->asFormat, "");
    EXPECT_EQ(c1->asChName, "\xe9\x80\x9f\xe5\xba\xa6");
    const CSCP_CHITEM_II* c3 = w.Get_CH(3);
    EXPECT_EQ(c3->nAxis, 2);  // axis -1 keeps the item's
    EXPECT_EQ(c3->nMonType, 10);  // external
    EXPECT_FALSE(c3->FloatType);
    EXPECT_EQ(c3->asFormat, "%8.3f");
    EXPECT_EQ(c3->asChName, "");
    ASSERT_EQ(f.vCH_BlockInfo.size(), 2u);
    // The block list keeps the file's channel numbers, 2 and 4, and not the slots 1 and 3.
    EXPECT_EQ(f.vCH_BlockInfo[0].SID, 2);
    EXPECT_EQ(f.vCH_BlockInfo[1].SID, 4);
}

} // namespace
