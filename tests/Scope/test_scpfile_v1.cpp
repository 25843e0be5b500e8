// The older scope file (version 0x1002): the writer's bytes against the format's worked
// example and its filler rules, the refusals before any file is touched, a failed write
// that leaves the old file whole, and the opener: round trips writer -> opener, damaged
// files, and what the opener does to the controller.
#include "Scope/Scope_File_FV1.h"
#include "Scope/CSCOPE_WORKER.h"
#include "app/Version_Info.h"
#include "platform/AppPaths.h"
#include "platform/CodePage.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/Scope/scpfile_v1_rig.h"
#include "tests/support/Code_Page_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace scpfile_v1;
using testsupport::read_bytes;
using testsupport::write_bytes;

// Checks the writer by reading its files back as raw bytes at offsets worked out by hand, and the
// opener by loading such files, whole or damaged, into a second controller. The offsets share one
// layout: a 128-byte file header, the section table at 128, the capture settings at 224, and title
// and channel records at 368. The sample and mark sections move with the texts and counts, so
// tests look up their starts in the table.
class Scp_V1 : public scope_test::Scope_Test {
protected:
    testsupport::Temp_Dir dir;

    // Counts whatever lies directly in the scratch directory. A result of 1 after a failed save
    // means that only the old file is there and no temporary file was left beside it.
    size_t entries() const
    {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++n;
        return n;
    }
};

// The worked example: one used channel (slot 1) of 1000 samples, a 1-byte title, the
// format "%10.0f" and a 5-byte name.
TEST_F(Scp_V1, TheWorkedExampleIsWrittenByteForByte)
{
    auto w = capture();
    w->asTitle = "T";
    // The ramp is -500, -499 and so on; samples 3 and 4 are then given fractions, one negative and
    // one beyond 16 bits, to show the cut to whole numbers inside the full byte comparison.
    std::vector<double> v = ramp(1000, -500.0, 1.0);
    v[3] = -3.7;
    v[4] = 70000.9;
    std::vector<uint8_t> tags(1000, 1);
    // The three cleared tags fall on different bits: sample 0 is bit 0 of mark byte 0 (0xFE),
    // sample 9 is bit 1 of byte 1 (0xFD), and sample 999 is bit 7 of byte 124 (0x7F).
    tags[0] = 0;
    tags[9] = 0;
    tags[999] = 0;
    CSCP_CHITEM_II& ch = fill(*w, 0, v, tags);
    ch.asFormat = "%10.0f";
    ch.asChName = "Speed";
    ch.nChFlag = 2;
    ch.Scaler = 0.125;
    ch.nMonCmdRaw = 0x1234;
    ch.nAxis = 1;
    ch.nMonType = 2;
    ch.FloatType = true;

    Scope_File_FV1 f;
    f.asSoftwarePrefix = "CVT";
    const fs::path out = dir / "run.scp";
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), out.string())) << f.strLastErr;
    const std::string got = read_bytes(out);
    ASSERT_EQ(got.size(), 4640u);

    // The expected file is built field by field without the writer, so a change in the writer's
    // layout shows up as a difference.
    Le e;
    e.u16(0x6630).u16(0x1002).u32(0x30007).u16(1).u16(0x0234).u16(34567).u16(2);
    std::string sw = "CVT" + Get_App_Version() + platform::AppPaths::program_file().filename().string();
    // resize both cuts and pads: a longer text loses its end, a shorter one is filled with zero
    // bytes. With the extra zero the field is 32 bytes, and 16 + 32 + 80 gives the 128-byte
    // header.
    sw.resize(31);
    e.raw(sw).zeros(1).zeros(80);
    // Section 0 is the table of the other sections. Its length counts its own 16-byte head: 16 + 5
    // entries of 16 = 96, so section 1 starts at 128 + 96 = 224.
    e.u16(0).u32(96).u16(5).zeros(8);
    // Each start is the one before plus that section's length: 224 + 144 = 368, 368 + 96 = 464,
    // 464 + 4032 = 4496.
    const uint32_t starts[5] = {128, 224, 368, 464, 4496};
    const uint32_t ids[5] = {0, 1, 2, 15, 17};
    for (int k = 0; k < 5; ++k) e.u16(ids[k]).u32(starts[k]).zeros(10);
    e.head(1, 144).u16(0x12).u16(144).u16(1).u16(3).u32(0xFFFFFFFF).u32(1000).u16(7).u16(512).u16(1).u16(503);
    // The fields end 28 bytes after the section head, so 100 zero bytes bring the section to 16 +
    // 28 + 100 = 144. The 0xFFFF is the low rate period of -1.
    e.u16(5).u16(0xFFFF).zeros(100);
    e.head(2, 96).text("T");
    // The channel number is stored from 1, so slot 0 is written as 1. The fixed part takes 32
    // bytes and each of the two short texts 16 with its length and filler.
    e.u16(1).u16(0).u32(2).f64(0.125).u32(0x1234).u16(1).u16(2).u16(1).zeros(6).text("%10.0f").text("Speed");
    e.head(15, 4032);
    for (int i = 0; i < 1000; ++i) {
        const int32_t x = i == 3 ? -3 : i == 4 ? 70000 : -500 + i;
        e.u32(uint32_t(x));
    }
    // The run is 4000 bytes, already a multiple of 16, and still gets a full 16 bytes of filler.
    // That makes the section 16 + 4000 + 16 = 4032.
    e.filler(16);
    e.head(17, 144);
    for (int byte = 0; byte < 125; ++byte) {
        uint8_t m = 0;
        // Bit j of a byte is sample byte * 8 + j, lowest bit first. 1000 samples need exactly 125
        // bytes, and 3 filler bytes take them to 128.
        for (int j = 0; j < 8; ++j) m |= uint8_t(tags[size_t(byte * 8 + j)] << j);
        e.b += char(m);
    }
    e.filler(3);

    // The sizes must agree first, or the loop below would index past the shorter string. Comparing
    // byte by byte reports the offset of the first difference.
    ASSERT_EQ(e.b.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(uint8_t(got[i]), uint8_t(e.b[i])) << "at byte " << i;
    EXPECT_EQ(rd32(got, 368 + 16 + 16 + 32 + 32 + 16 + 4 * 3), 0xFFFFFFFDu) << "-3.7 is cut toward zero";
    // The cursors end past the last sample, where a walk through the samples leaves them.
    EXPECT_EQ(ch.DataQue->nRead, 1000);

    // A software text beyond 31 bytes is cut to 31 bytes and a zero.
    f.asSoftwarePrefix = std::string(40, 'P');
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), out.string())) << f.strLastErr;
    EXPECT_EQ(read_bytes(out).substr(16, 32), std::string(31, 'P') + '\0');
}

