// Loading a version 0x2001 scope file of 16 channels of 2,400,001 samples (scope type 504,
// 20 kHz, ScopeSec 6: every channel queue holds exactly the file's samples) from the page
// cache into a fresh capture controller without a device, as the scope window's file view
// opens one. The file is made once by the tests' byte builder, written in runs so the
// harness itself stays small in memory.
//
// BM_LoadScopeFile: "MB_per_s" of file bytes, "ratio_to_plain_read" (our time divided by a
// plain read() of the whole file into one buffer in the same iteration) and "peak_rss_MB"
// of the process after the loads. BM_QueueSizing: the queue sizing alone (InitCH and
// InitScp for the file's channels and type, as the load's section 21 does), which is part
// of every load but does not depend on the file's bytes. BM_LoadExtremes: the block
// extremes of the loaded queues taken again from all their slots after a load (more than
// the load spends on them, when each run is still in the cache), "extremes_to_load" over
// the rest of the load (goal: at most 0.25).
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CScope_File_FV2001.h"
#include "bench/bench_folders.h"
#include "tests/Scope/scpfile_2001_builder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 16;
constexpr uint32_t kSamples = 2400001;

const fs::path& scope_file()
{
    static const fs::path p = [] {
        const fs::path path = Bench_Folders("scope_file_load") / "big.scp";
        scpfile::File f;
        f.scope_type = 504;
        f.scope_sec = 6;
        f.max_ch = kChannels;
        f.data_no = kSamples;
        f.with28 = true;
        for (int k = 0; k < kChannels; ++k) {
            scpfile::Channel c;
            c.number = uint16_t(k + 1);
            c.data_no = kSamples;
            c.name = "CH" + std::to_string(k + 1);
            f.channels.push_back(c);
        }
        // The builder makes the small parts; the sample and mark runs are streamed after
        // them with the sizes the format gives.
        const uint64_t run = uint64_t(kSamples + (kSamples & 1)) * 8;
        const uint64_t marks = ((kSamples + 7) / 8 + 15) / 16 * 16;
        const std::string s21 = f.sec21(), s22 = f.sec22(), s28 = f.sec28();
        const uint64_t size[] = {224, 16 + 16 * 7, 16 + s21.size(), 16 + s22.size(), 16 + kChannels * run,
                                 16 + kChannels * marks, 16 + s28.size()};
        const int sids[] = {-1, 0, 21, 22, 25, 27, 28};
        std::string head;
        scpfile::u16(head, 0x6630), scpfile::u16(head, 0x2001), scpfile::u16(head, 3), scpfile::u16(head, 7);
        scpfile::u16(head, 1), scpfile::zeros(head, 214);
        scpfile::u16(head, 0), scpfile::u32(head, 16 + 16 * 7), scpfile::u16(head, 7), scpfile::zeros(head, 8);
        uint64_t at = 0;
        for (int i = 0; i < 7; ++i) {
            scpfile::u16(head, uint16_t(sids[i])), scpfile::u32(head, uint32_t(at)), scpfile::u32(head, uint32_t(size[i]));
            scpfile::zeros(head, 6);
            at += size[i];
        }
        head += scpfile::head(21, size[2]) + s21 + scpfile::head(22, size[3]) + s22 + scpfile::head(25, size[4]);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(head.data(), 1, head.size(), out);
        std::vector<double> chunk(1 << 16);
        for (int k = 0; k < kChannels; ++k) {
            for (uint64_t i = 0; i < run / 8; i += chunk.size()) {
                const size_t n = size_t(std::min<uint64_t>(chunk.size(), run / 8 - i));
                for (size_t j = 0; j < n; ++j) chunk[j] = i + j < kSamples ? double(k * 1000 + int((i + j) % 4096)) : 0.0;
                std::fwrite(chunk.data(), 8, n, out);
            }
        }
        const std::string mh = scpfile::head(27, size[5]);
        std::fwrite(mh.data(), 1, mh.size(), out);
        std::vector<uint8_t> m(size_t(marks), 0xFF);
        m[(kSamples - 1) / 8] = uint8_t(0xFF >> (7 - (kSamples - 1) % 8));
        for (size_t j = (kSamples + 7) / 8; j < m.size(); ++j) m[j] = 0;
        m[1000] = 0xF0;  // a gap
        for (int k = 0; k < kChannels; ++k) std::fwrite(m.data(), 1, m.size(), out);
        const std::string tail = scpfile::head(28, size[6]) + s28;
        std::fwrite(tail.data(), 1, tail.size(), out);
        std::fclose(out);
        return path;
    }();
    return p;
}

