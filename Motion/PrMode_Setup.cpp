#include "Motion/PrMode_Setup.h"

#include "Motion/PR_Path.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"

#include <cmath>
#include <limits>

namespace pr_mode {

std::vector<std::pair<int, int>> Pr_Setting_Params(const CParaM_MUnit& unit)
{
    std::vector<std::pair<int, int>> out;
    auto run = [&out](int g, int first, int last) {
        for (int i = first; i <= last; ++i) out.emplace_back(g, i);
    };
    run(5, 20, 35);
    run(5, 40, 55);
    run(5, 60, 75);
    run(1, 44, 45);
    for (int i = 3; i <= 9; ++i)
        if (i != 7) out.emplace_back(5, i);
    out.emplace_back(5, 99);
    out.emplace_back(5, 98);
    for (int g : {6, 7}) run(g, 0, unit.Get_Group_Capacity_by_GID(g) - 1);
    return out;
}

int Reset_Pr_Settings(CParaM_MUnit& unit)
{
    int n = 0;
    for (const auto& [g, i] : Pr_Setting_Params(unit)) {
        if (i >= unit.Get_Group_Capacity_by_GID(g)) continue;
        if (CParaM_Item* item = unit.Get_Para_By_GPID(g, i); item && item->Reset_To_Default()) ++n;
    }
    return n;
}

uint32_t Index_Definition_Word(const Index_Wizard_Input& in)
{
    return 10u + uint32_t(in.ins) * 16u + uint32_t(in.ovlp) * 32u + uint32_t(in.dir) * 64u + uint32_t(in.acc) * 256u +
           uint32_t(in.dec) * 4096u + uint32_t(in.spd) * 65536u + uint32_t(in.dly) * 1048576u +
           uint32_t(in.slow + 4 * in.auto2) * 16777216u;
}

Index_Wizard_Plan Plan_Index_Wizard(const Index_Wizard_Input& in, int max_path, const std::string& out_of_max_text)
{
    Index_Wizard_Plan plan;
    auto in_table = [](int v) { return v >= 0 && v <= 15; };
    auto in_bits = [](int v, int hi) { return v >= 0 && v <= hi; };
    if (in.count < 1) {
        plan.error = "The number of positions must be at least 1!";
        return plan;
    }
    const int64_t step = in.spaced ? int64_t(in.interval) + 1 : 1;
    if (in.start < 1 || step < 1 || (int64_t(in.count) - 1) * step + in.start > max_path) {
        plan.error = out_of_max_text;
        return plan;
    }
    if (!in_table(in.acc) || !in_table(in.dec) || !in_table(in.spd) || !in_table(in.dly)) {
        plan.error = "A table index must be between 0 and 15!";
        return plan;
    }
    if (!in_bits(in.ins, 1) || !in_bits(in.ovlp, 1) || !in_bits(in.dir, 2) || !in_bits(in.slow, 1) ||
        !in_bits(in.auto2, 1)) {
        plan.error = "An option is out of its range!";
        return plan;
    }
    const uint32_t def = Index_Definition_Word(in);
    const double per_position = double(in.scale) / double(in.count);
    for (int i = 0; i < in.count; ++i) {
        Index_Wizard_Path p;
        p.path = int(in.start + i * step);
        CVT_PathNo_To_GPID(p.path, p.group, p.index);
        p.def = def;
        const double data = std::trunc(double(i) * per_position + 0.5);
        if (!(data >= double(std::numeric_limits<int32_t>::min()) && data <= double(std::numeric_limits<int32_t>::max()))) {
            plan.error = "The position of PR#" + std::to_string(p.path) + " does not fit its data word!";
            plan.paths.clear();
            return plan;
        }
        p.data = int32_t(data);
        plan.paths.push_back(p);
    }
    return plan;
}

} // namespace pr_mode