// A sample is cut toward zero to a 64-bit integer whose low 32 bits are stored; values no
// 64-bit integer holds are stored as the nearest end of that range, NaN as 0.
TEST_F(Scp_V1, SamplesAreCutTowardZeroAndKeepTheirLow32Bits)
{
    // 4294967301 is 2^32 + 5, so its low half is 5, and its negative gives -5, or 0xFFFFFFFB. 1e30
    // becomes the largest 64-bit integer, whose low half is all ones; -1e30 becomes the smallest,
    // whose low half is 0.
    const struct {
        double v;
        uint32_t stored;
    } cases[] = {
        {-3.7, 0xFFFFFFFDu},        {70000.9, 70000u},          {2147483647.9, 0x7FFFFFFFu},
        {-2147483648.5, 0x80000000u}, {4294967301.0, 5u},       {-4294967301.0, 0xFFFFFFFBu},
        {1e30, 0xFFFFFFFFu},        {-1e30, 0u},                {std::nan(""), 0u},
    };
    std::vector<double> v;
    for (const auto& c : cases) v.push_back(c.v);
    auto w = capture();
    fill(*w, 0, v);
    Scope_File_FV1 f;
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), (dir / "cut.scp").string())) << f.strLastErr;
    const std::string s = read_bytes(dir / "cut.scp");
    // The fourth table entry (index 3) belongs to section 15; its start stands 2 bytes in, after
    // the id. Adding the 16-byte head gives the first sample, and with one used channel the
    // samples follow at 4 bytes each.
    const size_t run = rd32(s, 128 + 16 + 3 * 16 + 2) + 16;
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(rd32(s, run + 4 * i), cases[i].stored) << cases[i].v;
}

