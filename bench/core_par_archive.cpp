// Unpacking a parameter-and-scope archive (a 1 MB parameter part and a 4 MB scope part)
// with File_API::ExtractParScpFile, against a bare "7z e" of the same archive into a
// folder of its own. Counters: ms per extraction and "ratio_to_bare_7z" (our time divided
// by the bare run's time in the same iteration): the overhead of the copy, the listing
// and the checks.
#include "app/ErrMsg.h"
#include "param/File_API.h"
#include "platform/AppPaths.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path root() { return fs::temp_directory_path() / ("vadoz_bench_parscp_" + std::to_string(::getpid())); }

void write_random(const fs::path& p, size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    // Half random, half repeated, so the archive compresses somewhat, as real captures do.
    for (size_t i = 0; i < n; ++i) s[i] = i % 2 ? char(rng()) : char(i / 64);
    std::ofstream(p, std::ios::binary) << s;
}

const fs::path& archive()
{
    static const fs::path a = [] {
        const fs::path r = root();
        fs::create_directories(r / "src");
        fs::create_directories(r / "run");
        fs::permissions(r / "run", fs::perms::owner_all, fs::perm_options::replace);
        ::setenv("XDG_RUNTIME_DIR", (r / "run").c_str(), 1);
        platform::AppPaths::set_program_dir(r);
        platform::AppPaths::set_user_dir(r);
        ErrMsg::Set_Log_Dir(r / "Log");
        write_random(r / "src" / "parTemp.par", 1 << 20, 1);
        write_random(r / "src" / "scpTemp.scp", 4 << 20, 2);
        std::string out;
        platform::run_and_wait("7z", {"a", "-bd", (r / "bench.parscp").string(), "parTemp.par", "scpTemp.scp"}, &out,
                               r / "src");
        std::atexit([] {
            ErrMsg::EndLog("bench");
            std::error_code ec;
            fs::remove_all(root(), ec);
        });
        return r / "bench.parscp";
    }();
    return a;
}

void BM_ExtractParScp(benchmark::State& state)
{
    const fs::path a = archive();
    const fs::path bare = root() / "bare";
    fs::create_directories(bare);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::string out;
        platform::run_and_wait("7z", {"e", "-y", "-o" + bare.string(), a.string()}, &out);
        auto t1 = Clock::now();
        const std::string p = File_API::ExtractParScpFile(a.string(), 0);
        auto t2 = Clock::now();
        if (p == "0") state.SkipWithError("extraction failed");
        plain += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ours += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["ms_per_extraction"] = ours / double(state.iterations());
    state.counters["ms_bare_7z"] = plain / double(state.iterations());
    state.counters["ratio_to_bare_7z"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ExtractParScp)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
