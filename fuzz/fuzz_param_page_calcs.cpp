// The gear and analog I/O setting pages' text readers and arithmetic with any bytes:
// typed numbers, ratio labels, the write-all check, the gear calculator, the MON digits
// of P0.003, the torque maximum and the monitor calculator. Besides not crashing (and no
// undefined conversion or signed overflow under the sanitizers): a proposal is exact
// (N × P = K × M for every taken gear) and within the ranges given, a passed check holds
// what it promises, and a composition changes no bit above bit 7.
#include "fuzz_reader.h"
#include "param/Analog_IO_Rules.h"
#include "param/Gear_Ratio_Rules.h"
#include "param/Helper_Page_Rules.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The input read as Fuzz_Reader does, but a text is as often a number's decimal text as
// raw bytes, so that the arithmetic is reached as often as the readers.
class Reader : public Fuzz_Reader {
public:
    using Fuzz_Reader::Fuzz_Reader;
    std::string text()
    {
        switch (byte() % 4) {
        case 0: return std::to_string(int64_t(u64()));
        case 1: return std::to_string(u32() % 100000000);
        case 2: return std::to_string(int32_t(u32())) + "." + std::to_string(u32() % 1000);
        default: return Fuzz_Reader::text();
        }
    }
};

void gear(Reader& r)
{
    const gear_page::Ratio_Limits limits{r.flag() ? 1.0 : double(int32_t(r.u32())) / 16.0,
                                         r.flag() ? 262144.0 : double(int32_t(r.u32()))};
    if (const auto v = gear_page::Read_Number(r.text()); v && !std::isfinite(*v)) std::abort();

    std::array<std::string, 5> texts;
    for (auto& t : texts) t = r.text();
    std::array<gear_page::Value_Range, 5> ranges;
    for (auto& g : ranges) {
        g.min = r.flag() ? 1 : int64_t(r.u64());
        g.max = r.flag() ? INT32_MAX : int64_t(r.u64());
    }

    const gear_page::Ratio_Label label = gear_page::Gear_Ratio_Label(texts[0], texts[4], limits);
    if (label.is_ratio) {
        const auto n = gear_page::Read_Number(texts[0]);
        const auto m = gear_page::Read_Number(texts[4]);
        if (!n || !m || *m == 0.0) std::abort();   // N/0 or an unread text shown as a ratio
        std::string message;
        if (!gear_page::Check_Gear_Ratio_Range(*n / *m, limits, message)) std::abort();
    }
    gear_page::Gear_Ratio_Labels({texts[0], texts[1], texts[2], texts[3]}, texts[4], limits);

    const gear_page::Write_Check w = gear_page::Check_Write_All(texts, ranges, limits);
    if (!w.failed) {
        const int64_t m = w.values[gear_page::Write_M];
        if (m <= 0) std::abort();
        for (size_t i = 0; i < 5; ++i)
            if (w.values[i] < ranges[i].min || w.values[i] > ranges[i].max) std::abort();
        for (size_t k = 0; k < 4; ++k) {
            const double ratio = double(w.values[k]) / double(m);
            if (!(ratio >= limits.min && ratio <= limits.max)) std::abort();
        }
    } else if (*w.failed < 0 || *w.failed > 4 || w.error.empty()) {
        std::abort();
    }

    std::array<gear_page::Calc_Gear, 4> gears;
    for (size_t k = 0; k < 4; ++k) gears[k] = {r.flag(), texts[k]};
    const gear_page::Calc_Result c = gear_page::Calculate(gears, ranges);
    if (!c.ran || c.error) {
        if (c.denominator != 0 || !c.text.empty()) std::abort();
        for (const auto& n : c.numerators)
            if (n) std::abort();
        return;
    }
    if (c.denominator < ranges[4].min || c.denominator > ranges[4].max) std::abort();
    for (size_t k = 0; k < 4; ++k) {
        if (gears[k].taken != c.numerators[k].has_value()) std::abort();
        if (!gears[k].taken) continue;
        const int64_t n = *c.numerators[k];
        const auto p = helper_page::Parse_Number(texts[k]);
        if (!p || *p <= 0 || n < ranges[k].min || n > ranges[k].max) std::abort();
        if (__int128(n) * *p != __int128(gear_page::Calc_K) * c.denominator) std::abort();
    }
}

// The GNUM inputs over any drive words: the shown input carries the function and no
// higher one does; the other inputs found are exactly those carrying it.
void gnum(Reader& r)
{
    std::vector<int32_t> values(r.byte() % 20);
    for (auto& v : values) v = r.flag() ? int32_t(r.u32()) : int32_t(0x43 + r.byte() % 2 + (r.flag() ? 0x100 : 0));
    const int32_t code = r.flag() ? gear_page::Gnum0_Code : gear_page::Gnum1_Code;
    const gear_page::Gnum_Shown s = gear_page::Gnum_State(values, code);
    if (s.position < 0 || size_t(s.position) > values.size()) std::abort();
    for (size_t n = size_t(s.position); n < values.size(); ++n)
        if ((values[n] & 0xFF) == code) std::abort();
    if (s.position > 0 && ((values[size_t(s.position - 1)] & 0xFF) != code ||
                           s.contact_a != ((values[size_t(s.position - 1)] & 0x100) != 0)))
        std::abort();
    const int except = int(r.byte() % 22) - 1;
    const std::vector<int> others = gear_page::Other_Inputs_With(values, code, except);
    size_t carrying = 0;
    for (size_t n = 0; n < values.size(); ++n)
        if ((values[n] & 0xFF) == code && int(n) != except) ++carrying;
    if (others.size() != carrying) std::abort();
    for (int n : others)
        if (n == except || (values[size_t(n)] & 0xFF) != code) std::abort();
    if ((gear_page::Gnum_Value(code, r.flag()) & 0xFF) != code) std::abort();
}

void analog(Reader& r)
{
    const uint32_t shown = r.u32();
    const int mon1 = r.flag() ? int(r.u32() % 20) - 2 : int(int32_t(r.u32()));
    const int mon2 = r.flag() ? int(r.u32() % 20) - 2 : int(int32_t(r.u32()));
    const analog_page::P003_Compose p = analog_page::Compose_P003(shown, mon1, mon2);
    if ((mon1 > 15 || mon2 > 15) != !p.value) std::abort();
    if (p.value) {
        if ((*p.value & ~0xFFu) != (shown & ~0xFFu)) std::abort();
        const analog_page::Mon_Items m = analog_page::Split_P003(*p.value), held = analog_page::Split_P003(shown);
        if (m.mon1 != (mon1 >= 0 ? uint32_t(mon1) : held.mon1)) std::abort();
        if (m.mon2 != (mon2 >= 0 ? uint32_t(mon2) : held.mon2)) std::abort();
    }
    analog_page::Mon_Max_Of(int(int32_t(r.u32())));
    analog_page::Torque_Max(int32_t(r.u32()), int32_t(r.u32()), int32_t(r.u32()));

    const std::string req = r.text(), volt = r.text(), max = r.text();
    const analog_page::Mon_Calc k = analog_page::Calculate(req, volt, max, r.flag());
    if (k.percent && (k.error || !k.vmax_text)) std::abort();
    if (!k.percent && (!k.error || k.warning)) std::abort();
    if (k.warning && *k.percent <= 100) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r(data, size);
    gear(r);
    gnum(r);
    analog(r);
    return 0;
}