// Filler rules of texts, runs and mark blocks, each at its edges.
TEST_F(Scp_V1, FillerBytesFollowTheRulesAtEveryEdge)
{
    struct Case {
        size_t title;       // title bytes
        int n;              // samples
        size_t title_fill;  // filler bytes after the title
        size_t run_fill;    // after the run
        size_t mark_bytes;  // mark bytes of the block
        size_t mark_fill;   // after them
    };
    // Filler runs to the next multiple of 16, and a block that already ends on one gets 16 more,
    // so there are always 1 to 16 bytes. A title of 13 bytes plus its 2-byte length is 15 and gets
    // 1; a title of 14 makes 16 and gets 16. 1001 samples are 4004 bytes and get 12; their 126
    // mark bytes get 2.
    const Case cases[] = {
        {0, 0, 14, 16, 0, 16},     {14, 4, 16, 16, 1, 15},   {13, 1, 1, 12, 1, 15},
        {1, 1001, 13, 12, 126, 2}, {30, 120, 16, 16, 15, 1}, {15, 121, 15, 12, 16, 16},
        {2, 9, 12, 12, 2, 14},     {17, 128, 13, 16, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("title " + std::to_string(c.title) + ", " + std::to_string(c.n) + " samples");
        auto w = capture();
        w->asTitle = std::string(c.title, 'x');
        CSCP_CHITEM_II& ch = fill(*w, 2, ramp(c.n));
        ch.asFormat = "";
        ch.asChName = "";
        Scope_File_FV1 f;
        const fs::path out = dir / "pad.scp";
        ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), out.string())) << f.strLastErr;
        const std::string s = read_bytes(out);

        const size_t title_end = 368 + 16 + 2 + c.title;
        // The filler is the character '0' (0x30), not a zero byte, unlike the reserved areas of
        // the headers.
        EXPECT_EQ(s.substr(title_end, c.title_fill), std::string(c.title_fill, '0'));
        // Slot 2 is stored as channel 3. Finding it exactly here also proves that the title's
        // filler is no longer than expected.
        EXPECT_EQ(rd16(s, title_end + c.title_fill), 3u) << "channel record follows";
        const size_t s15 = rd32(s, 128 + 16 + 3 * 16 + 2);
        const size_t run_end = s15 + 16 + 4 * size_t(c.n);
        EXPECT_EQ(s.substr(run_end, c.run_fill), std::string(c.run_fill, '0'));
        const size_t s17 = rd32(s, 128 + 16 + 4 * 16 + 2);
        EXPECT_EQ(s17, run_end + c.run_fill);
        EXPECT_EQ(rd16(s, s17), 17u);
        EXPECT_EQ(s.size(), s17 + 16 + c.mark_bytes + c.mark_fill);
        EXPECT_EQ(s.substr(s17 + 16 + c.mark_bytes), std::string(c.mark_fill, '0'));
        if (c.n == 9) {
            EXPECT_EQ(uint8_t(s[s17 + 17]), 1u) << "sample 8 alone in bit 0";
        }
    }
}

TEST_F(Scp_V1, NoUsedChannelGivesEmptySectionsAndMarksOfOneChannelStayInItsBlock)
{
    {
        auto w = capture();
        Scope_File_FV1 f;
        ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), (dir / "none.scp").string())) << f.strLastErr;
        const std::string s = read_bytes(dir / "none.scp");
        // The used-channel count is at byte 20 of section 1 and the sample count at byte 28.
        EXPECT_EQ(rd16(s, 224 + 20), 0u);
        EXPECT_EQ(rd32(s, 224 + 28), 0u);
        EXPECT_EQ(rd32(s, 368 + 2), 32u);
        // With no used channel, sections 15 and 17 are bare 16-byte heads. This differs from a
        // used channel with no samples, which still gets 16 bytes of filler in each of them.
        EXPECT_EQ(s.size(), 368u + 32 + 16 + 16);
    }
    // Nine samples per channel, the ninth marked and the next channel's first not: the
    // bit of sample 8 must not leak into the next block.
    auto w = capture();
    std::vector<uint8_t> a(9, 0), b(9, 0);
    a[8] = 1;
    fill(*w, 0, ramp(9), a);
    fill(*w, 1, ramp(9), b);
    Scope_File_FV1 f;
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), (dir / "nine.scp").string())) << f.strLastErr;
    const std::string s = read_bytes(dir / "nine.scp");
    const size_t s17 = rd32(s, 128 + 16 + 4 * 16 + 2);
    // Each channel's marks are padded on their own: 2 mark bytes and 14 of filler, so the second
    // channel's block starts 16 bytes after the first. The explicit length keeps the zero bytes in
    // the expected string.
    EXPECT_EQ(s.substr(s17 + 16, 2), std::string("\0\x01", 2));
    EXPECT_EQ(s.substr(s17 + 32, 2), std::string("\0\0", 2));
}

