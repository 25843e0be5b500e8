// The parameter editor's text readers.
#include "param/ParaM_Editor_Rules.h"

#include "param/ParaM_Grid_Rules.h"

#include <limits>

namespace para_editor {

namespace {

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

bool Refuse(std::string* reason, const std::string& text)
{
    if (reason) *reason = text;
    return false;
}

// The number between the text's first character and its first ".".
bool Group_Number(const std::string& text, int32_t& n, std::string* reason)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return Refuse(reason, "'" + text + "' is not a valid integer value");
    return para_grid::To_Int32(text.substr(1, dot - 1), n, reason);
}

} // namespace

bool Parse_MUnit_Station(const std::string& caption, int32_t& station, std::string* reason)
{
    if (caption.find("CM") != std::string::npos) {
        station = 200;
        return true;
    }
    if (caption.find("PM") != std::string::npos) {
        station = 100;
        return true;
    }
    return para_grid::Parse_Axis_Station(caption, station, reason);
}

bool Group_Caption_Page(const std::string& caption, std::optional<int32_t> normal, int32_t& page, std::string* reason)
{
    const std::string text = Trim(caption);
    const bool motor = text.find("PM") != std::string::npos;
    const bool hidden = !motor && !text.empty() && text[0] == 'H';
    if ((motor || hidden) && !normal) return Refuse(reason, "No module unit is shown!");
    int32_t n = 0;
    int64_t index = 0;
    if (motor) {
        index = int64_t(*normal) + 2;
    } else if (!text.empty() && text[0] == 'P') {
        if (!Group_Number(text, n, reason)) return false;
        index = n;
    } else if (hidden) {
        if (!Group_Number(text, n, reason)) return false;
        index = int64_t(*normal) + n - 1;
    } else {
        return Refuse(reason, "Unknown Group");
    }
    if (index < std::numeric_limits<int32_t>::min() || index > std::numeric_limits<int32_t>::max())
        return Refuse(reason, "Unknown Group");
    page = int32_t(index);
    return true;
}

bool Parse_Goto_Text(const std::string& text, int32_t& group, int32_t& index, std::string* reason)
{
    std::string t = text;
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    const size_t dot = t.find('.');
    int32_t i = 0;
    if (!para_grid::To_Int32(dot == std::string::npos ? t : t.substr(dot + 1), i, reason)) return false;
    int32_t g = 0;
    if (t.find('M') != std::string::npos) {
        g = -3;
    } else if (t.find('P') != std::string::npos || t.find('H') != std::string::npos) {
        int32_t i2 = 0;
        if (!para_grid::Parse_Para_Name_To_GPID(t, g, i2)) return Refuse(reason, "not correct name!");
    } else if (dot != std::string::npos) {
        if (!para_grid::To_Int32(t.substr(0, dot), g, reason)) return false;
    } else {
        return Refuse(reason, "not correct name!");
    }
    group = g;
    index = i;
    return true;
}

} // namespace para_editor
