// The group-5 page's splits and compositions.
#include "param/Helper_Page_G5_Rules.h"

#include <algorithm>
#include <cstdio>

using helper_page::Bit;
using helper_page::Chosen;
using helper_page::Compose;
using helper_page::Digit;
using helper_page::Field_Number;
using helper_page::Get;
using helper_page::Item_Of;

namespace helper_g5 {

namespace {

std::optional<uint32_t> flag(bool on) { return on ? 1u : 0u; }

// A composition that needs an edit's number: none while it is refused.
Edit_Composed with_edit(uint32_t composed, helper_page::Field f, std::string_view text)
{
    const std::optional<uint32_t> n = Field_Number(text, f);
    if (!n) return {std::nullopt, true};
    return {helper_page::Put(composed, f, *n), false};
}

} // namespace

std::string P503_Item_Text(int j, int64_t raw, std::string_view name)
{
    char head[32];
    std::snprintf(head, sizeof head, "AC%2d : ", j);
    return std::string(head) + std::to_string(raw) + " (" + std::string(name) + ")";
}

std::array<int, 8> Split_P503(uint32_t v)
{
    std::array<int, 8> items{};
    for (int i = 0; i < 8; ++i) items[size_t(i)] = Item_Of(Get(v, Digit(i)), P503_Items);
    return items;
}

uint32_t Compose_P503(uint32_t shown, const std::array<int, 8>& chosen)
{
    uint32_t v = shown;
    for (int i = 0; i < 8; ++i) v = Compose(v, {{Digit(i), Chosen(chosen[size_t(i)], P503_Items)}});
    return v;
}

P504_Lists Split_P504(uint32_t v, P504_Lists lists)
{
    lists.x = Item_Of(Get(v, Digit(0)), P504_X_Items);
    lists.y = Item_Of(Get(v, Digit(1)), P504_Y_Items);
    lists.z = Item_Of(Get(v, Digit(2)), P504_Z_Items);
    return lists;
}

P504_Lists Follow_P504(uint32_t shown, P504_Lists lists)
{
    lists.y_enabled = P504_Y_Offered(lists.x);
    lists.z_enabled = P504_Z_Offered(lists.x);
    const auto follow = [](bool enabled, int& item, uint32_t shown_digit, int count) {
        if (!enabled) item = -1;
        else if (item < 0 && Item_Of(shown_digit, count) >= 0) item = 0;
    };
    follow(lists.y_enabled, lists.y, Get(shown, Digit(1)), P504_Y_Items);
    follow(lists.z_enabled, lists.z, Get(shown, Digit(2)), P504_Z_Items);
    return lists;
}

uint32_t Compose_P504(uint32_t shown, const P504_Lists& lists)
{
    const std::optional<uint32_t> off = 0u;   // a setting the chosen method does without
    return Compose(shown, {{Digit(0), Chosen(lists.x, P504_X_Items)},
                           {Digit(1), P504_Y_Offered(lists.x) ? Chosen(lists.y, P504_Y_Items) : off},
                           {Digit(2), P504_Z_Offered(lists.x) ? Chosen(lists.z, P504_Z_Items) : off}});
}

P515_Items_Chosen Split_P515(uint32_t v)
{
    return {Item_Of(Get(v, Digit(0)), P515_Items), Item_Of(Get(v, Digit(1)), P515_Items)};
}

uint32_t Compose_P515(uint32_t shown, const P515_Items_Chosen& chosen)
{
    return Compose(shown, {{Digit(0), Chosen(chosen.x, P515_Items)}, {Digit(1), Chosen(chosen.y, P515_Items)}});
}

P539_Controls Split_P539(uint32_t v)
{
    P539_Controls c;
    for (int i = 0; i < 4; ++i) c.x[size_t(i)] = Get(v, Bit(i)) != 0;
    c.y = Item_Of(Get(v, Digit(1)), P539_Y_Items);
    c.z = Item_Of(Get(v, Digit(2)), P539_Z_Items);
    c.u = std::to_string(Get(v, Digit(3)));
    return c;
}

Edit_Composed Compose_P539(uint32_t shown, const P539_Controls& c)
{
    const uint32_t v = Compose(shown, {{Bit(0), flag(c.x[0])},
                                       {Bit(1), flag(c.x[1])},
                                       {Bit(2), flag(c.x[2])},
                                       {Bit(3), flag(c.x[3])},
                                       {Digit(1), Chosen(c.y, P539_Y_Items)},
                                       {Digit(2), Chosen(c.z, P539_Z_Items)}});
    return with_edit(v, Digit(3), c.u);
}

P559_Controls Split_P559(uint32_t v)
{
    P559_Controls c;
    for (int i = 0; i < 4; ++i) c.x[size_t(i)] = Get(v, Bit(i)) != 0;
    c.y = Item_Of(Get(v, Digit(1)), P559_Y_Items);
    c.z = Item_Of(Get(v, Digit(2)), P559_Z_Items);
    const uint32_t u = Get(v, Digit(3));
    c.u1 = u != 0;
    c.u_kept = u > 1;
    c.cba = std::to_string(Get(v, P559_CBA));
    return c;
}

Edit_Composed Compose_P559(uint32_t shown, const P559_Controls& c)
{
    const uint32_t v = Compose(shown, {{Bit(0), flag(c.x[0])},
                                       {Bit(1), flag(c.x[1])},
                                       {Bit(2), flag(c.x[2])},
                                       {Bit(3), flag(c.x[3])},
                                       {Digit(1), Chosen(c.y, P559_Y_Items)},
                                       {Digit(2), Chosen(c.z, P559_Z_Items)},
                                       {Digit(3), c.u_kept ? std::nullopt : flag(c.u1)}});
    return with_edit(v, P559_CBA, c.cba);
}

int P588_BA_Items(int pr_paths) { return std::clamp(pr_paths, 0, int(P588_BA.Max())) + 1; }

P588_Controls Split_P588(uint32_t v, int ba_items)
{
    P588_Controls c;
    for (int i = 0; i < 3; ++i) c.x[size_t(i)] = int(Get(v, Bit(i)));
    c.y = Item_Of(Get(v, Digit(1)), P588_Y_Items);
    c.z = Item_Of(Get(v, Digit(2)), P588_Z_Items);
    const uint32_t u = Get(v, Digit(3));
    c.u0 = u == 0;
    if (!c.u0) {
        c.u1 = (u & 1) != 0;
        c.u2 = (u & 6) != 0;
        c.u8 = (u & 8) != 0;
        c.u2_item = c.u2 ? int((u & 6) >> 1) - 1 : -1;
    }
    c.ba = Item_Of(Get(v, P588_BA), ba_items);
    return c;
}

P588_Enabled Enable_P588(P588_Controls& c)
{
    P588_Enabled e;
    e.u_boxes = !c.u0;
    if (c.u0) c.u1 = c.u2 = c.u8 = false;
    e.u2_group = c.u2;
    if (!c.u2) c.u2_item = -1;
    return e;
}

uint32_t Compose_P588(uint32_t shown, const P588_Controls& c, int ba_items)
{
    uint32_t u = 0;
    if (!c.u0) {
        u = (c.u1 ? 1u : 0u) + (c.u8 ? 8u : 0u);
        if (c.u2 && c.u2_item >= 0 && c.u2_item < P588_U2_Items) u += 2u * uint32_t(c.u2_item) + 2u;
    }
    return Compose(shown, {{Bit(0), Chosen(c.x[0], P588_X_Items)},
                           {Bit(1), Chosen(c.x[1], P588_X_Items)},
                           {Bit(2), Chosen(c.x[2], P588_X_Items)},
                           {Digit(1), Chosen(c.y, P588_Y_Items)},
                           {Digit(2), Chosen(c.z, P588_Z_Items)},
                           {Digit(3), u},
                           {P588_BA, Chosen(c.ba, std::min(ba_items, int(P588_BA.Max()) + 1))}});
}

std::array<int, 4> Split_P598(uint32_t v)
{
    std::array<int, 4> items{};
    for (int i = 0; i < 4; ++i) items[size_t(i)] = Item_Of(Get(v, Digit(i)), P598_Items);
    return items;
}

uint32_t Compose_P598(uint32_t shown, const std::array<int, 4>& chosen)
{
    uint32_t v = shown;
    for (int i = 0; i < 4; ++i) v = Compose(v, {{Digit(i), Chosen(chosen[size_t(i)], P598_Items)}});
    return v;
}

} // namespace helper_g5