// Refusals come before any file is touched: an existing file stays as it was and no
// temporary file is left.
TEST_F(Scp_V1, RefusedCapturesLeaveAnExistingFileUntouched)
{
    // set is a plain function pointer, which works because the lambdas capture nothing. It runs
    // after slot 0 has been filled with 10 samples, so a row only adds what makes the capture
    // unacceptable. Messages number channels from 1: slot 3 is CH4.
    struct Case {
        const char* what;
        void (*set)(CSCOPE_WORKER&);
        const char* message;
    };
    const Case cases[] = {
        {"scope type 1", [](CSCOPE_WORKER& w) { w.ScpType = 1; }, "Don't support A_CONTINUE_SCP!"},
        {"unequal counts",
         [](CSCOPE_WORKER& w) {
             fill(w, 0, ramp(10));
             fill(w, 3, ramp(11));
         },
         "CH4 holds 11 samples, CH1 holds 10: used channels must hold the same number of samples !"},
        {"title of 32768 bytes", [](CSCOPE_WORKER& w) { w.asTitle = std::string(32768, 'a'); },
         "Title Text too long !"},
        {"name of 40000 bytes",
         [](CSCOPE_WORKER& w) { fill(w, 1, ramp(10)).asChName = std::string(40000, 'n'); },
         "CH2 Name Text too long !"},
        {"format of 32768 bytes",
         [](CSCOPE_WORKER& w) { fill(w, 1, ramp(10)).asFormat = std::string(32768, 'f'); },
         "CH2 Format Text too long !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each row, so that a file damaged by one row cannot pass or fail the
        // next.
        write_bytes(dir / "old.scp", "old bytes");
        auto w = capture();
        fill(*w, 0, ramp(10));
        c.set(*w);
        Scope_File_FV1 f;
        EXPECT_FALSE(f.Save_Scope_Data_V1002(w.get(), (dir / "old.scp").string()));
        EXPECT_EQ(f.strLastErr, std::string("Save_Scope_Data_V1002 Error! : ") + c.message);
        EXPECT_EQ(read_bytes(dir / "old.scp"), "old bytes");
        EXPECT_EQ(entries(), 1u);
    }
    // Texts just under the limit are written and read back whole.
    auto w = capture();
    // 32767 is the largest length accepted; the rows above show 32768 refused.
    w->asTitle = std::string(32767, 't');
    fill(*w, 0, ramp(2)).asChName = std::string(32767, 'n');
    Scope_File_FV1 f;
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), (dir / "long.scp").string())) << f.strLastErr;
    CSCOPE_WORKER r;
    ASSERT_TRUE(f.Load_Scope_File(&r, (dir / "long.scp").string())) << f.strLastErr;
    EXPECT_EQ(r.asTitle, w->asTitle);
    EXPECT_EQ(r.Get_CH(0)->asChName, std::string(32767, 'n'));
}

