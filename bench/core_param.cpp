// The parameter model's hot paths, each as a ratio to a plain array access over the same
// items: the unit's central lookup (gid, pid -> item) and the item's attribute decodes,
// which run afresh on every call. Counters: ns per operation and "ratio_to_array" (the
// operation's time divided by the time of the plain access in the same iteration).
#include "bench/bench_folders.h"
#include "app/ErrMsg.h"
#include "param/CParaM_MUnit.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;


struct Key {
    int32_t gid, pid;
    size_t flat;
};

// A drive's unit: 8 normal groups and H1, H2, PM, about 1,200 items in all, with records
// of all three formats.
struct Fixture {
    std::unique_ptr<CParaM_MUnit> unit = std::make_unique<CParaM_MUnit>(nullptr);
    std::vector<CParaM_Item> flat;
    std::vector<Key> keys;

    Fixture()
    {
        const int caps[] = {120, 110, 100, 130, 110, 140, 100, 120, 100, 100, 70};
        unit->Setup_Group_Size(8, 3);
        std::mt19937 rng(7);
        for (int g = 0; g < 11; ++g) {
            int32_t gid = 0;
            unit->Cvt_GID_from_Group_Index(g, gid);
            unit->Setup_Group_Capacity(gid, caps[g]);
            for (int p = 0; p < caps[g]; ++p) {
                uint16_t w[16] = {};
                w[1] = 1000;
                w[6] = uint16_t(rng());
                w[7] = uint16_t(rng());
                w[8] = uint16_t(rng() & 3);
                const int format = 1 + int(rng() % 3);
                unit->Import_Config(gid, p, format, 16, w, false);
                keys.push_back({gid, p, flat.size()});
                flat.push_back(*unit->Get_Para_By_GPID(gid, p));
            }
        }
        std::shuffle(keys.begin(), keys.end(), rng);
    }
};

Fixture& fixture()
{
    Bench_Folders("param");
    static Fixture f;
    return f;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs the plain access and the measured operation over every key in each iteration.
template <class Plain, class Op>
void ratio_bench(benchmark::State& s, Plain plain, Op op)
{
    Fixture& f = fixture();
    double base = 0, measured = 0;
    for (auto _ : s) {
        int64_t sum = 0;
        const auto t0 = Clock::now();
        for (const Key& k : f.keys) sum += plain(f, k);
        const auto t1 = Clock::now();
        for (const Key& k : f.keys) sum += op(f, k);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(sum);
        base += seconds(t1 - t0);
        measured += seconds(t2 - t1);
        s.SetIterationTime(seconds(t2 - t1));
    }
    const double n = double(s.iterations()) * double(f.keys.size());
    s.counters["ns_per_op"] = measured * 1e9 / n;
    s.counters["ratio_to_array"] = base > 0 ? measured / base : 0;
}

int64_t plain_value(Fixture& f, const Key& k) { return f.flat[k.flat].ValueRaw; }

void BM_Central_Lookup(benchmark::State& s)
{
    ratio_bench(s, plain_value,
                [](Fixture& f, const Key& k) { return f.unit->Get_Para_By_GPID(k.gid, k.pid)->ValueRaw; });
}
BENCHMARK(BM_Central_Lookup)->UseManualTime();

void BM_Lookup_By_Index(benchmark::State& s)
{
    ratio_bench(s, plain_value, [](Fixture& f, const Key& k) {
        int32_t g = 0;
        f.unit->Cvt_GIndex_from_GID(k.gid, g);
        return f.unit->Get_Para_By_Index(g, k.pid)->ValueRaw;
    });
}
BENCHMARK(BM_Lookup_By_Index)->UseManualTime();

void BM_Decode_Unsigned(benchmark::State& s)
{
    ratio_bench(s, plain_value, [](Fixture& f, const Key& k) { return int64_t(f.flat[k.flat].Is_Unsigned()); });
}
BENCHMARK(BM_Decode_Unsigned)->UseManualTime();

void BM_Decode_Max(benchmark::State& s)
{
    ratio_bench(s, plain_value, [](Fixture& f, const Key& k) { return f.flat[k.flat].Get_Max(); });
}
BENCHMARK(BM_Decode_Max)->UseManualTime();

void BM_Decode_Batch_Writable(benchmark::State& s)
{
    ratio_bench(s, plain_value, [](Fixture& f, const Key& k) { return int64_t(f.flat[k.flat].Is_Batch_Writable()); });
}
BENCHMARK(BM_Decode_Batch_Writable)->UseManualTime();

void BM_Decode_Read_Alone(benchmark::State& s)
{
    ratio_bench(s, plain_value, [](Fixture& f, const Key& k) { return int64_t(f.flat[k.flat].Is_Read_Alone()); });
}
BENCHMARK(BM_Decode_Read_Alone)->UseManualTime();

// Through the interface, as the device's parameter access reaches an item.
void BM_Decode_Through_Interface(benchmark::State& s)
{
    ratio_bench(s, plain_value, [](Fixture& f, const Key& k) {
        const IPARA_ITEM& i = f.flat[k.flat];
        return int64_t(i.Get_Decimal_Places()) + int64_t(i.Is_Hex_Display()) + i.Get_Default();
    });
}
BENCHMARK(BM_Decode_Through_Interface)->UseManualTime();

} // namespace
