// The control-mode, filter and notch-filter setting pages' rules with any bytes: mode
// list texts, drive words and list positions. Besides not crashing (and no undefined
// conversion or overflow under the sanitizers): a read code is the number written in the
// text, a composition changes no bit outside its digit and refuses what does not fit, and
// the Manual bits of P2.047 change only for the boxes written.
#include "fuzz_reader.h"
#include "param/Control_Mode_Page_Rules.h"
#include "param/Filter_Page_Rules.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace cm = control_mode_page;

int Fuzz_Param_Pages_A(const uint8_t* data, size_t size)
{
    Fuzz_Reader r(data, size);
    std::vector<std::string> items;
    for (int i = r.small(0, 6); i > 0; --i) items.push_back(r.text());
    const int32_t code = int32_t(r.u32());
    const int found = cm::Index_Of_Code(items, code);
    if (found >= 0 && cm::Mode_Code_Of(items[size_t(found)]) != code) std::abort();
    for (const std::string& t : items)
        if (const auto c = cm::Mode_Code_Of(t); c && std::to_string(*c).empty()) std::abort();

    const uint32_t held = r.u32();
    cm::Diagram_Of(code, int(int32_t(r.u32())));
    const auto p1 = cm::Compose_P1_001(held, code);
    if (p1.has_value() != (code >= 0 && code <= 255)) std::abort();
    if (p1 && ((*p1 & ~0xFFu) != (held & ~0xFFu) || (*p1 & 0xFFu) != uint32_t(code))) std::abort();
    const int item = int(int32_t(r.u32()) % 40);
    const auto p74 = cm::Compose_P1_074(held, item);
    if (p74.has_value() != (item >= -1 && item <= 15)) std::abort();
    if (p74 && (*p74 & ~0xFu) != (held & ~0xFu)) std::abort();
    if (p74 && item >= 0 && (*p74 & 0xFu) != uint32_t(item)) std::abort();
    if (p74 && item == -1 && *p74 != held) std::abort();

    const filter_page::Mode_Flags modes{r.flag(), r.flag(), r.flag(), r.flag(), r.flag(), r.flag()};
    filter_page::Enabled_Edits(modes);

    const auto layout = helper_notch::Layout_Of(int64_t(r.u64()));
    const auto order = notch_page::Read_Order(layout);
    if (order.empty() || order.back() != std::make_pair(2, 47)) std::abort();
    std::array<std::optional<bool>, helper_notch::Notch_Count> boxes;
    uint32_t may_change = 0;
    for (int k = 1; k <= helper_notch::Notch_Count; ++k) {
        if (r.flag()) boxes[size_t(k - 1)] = r.flag();
        if (boxes[size_t(k - 1)] && k <= layout.manual) may_change |= 1u << (k + 3);
    }
    const uint32_t p247 = notch_page::Compose_Manual_Bits(held, layout, boxes);
    if ((p247 & ~may_change) != (held & ~may_change)) std::abort();
    for (int k = 1; k <= layout.manual; ++k)
        if (boxes[size_t(k - 1)] && bool(p247 >> (k + 3) & 1) != *boxes[size_t(k - 1)]) std::abort();
    return 0;
}
