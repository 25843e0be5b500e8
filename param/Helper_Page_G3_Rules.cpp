// The group-3 and group-8 pages' splits and compositions.
#include "param/Helper_Page_G3_Rules.h"

using helper_page::Chosen;
using helper_page::Compose;
using helper_page::Digit;
using helper_page::Get;
using helper_page::Item_Of;

namespace helper_g3 {

Drive_Kind Kind_Of(int32_t dev01_code, bool not_gen1)
{
    return {dev01_code == Hux_Code, not_gen1};
}

P301_Items Split_P301(uint32_t v)
{
    return {Item_Of(Get(v, Digit(0)), P301_Baud_Items), Item_Of(Get(v, Digit(1)), P301_Baud_Items),
            Item_Of(Get(v, Digit(2)), P301_Bit_Rate_Items)};
}

uint32_t Compose_P301(uint32_t shown, Drive_Kind kind, const P301_Items& chosen)
{
    return Compose(shown, {{Digit(0), Chosen(chosen.x, P301_Baud_Items)},
                           {Digit(1), kind.hux ? Chosen(chosen.y, P301_Baud_Items) : std::nullopt},
                           {Digit(2), kind.not_gen1 ? Chosen(chosen.z, P301_Bit_Rate_Items) : std::nullopt}});
}

P302_Items Split_P302(uint32_t v)
{
    return {Item_Of(Get(v, Digit(0)), P302_Framing_Items), Item_Of(Get(v, Digit(1)), P302_Framing_Items)};
}

uint32_t Compose_P302(uint32_t shown, Drive_Kind kind, const P302_Items& chosen)
{
    return Compose(shown, {{Digit(0), Chosen(chosen.x, P302_Framing_Items)},
                           {Digit(1), kind.hux ? Chosen(chosen.y, P302_Framing_Items) : std::nullopt}});
}

int Split_P303(uint32_t v) { return Item_Of(Get(v, Digit(0)), P303_Items); }

uint32_t Compose_P303(uint32_t shown, int chosen) { return Compose(shown, {{Digit(0), Chosen(chosen, P303_Items)}}); }

std::array<std::string, 4> Split_P309(uint32_t v)
{
    std::array<std::string, 4> texts;
    for (int i = 0; i < 4; ++i) texts[size_t(i)] = std::to_string(Get(v, Digit(i)));
    return texts;
}

P309_Result Compose_P309(uint32_t shown, const std::array<std::string_view, 4>& texts)
{
    P309_Result r;
    uint32_t v = shown;
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        const std::optional<uint32_t> d = helper_page::Field_Number(texts[size_t(i)], Digit(i));
        r.refused[size_t(i)] = !d;
        if (d) v = helper_page::Put(v, Digit(i), *d);
        else all = false;
    }
    if (all) r.value = v;
    return r;
}

P318_Items Split_P318(uint32_t v)
{
    return {Item_Of(Get(v, Digit(0)), P318_X_Items), Item_Of(Get(v, Digit(2)), P318_Z_Items),
            Item_Of(Get(v, Digit(4)), P318_A_Items), Item_Of(Get(v, Digit(6)), P318_C_Items)};
}

uint32_t Compose_P318(uint32_t shown, const P318_Items& chosen)
{
    return Compose(shown, {{Digit(0), Chosen(chosen.x, P318_X_Items)},
                           {Digit(2), Chosen(chosen.z, P318_Z_Items)},
                           {Digit(4), Chosen(chosen.a, P318_A_Items)},
                           {Digit(6), Chosen(chosen.c, P318_C_Items)}});
}

} // namespace helper_g3

namespace helper_g8 {

int Split_P803(uint32_t v) { return Item_Of(v, P803_Items); }

int Split_P805(uint32_t v)
{
    return v >= uint32_t(P805_First_Exponent) ? Item_Of(v - uint32_t(P805_First_Exponent), P805_Items) : -1;
}

uint32_t Compose_P805(uint32_t shown, int chosen)
{
    if (chosen < 0 || chosen >= P805_Items) return shown;
    return uint32_t(chosen + P805_First_Exponent);
}

} // namespace helper_g8
