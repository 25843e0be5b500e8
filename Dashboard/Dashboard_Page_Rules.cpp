// The dashboard pages' rules without a window (see the header).
#include "Dashboard/Dashboard_Page_Rules.h"

#include "Dashboard/GainTune_Rules.h"
#include "platform/AppPaths.h"

namespace dashpage {

namespace {

// The integer between the first `open` and the first "." after it, trimmed.
std::optional<int32_t> number_after(const std::string& text, char open)
{
    const auto a = text.find(open);
    if (a == std::string::npos) return std::nullopt;
    const auto dot = text.find('.', a + 1);
    if (dot == std::string::npos) return std::nullopt;
    return gaintune::Parse_Int32(text.substr(a + 1, dot - a - 1));
}

} // namespace

std::optional<int32_t> Station_Of_Axis_Entry(const std::string& text)
{
    const std::string t = gaintune::Trimmed(text);
    if (t == "CM") return 200;
    if (t == "PM") return 100;
    return gaintune::Station_Of_Axis_Text(t);
}

std::optional<int32_t> Normal_Group_Of_Caption(const std::string& text)
{
    const std::string t = gaintune::Trimmed(text);
    if (t.empty()) return 0;
    if (t.find("PM") != std::string::npos) return -3;
    if (t.find('H') != std::string::npos) {
        const auto n = number_after(t, 'H');
        // Minus a hidden group's number. A hidden group never numbers below 0, so "H-1." must
        // not turn into normal group 1.
        if (!n || *n < 0) return std::nullopt;
        return -*n;
    }
    return number_after(t, 'P');
}

Grid_Layout Layout_For(int group_kind, bool spread, int32_t station)
{
    if (group_kind == 1) return spread ? Grid_Layout::UDG_All_Axes : Grid_Layout::Dashboard;
    return spread && station < 100 ? Grid_Layout::Group_All_Axes : Grid_Layout::Group_One_Axis;
}

int Group_Index_For(int selected, int group_count)
{
    if (group_count <= 0) return -1;
    if (selected < 0) return 0;
    return selected >= group_count ? group_count - 1 : selected;
}

int Level_Step_Limit(int up_limit) { return up_limit > 0 ? up_limit : 50; }

int32_t With_Level_Limit_Bit(int32_t p2_125, bool on)
{
    return on ? int32_t(uint32_t(p2_125) | 8u) : int32_t(uint32_t(p2_125) & ~8u);
}

std::filesystem::path Seed_Dashboard_Setup()
{
    // The folder first: a user folder made now takes every shipped setup with it.
    platform::AppPaths::seeded_user_folder("Data/UDG");
    return platform::AppPaths::seeded_user_file(std::string("Data/UDG/") + Dashboard_Setup_Name + ".xml");
}

} // namespace dashpage
