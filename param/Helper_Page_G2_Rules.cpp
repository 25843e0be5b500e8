// The group-2 page's sheets, splits and compositions.
#include "param/Helper_Page_G2_Rules.h"

#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "platform/IniFile.h"

namespace helper_g2 {

namespace {

using helper_page::Part;

std::string trim(std::string_view s)
{
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// The text as an integer by the program's conversion rule, or the conversion failure.
Result integer(std::string_view text, int64_t& out)
{
    const std::string t = trim(text);
    int v = 0;
    if (!platform::parse_int_text(t, v)) return {std::nullopt, Not_Integer_Text(t), {}};
    out = v;
    return {0u, {}, {}};
}

// A number that does not fit its field: refused with the limits, as the data layer
// refuses a number beyond a parameter's limits.
Result outside(Field f)
{
    return {std::nullopt, IniCfg::Get_Msg("ParaList_F", 100, "Value Exceeds Min or Max Limit !"),
            IniCfg::Get_Msg("ParaList_F", 16, "Min Value is ") + ": 0<br>" +
                IniCfg::Get_Msg("ParaList_F", 17, "Max Value is ") + ": " + std::to_string(f.Max())};
}

// The number of a list text from its second character up to the first "]".
Result bracket_number(std::string_view text, int64_t& out)
{
    const size_t close = text.find(']');
    const std::string_view inner = close == std::string_view::npos || close < 1 ? std::string_view()
                                                                                : text.substr(1, close - 1);
    return integer(inner, out);
}

} // namespace

Sheet Sheet_Of(int32_t index)
{
    if ((index >= 10 && index <= 17) || (index >= 36 && index <= 40)) return Sheet::DI;
    if ((index >= 18 && index <= 22) || index == 41) return Sheet::DO;
    if (index == 25 || index == 26 || index == 28 || index == 49) return Sheet::Note;
    if (index == 27) return Sheet::P227;
    if (index == 23 || index == 24 || (index >= 43 && index <= 47) || (index >= 95 && index <= 103))
        return Sheet::Notch;
    if (index == 30 || index == 32 || index == 33 || index == 50) return Sheet::P232;
    if (index == 31 || index == 48) return Sheet::Just_Inf;
    if (index == 65) return Sheet::P265;
    if (index == 66) return Sheet::P266;
    if (index == 70) return Sheet::P270;
    if (index == 94) return Sheet::P294;
    return Sheet::Not_Served;
}

int32_t Show_State(Sheet sheet)
{
    switch (sheet) {
    case Sheet::Not_Served: return 2;
    case Sheet::Notch: return 3;
    default: return 1;
    }
}

Dio_Split Split_Dio(uint32_t value)
{
    using helper_page::Get;
    return {Get(value, Dio_Code), Get(value, Dio_Contact), Get(value, Dio_Axis), Get(value, Dio_Terminal)};
}

Result Function_Code(std::string_view text)
{
    int64_t n = 0;
    Result r = bracket_number(text, n);
    if (!r.ok()) return r;
    if (!helper_page::Fits(Dio_Code, n)) return outside(Dio_Code);
    return {uint32_t(n), {}, {}};
}

Result Axis_Number(std::string_view text)
{
    const size_t colon = text.find(':');
    int64_t n = 0;
    Result r = integer(colon == std::string_view::npos ? std::string_view() : text.substr(0, colon), n);
    if (!r.ok()) return r;
    if (!helper_page::Fits(Dio_Axis, n)) return outside(Dio_Axis);
    return {uint32_t(n), {}, {}};
}

int Function_Index(const std::vector<std::string>& texts, uint32_t code)
{
    int found = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        const int n = Get_Int_In_Brackets(texts[i], "[]");
        if (n >= 0 && uint32_t(n) == code) found = int(i);
    }
    return found;
}

Result Compose_Dio(uint32_t shown, const Dio_Controls& c)
{
    std::optional<uint32_t> code, axis;
    if (c.function) {
        Result r = Function_Code(*c.function);
        if (!r.ok()) return r;
        code = r.value;
    }
    if (c.axis_shown && !c.axis_text.empty()) {
        Result r = Axis_Number(c.axis_text);
        if (!r.ok()) return r;
        axis = r.value;
    }
    std::optional<uint32_t> terminal;
    if (c.terminal_shown && c.terminal >= 0) {
        if (!helper_page::Fits(Dio_Terminal, c.terminal)) return outside(Dio_Terminal);
        terminal = uint32_t(c.terminal);
    }
    std::optional<uint32_t> contact;
    if (c.contact >= 0) {
        if (!helper_page::Fits(Dio_Contact, c.contact)) return outside(Dio_Contact);
        contact = uint32_t(c.contact);
    }
    return {helper_page::Compose(shown, {Part{Dio_Code, code}, Part{Dio_Contact, contact}, Part{Dio_Axis, axis},
                                         Part{Dio_Terminal, terminal}}),
            {}, {}};
}

std::optional<uint32_t> Choice(int index)
{
    if (index < 0) return std::nullopt;
    return uint32_t(index);
}

uint32_t Compose_P227(uint32_t shown, int x_index, int y_index)
{
    using helper_page::Digit;
    // An index beyond the items is no choice the sheet offers: the digit keeps its bits.
    const auto pick = [](int index, int items) { return index < items ? Choice(index) : std::nullopt; };
    return helper_page::Compose(shown, {Part{Digit(0), pick(x_index, P227_X_Items)},
                                        Part{Digit(1), pick(y_index, P227_Y_Items)}});
}

const std::vector<int32_t>& P230_Choices()
{
    static const std::vector<int32_t> choices{0, 1, -1, 5, -5, 6, -6, 8, -8};
    return choices;
}

Result P230_Value(std::string_view item_text)
{
    int64_t n = 0;
    Result r = bracket_number(item_text, n);
    if (!r.ok()) return r;
    return {helper_page::Low32(n), {}, {}};
}

Result Whole_Value_Of_Item(int index)
{
    if (index < 0) return {};   // no item chosen: nothing to compose
    return {uint32_t(index), {}, {}};
}

bool Box_Checked(uint32_t value, std::size_t box) { return box < 32 && ((value >> box) & 1u) != 0; }

uint32_t Compose_Boxes(uint32_t shown, const std::vector<bool>& checked)
{
    uint32_t v = shown;
    for (std::size_t i = 0; i < checked.size() && i < 32; ++i)
        v = helper_page::Put(v, helper_page::Bit(int(i)), checked[i] ? 1u : 0u);
    return v;
}

uint32_t Compose_Bits(uint32_t shown, const std::vector<Bit_Choice>& groups)
{
    uint32_t v = shown;
    for (const Bit_Choice& g : groups) {
        // A bit outside the value or an item beyond the group's two keeps the bits.
        if (g.bit < 0 || g.bit > 31 || g.index < 0 || g.index > 1) continue;
        v = helper_page::Put(v, helper_page::Bit(g.bit), uint32_t(g.index));
    }
    return v;
}

bool P294_Caption_Wraps(std::size_t caption_length) { return caption_length > 600 / 5; }

int P294_Box_Height(std::size_t caption_length) { return P294_Caption_Wraps(caption_length) ? 22 : 17; }

std::string P294_Wrap_Pane_Line(std::size_t caption_length)
{
    return "nStrCap.Length()=" + std::to_string(caption_length) +
           ", nStrCap.Length()*8=" + std::to_string(uint64_t(caption_length) * 8);
}

bool Shows_Stiffness_List(int32_t index, uint32_t dev01_code)
{
    return index == 31 && dev01_code != 0x30007 && dev01_code != 0x3000B;
}

bool Shows_Sensitivity_Note(int32_t index) { return index == 48; }

bool Shows_Note(int32_t index) { return index != 49; }

} // namespace helper_g2
