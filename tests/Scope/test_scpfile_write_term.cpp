// The long-term capture's term files: each term holds the samples from every used
// channel's second read cursor on, cut to 32-bit integers, and moves that cursor past them,
// so consecutive terms continue without gap or overlap; a failed term gives its samples to
// the next one.
#include "tests/Scope/scpfile_write_rig.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <atomic>
#include <limits>
#include <thread>

using namespace scpw;
using scope_test::read_bytes;
using scope_test::write_bytes;

namespace {

// Sample i of a term stream of channel slot c: fractions on both sides of zero, with a
// not-a-number and values beyond the 32-bit range now and then.
double term_value(int c, int64_t i)
{
    if (i % 37 == 11) return std::numeric_limits<double>::quiet_NaN();
    if (i % 41 == 13) return 3.0e9;
    if (i % 43 == 17) return -3.0e9;
    return (i % 2 ? -1.0 : 1.0) * (double(i) * 1.75 + 0.5) + c * 0.25;
}

// The value a term stores for it: cut toward zero, saturated, not-a-number as 0.
double stored(int c, int64_t i)
{
    const double v = term_value(c, i);
    if (std::isnan(v)) return 0.0;
    if (v >= 2147483647.0) return 2147483647.0;
    if (v <= -2147483648.0) return -2147483648.0;
    return std::trunc(v);
}

void push_term(CSCOPE_WORKER& w, int c, int64_t from, int64_t count)
{
    std::vector<double> v;
    std::vector<uint8_t> t;
    for (int64_t i = from; i < from + count; ++i) {
        v.push_back(term_value(c, i));
        t.push_back(tag_of(c, i));
    }
    w.Get_CH(c)->DataQue->Push_Array_With_Tags(v.data(), t.data(), int(v.size()));
}

// Two used channels (slots 0 and 2 of 3) of 100 slots each, `pushed` samples in.
std::unique_ptr<CSCOPE_WORKER> term_capture(int64_t pushed)
{
    auto w = capture(3, 503);
    for (int c : {0, 2}) {
        CSCP_CHITEM_II& ch = *w->Get_CH(c);
        ch.Used = true;
        EXPECT_TRUE(ch.DataQue->Create_Buffer(100));
        push_term(*w, c, 0, pushed);
    }
    return w;
}

// The samples and marks of both channels in a term file of n samples starting at sample
// `first` of the stream.
void expect_term(const std::string& file, int32_t n, int64_t first)
{
    const Layout l = parse(file);
    ASSERT_EQ(l.part.count(25), 1u);
    EXPECT_EQ(rd32(l.part.at(21), 68), uint32_t(n));
    const std::string& d22 = l.part.at(22);
    EXPECT_EQ(rd32(d22, 64 + 12), uint32_t(n));
    const std::string& d25 = l.part.at(25);
    const std::string& d27 = l.part.at(27);
    const size_t run = size_t(n + 1) / 2 * 2 * 8, mrun = (size_t(n + 7) / 8 + 15) / 16 * 16;
    ASSERT_EQ(d25.size(), 16 + 2 * run);
    int k = 0;
    for (int c : {0, 2}) {
        std::vector<uint8_t> tags;
        for (int64_t i = 0; i < n; ++i) {
            ASSERT_EQ(rdf64(d25, 16 + k * run + 8 * size_t(i)), stored(c, first + i)) << "slot " << c << " sample " << first + i;
            tags.push_back(tag_of(c, first + i));
        }
        EXPECT_EQ(d27.substr(16 + k * mrun, mrun), marks(tags)) << "slot " << c;
        ++k;
    }
}

class Scp_Term : public ::testing::Test {
protected:
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;

