// The rules of the command-filter and notch-filter setting pages that need no window.
//
// Filter page: which of its eight filter edits act in the drive's present control mode.
// Notch page: which notch parameters "Read Parameter" reads for a model's notch layout
// (the tuning descriptors' layout word, split as param/Helper_Page_Notch_Rules does), and
// how P2.047 takes the "Manual" boxes: only the Manual bits (bit k + 3 of notch k) of the
// notches whose box is written change; every other bit of the held value stays, the
// suppression digits X and U among them.
#pragma once
#include "param/Helper_Page_Notch_Rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace filter_page {

// The page's parameters in the order in which it shows and reads them: P1.008, P1.068,
// P1.006, P1.059, P1.007, P1.034, P1.035, P1.036 (all of group 1).
constexpr int Group = 1;
constexpr std::array<int, 8> Indices = {8, 68, 6, 59, 7, 34, 35, 36};

// The answers of the device's control-mode questions.
struct Mode_Flags {
    bool position = false;
    bool pr = false;
    bool s_group = false;
    bool sz = false;
    bool t_group = false;
    bool tz = false;
};
// Per parameter of Indices, whether its filter acts in that mode: P1.008 and P1.068 in
// the position modes, P1.006, P1.034 and P1.035 in the speed group or Sz, P1.059 in the
// speed group alone, P1.007 in the torque group or Tz, P1.036 in PR, the speed group or Sz.
std::array<bool, 8> Enabled_Edits(const Mode_Flags& modes);

} // namespace filter_page

namespace notch_page {

using helper_notch::Layout;

// The parameters (group, index) "Read Parameter" reads one at a time for a layout, in its
// order: per offered notch its frequency and depth, then its width where the layout gives
// one; then P2.047. The low-frequency block P1.025 to P1.030 follows as one read.
std::vector<std::pair<int, int>> Read_Order(const Layout& layout);
constexpr int Low_Freq_Group = 1, Low_Freq_First = 25, Low_Freq_Count = 6;

// Notch k's edits are usable: always without a Manual box (k above the layout's manual
// count), else exactly while its box is ticked.
bool Edits_Enabled(const Layout& layout, int k, bool ticked);

// P2.047 for a write: per notch the state of its Manual box when that box is written
// (none for a notch whose box is hidden or not part of the write). Only those notches'
// bits change; the boxes of notches beyond the layout's manual count are passed over.
uint32_t Compose_Manual_Bits(uint32_t held, const Layout& layout,
                             const std::array<std::optional<bool>, helper_notch::Notch_Count>& boxes);

} // namespace notch_page
