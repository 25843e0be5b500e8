// Loading a generated catalogue of 10,000 monitor items (with names, scalers and hex
// indexes) through ScopeMonItems, against a bare TinyXML-2 parse of the same bytes with the
// same options. Counters: ms per load, ms per bare parse and "ratio_to_bare_parse" (our
// time divided by the bare parse's in the same iterations): what the walk, the number
// conversions and the name checks add.
#include "Scope/Scopemonitems.h"
#include "bench_folders.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::string& catalogue()
{
    static const std::string text = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Catalogue><UserDefine><ScopeMonItem>\n"
                        "<OrigVersion FWVer=\"1\" InherVer=\"1\" Type=\"0\" MotorType=\"0\"><Items>\n";
        char line[200];
        for (int i = 0; i < 10000; ++i) {
            std::snprintf(line, sizeof line,
                          "<Item MonIndex=\"0x%04X\" Scaler=\"0.%03d\" Format=\"%%10.%df\" Name=\"Monitor item %d [unit]\" "
                          "CVT=\"%d\"/>\n",
                          i, i % 1000 + 1, i % 4, i, i % 3);
            s += line;
        }
        return s + "</Items></OrigVersion></ScopeMonItem></UserDefine></Catalogue>\n";
    }();
    return text;
}

double ms_since(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_LoadCatalogue(benchmark::State& state)
{
    Bench_Folders("scope_monitems");
    const std::string& text = catalogue();
    double ours = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::vector<ScopeItemParserDLL::MonItem> items;
        const bool ok = ScopeMonItems::Load_ScopeMonItems_Text(text.data(), text.size(), 0, items);
        ours += ms_since(t0);
        if (!ok || items.size() != 10000) state.SkipWithError("catalogue not read");
        benchmark::DoNotOptimize(items.data());

        t0 = Clock::now();
        {
            // Parsed and released, as the loader's own document is.
            tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
            const auto rc = doc.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(rc);
        }
        bare += ms_since(t0);
    }
    state.counters["ms_per_load"] = ours / double(state.iterations());
    state.counters["ms_bare_parse"] = bare / double(state.iterations());
    state.counters["ratio_to_bare_parse"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
