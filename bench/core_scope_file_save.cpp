// Saving a large capture as a version 0x2001 scope file: 16 channels of 2,400,001 samples
// (scope type 504 at 20 kHz, ScopeSec 6, the queues sized by the worker itself), saved
// into a folder on disk, so the file lands in the page cache. Counters: "MB_per_s" (file
// bytes per second of the save) and "ratio_to_plain_write" (the save's time divided by the
// time of plain write() calls of as many bytes into a file of the same folder, in the same
// iteration). Argument 0: both files are new in each iteration (the old ones removed
// before the clock starts); 1: each replaces its file of the previous iteration, so the
// save's rename and the plain write's truncation also free the old file's pages.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CScope_File_FV2001.h"
#include "bench/bench_folders.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

CSCOPE_WORKER& big_capture()
{
    static CSCOPE_WORKER* w = [] {
        auto* w = new CSCOPE_WORKER;
        w->InitCH(16);
        w->ScpSec = 6;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 2);
        w->InitScp(inf, 504, -1);
        w->Set_All_CH_Used(true);
        for (int c = 0; c < 16; ++c) {
            CQueue_Short& q = *w->Get_CH(c)->DataQue;
            q.Reset();
            q.Push_Generated(q.nSize, 1, [c](int64_t i) { return double((i * 13 + c) % 65536 - 32768); });
            // A few filled-in stretches, so the marks are not all ones.
            for (int k = 0; k < 3; ++k) q.pTag[size_t(k) * 700001 % size_t(q.nSize)] = 0;
        }
        return w;
    }();
    return *w;
}

// as many bytes as `bytes`, written with write() in 8 MB calls from the queues' memory.
void plain_write(const fs::path& p, int64_t bytes, CSCOPE_WORKER& w)
{
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    int c = 0;
    while (bytes > 0) {
        const CQueue_Short& q = *w.Get_CH(c++ % 16)->DataQue;
        const char* src = reinterpret_cast<const char*>(q.pData);
        const int64_t avail = int64_t(q.nSize) * 8;
        for (int64_t off = 0; off < avail && bytes > 0;) {
            const ssize_t k = ::write(fd, src + off, size_t(std::min<int64_t>({avail - off, bytes, 8 << 20})));
            if (k <= 0) {
                bytes = 0;
                break;
            }
            off += k;
            bytes -= k;
        }
    }
    ::close(fd);
}

void BM_Save_FV2001(benchmark::State& state)
{
    const fs::path dir = Bench_Folders("scope_file_save") / "out";
    fs::create_directories(dir);
    CSCOPE_WORKER& w = big_capture();
    const fs::path target = dir / "big.scp", plain = dir / "plain.bin";
    int64_t bytes = 0;
    double ours = 0, bare = 0;
    const bool replace = state.range(0) == 1;
    {
        // One save and one plain write before the clock: the first writes of a run pay for
        // the page cache's first pages, whoever comes first.
        CScope_File_FV2001 f;
        if (f.Save_As_Scp_File_FV2001(&w, target.string())) plain_write(plain, int64_t(fs::file_size(target)), w);
    }
    for (auto _ : state) {
        if (!replace) {
            std::error_code ec;
            fs::remove(target, ec);
            fs::remove(plain, ec);
        }
        auto t0 = Clock::now();
        CScope_File_FV2001 f;
        if (!f.Save_As_Scp_File_FV2001(&w, target.string())) {
            state.SkipWithError(f.strLastErr.c_str());
            break;
        }
        auto t1 = Clock::now();
        bytes = int64_t(fs::file_size(target));
        plain_write(plain, bytes, w);
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    if (n > 0 && ours > 0) {
        state.counters["file_MB"] = double(bytes) / 1e6;
        state.counters["MB_per_s"] = double(bytes) / 1e6 / (ours / n);
        state.counters["plain_MB_per_s"] = double(bytes) / 1e6 / (bare / n);
        state.counters["ratio_to_plain_write"] = ours / bare;
    }
    std::error_code ec;
    fs::remove(target, ec);
    fs::remove(plain, ec);
}
BENCHMARK(BM_Save_FV2001)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace


