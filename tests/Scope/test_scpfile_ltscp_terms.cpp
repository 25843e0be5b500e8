// Long-term terms on disk: terms cut while a stream appends hold only published samples and
// follow one another without gap or overlap, also across the ring's end; a term whose save
// fails leaves its samples to the next term; the term files' names.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/LTSCP_Pending_Term.h"
#include "Scope/LTSCP_Term_Name.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using scope_test::Scope_Test;

// ------------------------------------------------------------------ the file's samples

uint32_t u16(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b.at(at))) | uint32_t(uint8_t(b.at(at + 1))) << 8;
}

uint32_t u32(const std::string& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

double f64(const std::string& b, size_t at)
{
    uint64_t bits = 0;
    for (int k = 7; k >= 0; --k) bits = bits << 8 | uint8_t(b.at(at + size_t(k)));
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

struct Term {
    uint32_t n = 0;
    std::vector<std::vector<double>> values;   // per used channel
    std::vector<std::vector<uint8_t>> tags;
};

// The samples and marks of a term file, found through its section table.
Term read_term(const fs::path& p)
{
    const std::string b = testsupport::read_bytes(p);
    EXPECT_EQ(u16(b, 0), 0x6630u) << p;
    EXPECT_EQ(u16(b, 2), 0x2001u) << p;
    const uint32_t entries = u16(b, 224 + 6);
    size_t s21 = 0, s25 = 0, s27 = 0;
    for (uint32_t e = 0; e < entries; ++e) {
        const size_t at = 224 + 16 + 16 * e;
        const uint32_t sid = u16(b, at), addr = u32(b, at + 2);
        if (sid == 21) s21 = addr;
        if (sid == 25) s25 = addr;
        if (sid == 27) s27 = addr;
    }
    Term t;
    const uint32_t used = u16(b, s21 + 66);
    t.n = u32(b, s21 + 68);
    const size_t run = 8 * size_t(t.n + (t.n & 1));
    const size_t marks = (size_t(t.n + 7) / 8 + 15) / 16 * 16;
    for (uint32_t c = 0; c < used; ++c) {
        std::vector<double> v(t.n);
        std::vector<uint8_t> g(t.n);
        for (uint32_t i = 0; i < t.n; ++i) {
            v[i] = f64(b, s25 + 16 + c * run + 8 * i);
            g[i] = uint8_t(b.at(s27 + 16 + c * marks + i / 8)) >> (i % 8) & 1;
        }
        t.values.push_back(std::move(v));
        t.tags.push_back(std::move(g));
    }
    return t;
}

// The term files of a folder in term order (the number leads the variable part).
std::vector<fs::path> term_files(const fs::path& dir)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Sample k of channel c: distinct per channel, exact as a 32-bit integer.
double value_of(int c, int64_t k) { return double(c * 10000000 + k); }
uint8_t tag_of(int64_t k) { return k % 7 == 3 ? 0 : 1; }

std::vector<int> used_channels(CSCOPE_WORKER& w)
{
    std::vector<int> out;
    for (int i = 0; i < w.TotChNo; ++i)
        if (w.Get_CH(i)->Used) out.push_back(i);
    return out;
}

void append(CSCOPE_WORKER& w, const std::vector<int>& used, int64_t from, int k)
{
    std::vector<double> v(static_cast<size_t>(k));
    std::vector<uint8_t> g(static_cast<size_t>(k));
    for (int c : used) {
        for (int i = 0; i < k; ++i) {
            v[size_t(i)] = value_of(c, from + i);
            g[size_t(i)] = tag_of(from + i);
        }
        w.Get_CH(c)->DataQue->Push_Array_With_Tags(v.data(), g.data(), k);
    }
}

// Every term file together holds each used channel's samples 0..total-1 once, in order.
void expect_whole_stream(const std::vector<fs::path>& files, const std::vector<int>& used, int64_t total)
{
    std::vector<int64_t> next(used.size(), 0);
    for (const fs::path& p : files) {
        const Term t = read_term(p);
        ASSERT_EQ(t.values.size(), used.size()) << p;
        for (size_t u = 0; u < used.size(); ++u) {
            for (uint32_t i = 0; i < t.n; ++i) {
                ASSERT_EQ(t.values[u][i], value_of(used[u], next[u])) << p << " CH" << used[u] << " #" << i;
                ASSERT_EQ(t.tags[u][i], tag_of(next[u])) << p << " CH" << used[u] << " #" << i;
                ++next[u];
            }
        }
    }
    for (size_t u = 0; u < used.size(); ++u) EXPECT_EQ(next[u], total) << "CH" << used[u];
}

// A clock whose date and time stay where the test put them, whatever pauses the code under
// test (or the log, when it reopens its file) takes.
class Fixed_Wall_Clock : public platform::ManualClock {
public:
    double wall = 0.0;
    double wall_now() override { return wall; }
};

class Long_Term_Files : public Scope_Test {
protected:
    void SetUp() override
    {
        Scope_Test::SetUp();
        clock_in_use.emplace(clk);
        double t = 0;
        ASSERT_TRUE(platform::Encode_DateTime(2024, 3, 5, 14, 7, 9, 123, t));
        clk.wall = t;
    }
    void TearDown() override
    {
        clock_in_use.reset();
        Scope_Test::TearDown();
    }
    // A 2 kHz capture with terms of `seconds`, its files going to dir/run.scp-...
    void start(CSCOPE_WORKER& w, int32_t seconds)
    {
        w.ScpType = 551;
        ASSERT_TRUE(w.LTSCP_Enable_Long_Scp(true, seconds));
        w.LTSCP_Set_File_Path((dir.path() / "run.scp").string());
        ASSERT_EQ(w.LTSCP_Calc_Data_Size_From_Freq(), 2000 * seconds) << w.asLastErr;
    }
    Fixed_Wall_Clock clk;
    std::optional<testsupport::Clock_Scope> clock_in_use;
    testsupport::Temp_Dir dir;
};

TEST_F(Long_Term_Files, TermsAreNamedByCountAndClock)
{
    CSCOPE_WORKER w;
    start(w, 1);
    const std::vector<int> used = used_channels(w);
    append(w, used, 0, 5000);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(w.LTSCP_Save_One_Term(), 1) << w.asLastErr;
    const std::string stem = (dir.path() / "run.scp-LTerm(F00000").string();
    EXPECT_TRUE(fs::exists(stem + "1)-2024-03-05-14-7-9-123.scp"));
    EXPECT_TRUE(fs::exists(stem + "3)-2024-03-05-14-7-9-123.scp"));
    EXPECT_EQ(term_files(dir.path()).size(), 3u);
    const Term third = read_term(stem + "3)-2024-03-05-14-7-9-123.scp");
    EXPECT_EQ(third.n, 1000u);
    expect_whole_stream(term_files(dir.path()), used, 5000);
}

// A term period of 0 s cuts no term: the save fails and leaves no file.
TEST_F(Long_Term_Files, EmptyTermLeavesNoFile)
{
    CSCOPE_WORKER w;
    start(w, 0);
    append(w, used_channels(w), 0, 100);
    EXPECT_EQ(w.LTSCP_Save_One_Term(), 0);
    EXPECT_TRUE(term_files(dir.path()).empty());
}

// The save finds its term's file name taken by a folder: the whole term is written and
// then cannot be put in place. The next term holds the same samples.
TEST_F(Long_Term_Files, FailedTermLeavesItsSamplesToTheNext)
{
    CSCOPE_WORKER w;
    start(w, 1);
    const std::vector<int> used = used_channels(w);
    append(w, used, 0, 3500);   // terms of 2000
    LONG_TERM_SCP_DS second = w.LTSCP;
    second.nFileCnt = 2;
    const fs::path blocked = LTSCP_Term_File_Name(second, platform::Now());
    fs::create_directories(blocked / "inside");

    ASSERT_EQ(w.LTSCP_Save_One_Term(), 1) << w.asLastErr;
    EXPECT_EQ(w.LTSCP_Save_One_Term(), 0);
    for (int c : used) EXPECT_EQ(w.Get_CH(c)->DataQue->Get_Unread_Count(), 1500) << "CH" << c;
    ASSERT_EQ(w.LTSCP_Save_One_Term(), 1) << w.asLastErr;
    EXPECT_EQ(w.LTSCP_Get_Current_Save_Size_Of_1CH(), 0);

    fs::remove_all(blocked);
    const std::vector<fs::path> files = term_files(dir.path());
    ASSERT_EQ(files.size(), 2u);   // terms 1 and 3, and no temporary file
    EXPECT_EQ(read_term(files[0]).n, 2000u);
    EXPECT_EQ(read_term(files[1]).n, 1500u);
    expect_whole_stream(files, used, 3500);
}

// The window writes a term under the queues' read guard and commits it after: until the
// commit only the temporary file exists, the stream going on in between changes nothing
// in the term, and a commit that cannot put the term in place leaves its samples to the
// next term.
TEST_F(Long_Term_Files, ATermIsInPlaceOnlyOnceCommittedAndAFailedCommitLeavesItsSamplesToTheNext)
{
    CSCOPE_WORKER w;
    start(w, 1);
    const std::vector<int> used = used_channels(w);
    append(w, used, 0, 2500);   // terms of 2000

    std::unique_ptr<LTSCP_Pending_Term> first = w.LTSCP_Write_One_Term();
    ASSERT_TRUE(first) << w.asLastErr;
    EXPECT_FALSE(fs::exists(first->out.Target()));
    EXPECT_EQ(term_files(dir.path()), std::vector<fs::path>{fs::path(first->out.Temp_Path())});
    for (int c : used) EXPECT_EQ(w.Get_CH(c)->DataQue->Get_Unread_Count(), 500) << "CH" << c;
    append(w, used, 2500, 1000);   // the stream goes on between the two steps
    ASSERT_EQ(w.LTSCP_Commit_Term(*first), 1);
    ASSERT_EQ(term_files(dir.path()), std::vector<fs::path>{fs::path(first->out.Target())});
    EXPECT_EQ(read_term(first->out.Target()).n, 2000u);

    std::unique_ptr<LTSCP_Pending_Term> second = w.LTSCP_Write_One_Term();
    ASSERT_TRUE(second) << w.asLastErr;
    const fs::path blocked = second->out.Target();
    fs::create_directories(blocked / "inside");   // the name taken between the steps
    EXPECT_EQ(w.LTSCP_Commit_Term(*second), 0);
    for (int c : used) EXPECT_EQ(w.Get_CH(c)->DataQue->Get_Unread_Count(), 1500) << "CH" << c;
    second.reset();
    fs::remove_all(blocked);

    ASSERT_EQ(w.LTSCP_Save_One_Term(), 1) << w.asLastErr;
    const std::vector<fs::path> files = term_files(dir.path());
    ASSERT_EQ(files.size(), 2u);   // terms 1 and 3, and no temporary file
    EXPECT_EQ(read_term(files[1]).n, 1500u);
    expect_whole_stream(files, used, 3500);
}

// A receive thread appends channel after channel in uneven blocks while terms are cut; it
// never overruns what is not saved yet. The ring wraps more than twice.
TEST_F(Long_Term_Files, TermsCutWhileTheStreamAppends)
{
    CSCOPE_WORKER w;
    start(w, 2);
    const std::vector<int> used = used_channels(w);
    ASSERT_GE(used.size(), 2u);
    const int64_t ring = w.Get_CH(used[0])->DataQue->nSize;
    const int64_t total = 2 * ring + 12345;
    const int64_t term = w.LTSCP.size_period;

    std::mutex m;
    std::condition_variable cv;
    int64_t published = 0;   // appended to every used channel
    int64_t saved = 0;
    bool done = false;
    std::thread producer([&] {
        int64_t at = 0;
        for (int step = 0; at < total; ++step) {
            const int k = int(std::min<int64_t>(1 + (step * 37) % 151, total - at));
            {
                std::unique_lock<std::mutex> lk(m);
                cv.wait(lk, [&] { return at + k - saved <= ring - 1; });
            }
            append(w, used, at, k);
            at += k;
            {
                std::lock_guard<std::mutex> lk(m);
                published = at;
            }
            cv.notify_all();
        }
        {
            std::lock_guard<std::mutex> lk(m);
            done = true;
        }
        cv.notify_all();
    });

    CQueue_Short& base = *w.Get_CH(used[0])->DataQue;
    int64_t cut = 0;
    for (;;) {
        bool finished = false;
        {
            std::unique_lock<std::mutex> lk(m);
            cv.wait(lk, [&] { return done || published - saved >= term; });
            finished = done;
        }
        const int32_t n = w.LTSCP_Get_Current_Save_Size_Of_1CH();
        EXPECT_GE(n, 0) << w.asLastErr;
        if (n <= 0) {
            if (finished || n < 0) break;
            continue;
        }
        const int32_t before = base.nRead2;
        const int32_t ok = w.LTSCP_Save_One_Term();
        EXPECT_EQ(ok, 1) << w.asLastErr;
        const int64_t moved = (int64_t(base.nRead2) - before + ring) % ring;
        EXPECT_GE(moved, 1);
        EXPECT_LE(moved, term);
        cut += moved;
        if (ok != 1 || moved < 1) {
            // Let the stream end so the thread can be joined.
            std::lock_guard<std::mutex> lk(m);
            saved = total;
            cv.notify_all();
            break;
        }
        {
            std::lock_guard<std::mutex> lk(m);
            saved = cut;
        }
        cv.notify_all();
    }
    producer.join();
    EXPECT_EQ(cut, total);
    expect_whole_stream(term_files(dir.path()), used, total);
}

} // namespace
