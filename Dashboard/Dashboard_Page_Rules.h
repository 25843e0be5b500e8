// The dashboard's gain-mode and parameter pages' rules without a window: the station an
// axis text names, the group number a group caption names, which grid layout a group kind
// and the spread box choose, the group a list selection points at, and the shipped
// "DASHBOARD" setup laid into the user's folder. Every parser refuses a text that is no
// number or does not fit 32 bits.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace dashpage {

// The station of an entry of the parameter page's axis list: "CM" 200, "PM" 100, else the
// integer between the first "[" and the first "]", trimmed; none when there is none.
std::optional<int32_t> Station_Of_Axis_Entry(const std::string& text);

// The group number a normal group's caption names (trimmed): empty 0, a text holding "PM"
// -3 (the motor group), one holding "H" minus the number between the first "H" and the
// first ".", else the number between the first "P" and the first "."; none when the text
// names no number (for example "Unknown").
std::optional<int32_t> Normal_Group_Of_Caption(const std::string& text);

// The grid set-up a display takes.
enum class Grid_Layout {
    UDG_All_Axes,     // Setup_Grid_UDG_1GAA
    Dashboard,        // Setup_Grid_Dashboard (one unit)
    Group_All_Axes,   // Setup_Grid_1GAA
    Group_One_Axis,   // Setup_Grid_1G1A
};
// Group kind 1 is a user-defined group, anything else a normal group; the all-axes normal
// layout only reaches drive-module axes (stations below 100).
Grid_Layout Layout_For(int group_kind, bool spread, int32_t station);

// The group index a list selection shows: negative becomes 0, past the end the last one;
// -1 when there is no group.
int Group_Index_For(int selected, int group_count);

// The level up limit the level buttons step to: the drive's limit, 50 when there is none.
int Level_Step_Limit(int up_limit);

// P2.125 with its level-limit bit (bit 3) set or cleared; every other bit kept.
int32_t With_Level_Limit_Bit(int32_t p2_125, bool on);

// The name of the dashboard's setup, and its file in a setup folder.
inline constexpr const char* Dashboard_Setup_Name = "DASHBOARD";
// The user's "Data/UDG/DASHBOARD.xml": copied there from the program's shipped file when
// the user has none, never over the user's own file. The user's path.
std::filesystem::path Seed_Dashboard_Setup();

} // namespace dashpage
