// The full-closed loop and fieldbus pages' rules with any drive words, list positions and
// typed texts: a composition changes no bit outside its digits (P3.001: bits 16-31
// cleared, nothing else outside X and Z), a position without a choice keeps its digit, a
// value without a choice is refused instead of written, every status code has a text, and
// the octet and integer checks refuse instead of spilling.
#include "fuzz_reader.h"
#include "param/Fieldbus_Page_Rules.h"
#include "param/Full_Closed_Loop_Rules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int position(Fuzz_Reader& r) { return r.flag() ? int(r.byte() % 20) - 2 : int(int32_t(r.u32())); }

void check_digit(uint32_t before, uint32_t after, int pos, int shift)
{
    const uint32_t mask = 0xFu << shift;
    if ((before & ~mask) != (after & ~mask)) std::abort();
    const uint32_t d = (after & mask) >> shift;
    if (pos >= 0 && pos <= 15 ? d != uint32_t(pos) : d != ((before & mask) >> shift)) std::abort();
}

void full_close(Fuzz_Reader& r)
{
    const uint32_t v = r.u32();
    const int x = position(r), z = position(r), b = position(r);
    check_digit(v, full_close_page::Compose_P1074_X(v, x), x, 0);
    const uint32_t zc = full_close_page::Compose_P1074_Z(v, z);
    if (z == 0 || z == 1)
        check_digit(v, zc, z, 8);
    else if (zc != v)
        std::abort();
    const uint32_t bc = full_close_page::Compose_P2066_Bit5(v, b);
    if ((bc & ~0x20u) != (v & ~0x20u)) std::abort();
    if ((b == 0 || b == 1) ? ((bc >> 5) & 1) != uint32_t(b) : bc != v) std::abort();
    if (const auto p = full_close_page::Shown_Polarity(v); p && *p != int((v >> 8) & 0xF)) std::abort();
}

void fieldbus(Fuzz_Reader& r)
{
    const uint32_t v = r.u32();
    const int x = position(r), z = position(r), b = position(r);
    const bool can = r.flag();
    const uint32_t p = fieldbus_page::Compose_P3001(v, x, z, can);
    // What the composition must give: the low word, X and (with CANopen) Z replaced
    // where chosen.
    uint32_t expected = v & 0xFFFFu;
    if (x >= 0 && x <= 15) expected = (expected & ~0xFu) | uint32_t(x);
    if (can && z >= 0 && z <= 15) expected = (expected & ~0xF00u) | uint32_t(z) << 8;
    if (p != expected) std::abort();
    check_digit(v, fieldbus_page::Compose_P5003_B(v, b), b, 20);
    const auto w = fieldbus_page::Whole_Value(x);
    if ((x < 0) != !w || (w && *w != x)) std::abort();
    const int shown = fieldbus_page::Shown_Item(v, int(r.byte() % 29), int(r.byte() % 17));
    if (shown < -1 || shown > 15) std::abort();
    if (fieldbus_page::Card_Status_Text(int32_t(v)).empty()) std::abort();

    std::array<std::string, 12> texts;
    for (auto& t : texts) t = r.flag() ? std::to_string(int(r.byte()) + (r.flag() ? 0 : 200)) : r.text();
    const fieldbus_page::Octet_Check c = fieldbus_page::Check_Octets(texts);
    if (c.values) {
        for (int32_t o : *c.values)
            if (o < 0 || o > 255) std::abort();
    } else if (c.error.empty()) {
        std::abort();
    }
    const int64_t lo = int64_t(int32_t(r.u32())), hi = int64_t(int32_t(r.u32()));
    const fieldbus_page::Int_Check i = fieldbus_page::Check_Int(r.text(), lo, hi, "P3.067");
    if (i.value && (*i.value < lo || *i.value > hi)) std::abort();
    if (!i.value && i.error.empty()) std::abort();
}

} // namespace

int Fuzz_Param_Pages_C(const uint8_t* data, size_t size)
{
    Fuzz_Reader r(data, size);
    full_close(r);
    fieldbus(r);
    return 0;
}