// A write that fails part-way (the file size limit of a child process) leaves the old
// file whole and no temporary file behind.
TEST_F(Scp_V1, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const fs::path target = dir / "kept.scp";
    write_bytes(target, "the old capture");
    auto w = capture();
    fill(*w, 0, ramp(1000));
    // The size limit holds for a whole process, so it is set in a child, and the parent can go on
    // writing files. The child reports only through its exit status: a failed ASSERT there would
    // return into the test runner and run the remaining tests twice.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The current limits are read first so that only the soft limit changes. With SIGXFSZ
        // ignored, a write past it returns an error instead of killing the child.
        rlimit r{};
        ::getrlimit(RLIMIT_FSIZE, &r);
        // 1000 bytes leave room for the headers and channel record but not for the 4000 bytes of
        // samples, so the failure comes in channel 1's data, as the expected text says.
        r.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &r);
        Scope_File_FV1 f;
        const bool ok = f.Save_Scope_Data_V1002(w.get(), target.string());
        // The child leaves through _exit, which runs no destructors and flushes no buffers; an
        // ordinary exit path could remove the scratch directory the parent still has to inspect.
        const bool text = f.strLastErr == "Save_Scope_Data_V1002 Error! : Write Channel 1 Data Error !";
        ::_exit(ok ? 1 : text ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved anyway, 2: another failure text";
    EXPECT_EQ(read_bytes(target), "the old capture");
    EXPECT_EQ(entries(), 1u);
}

// ------------------------------------------------------------------ opener

struct Trip {
    const char* what;
    const char* code_page;
    std::string title;
    std::vector<int> slots;
    int n;
    std::string name;
};

TEST_F(Scp_V1, RoundTripsBringBackTheCapture)
{
    const Trip trips[] = {
        {"one channel, no samples", "UTF-8", "", {0}, 0, "a"},
        {"one sample", "UTF-8", "t", {5}, 1, ""},
        {"odd count, three channels", "UTF-8", "three", {0, 1, 7}, 1001, "Position"},
        {"utf-8 texts", "UTF-8", "速度テスト", {2}, 9, "電流"},
        {"legacy code page", "CP950", "速度", {3, 4}, 17, "位置誤差"},
    };
    for (const Trip& t : trips) {
        SCOPED_TRACE(t.what);
        testsupport::Code_Page_Scope code_page(t.code_page);
        auto w = capture();
        w->asTitle = t.title;
        int k = 0;
        for (int slot : t.slots) {
            // Whole numbers only, since this format drops fractions and the values are compared
            // exactly. Each channel starts 1000 lower than the last, so swapped channels would be
            // noticed.
            std::vector<double> v = ramp(t.n, -1000.0 * (k + 1), 3.0);
            std::vector<uint8_t> tags(size_t(t.n), 1);
            for (int i = 0; i < t.n; i += 7) tags[size_t(i)] = 0;
            CSCP_CHITEM_II& ch = fill(*w, slot, v, tags);
            ch.asFormat = "%8.2f";
            ch.asChName = t.name + std::to_string(k);
            ch.Scaler = 0.5 + k;
            ch.nChFlag = 2;
            ch.nMonCmdRaw = 0x20 + k;
            ch.nAxis = int16_t(k);
            ch.nMonType = 10; // external, as the flags say
            ch.FloatType = k % 2 == 0;
            ++k;
        }
        Scope_File_FV1 f;
        const fs::path out = dir / "trip.scp";
        ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), out.string())) << f.strLastErr;
        if (std::string(t.code_page) == "CP950") {
            // Offset 384 is the title's length field, just after the head of section 2. The two
            // characters take 6 bytes in UTF-8 but 4 in CP950, so the length must be counted after
            // conversion.
            EXPECT_EQ(rd16(read_bytes(out), 384), 4u) << "bytes, not characters";
        }

        CSCOPE_WORKER r;
        // Set before the load to a value that can be recognised afterwards.
        r.DevInf_Scp.nVer = 77;
        Scope_File_FV1 g;
        ASSERT_TRUE(g.Load_Scope_File(&r, out.string())) << g.strLastErr;
        EXPECT_EQ(r.asTitle, t.title);
        EXPECT_EQ(r.ScpType, 503);
        EXPECT_EQ(r.ScpSec, 1);
        EXPECT_EQ(r.nSubFlag, 0x12);
        EXPECT_EQ(r.nTriggerType, 3);
        EXPECT_EQ(r.nTriggerLevel, -1);
        EXPECT_EQ(r.nCatchFreq, 7);
        EXPECT_EQ(r.nCatchPoints, 512);
        EXPECT_EQ(r.nScpAux, 5);
        EXPECT_EQ(r.nLowRatePeriod, -1);
        EXPECT_EQ(r.DevInf_Scp.Get_Dev01_Code(), 0x30007);
        EXPECT_EQ(r.DevInf_Scp.nDev2, 1);
        EXPECT_EQ(r.DevInf_Scp.nRL, 2);
        EXPECT_EQ(r.DevInf_Scp.nVer, 77) << "the firmware version stays the controller's";
        EXPECT_EQ(r.asScpFileName, out.string());
        for (int slot : t.slots) {
            const CSCP_CHITEM_II& a = *w->Get_CH(slot);
            const CSCP_CHITEM_II& b = *r.Get_CH(slot);
            SCOPED_TRACE("slot " + std::to_string(slot));
            EXPECT_TRUE(b.Used);
            EXPECT_TRUE(b.Show);
            EXPECT_EQ(b.ScpType, 503);
            EXPECT_EQ(b.asFormat, a.asFormat);
            EXPECT_EQ(b.asChName, a.asChName);
            EXPECT_EQ(b.Scaler, a.Scaler);
            EXPECT_EQ(b.nChFlag, a.nChFlag);
            EXPECT_EQ(b.nMonCmdRaw, a.nMonCmdRaw);
            EXPECT_EQ(b.nAxis, a.nAxis);
            EXPECT_EQ(b.nMonType, a.nMonType);
            EXPECT_EQ(b.FloatType, a.FloatType);
            std::vector<double> va, vb;
            std::vector<uint8_t> ta, tb;
            held(*a.DataQue, va, ta);
            held(*b.DataQue, vb, tb);
            EXPECT_EQ(vb, va);
            EXPECT_EQ(tb, ta);
        }
    }
}