    // One term of n samples through the writer's term sections, in the order of a save.
    static bool write_term(CScope_File_FV2001& f, CSCOPE_WORKER& w, const std::filesystem::path& path, int32_t n)
    {
        f.nLTSCP_DataNo = n;
        return f.Calc_Blocks_Info_SCP_FV2001(&w, true) && f.Open_File(path.string(), "wb") &&
               f.Save_Block_Head(w.DevInf_Scp) && f.Save_Block_SecInfo(&w) && f.Save_Block_SubHead_21(&w, true) &&
               f.Save_Block_CH_INFO_22(&w, true) && f.Save_Block_CH_DATA_25_LTSCP(&w) &&
               f.Save_Block_CH_Flag_27_LTSCP(&w) && f.Save_Block_CH_Flag_28_ParaBin(&w) && f.Close_File();
    }

    // Long-term capture on with terms of `size` samples, as the capture start leaves it.
    // False when the worker cannot count a term yet.
    static bool long_term_on(CSCOPE_WORKER& w, int32_t size)
    {
        w.LTSCP.bEnableLongTerm = true;
        w.LTSCP.size_period = size;
        return w.LTSCP_Get_Current_Save_Size_Of_1CH() > 0;
    }
};

} // namespace

// Two terms in a row, the second across the end of the ring: each holds its samples cut
// to integers, the second continues at the sample after the first's last, and the first
// read cursor (the window's) is left alone.
TEST_F(Scp_Term, ConsecutiveTermsContinueWithoutGapOrOverlap)
{
    auto w = term_capture(70);
    for (int c : {0, 2}) w->Get_CH(c)->DataQue->nRead = 17;
    scope_test::Log_Capture log;
    CScope_File_FV2001 f1;
    ASSERT_TRUE(write_term(f1, *w, dir / "t1.scp", 45)) << f1.strLastErr;
    expect_term(read_bytes(dir / "t1.scp"), 45, 0);
    for (int c : {0, 2}) {
        EXPECT_EQ(w->Get_CH(c)->DataQue->nRead2, 45);
        EXPECT_EQ(w->Get_CH(c)->DataQue->Get_Unread_Count(), 25);
        EXPECT_EQ(w->Get_CH(c)->DataQue->nRead, 17);
    }
    EXPECT_TRUE(log.has("(80001): charSizeToWrite=6, iBuff=6, nLeft=10"));

    for (int c : {0, 2}) push_term(*w, c, 70, 60);   // slots 70..99, then 0..29
    CScope_File_FV2001 f2;
    ASSERT_TRUE(write_term(f2, *w, dir / "t2.scp", 71)) << f2.strLastErr;
    expect_term(read_bytes(dir / "t2.scp"), 71, 45);
    for (int c : {0, 2}) EXPECT_EQ(w->Get_CH(c)->DataQue->nRead2, 16);
    EXPECT_TRUE(log.has("(80001): charSizeToWrite=9, iBuff=9, nLeft=7"));
}

// A term save with nothing to save fails before any file is made; a file of that name
// already there stays, and the cursors stay.
TEST_F(Scp_Term, NothingToSaveMakesNoFile)
{
    auto w = term_capture(30);
    w->LTSCP.bEnableLongTerm = false;
    const auto path = dir / "run.scp-LTerm(F000001).scp";
    write_bytes(path, "an older term");
    CScope_File_FV2001 f;
    EXPECT_FALSE(f.LTSCP_Auto_Save_Long_Scp_Term(w.get(), path.string()));
    EXPECT_EQ(f.strLastErr, "LTSCP data size error!");
    EXPECT_EQ(read_bytes(path), "an older term");
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{path.filename().string()});
    for (int c : {0, 2}) EXPECT_EQ(w->Get_CH(c)->DataQue->nRead2, 0);
}

// A term takes only what every used channel had published: with one channel behind the
// other (the receive thread fills them one after another), the term stops at the
// shorter one and the next term goes on from there in both.
TEST_F(Scp_Term, ATermTakesOnlySamplesEveryChannelPublished)
{
    auto w = term_capture(0);
    push_term(*w, 0, 0, 80);
    push_term(*w, 2, 0, 50);
    ASSERT_TRUE(long_term_on(*w, 1000));
    CScope_File_FV2001 f;
    ASSERT_TRUE(f.LTSCP_Auto_Save_Long_Scp_Term(w.get(), (dir / "a.scp").string())) << f.strLastErr;
    expect_term(read_bytes(dir / "a.scp"), 50, 0);
    for (int c : {0, 2}) EXPECT_EQ(w->Get_CH(c)->DataQue->nRead2, 50);

    push_term(*w, 2, 50, 30);
    CScope_File_FV2001 g;
    ASSERT_TRUE(g.LTSCP_Auto_Save_Long_Scp_Term(w.get(), (dir / "b.scp").string())) << g.strLastErr;
    expect_term(read_bytes(dir / "b.scp"), 30, 50);
}

