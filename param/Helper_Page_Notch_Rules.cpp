// The notch-filter page's layout, parameters and P2.047 fields.
#include "param/Helper_Page_Notch_Rules.h"

#include "param/Helper_Page_Rules.h"

#include <algorithm>

namespace helper_notch {

namespace {

using helper_page::Bit;
using helper_page::Digit;

// Frequency, depth and width of notches 1 to 5.
constexpr std::array<Notch_Paras, Notch_Count> NOTCHES = {{
    {23, 24, 95},
    {43, 44, 96},
    {45, 46, 97},
    {98, 99, 100},
    {101, 102, 103},
}};

int Count_Field(int64_t word, int shift)
{
    const int n = int((uint64_t(word) >> shift) & 0xF);
    return std::min(n, Notch_Count);
}

std::optional<uint32_t> Item(std::optional<int> item, int items)
{
    if (!item || *item < 0 || *item >= items) return std::nullopt;
    return uint32_t(*item);
}

} // namespace

Layout Layout_Of(int64_t layout_word)
{
    return {Count_Field(layout_word, 0), Count_Field(layout_word, 4), Count_Field(layout_word, 8)};
}

std::optional<Notch_Paras> Notch_Of(int k)
{
    if (k < 1 || k > Notch_Count) return std::nullopt;
    return NOTCHES[size_t(k - 1)];
}

int Manual_Bit(int k)
{
    return k >= 1 && k <= Notch_Count ? k + 3 : -1;
}

std::vector<int> Applied_Indices(const Layout& layout)
{
    std::vector<int> out;
    for (int k = 1; k <= std::min(layout.notches, Notch_Count); ++k) {
        const Notch_Paras& n = NOTCHES[size_t(k - 1)];
        const bool width = layout.width >= k;
        // Notch 1's group box holds its width edit first.
        if (k == 1 && width) out.push_back(n.width);
        out.push_back(n.frequency);
        out.push_back(n.depth);
        if (k != 1 && width) out.push_back(n.width);
    }
    return out;
}

P247_Fields Split_P247(uint32_t value)
{
    P247_Fields f;
    const uint32_t x = helper_page::Get(value, Digit(0));
    const uint32_t u = helper_page::Get(value, Digit(3));
    if (x < uint32_t(X_Items)) f.x = int(x);
    if (u < uint32_t(U_Items)) f.u = int(u);
    for (int k = 1; k <= Notch_Count; ++k) f.manual[size_t(k - 1)] = helper_page::Get(value, Bit(Manual_Bit(k))) != 0;
    return f;
}

uint32_t Compose_P247(uint32_t held, const P247_Controls& controls)
{
    uint32_t v = held;
    for (int k = 1; k <= Notch_Count; ++k) {
        const std::optional<bool>& box = controls.manual[size_t(k - 1)];
        if (box) v = helper_page::Put(v, Bit(Manual_Bit(k)), *box ? 1u : 0u);
    }
    return helper_page::Compose(v, {{Digit(0), Item(controls.x, X_Items)}, {Digit(3), Item(controls.u, U_Items)}});
}

} // namespace helper_notch
