// Convert_HWC_Table_To_DS over a table from a drive or a parameter file whose module rows
// each claim 32,767 units (the largest count a row's word gives) for modules of a kind the
// catalogue does not know, which have none. The conversion's cost must follow the units
// the modules have, not the count a row claims. Counter: modules per second.
#include "HWconfig/HWconfig_Worker.h"
#include "bench_folders.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

ST_HWC_FILE_TABLE::ST_HWC_ROW row(std::initializer_list<int16_t> words)
{
    ST_HWC_FILE_TABLE::ST_HWC_ROW r;
    int i = 0;
    for (int16_t w : words) r.Val_Row[i++] = w;
    return r;
}

// File 1 gives module kinds up to 1; File 2 lists `modules` records of kind 1; the module
// file of kind 1 (File 3) has one row a record, each claiming 32,767 units.
std::vector<ST_HWC_FILE_TABLE> Claiming_Table(int modules)
{
    std::vector<ST_HWC_FILE_TABLE> t(3);
    for (int f = 0; f < 3; ++f) t[size_t(f)].FileID = f + 1;
    t[0].Row_List = {row({3, 0, 3, 1}), row({})};
    t[1].Row_List.push_back(row({3, int16_t(modules), 8}));
    for (int i = 0; i < modules; ++i) t[1].Row_List.push_back(row({0, 1, int16_t(0x100 + i)}));
    t[2].Row_List.push_back(row({3, int16_t(modules), 8}));
    for (int i = 0; i < modules; ++i) t[2].Row_List.push_back(row({0x7777, 0, 0, int16_t(i), 0, 32767}));
    return t;
}

void BM_Convert_Rows_Claiming_Units(benchmark::State& state)
{
    Bench_Folders("hwc_convert");
    const int modules = int(state.range(0));
    const auto table = Claiming_Table(modules);
    for (auto _ : state) {
        HWconfig_Worker w;
        w.HWC_File_Table = table;
        if (!w.Convert_HWC_Table_To_DS() || w.moduleList.size() != size_t(modules)) {
            state.SkipWithError(w.ErrMsg.c_str());
            return;
        }
    }
    state.counters["modules_per_s"] =
        benchmark::Counter(double(state.iterations()) * modules, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Convert_Rows_Claiming_Units)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace
