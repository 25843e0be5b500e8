// The older scope file (version 0x1002) on a large capture: 16 channels of 2,400,001
// samples (scope type 504, 20 kHz, ScopeSec 6), about 158 MB of file, in the page cache.
// Counters: MB/s of file bytes each way, and ms of a plain write and read of as many bytes
// in the same folder with "ratio_to_plain" (our time divided by the plain one's). The
// load's time includes the file object's parse and the controller's queue sizing
// (InitScp), both outside the opener's own code; each is also timed apart.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_File_FV1.h"
#include "bench_folders.h"
#include "param/CFileObj.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 16;

DEV_INF identity()
{
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 1);
    return inf;
}

std::unique_ptr<CSCOPE_WORKER> make_capture()
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->InitCH(kChannels);
    w->ScpSec = 6;
    if (!w->InitScp(identity(), 504, -1)) return nullptr;
    for (int c = 0; c < kChannels; ++c) {
        CSCP_CHITEM_II* ch = w->Get_CH(c);
        ch->Used = true;
        ch->asChName = "CH" + std::to_string(c + 1);
        CQueue_Short& q = *ch->DataQue;
        const int64_t n = q.nSize;
        q.Push_Generated(n, 1, [c](int64_t i) { return double((i * 7 + c * 1000) % 65536 - 32768); });
    }
    return w;
}

const fs::path& file()
{
    static const fs::path p = [] {
        const fs::path f = Bench_Folders("scope_file_v1") / "big.scp";
        auto w = make_capture();
        Scope_File_FV1 s;
        if (!w || !s.Save_Scope_Data_V1002(w.get(), f.string())) return fs::path();
        return f;
    }();
    return p;
}

double plain_write(const fs::path& p, const std::string& bytes)
{
    const auto t0 = Clock::now();
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, std::min<size_t>(bytes.size() - done, 1 << 20));
        if (w <= 0) break;
        done += size_t(w);
    }
    ::close(fd);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double plain_read(const fs::path& p, std::string& into)
{
    const auto t0 = Clock::now();
    const int fd = ::open(p.c_str(), O_RDONLY);
    into.resize(size_t(fs::file_size(p)));
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t r = ::read(fd, into.data() + done, into.size() - done);
        if (r <= 0) break;
        done += size_t(r);
    }
    ::close(fd);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_Save_V1002(benchmark::State& state)
{
    auto w = make_capture();
    if (!w) {
        state.SkipWithError("capture set-up failed");
        return;
    }
    const fs::path out = Bench_Folders("scope_file_v1") / "save.scp";
    const fs::path plain = Bench_Folders("scope_file_v1") / "plain.bin";
    double ours = 0, base = 0;
    uint64_t bytes = 0;
    std::string copy;
    for (auto _ : state) {
        Scope_File_FV1 s;
        const auto t0 = Clock::now();
        if (!s.Save_Scope_Data_V1002(w.get(), out.string())) state.SkipWithError(s.strLastErr.c_str());
        ours += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        bytes += fs::file_size(out);
        if (copy.empty()) copy.assign(size_t(fs::file_size(out)), 'x');
        base += plain_write(plain, copy);
    }
    const double it = double(state.iterations());
    state.counters["MB_per_s"] = double(bytes) / 1e6 / (ours / 1000.0);
    state.counters["ms_plain_write"] = base / it;
    state.counters["ratio_to_plain"] = ours / base;
}
BENCHMARK(BM_Save_V1002)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Load_V1002(benchmark::State& state)
{
    const fs::path f = file();
    if (f.empty()) {
        state.SkipWithError("file set-up failed");
        return;
    }
    double ours = 0, base = 0, parse = 0, sizing = 0;
    uint64_t bytes = 0;
    std::string buf;
    for (auto _ : state) {
        CSCOPE_WORKER w;
        w.InitCH(kChannels);
        Scope_File_FV1 s;
        const auto t0 = Clock::now();
        if (!s.Load_Scope_Data_Scp_V1002(&w, f.string())) state.SkipWithError(s.strLastErr.c_str());
        ours += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        bytes += fs::file_size(f);
        base += plain_read(f, buf);
        // The parts outside the opener's own code, apart: the file object's parse, and the
        // queue sizing with the first touch of every queue page.
        const auto t1 = Clock::now();
        { CFileObj obj(f.string()); }
        const auto t2 = Clock::now();
        {
            CSCOPE_WORKER q;
            q.InitCH(kChannels);
            q.ScpSec = 6;
            q.InitScp(identity(), 504, -1);
            for (int c = 0; c < kChannels; ++c) {
                CQueue_Short& d = *q.Get_CH(c)->DataQue;
                std::memset(d.pData, 0, size_t(d.nSize) * 8);
                std::memset(d.pTag, 0, size_t(d.nSize));
            }
        }
        const auto t3 = Clock::now();
        parse += std::chrono::duration<double, std::milli>(t2 - t1).count();
        sizing += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double it = double(state.iterations());
    state.counters["MB_per_s"] = double(bytes) / 1e6 / (ours / 1000.0);
    state.counters["ms_plain_read"] = base / it;
    state.counters["ms_file_object"] = parse / it;
    state.counters["ms_queue_sizing_and_touch"] = sizing / it;
    state.counters["ratio_to_plain"] = ours / base;
}
BENCHMARK(BM_Load_V1002)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
