// A large multi-axis parameter set for the benchmarks: drive-module units at stations
// 0, 1, ..., each with 8 normal groups and H1, H2, PM (1,200 items a unit), configuration
// words and values drawn from a seeded generator, so every run measures the same set.
#pragma once
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include <cstdint>
#include <random>

inline void add_bench_units(CParaM_Worker& set, int units, std::mt19937& rng)
{
    const int caps[] = {120, 110, 100, 130, 110, 140, 100, 120, 100, 100, 70};
    for (int s = 0; s < units; ++s) {
        auto* unit = new CParaM_MUnit(&set);
        set.ModuleList.push_back(unit);
        unit->nStationID = s;
        unit->nContentStatus = 2;
        unit->Setup_Group_Size(8, 3);
        for (int g = 0; g < 11; ++g) {
            int32_t gid = 0;
            unit->Cvt_GID_from_Group_Index(g, gid);
            unit->Setup_Group_Capacity(gid, caps[g]);
            for (int p = 0; p < caps[g]; ++p) {
                uint16_t w[16] = {};
                w[1] = 1000;
                w[6] = uint16_t(rng());
                w[7] = uint16_t(rng());
                unit->Import_Config(gid, p, 1 + int(rng() % 3), 16, w, false);
                unit->Get_Para_By_GPID(gid, p)->Set_Value_Raw(int32_t(rng()), 0);
            }
        }
    }
}
