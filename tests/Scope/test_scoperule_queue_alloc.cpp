// The scope-type rule of types 501 and 503, and the channel queue: its buffers zeroed on
// every creation, freed and refused as before, and its indexes while a receive thread
// appends.
#include "Scope/Scoperule.h"
#include "stream/CQueue_Short.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace {

TEST(Scoperule, OnlyTypes501And503)
{
    struct Case {
        int type;
        bool want;
    };
    const Case cases[] = {{501, true}, {503, true}, {502, false}, {500, false}, {504, false},
                          {0, false},  {-501, false}, {5010, false}, {1501, false}};
    for (const Case& c : cases) EXPECT_EQ(Is_Scope_Type_501_Or_503(c.type), c.want) << c.type;
}

TEST(QueueBuffers, EveryCreationStartsZeroedAndEmpty)
{
    CQueue_Short q;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(q.Create_Buffer(1000 + round));
        EXPECT_TRUE(q.bAllocated);
        EXPECT_EQ(q.nSize, 1000 + round);
        EXPECT_EQ(q.nCount.load(), 0);
        for (int s = 0; s < q.nSize; ++s) {
            double v = -1;
            uint8_t tag = 9;
            ASSERT_TRUE(q.Get_At_Slot(s, v, tag));
            ASSERT_EQ(v, 0.0) << s;
            ASSERT_EQ(tag, 0) << s;
            ASSERT_EQ(q.pSpare[s], 0) << s;
        }
        // Fill every slot, so the next creation must clear what this one wrote.
        q.Push_Fill(1, 42.5, q.nSize);
        for (int s = 0; s < q.nSize; ++s) q.pSpare[s] = 7;
    }
    EXPECT_FALSE(q.Create_Buffer(0));
    EXPECT_FALSE(q.bAllocated);
    EXPECT_EQ(q.pData, nullptr);
    EXPECT_EQ(q.nSize, 0);
    q.Push(1.0);   // an empty queue takes nothing
    EXPECT_EQ(q.nCount.load(), 0);
    q.Free_Buffer();
    q.Free_Buffer();
}

// Every kind of append keeps index 0 on the oldest sample the ring still holds, across a
// wrap, and a copy and a cut keep it there too: samples 0..7 into five slots, in a run of
// three and a run of five, leave 3..7.
TEST(QueueReaders, IndexZeroIsTheOldestKeptSampleAfterEveryKindOfAppend)
{
    using Append = void (*)(CQueue_Short&, int from, int n);
    const struct {
        const char* name;
        Append append;
    } rows[] = {
        {"Push", [](CQueue_Short& q, int from, int n) { for (int i = 0; i < n; ++i) q.Push(from + i); }},
        {"Push_Generated", [](CQueue_Short& q, int from, int n) {
             q.Push_Generated(n, 1, [from](int64_t i) { return double(from + i); });
         }},
        {"Push_Array_With_Tags", [](CQueue_Short& q, int from, int n) {
             double v[5];
             uint8_t t[5];
             for (int i = 0; i < n; ++i) v[i] = from + i, t[i] = 1;
             q.Push_Array_With_Tags(v, t, n);
         }},
        {"Push_Int_Array_With_Tags", [](CQueue_Short& q, int from, int n) {
             int32_t v[5];
             uint8_t t[5];
             for (int i = 0; i < n; ++i) v[i] = from + i, t[i] = 1;
             q.Push_Int_Array_With_Tags(v, n, t);
         }},
    };
    for (const auto& r : rows) {
        CQueue_Short q;
        ASSERT_TRUE(q.Create_Buffer(5));
        r.append(q, 0, 3);
        r.append(q, 3, 5);
        CQueue_Short copy;
        copy.Assign(q);
        for (const CQueue_Short* c : {&q, &copy}) {
            ASSERT_EQ(c->nCount.load(), 5) << r.name;
            for (int i = 0; i < 5; ++i) {
                double v = -1;
                uint8_t tag = 0;
                c->Get_At(i, v, tag);
                EXPECT_EQ(v, 3 + i) << r.name << " " << i;
            }
        }
        EXPECT_EQ(q.Seek(0), 3.0) << r.name;
        // The cut to samples 1..2 (4 and 5) starts them at index 0.
        ASSERT_TRUE(q.Sew_Data_Queue(1, 2)) << r.name;
        EXPECT_EQ(q.nCount.load(), 2) << r.name;
        EXPECT_EQ(q.Seek(0), 4.0) << r.name;
        EXPECT_EQ(q.Read_Next(), 4.0) << r.name;
        EXPECT_EQ(q.Read_Next(), 5.0) << r.name;
        // A fill of a gap longer than the ring keeps only its last five.
        q.Push_Fill(0, 9.5, 12);
        double v = -1;
        uint8_t tag = 1;
        q.Get_At(4, v, tag);
        EXPECT_EQ(v, 9.5) << r.name;
        EXPECT_EQ(tag, 0) << r.name;
        EXPECT_EQ(q.Get_Start_Index(), q.nWrite.load()) << r.name;
    }
}

