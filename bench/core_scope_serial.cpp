// The streaming serial link's receive path on one core: a block of received bytes cut
// into stream frames, each checked by its CRC-32 and its samples loaded into the channel
// queues, for the 4- and 8-channel packet kinds and both CRC-32 variants. Beside the
// rate, over the same buffer on the same core: memchr scanning it, zlib's crc32 over it,
// and a plain copy of the bytes the queues receive (a double and a tag byte per value),
// each as a ratio (link rate / that rate).
#include "Communication/CHCTL_COMM.h"
#include "Communication/Comm_Check_Codes.h"
#include "stream/CQueue_Short.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/sim/Sim_Scope_Stream.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 400;

std::vector<uint8_t> make_stream(const sim::Serial_Kind& k, bool bzip2)
{
    sim::Serial_Source src(k, bzip2);
    std::vector<uint8_t> s;
    for (int i = 0; i < kFrames; ++i) {
        const auto f = src.next();
        s.insert(s.end(), f.begin(), f.end());
    }
    return s;
}

// Bytes per second of fn over n bytes, run for about 50 ms.
template <class Fn>
double rate_of(Fn fn, size_t n)
{
    using clk = std::chrono::steady_clock;
    int64_t reps = 0;
    const auto t0 = clk::now();
    auto t = t0;
    do {
        for (int i = 0; i < 64; ++i) fn();
        reps += 64;
        t = clk::now();
    } while (t - t0 < std::chrono::milliseconds(50));
    return double(reps) * double(n) / std::chrono::duration<double>(t - t0).count();
}

void BM_Serial_Cut_Crc_Load(benchmark::State& st)
{
    const auto* k = sim::serial_kind(uint8_t(st.range(0)), false);
    const bool bzip2 = st.range(1) != 0;
    const auto stream = make_stream(*k, bzip2);
    CHCTL_COMM link;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short q[8];
    for (auto& x : q) x.Create_Buffer(1 << 16);
    for (int c = 0; c < 8; ++c) ds.Set_Channel(c + 1, sim::serial_place(*k, c), false);
    link.pSampleDS = &ds;
    link.Set_CH_Que_1_4(&q[0], &q[1], &q[2], &q[3]);
    link.Set_CH_Que_5_8(&q[4], &q[5], &q[6], &q[7]);
    link.ignorePktNum = 0;
    link.nNotifyCnt = 1 << 30;
    if (bzip2) link.pChk_crc32 = &BASE_COMM::Chk_crc32_DovL;
    using clk = std::chrono::steady_clock;
    const auto t0 = clk::now();
    for (auto _ : st) {
        // The sequence restarts with every pass: no gaps between passes.
        link.bFirstPktSeen = false;
        benchmark::DoNotOptimize(link.Parse_Stream(stream.data(), int(stream.size())));
    }
    const double secs = std::chrono::duration<double>(clk::now() - t0).count();
    if (link.Get_Total_Lost_Pkt_Num() != 0) st.SkipWithError("packets lost");
    const double n = double(st.iterations());
    const int64_t values = int64_t(k->samples) * k->channels * kFrames;
    st.SetBytesProcessed(int64_t(n) * int64_t(stream.size()));
    st.counters["frames_per_s"] = benchmark::Counter(n * kFrames, benchmark::Counter::kIsRate);
    st.counters["samples_per_s"] = benchmark::Counter(n * k->samples * kFrames, benchmark::Counter::kIsRate);
    st.counters["values_per_s"] = benchmark::Counter(n * double(values), benchmark::Counter::kIsRate);
    const double link_rate = n * double(stream.size()) / secs;

    // The references, measured after the loop over the same buffer: memchr finding every
    // marker byte, zlib's crc32 over all of it, and copying what the queues receive.
    const double memchr_rate = rate_of(
        [&] {
            const uint8_t* p = stream.data();
            const uint8_t* e = p + stream.size();
            size_t hits = 0;
            while ((p = static_cast<const uint8_t*>(std::memchr(p, 0xFE, size_t(e - p))))) {
                ++p;
                ++hits;
            }
            benchmark::DoNotOptimize(hits);
        },
        stream.size());
    const double crc_rate =
        rate_of([&] { benchmark::DoNotOptimize(crc32(0L, stream.data(), uInt(stream.size()))); }, stream.size());
    std::vector<double> dv(static_cast<size_t>(values)), dsrc(static_cast<size_t>(values), 1.0);
    std::vector<uint8_t> tv(static_cast<size_t>(values)), tsrc(static_cast<size_t>(values), 1);
    // As stream bytes per second: the copy of one buffer's values counts the buffer's bytes.
    const double copy_rate = rate_of(
        [&] {
            std::memcpy(dv.data(), dsrc.data(), dv.size() * sizeof(double));
            std::memcpy(tv.data(), tsrc.data(), tv.size());
            benchmark::ClobberMemory();
        },
        stream.size());
    st.counters["memchr_MBps"] = memchr_rate / 1e6;
    st.counters["zlib_crc32_MBps"] = crc_rate / 1e6;
    st.counters["copy9_MBps"] = copy_rate / 1e6;
    st.counters["x_memchr"] = link_rate / memchr_rate;
    st.counters["x_zlib_crc32"] = link_rate / crc_rate;
    st.counters["x_copy9"] = link_rate / copy_rate;
}
// kind, CRC-32/BZIP2: 4-channel kinds 12, 14, 15, 25 and the two-slot 26; 8-channel 11, 13.
BENCHMARK(BM_Serial_Cut_Crc_Load)
    ->ArgNames({"kind", "bzip2"})
    ->Args({12, 0})
    ->Args({14, 0})
    ->Args({15, 0})
    ->Args({25, 0})
    ->Args({26, 0})
    ->Args({11, 0})
    ->Args({13, 0})
    ->Args({12, 1})
    ->Args({13, 1});

// The marker search alone: a block of junk without a frame.
void BM_Serial_Cut_Junk(benchmark::State& st)
{
    CHCTL_COMM link;
    std::vector<uint8_t> junk(64 * 1024);
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = uint8_t(i * 13 % 251);   // never 0xFE
    for (auto _ : st) benchmark::DoNotOptimize(link.Parse_Stream(junk.data(), int(junk.size())));
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(junk.size()));
}
BENCHMARK(BM_Serial_Cut_Junk);

void BM_Crc32(benchmark::State& st)
{
    std::vector<uint8_t> d(size_t(st.range(1)));
    for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(i * 31 + 7);
    const bool bzip2 = st.range(0) != 0;
    for (auto _ : st)
        benchmark::DoNotOptimize(bzip2 ? Comm_CRC32_BZIP2(d.data(), d.size()) : Comm_CRC32(d.data(), d.size()));
    st.SetBytesProcessed(int64_t(st.iterations()) * st.range(1));
}
BENCHMARK(BM_Crc32)->ArgNames({"bzip2", "bytes"})->Args({0, 132})->Args({1, 132})->Args({0, 4096})->Args({1, 4096});

} // namespace