// A ring that has wrapped is written oldest first, across the wrap.
TEST_F(Scp_V1, AWrappedRingIsWrittenOldestFirst)
{
    auto w = capture();
    CSCP_CHITEM_II& ch = *w->Get_CH(1);
    // 13 samples go into a ring of 10, so 100, 101 and 102 are overwritten and 103 to 112 remain.
    // Tags 4 and 12 of the input become positions 1 and 9 of what is kept.
    ASSERT_TRUE(ch.DataQue->Create_Buffer(10));
    ch.Used = true;
    std::vector<double> v = ramp(13, 100.0);
    std::vector<uint8_t> tags(13, 1);
    tags[4] = 0;
    tags[12] = 0;
    ch.DataQue->Push_Array_With_Tags(v.data(), tags.data(), 13);
    Scope_File_FV1 f;
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), (dir / "wrap.scp").string())) << f.strLastErr;
    // The oldest sample sits at index 13 - 10 = 3; ten steps from there wrap round and end at 3
    // again.
    EXPECT_EQ(ch.DataQue->nRead, 3) << "past the newest sample";
    CSCOPE_WORKER r;
    ASSERT_TRUE(f.Load_Scope_File(&r, (dir / "wrap.scp").string())) << f.strLastErr;
    std::vector<double> got;
    std::vector<uint8_t> gt;
    held(*r.Get_CH(1)->DataQue, got, gt);
    EXPECT_EQ(got, ramp(10, 103.0));
    EXPECT_EQ(gt, (std::vector<uint8_t>{1, 0, 1, 1, 1, 1, 1, 1, 1, 0}));
}

// A 32-bit channel marks its pair 32-bit with the same monitor item without using it; raw
// monitor code 50 comes back as 9.
TEST_F(Scp_V1, PairsAndMonitorCodeFifty)
{
    auto w = capture();
    // The values run -70000, -40000, -10000, 20000, 50000, and some do not fit in 16 bits, so a
    // channel read back as 16-bit could not match.
    CSCP_CHITEM_II& lo = fill(*w, 0, ramp(5, -70000.0, 30000.0));
    lo.nChFlag = SCP_CH_FLAG_32BIT;
    lo.nAxis = 1;
    lo.nMonType = 2;
    lo.nMonCmdRaw = 0x44;
    CSCP_CHITEM_II& other = fill(*w, 1, ramp(5));
    other.nMonCmdRaw = 50;
    Scope_File_FV1 f;
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), (dir / "pair.scp").string())) << f.strLastErr;
    CSCOPE_WORKER r;
    ASSERT_TRUE(f.Load_Scope_File(&r, (dir / "pair.scp").string())) << f.strLastErr;
    // Slot 2 is the partner of slot 0. It was not used and so has no record in the file; its
    // settings are derived by the opener from slot 0's record.
    const CSCP_CHITEM_II& pair = *r.Get_CH(2);
    EXPECT_TRUE(pair.Is_32bit());
    EXPECT_FALSE(pair.Used);
    EXPECT_EQ(pair.nAxis, 1);
    EXPECT_EQ(pair.nMonType, 2);
    EXPECT_EQ(pair.nMonCmdRaw, 0x44);
    EXPECT_TRUE(r.Get_CH(0)->Is_32bit());
    EXPECT_EQ(r.Get_CH(1)->nMonCmdRaw, 9);
    std::vector<double> got;
    std::vector<uint8_t> gt;
    held(*r.Get_CH(0)->DataQue, got, gt);
    EXPECT_EQ(got, ramp(5, -70000.0, 30000.0));
}

