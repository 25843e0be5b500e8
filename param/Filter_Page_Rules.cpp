#include "param/Filter_Page_Rules.h"

namespace filter_page {

std::array<bool, 8> Enabled_Edits(const Mode_Flags& m)
{
    const bool speed = m.s_group || m.sz;
    return {m.position, m.position, speed, m.s_group, m.t_group || m.tz, speed, speed, m.pr || speed};
}

} // namespace filter_page

namespace notch_page {

std::vector<std::pair<int, int>> Read_Order(const Layout& layout)
{
    std::vector<std::pair<int, int>> out;
    for (int k = 1; k <= helper_notch::Notch_Count; ++k) {
        if (layout.notches < k) continue;
        const helper_notch::Notch_Paras p = *helper_notch::Notch_Of(k);
        out.emplace_back(helper_notch::Group, p.frequency);
        out.emplace_back(helper_notch::Group, p.depth);
        if (layout.width >= k) out.emplace_back(helper_notch::Group, p.width);
    }
    out.emplace_back(helper_notch::Group, helper_notch::P247);
    return out;
}

bool Edits_Enabled(const Layout& layout, int k, bool ticked) { return layout.manual < k || ticked; }

uint32_t Compose_Manual_Bits(uint32_t held, const Layout& layout,
                             const std::array<std::optional<bool>, helper_notch::Notch_Count>& boxes)
{
    helper_notch::P247_Controls controls;
    for (int k = 1; k <= helper_notch::Notch_Count && k <= layout.manual; ++k)
        controls.manual[size_t(k - 1)] = boxes[size_t(k - 1)];
    return helper_notch::Compose_P247(held, controls);
}

} // namespace notch_page