// One short wait of a spinning thread (a hint to the core, not a yield to the scheduler).
void Spin_Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The processors this process may run on.
std::vector<int> Processors()
{
    std::vector<int> out;
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) out.push_back(c);
#endif
    return out;
}

// Keeps the calling thread on processor `cpu` while it lives and gives it back the
// processors it had; does nothing with a negative `cpu`.
class On_Processor {
public:
    explicit On_Processor(int cpu)
    {
#if defined(__linux__)
        if (cpu < 0 || pthread_getaffinity_np(pthread_self(), sizeof old_, &old_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pinned_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
#else
        (void)cpu;
#endif
    }
    ~On_Processor()
    {
#if defined(__linux__)
        if (pinned_) pthread_setaffinity_np(pthread_self(), sizeof old_, &old_);
#endif
    }
    On_Processor(const On_Processor&) = delete;
    On_Processor& operator=(const On_Processor&) = delete;

private:
#if defined(__linux__)
    cpu_set_t old_;
#endif
    bool pinned_ = false;
};

// The X and Y queues of a ball-bar pair, read by index the way an evaluation reads them
// (Seek on each, then Get_At) while the receive thread appends to both, one sample or a
// run of them at a time. Every index the reader takes is one both queues already hold,
// so sample i of X must be i and sample i of Y must be -i, whenever it is read.
//
// A fault shows only where a read falls inside an append, so the two threads run on two
// processors of their own (where the process has two) and the appends keep step with the
// reads: after each batch the writer spins a few microseconds for the reader's next pass.
// When the reader has lost its processor the writer goes on without it, and sleeps only
// after kAhead batches that no pass followed, until the next pass wakes it. A writer woken
// after every batch made a loaded two-core machine give each of the 75,000 batches a whole
// time slice; one that never waits runs far ahead of the reader's passes, with hardly a
// read among its appends; and two threads left to share one processor take turns, so that
// no read ever falls inside an append.
TEST(QueueReaders, AnIndexReadWhileSamplesAreAppendedGivesThatSampleInBothQueues)
{
    constexpr int kSamples = 300'000;
    constexpr int kSpins = 256;   // some microseconds, more than a pass of the reader takes
    constexpr int kAhead = 1024;
    CQueue_Short qx, qy;
    ASSERT_TRUE(qx.Create_Buffer(kSamples + 1));
    ASSERT_TRUE(qy.Create_Buffer(kSamples + 1));
    std::atomic<int> reads{0};
    std::atomic<bool> done{false}, writer_asleep{false};
    std::mutex m;
    std::condition_variable woken;
    const std::vector<int> cpus = Processors();
    const bool two = cpus.size() >= 2;
    const On_Processor reader_core(two ? cpus[0] : -1);
    std::thread rx([&] {
        const On_Processor writer_core(two ? cpus[1] : -1);
        int k = 0, last = reads.load(), unread = 0;
        for (int batch = 0; k < kSamples; ++batch) {
            for (int spin = 0; unread == 0 && spin < kSpins && reads.load() == last; ++spin) Spin_Pause();
            if (const int now = reads.load(); now != last) {
                last = now;
                unread = 0;
            } else if (++unread > kAhead) {
                std::unique_lock lk(m);
                writer_asleep = true;
                // The bound is a safety net only: every pass of the reader ends the sleep.
                woken.wait_for(lk, std::chrono::seconds(30), [&] { return reads.load() != last; });
                writer_asleep = false;
                last = reads.load();
                unread = 0;
            }
            const int n = std::min(batch % 4 == 0 ? 1 : batch % 7 + 2, kSamples - k);
            for (CQueue_Short* q : {&qx, &qy}) {
                const double sign = q == &qx ? 1.0 : -1.0;
                if (n == 1) q->Push(sign * k);
                else q->Push_Generated(n, 1, [&](int64_t i) { return sign * double(k + i); });
            }
            k += n;
        }
        done = true;
    });
    int wrong = 0, first_wrong = -1;
    double wrong_x = 0, wrong_y = 0;
    while (!done.load()) {
        const int held = std::min(qx.nCount.load(), qy.nCount.load());
        for (int i : {held - 1, held / 2, held - 2}) {
            if (i < 0 || i >= held) continue;
            const double sx = qx.Seek(i), sy = qy.Seek(i);
            double x = 0, y = 0;
            uint8_t tag = 0;
            qx.Get_At(i, x, tag);
            qy.Get_At(i, y, tag);
            if (sx != i || sy != -i || x != i || y != -i) {
                if (wrong++ == 0) {
                    first_wrong = i;
                    wrong_x = x;
                    wrong_y = y;
                }
            }
        }
        reads.fetch_add(1);
        if (writer_asleep.load()) {
            std::lock_guard lk(m);
            woken.notify_one();
        }
    }
    rx.join();
    EXPECT_EQ(wrong, 0) << wrong << " reads wrong, the first at index " << first_wrong << ": (" << wrong_x << ", "
                        << wrong_y << ")";
    EXPECT_EQ(qx.nCount.load(), kSamples);
    double last = 0;
    uint8_t tag = 0;
    qy.Get_At(kSamples - 1, last, tag);
    EXPECT_EQ(last, -(kSamples - 1));
}

} // namespace