// A term whose file cannot be written whole moves every used channel's second cursor back
// to where it found it: no file is left, and the next term holds the same samples. The
// failing write runs in a child process, which alone gets a file size limit.
TEST_F(Scp_Term, AFailedTermHandsItsSamplesToTheNext)
{
    auto w = capture(3, 503);
    for (int c : {0, 2}) {
        CSCP_CHITEM_II& ch = *w->Get_CH(c);
        ch.Used = true;
        ASSERT_TRUE(ch.DataQue->Create_Buffer(5000));
        push_term(*w, c, 0, 4000);
        ch.DataQue->nRead2 = 1500;   // earlier terms took the first 1500
    }
    ASSERT_TRUE(long_term_on(*w, 2000));
    const auto bad = dir / "bad.scp", good = dir / "good.scp";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        const rlim_t hard = lim.rlim_max;
        // The limit falls inside the second channel's run: the first one's cursor has
        // moved on by then.
        lim.rlim_cur = 20000;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        CScope_File_FV2001 f;
        int code = 0;
        if (f.LTSCP_Auto_Save_Long_Scp_Term(w.get(), bad.string())) code |= 1;
        if (f.strLastErr != "saving CH data block failed!") code |= 2;
        for (int c : {0, 2})
            if (w->Get_CH(c)->DataQue->nRead2 != 1500) code |= 4;
        lim.rlim_cur = hard;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        CScope_File_FV2001 g;
        if (!g.LTSCP_Auto_Save_Long_Scp_Term(w.get(), good.string())) code |= 8;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"good.scp"});
    expect_term(read_bytes(good), 2000, 1500);
}

// Terms saved while a stream appends to the channels one after the other: together the
// term files hold every sample of both channels exactly once, in order.
TEST_F(Scp_Term, TermsSavedWhileAStreamAppendsHoldEverySampleOnce)
{
    constexpr int64_t total = 20000, block = 250;
    auto w = capture(3, 503);
    for (int c : {0, 2}) {
        CSCP_CHITEM_II& ch = *w->Get_CH(c);
        ch.Used = true;
        ASSERT_TRUE(ch.DataQue->Create_Buffer(1 << 15));   // the stream never laps the terms
        push_term(*w, c, 0, block);
    }
    ASSERT_TRUE(long_term_on(*w, 3000));
    std::atomic<bool> done{false};
    std::thread stream([&] {
        for (int64_t at = block; at < total; at += block)
            for (int c : {0, 2}) push_term(*w, c, at, block);
        done = true;
    });
    std::vector<std::filesystem::path> terms;
    // Bounded only as a safety net: each pass either saves samples or finds none yet.
    for (int pass = 0; pass < 1000000; ++pass) {
        const bool finished = done.load();
        const auto path = dir / ("t" + std::to_string(terms.size()) + ".scp");
        CScope_File_FV2001 f;
        if (f.LTSCP_Auto_Save_Long_Scp_Term(w.get(), path.string())) {
            terms.push_back(path);
        } else {
            ASSERT_EQ(f.strLastErr, "LTSCP data size error!");
            if (finished) break;
            std::this_thread::yield();
        }
    }
    stream.join();
    int64_t next = 0;
    for (const auto& t : terms) {
        const std::string bytes = read_bytes(t);
        const int32_t n = int32_t(rd32(parse(bytes).part.at(21), 68));
        ASSERT_GT(n, 0);
        ASSERT_LE(n, 3000);
        expect_term(bytes, n, next);
        next += n;
    }
    EXPECT_EQ(next, total);
}
