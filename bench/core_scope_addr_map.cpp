// Loading a linker map of 200,000 symbols (both listings) into the map's two lists,
// against the plain work of reading the same lines and filling a std::unordered_map with
// the same pairs. Counter x_plain: the plain fill's time over ours (above 0.5 meets the
// aim of at most twice the plain time).
#include "Scope/Scope_Addr_Map_Hash.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr int kSymbols = 200000;

const std::string& map_text()
{
    static const std::string text = [] {
        std::string t = "Linker map\n\nGLOBAL SYMBOLS: SORTED ALPHABETICALLY BY Name \n\npage  address  name\n----  -------  ----\n";
        char line[96];
        for (int i = 0; i < kSymbols; ++i) {
            std::snprintf(line, sizeof line, "0     %08x _symbol_%06d \n", unsigned(0x8000 + 2 * i), i);
            t += line;
        }
        t += "\nGLOBAL SYMBOLS: SORTED BY Symbol Address \n\npage  address  name\n----  -------  ----\n";
        for (int i = 0; i < kSymbols; ++i) {
            std::snprintf(line, sizeof line, "0     %08x _symbol_%06d \n", unsigned(0x8000 + 2 * i), i);
            t += line;
        }
        t += "\n[400000 symbols]\n";
        return t;
    }();
    return text;
}

double plain_fill_seconds()
{
    const std::string& text = map_text();
    const auto t0 = std::chrono::steady_clock::now();
    std::unordered_map<std::string, std::string> names, addrs;
    size_t pos = 0;
    bool second = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        if (line.size() > 16 && line[0] == '0') {
            auto& m = second ? addrs : names;
            const std::string addr(line.substr(6, 8)), name(line.substr(15, line.size() - 16));
            if (second) m.emplace(addr, name); else m.emplace(name, addr);
        } else if (line.rfind("GLOBAL SYMBOLS: SORTED BY", 0) == 0) {
            second = true;
        }
        pos = end + 1;
    }
    benchmark::DoNotOptimize(names.size() + addrs.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Load_200k_Symbol_Map(benchmark::State& state)
{
    const std::string& text = map_text();
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        CSCP_ADDR_MAP map;
        map.Fill_From_Map_Text(text);
        benchmark::DoNotOptimize(map.pNameList->Count());
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        plain += plain_fill_seconds();
        state.ResumeTiming();
    }
    state.counters["x_plain"] = ours > 0 ? plain / ours : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Load_200k_Symbol_Map)->Unit(benchmark::kMillisecond);

} // namespace
