// The digital-input rows and the command source, limit, general setting and pulse output
// pages' rules with any drive words, list positions and typed texts. Besides not crashing
// (and no undefined shift or conversion under the sanitizers): every composition changes
// only the bits its controls own, a control without a choice changes none, a shown row
// names an input that carries its code, and the wanted pulses are stored only when the
// text is the number's own decimal text.
#include "fuzz_reader.h"
#include "param/Drive_Setting_Page_Rules.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

void check_kept(int32_t held, int32_t out, uint32_t owned)
{
    if ((uint32_t(held) & ~owned) != (uint32_t(out) & ~owned)) std::abort();
}

int position(Fuzz_Reader& r)
{
    switch (r.byte() % 3) {
    case 0: return -1;
    case 1: return r.small(0, 20);
    default: return int32_t(r.u32());
    }
}

void rows(Fuzz_Reader& r)
{
    std::vector<std::optional<int32_t>> values(r.small(0, 16));
    for (auto& v : values)
        if (r.flag()) v = int32_t(r.u32());
    const uint8_t code = r.byte();
    const di_rows::Row_State s = di_rows::State_Of(values, code);
    if (s.position < 0 || s.position > int(values.size())) std::abort();
    if (s.position > 0 && (!values[s.position - 1] || di_rows::Code_Of(*values[s.position - 1]) != code)) std::abort();
    const int target = position(r);
    for (int n : di_rows::Other_Carriers(values, target, code))
        if (n == target || !values[n] || di_rows::Code_Of(*values[n]) != code || code == 0) std::abort();
    const int32_t held = int32_t(r.u32());
    const int32_t v = di_rows::Row_Value(held, code, r.flag());
    check_kept(held, v, 0x1FF);
    if (di_rows::Code_Of(v) != code) std::abort();
    (void)di_rows::Default_Function_Text(held);
}

void command_source(Fuzz_Reader& r)
{
    const int32_t held = int32_t(r.u32());
    std::optional<command_source_page::Grid> grid;
    if (r.flag()) grid = command_source_page::Grid{position(r), position(r)};
    const int y = position(r), u = position(r);
    const int32_t w = command_source_page::Write_Value(held, grid, y);
    check_kept(held, w, 0xFFF);
    if (!grid && (uint32_t(w) & 0xF0F) != (uint32_t(held) & 0xF0F)) std::abort();
    if ((y < 0 || y > 15) && (uint32_t(w) & 0xF0) != (uint32_t(held) & 0xF0)) std::abort();
    check_kept(held, command_source_page::Compose_YU(held, u, y), 0xF0F0);
    if (const auto g = command_source_page::Grid_Of(held)) {
        // The radio shown composes the digits it came from.
        if (command_source_page::Compose_ZX(held, g) != held) std::abort();
    }
}

void limit_general_pulse(Fuzz_Reader& r)
{
    const int32_t held = int32_t(r.u32());
    check_kept(held, limit_page::Compose_P1_002(held, r.flag(), r.flag()), 0x1F);
    (void)limit_page::Tenths_Text(int32_t(r.u32()));
    check_kept(held, general_page::Compose_Rotation(held, r.flag()), 0xF00);
    check_kept(held, general_page::Brake_Value(held, r.flag()), 0x1FF);
    check_kept(held, pulse_page::Compose_P1_003_Y(held, r.flag()), 0xF0);
    const int item = position(r);
    const int32_t p1074 = pulse_page::Compose_P1_074_Y(held, item);
    check_kept(held, p1074, 0xF0);
    if ((item < 0 || item > 15) && p1074 != held) std::abort();
    const auto logic = pulse_page::Logic(r.small(0, 2));
    (void)pulse_page::Logic_For_Source(item, logic);
    const std::string text = r.flag() ? std::to_string(int64_t(r.u64()) >> r.small(0, 63)) : r.text();
    const pulse_page::Pulse_Values p = pulse_page::Calc_Output_Pulse(text, logic);
    if (p.p1_046 && (logic == pulse_page::Logic::ByPass || std::to_string(*p.p1_046) != text)) {
        // Only a "+" sign or blanks around may differ from the number's own text.
        std::string t = text;
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '+')) t.erase(0, 1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
        while (t.size() > 1 && t.front() == '0') t.erase(0, 1);
        if (t != std::to_string(*p.p1_046) && !(t.rfind("-", 0) == 0)) std::abort();
    }
    if (!p.p1_046 && p.error.empty() && logic != pulse_page::Logic::ByPass) std::abort();
}

} // namespace

int Fuzz_Param_Pages_B(const uint8_t* data, size_t size)
{
    Fuzz_Reader r(data, size);
    switch (r.byte() % 3) {
    case 0: rows(r); break;
    case 1: command_source(r); break;
    default: limit_general_pulse(r); break;
    }
    return 0;
}
