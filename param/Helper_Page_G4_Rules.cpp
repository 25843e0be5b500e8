// The group-4 page's rules.
#include "param/Helper_Page_G4_Rules.h"

#include "param/Helper_Page_Rules.h"

#include <algorithm>

namespace helper_g4 {

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The most columns a bit row gets: the device's DI and DO lists are far shorter; this only keeps
// a broken one from sizing a huge grid.
constexpr int Max_Columns = 256;

} // namespace

Served Serves(int32_t group, int32_t index)
{
    if (group != 4) return Served::None;
    if (index >= 0 && index <= 4) return Served::Alarm;
    switch (index) {
    case 5: return Served::Jog;
    case 7: return Served::DI_Row;
    case 8: return Served::Keys;
    case 9: return Served::DO_Row;
    case 10: return Served::Choice;
    default: return Served::None;
    }
}

std::optional<uint32_t> Alarm_Code(std::string_view hex_value)
{
    if (hex_value.size() <= 2) return std::nullopt;
    const std::string_view digits = hex_value.substr(2, 3);
    uint32_t code = 0;
    for (char c : digits) {
        const int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        code = code << 4 | uint32_t(d);
    }
    return code;
}

Alarm_List Build_Alarm_List(const std::vector<std::string>& sections, const std::string& model_section,
                            const std::function<Alarm_Texts(const std::string& section)>& read)
{
    Alarm_List list;
    if (model_section.empty()) return list;
    for (const std::string& name : sections) {
        if (name.find(model_section) == std::string::npos) continue;
        const Alarm_Texts t = read(name);
        const std::optional<uint32_t> code = Alarm_Code(t.hex_code);
        if (!code) {
            list.failed_section = name;
            return list;
        }
        list.entries.push_back({"[" + t.hex_text + "]" + t.name, *code});
    }
    return list;
}

Alarm_Positions Match_Alarms(const std::vector<Alarm_Entry>& alarms, uint32_t value)
{
    Alarm_Positions p;
    const uint32_t low = value & 0xFFFFu, high = value >> 16;
    for (size_t i = 0; i < alarms.size(); ++i) {
        if (alarms[i].code == low) p.low = int(i + 1);
        if (alarms[i].code == high) p.high = int(i + 1);
    }
    return p;
}

bool Shows_High_Alarm(int32_t dev01_code)
{
    switch (dev01_code) {
    case 0x30004:
    case 0x30007:
    case 0x3000B:
    case 0x30008:
    case 0x30009:
    case 0x30006: return true;
    default: return false;
    }
}

Jog_Shown Split_P405(int64_t value)
{
    if (value == 0) return {0, std::nullopt};
    if (value == 4998) return {2, std::nullopt};
    if (value == 4999) return {3, std::nullopt};
    return {1, value};
}

std::optional<std::string> P405_Text(int item, const std::string& speed_text)
{
    switch (item) {
    case 0: return std::string("0");
    case 1: return speed_text;
    case 2: return std::string("4998");
    case 3: return std::string("4999");
    default: return std::nullopt;
    }
}

std::vector<std::string> Key_Names() { return {"MODE", "SET", "UP", "DOWN", "SHIFT"}; }

std::vector<int> Bit_Row(uint32_t value, int count)
{
    count = std::clamp(count, 0, Max_Columns);
    std::vector<int> row(size_t(count), 0);
    for (int i = 0; i < count; ++i) row[size_t(count - 1 - i)] = helper_page::Bit_At(value, i);
    return row;
}

Grid_Place Place_Grid(int count, int column_width, int page_width)
{
    count = std::clamp(count, 0, Max_Columns);
    column_width = std::clamp(column_width, 0, 1000);
    Grid_Place g;
    g.grid_width = (column_width + 1) * count + 4;
    g.page_width = std::max(page_width, g.grid_width + 10);
    g.left = (g.page_width - g.grid_width) / 2;
    return g;
}

std::optional<int> P410_Item(int64_t value)
{
    if (value < 0 || value >= P410_Choices) return std::nullopt;
    return int(value);
}

} // namespace helper_g4
