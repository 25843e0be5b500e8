// The receive path of the TCP stream links with the scope decoder attached: the link cuts
// frames out of its raw queue and the decoder writes every sample into the channel
// queues. Three streams:
//   - HLLT frames of 16 int16 channels at 20 kHz with a 16 ms span (320 rows, 10,240-byte
//     payloads) on the HLLT link;
//   - HLLT frames of a mixed-type set of 16 channels (320 rows) on the same link;
//   - HLT 4101-byte packets of kind 8 (64 rows of 16 int16 channels) on the HLT link.
// Counters: bytes/s (MB/s), frames/s and samples/s, and over the same buffer on the same
// core the ratio of our rate to memchr's, to zlib's crc32 and to a plain copy of the
// 9 bytes per sample the queues receive (x_memchr, x_crc32, x_copy9: above 1 is faster).
// The HLLT streams also give "extremes_to_decode": what keeping the queues' block extremes
// adds to a pass's decoding, over the time of the same pass with the upkeep turned off
// (best of a few passes each, taken in turn; goal: at most 0.25).
#include "Communication/COMM_HLLT.h"
#include "Communication/COMM_HLT.h"
#include "Scope/CSCOPE_WORKER.h"
#include "stream/CScope_Decoder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

struct Stream {
    std::vector<uint8_t> bytes;
    int frames = 0;
    int frame_bytes = 0;
    int seq_at = 0;   // byte of the sequence number within a frame
    int64_t samples = 0;
    uint32_t next = 0;
    // Numbers the frames on from the last pass, so that no pass starts with a loss.
    void renumber(bool hlt)
    {
        for (int k = 0; k < frames; ++k, ++next)
            bytes[size_t(k) * size_t(frame_bytes) + size_t(seq_at)] = hlt ? uint8_t(0x80 + next % 128) : uint8_t(next);
    }
};

// Bytes per second of fn over the buffer, best of a few timed passes.
template <class Fn>
double rate_of(const std::vector<uint8_t>& b, Fn fn)
{
    double best = 0;
    for (int rep = 0; rep < 30; ++rep) {
        const auto t0 = Clock::now();
        fn();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (s > 0) best = std::max(best, double(b.size()) / s);
    }
    return best;
}

void reference_ratios(benchmark::State& st, const Stream& s, double our_bytes_per_s)
{
    const auto& b = s.bytes;
    volatile uintptr_t sink = 0;
    const double r_memchr = rate_of(b, [&] {
        // The frame marker search: every 0xFE of the buffer (the payloads hold none).
        benchmark::ClobberMemory();
        const uint8_t* p = b.data();
        const uint8_t* const end = p + b.size();
        size_t hits = 0;
        while (const void* h = std::memchr(p, 0xFE, size_t(end - p))) {
            ++hits;
            p = static_cast<const uint8_t*>(h) + 1;
        }
        benchmark::DoNotOptimize(hits);
    });
    const double r_crc = rate_of(b, [&] {
        benchmark::ClobberMemory();
        sink = crc32(0, b.data(), uInt(b.size()));
    });
    // The bytes the queues receive for the same stream: 8 value bytes and a tag a sample.
    std::vector<uint8_t> src(size_t(s.samples) * 9, 1), dst(src.size());
    const double r_copy9 = rate_of(b, [&] {
        benchmark::ClobberMemory();
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    });
    (void)sink;
    st.counters["MB_per_s_memchr"] = r_memchr / 1e6;
    st.counters["MB_per_s_crc32"] = r_crc / 1e6;
    st.counters["x_memchr"] = our_bytes_per_s / r_memchr;
    st.counters["x_crc32"] = our_bytes_per_s / r_crc;
    st.counters["x_copy9"] = our_bytes_per_s / r_copy9;
}

struct Capture {
    CSCOPE_WORKER w;
    explicit Capture(int16_t type, const std::vector<std::string>& types, int rows)
    {
        w.InitCH(int16_t(types.size()));
        w.ScpType = type;
        int row = 0;
        for (size_t i = 0; i < types.size(); ++i) {
            auto* ch = w.Get_CH(int(i));
            ch->DataQue->Create_Buffer(1 << 16);
            ch->m_strDataType = types[i];
            ch->nSampleHZK = 20;
            row += width(types[i]);
        }
        w.HLLT_Info.nFrameSpan = 16;
        w.HLLT_Info.nRowsPerFrame = rows;
        w.HLLT_Info.nRowBytes = row;
        w.HLLT_Info.nFrameDataSize = row * rows;
        w.pDecoder->resetScpDecoder(&w);
        w.pDecoder->Set_Data_Size(1 << 30);
    }
    static int width(const std::string& t)
    {
        if (t == "uint8" || t == "int8") return 1;
        if (t == "int16" || t == "uint16" || t == "boolean") return 2;
        if (t == "int32" || t == "uint32" || t == "float32") return 4;
        return 8;
    }
};

// Frames that fill most of the raw queue; payload values stay below 160, so 0xFE only
// marks frames.
Stream hllt_stream(int payload, int64_t samples_per_frame)
{
    Stream s;
    const int f = payload + 6;
    s.frames = (RAW_QUEUE_SIZE - 4096) / f;
    s.frame_bytes = f;
    s.seq_at = 2;
    for (int k = 0; k < s.frames; ++k) {
        s.bytes.insert(s.bytes.end(), {0xFE, 0x00, uint8_t(k), 0x20});
        for (int i = 0; i < payload; ++i) s.bytes.push_back(uint8_t((i * 7 + k) % 160));
        s.bytes.insert(s.bytes.end(), {0xFF, 0x00});
    }
    s.samples = samples_per_frame * s.frames;
    return s;
}

