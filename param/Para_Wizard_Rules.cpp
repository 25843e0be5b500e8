#include "param/Para_Wizard_Rules.h"

#include "platform/Error.h"

#include <cstdio>
#include <limits>

namespace para_wizard {

namespace {

// An optional sign and decimal digits, nothing else, inside the 32-bit signed range.
int32_t To_Int32(const std::string& text, const char* what)
{
    auto refuse = [&] { throw platform::app_error("'" + text + "' is not a valid integer value for the " + what); };
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) refuse();
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') refuse();
        v = v * 10 + (c - '0');
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) refuse();   // before it could overflow
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) refuse();
    return int32_t(v);
}

std::string Trim_Blanks(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

} // namespace

void Parse_GPID(const std::string& name, int32_t& group, int32_t& index)
{
    const size_t u = name.find('_');
    const size_t p = name.find('P');
    // Without a "P" the group text starts at the name's beginning; without a "_", or with
    // the "_" before the "P", it is empty and fails to convert.
    std::string group_text;
    if (u != std::string::npos) {
        const size_t from = p == std::string::npos ? 0 : p + 1;
        if (u > from) group_text = name.substr(from, u - from);
    }
    group = To_Int32(group_text, "group");
    const std::string index_text = u == std::string::npos ? std::string() : name.substr(u + 1);
    index = To_Int32(index_text, "index");
}

int32_t Parse_Station_Text(const std::string& text)
{
    const size_t open = text.find('[');
    const size_t close = text.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw platform::app_error("'" + text + "' names no station");
    return To_Int32(Trim_Blanks(text.substr(open + 1, close - open - 1)), "station");
}

std::string Range_Balloon_Text(const std::string& out_of_bound, const std::string& range_heading,
                               const std::string& range)
{
    return out_of_bound + "\n" + range_heading + range + "\n";
}

std::string Modify_Label_Name(int32_t group, int32_t index)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "lbP%d_%03d_modify", group, index);
    return buf;
}

std::string Shape_Name_Of(const std::string& group_box_name)
{
    const size_t at = group_box_name.find("gbx");
    if (at == std::string::npos) return {};
    return "shp" + group_box_name.substr(at + 3);
}

} // namespace para_wizard