// Record numbers that name no slot are skipped; a file of scope type 1 is refused.
TEST_F(Scp_V1, RecordsNamingNoSlotAreSkippedAndScopeTypeOneIsRefused)
{
    auto w = capture();
    fill(*w, 0, ramp(4));
    Scope_File_FV1 f;
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), (dir / "a.scp").string())) << f.strLastErr;
    const std::string good = read_bytes(dir / "a.scp");
    // The first channel record follows the section's 16-byte head and the 16-byte title block, and
    // opens with the channel number.
    const size_t rec = 368 + 16 + 16;
    struct Case {
        uint16_t ch_n;
        uint16_t type;
        bool loads;
    };
    // Channel numbers count from 1, so 0 lies below the first of the 8 slots and 9 above the last.
    // The load still succeeds, but the record's samples reach no queue.
    const Case cases[] = {{0, 503, true}, {9, 503, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ch_n) + "/" + std::to_string(c.type));
        std::string s = good;
        s[rec] = char(c.ch_n);
        s[rec + 1] = 0;
        // The scope type is at byte 38 of section 1, low byte first: 503 is 0x01F7, stored as F7
        // 01.
        s[224 + 38] = char(c.type & 0xFF);
        s[224 + 39] = char(c.type >> 8);
        write_bytes(dir / "b.scp", s);
        CSCOPE_WORKER r;
        Scope_File_FV1 g;
        EXPECT_EQ(g.Load_Scope_Data_Scp_V1002(&r, (dir / "b.scp").string()), c.loads) << g.strLastErr;
        for (int i = 0; i < r.Get_CH_Count(); ++i) EXPECT_EQ(r.Get_CH(i)->DataQue->nCount.load(), 0) << i;
    }
    // Scope type 1 has no queue sizing: the controller's set-up refuses it first.
    std::string s = good;
    s[224 + 38] = 1;
    s[224 + 39] = 0;
    write_bytes(dir / "c.scp", s);
    CSCOPE_WORKER r;
    Scope_File_FV1 g;
    // A start value other than the file's -1, so that the check below can tell that the setting
    // was applied before the failure.
    r.nTriggerLevel = 9;
    EXPECT_FALSE(g.Load_Scope_Data_Scp_V1002(&r, (dir / "c.scp").string()));
    // rfind with position 0 tests for a prefix. The reader is called directly here, so its text
    // lacks the "LogMsg: " wrapping that Load_Scope_File puts round it.
    EXPECT_EQ(g.strLastErr.rfind("Load Scope Data File Error !\n\n", 0), 0u) << g.strLastErr;
    // What was applied before the failure stays.
    EXPECT_EQ(r.ScpType, 1);
    EXPECT_EQ(r.nTriggerLevel, -1);
    EXPECT_EQ(r.DevInf_Scp.Get_Dev01_Code(), 0x30007);
}

