// Loading a version-2 parameter file of 8 units x 1,200 parameters (12 groups of 100,
// values and configurations, laid out here from the file format) with
// CParaM_File_FV2::Load_Para_File_2002, against two floors timed in the same iteration: a
// plain read of the same file's bytes into a buffer, and a read into fresh memory that also
// first-touches as much fresh memory as the load builds (bench_plain_files.h; the goal is 2
// or less). Counters: ms per load, "built_bytes" (what the loaded set holds on the heap),
// "ratio_to_plain_read" and "ratio_to_fresh_floor" (our time divided by the floor's, over
// all iterations).
#include "bench_folders.h"
#include "bench_plain_files.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Worker.h"
#include "platform/UiService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void u16(std::string& b, int v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void u32(std::string& b, int64_t v)
{
    u16(b, int(v & 0xFFFF));
    u16(b, int((v >> 16) & 0xFFFF));
}

constexpr int kUnits = 8, kNormal = 10, kHidden = 2, kCap = 100;

std::string count_and_index(const std::vector<std::string>& blocks)
{
    std::string s;
    u16(s, int(blocks.size()));
    s.append(14, '\0');
    for (size_t i = 0; i < blocks.size(); ++i) {
        u16(s, int(i));
        u32(s, int64_t(blocks[i].size()));
        s.append(10, '\0');
    }
    for (auto& b : blocks) s += b;
    return s;
}

int gid_of(int k) { return k < kNormal ? k : kNormal - k - 1; }

std::string file_bytes()
{
    const int groups = kNormal + kHidden;
    std::vector<std::string> values, configs(1);
    for (int u = 0; u < kUnits; ++u) {
        std::string b;
        for (int w : {0, u, 3, 0, kNormal, kHidden, 1, 0}) u16(b, w);
        for (int k = 0; k < groups; ++k) u16(b, kCap);
        b.append(size_t((16 - (2 * groups) % 16) % 16), '\0');
        for (int k = 0; k < groups; ++k)
            for (int p = 0; p < kCap; ++p) {
                u16(b, gid_of(k));
                u16(b, p);
                u32(b, u * 1000 + k * 10 + p);
                b.append(8, '\0');
            }
        values.push_back(b);
    }
    std::string& c = configs[0];
    for (int w : {3, 0, kNormal, kHidden}) u16(c, w);
    c.append(8, '\0');
    for (int k = 0; k < groups; ++k) u16(c, kCap);
    c.append(size_t(16 - (2 * groups) % 16), '\0');
    for (int k = 0; k < groups; ++k)
        for (int p = 0; p < kCap; ++p) {
            u16(c, gid_of(k));
            u16(c, p);
            for (int w : {0, 30000, 0, 0, 0, p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) u16(c, w);
            c.append(12, '\0');
        }
    std::string sec21;
    for (int w : {100, 2, 100, 2, 0, 0, 0, 0}) u32(sec21, w);
    sec21.append(96, '\0');
    const std::vector<std::pair<int, std::string>> secs = {
        {21, sec21}, {34, count_and_index(values)}, {16, count_and_index(configs)}};

    std::string f;
    for (int w : {0x6730, 0x2002, 3, 1, 5, 0, 0, 1}) u16(f, w);
    f.append(224 - f.size(), '\0');
    const int n = int(secs.size()) + 2;
    u16(f, 0);
    u32(f, 16 + 16 * n);
    u16(f, n);
    f.append(8, '\0');
    auto entry = [&](int sid, int64_t addr, int64_t size) {
        u16(f, sid);
        u32(f, addr);
        u32(f, size);
        f.append(6, '\0');
    };
    entry(-1, 0, 224);
    entry(0, 224, 16 + 16 * n);
    int64_t addr = 224 + 16 + 16 * n;
    for (auto& [sid, body] : secs) {
        entry(sid, addr, 16 + int64_t(body.size()));
        addr += 16 + int64_t(body.size());
    }
    for (auto& [sid, body] : secs) {
        u16(f, sid);
        u32(f, 16 + int64_t(body.size()));
        f.append(10, '\0');
        f += body;
    }
    return f;
}

class Quiet : public platform::UiService {
public:
    void show_message(const std::string&, const std::string&) override {}
    int show_error_box(const std::string&) override { return 1; }
    void add_msg_line(const std::string&) override {}
    void show_notice(const std::string&) override {}
    double dpi_scale() override { return 1.0; }
};

void BM_LoadParaFile2002(benchmark::State& state)
{
    const fs::path dir = Bench_Folders("param_fv2_load");
    static Quiet ui;
    platform::set_ui(&ui);
    const std::string path = (dir / "bench.par").string();
    const std::string bytes = file_bytes();
    std::ofstream(path, std::ios::binary) << bytes;
    {
        // The program's log opens once, at its first line, with pauses of its own; in the
        // running program it is open long before a file is loaded, so one load comes first.
        CParaM_Worker warm;
        CParaM_File_FV2 f;
        f.Load_Para_File_2002(warm, path);
    }
    double ours = 0, plain = 0, fresh = 0;
    size_t built = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::FILE* fp = std::fopen(path.c_str(), "rb");
        std::string copy(bytes.size(), '\0');
        const size_t got = fp ? std::fread(copy.data(), 1, copy.size(), fp) : 0;
        if (fp) std::fclose(fp);
        benchmark::DoNotOptimize(copy.data());
        auto t1 = Clock::now();
        const size_t heap_before = bench_files::heap_in_use();
        CParaM_Worker ds;
        CParaM_File_FV2 f;
        const bool ok = f.Load_Para_File_2002(ds, path);
        auto t2 = Clock::now();
        if (!ok || got != bytes.size() || ds.ModuleList.size() != size_t(kUnits)) {
            state.SkipWithError(("load failed: " + f.strLastErr).c_str());
            return;
        }
        const size_t heap_after = bench_files::heap_in_use();
        built = heap_after > heap_before ? heap_after - heap_before : 0;
        const double floor_ms = bench_files::fresh_open_floor_ms(path, bytes.size(), built);
        if (floor_ms < 0) {
            state.SkipWithError("the fresh floor's read failed");
            return;
        }
        plain += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ours += std::chrono::duration<double, std::milli>(t2 - t1).count();
        fresh += floor_ms;
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["built_bytes"] = double(built);
    state.counters["ms_per_load"] = ours / double(state.iterations());
    state.counters["ms_fresh_floor"] = fresh / double(state.iterations());
    state.counters["ratio_to_plain_read"] = plain > 0 ? ours / plain : 0;
    state.counters["ratio_to_fresh_floor"] = fresh > 0 ? ours / fresh : 0;
}
BENCHMARK(BM_LoadParaFile2002)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