double plain_read_ms(const fs::path& p, std::vector<char>& buf)
{
    const auto t0 = Clock::now();
    const int fd = ::open(p.c_str(), O_RDONLY);
    size_t got = 0;
    while (got < buf.size()) {
        const ssize_t r = ::read(fd, buf.data() + got, buf.size() - got);
        if (r <= 0) break;
        got += size_t(r);
    }
    ::close(fd);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_LoadScopeFile(benchmark::State& state)
{
    const fs::path& p = scope_file();
    const uint64_t bytes = fs::file_size(p);
    std::vector<char> buf(bytes);
    plain_read_ms(p, buf);  // into the page cache
    double ours = 0, plain = 0;
    for (auto _ : state) {
        plain += plain_read_ms(p, buf);
        auto w = std::make_unique<CSCOPE_WORKER>();
        const auto t0 = Clock::now();
        {
            CScope_File_FV2001 f;
            if (!f.Load_From_Scp_File_FV2001(w.get(), p.string())) {
                state.SkipWithError(f.strLastErr.c_str());
                break;
            }
        }
        ours += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (w->Get_CH(15)->DataQue->nCount.load() != int32_t(kSamples)) state.SkipWithError("samples missing");
    }
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    const double n = double(state.iterations());
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["ms_per_load"] = ours / n;
    state.counters["MB_per_s"] = ours > 0 ? double(bytes) / 1e6 / (ours / n / 1000) : 0;
    state.counters["ms_plain_read"] = plain / n;
    state.counters["ratio_to_plain_read"] = plain > 0 ? ours / plain : 0;
    state.counters["peak_rss_MB"] = double(ru.ru_maxrss) / 1024;
}
BENCHMARK(BM_LoadScopeFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QueueSizing(benchmark::State& state)
{
    Bench_Folders("scope_file_load");
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 1);
    for (auto _ : state) {
        CSCOPE_WORKER w;
        w.InitCH(kChannels);
        w.ScpSec = 6;
        if (!w.InitScp(inf, 504, -1)) state.SkipWithError("InitScp failed");
        benchmark::DoNotOptimize(w.Get_CH(15)->DataQue->pData);
    }
}
BENCHMARK(BM_QueueSizing)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadExtremes(benchmark::State& state)
{
    const fs::path& p = scope_file();
    double load = 0, extremes = 0;
    for (auto _ : state) {
        auto w = std::make_unique<CSCOPE_WORKER>();
        const auto t0 = Clock::now();
        {
            CScope_File_FV2001 f;
            if (!f.Load_From_Scp_File_FV2001(w.get(), p.string())) return state.SkipWithError(f.strLastErr.c_str());
        }
        const auto t1 = Clock::now();
        for (int c = 0; c < kChannels; ++c) w->Get_CH(c)->DataQue->Rebuild_Extremes();
        const auto t2 = Clock::now();
        load += std::chrono::duration<double, std::milli>(t1 - t0).count();
        extremes += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["ms_per_load"] = load / n;
    state.counters["ms_extremes"] = extremes / n;
    state.counters["extremes_to_load"] = load > extremes ? extremes / (load - extremes) : 0;
    if (load <= extremes) state.SkipWithError("no load time apart from the block extremes");
}
BENCHMARK(BM_LoadExtremes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