// Names, extensions and damaged files fail with their texts, wrapped as the caller shows
// them, and one line in the message pane.
TEST_F(Scp_V1, FailuresOfTheOpenerCarryTheirTexts)
{
    auto w = capture();
    fill(*w, 0, ramp(100));
    Scope_File_FV1 f;
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), (dir / "good.scp").string())) << f.strLastErr;
    const std::string good = read_bytes(dir / "good.scp");
    std::string wrong_code = good;
    // The file code 0x6630 is stored low byte first, so these two bytes turn it into 0x6529.
    wrong_code[0] = 0x29;
    wrong_code[1] = 0x65;
    std::string wrong_sid = good;
    // Overwrites the low byte of the id at the start of section 2.
    wrong_sid[368] = 3;
    // A length of 0 s sizes the opener's queues for one sample: the file's 101 do not fit.
    auto zero = capture();
    zero->ScpSec = 0;
    fill(*zero, 0, ramp(101));
    ASSERT_TRUE(f.Save_Scope_Data_V1002(zero.get(), (dir / "zero.scp").string())) << f.strLastErr;
    const std::string zero_sec = read_bytes(dir / "zero.scp");

    struct Case {
        const char* what;
        std::string name;
        std::string bytes; // empty: no file
        std::string inner; // the failure's own text
    };
    // The cuts follow the layout: 300 falls in the reserved bytes of section 1 (268 to 367), and
    // 390 is 4 bytes after the title's length field. 100 samples need 13 mark bytes and 3 of
    // filler, so dropping the last 10 bytes removes 7 mark bytes as well.
    const Case cases[] = {
        {"missing", "missing.scp", "", "File not Existed ! :" + (dir / "missing.scp").string()},
        {"text file", "x.txt", "abc", "Don't support this file format!"},
        {"cut in section 1", "c1.scp", good.substr(0, 300), "Skip Sub-Header reserved blank error !"},
        {"cut in the title", "c2.scp", good.substr(0, 390), "Title"},
        {"cut in the samples", "c3.scp", good.substr(0, 600), "Read Channel 1 Data Error !"},
        {"cut in the marks", "c4.scp", good.substr(0, good.size() - 10), "Read Channel 1 Bool Mark Error !"},
        {"another file code", "code.scp", wrong_code, "This file is NOT Vadoz Series Scope File! Open Failed!"},
        {"section id off", "sid.scp", wrong_sid, ""},
        {"a length of 0 s", "zero.scp", zero_sec, "CH1 keeps 1 of the file's 101 samples!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.bytes.empty()) write_bytes(dir / c.name, c.bytes);
        CSCOPE_WORKER r;
        Scope_File_FV1 g;
        // The pane gathers lines over all rows, so the count before the call is what shows that
        // this load added its own.
        const size_t lines = ui.pane_lines().size();
        EXPECT_FALSE(g.Load_Scope_File(&r, (dir / c.name).string()));
        EXPECT_EQ(g.strLastErr.rfind("LogMsg: ", 0), 0u) << g.strLastErr;
        EXPECT_NE(g.strLastErr.find(c.inner), std::string::npos) << g.strLastErr;
        EXPECT_NE(g.strLastErr.find("]::Scope_File_FV1::Load_Scope_File #Line"), std::string::npos);
        const auto pane = ui.pane_lines();
        ASSERT_GT(pane.size(), lines);
        EXPECT_NE(pane.back().find(" Error :" + g.strLastErr), std::string::npos) << pane.back();
        // True for rows that get as far as the reader, which needs an existing file with the right
        // extension. Those log two lines, the reader's and then the opener's; the others are
        // refused earlier. The size check keeps size() - 4 from wrapping below zero.
        const bool read = c.name.size() > 4 && c.name.substr(c.name.size() - 4) == ".scp" && !c.bytes.empty();
        if (read) {
            EXPECT_NE(g.strLastErr.find("Load Scope Data File Error !\n\n"), std::string::npos);
            ASSERT_GE(pane.size(), lines + 2);
            // The reader's own line comes just before the opener's.
            const std::string& inner = pane[pane.size() - 2];
            EXPECT_NE(inner.find("C Error : "), std::string::npos) << inner;
            EXPECT_NE(inner.find("]::Scope_File_FV1::Load_Scope_Data_Scp_V1002 "), std::string::npos);
        }
    }
    // Capital letters in the extension still make a scope file.
    write_bytes(dir / "UP.SCP", good);
    CSCOPE_WORKER r;
    Scope_File_FV1 g;
    EXPECT_TRUE(g.Load_Scope_File(&r, (dir / "UP.SCP").string())) << g.strLastErr;
}

} // namespace