void run_hllt(benchmark::State& st, const std::vector<std::string>& types)
{
    Capture c(827, types, 320);
    COMM_HLLT link;
    link.Set_Scope_Decoder(c.w.pDecoder);
    link.Set_Scope_Run(1);
    Stream s = hllt_stream(c.w.HLLT_Info.nFrameDataSize, 320 * int64_t(types.size()));
    for (auto _ : st) {
        s.renumber(false);
        link.RawPackQueue.nDataLen = 0;
        link.RawPackQueue.push_data(s.bytes.data(), int(s.bytes.size()));
        if (link.Decode_Raw_Data() != s.frames) st.SkipWithError("frames lost");
    }
    if (c.w.Get_CH(0)->DataQue->Get_Start_Index() < 0) st.SkipWithError("queue");
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.bytes.size()));
    st.counters["frames_per_s"] = benchmark::Counter(double(s.frames), benchmark::Counter::kIsIterationInvariantRate);
    st.counters["samples_per_s"] = benchmark::Counter(double(s.samples), benchmark::Counter::kIsIterationInvariantRate);
    // Our rate from a fresh timed pass, for the ratios.
    const double ours = rate_of(s.bytes, [&] {
        s.renumber(false);
        link.RawPackQueue.nDataLen = 0;
        link.RawPackQueue.push_data(s.bytes.data(), int(s.bytes.size()));
        link.Decode_Raw_Data();
    });
    reference_ratios(st, s, ours);
    // The block extremes' share: the same pass timed with and without the upkeep.
    const auto keep = [&](bool on) {
        for (int i = 0; i < c.w.Get_CH_Count(); ++i) c.w.Get_CH(i)->DataQue->Keep_Extremes(on);
    };
    const auto pass_seconds = [&] {
        s.renumber(false);
        link.RawPackQueue.nDataLen = 0;
        link.RawPackQueue.push_data(s.bytes.data(), int(s.bytes.size()));
        const auto t0 = Clock::now();
        link.Decode_Raw_Data();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double with = 0, without = 0;
    for (int rep = 0; rep < 200; ++rep) {
        keep(false);
        const double off = pass_seconds();
        keep(true);
        const double on = pass_seconds();
        if (rep == 0 || off < without) without = off;
        if (rep == 0 || on < with) with = on;
    }
    st.counters["extremes_to_decode"] = without > 0 && with > without ? (with - without) / without : 0;
    st.counters["ns_per_sample_decode"] = without / double(s.samples) * 1e9;
    st.counters["ns_per_sample_extremes"] = (with - without) / double(s.samples) * 1e9;
    if (without <= 0) st.SkipWithError("no decoding time");
}

void BM_HLLT_16xInt16(benchmark::State& st) { run_hllt(st, std::vector<std::string>(16, "int16")); }

void BM_HLLT_Mixed(benchmark::State& st)
{
    run_hllt(st, {"int16", "int32", "float32", "double", "uint16", "int64", "boolean", "uint8", "int16", "uint32",
                  "float", "uint64", "int16", "int16", "int32", "float32"});
}

void BM_HLT_Kind8(benchmark::State& st)
{
    CSCOPE_WORKER w;
    w.InitCH(16);
    w.ScpType = 908;
    for (int i = 0; i < 16; ++i) w.Get_CH(i)->DataQue->Create_Buffer(1 << 16);
    w.pDecoder->Bind_CH_Que(&w);
    w.pDecoder->Setup_Paraer(&w);
    for (int i = 0; i < 16; ++i) w.pDecoder->Parser.pDataType[size_t(i)] = CDT_INT16;
    w.pDecoder->Set_Data_Size(1 << 30);
    COMM_HLT link;
    link.Set_Scope_Decoder(w.pDecoder);
    link.Set_Scope_Run(1);
    Stream s;
    s.frames = (RAW_QUEUE_SIZE - 4096) / HLT_SCOPE_PACKET_SIZE;
    s.frame_bytes = HLT_SCOPE_PACKET_SIZE;
    s.seq_at = 1;
    for (int k = 0; k < s.frames; ++k) {
        s.bytes.insert(s.bytes.end(), {0xFE, uint8_t(0x80 + k % 127), 8});
        for (int i = 0; i < 4096; ++i) s.bytes.push_back(uint8_t((i * 5 + k) % 160));
        s.bytes.insert(s.bytes.end(), {0xFF, 0x00});
    }
    s.samples = int64_t(64) * 16 * s.frames;
    for (auto _ : st) {
        s.renumber(true);
        link.RawPackQueue.nDataLen = 0;
        link.RawPackQueue.push_data(s.bytes.data(), int(s.bytes.size()));
        if (link.Parse_HLT_Packet_V2() != s.frames) st.SkipWithError("packets lost");
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(s.bytes.size()));
    st.counters["frames_per_s"] = benchmark::Counter(double(s.frames), benchmark::Counter::kIsIterationInvariantRate);
    st.counters["samples_per_s"] = benchmark::Counter(double(s.samples), benchmark::Counter::kIsIterationInvariantRate);
    const double ours = rate_of(s.bytes, [&] {
        s.renumber(true);
        link.RawPackQueue.nDataLen = 0;
        link.RawPackQueue.push_data(s.bytes.data(), int(s.bytes.size()));
        link.Parse_HLT_Packet_V2();
    });
    reference_ratios(st, s, ours);
}
} // namespace

BENCHMARK(BM_HLLT_16xInt16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HLLT_Mixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HLT_Kind8)->Unit(benchmark::kMicrosecond);
