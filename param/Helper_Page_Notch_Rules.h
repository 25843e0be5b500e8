// The rules of the notch-filter page that need no window: which notches a model has and
// which of them offer the "Manual" choice and a width parameter (the tuning descriptors'
// layout word), the parameters of each notch, the order in which the page applies them,
// and how P2.047 is taken apart into the page's controls and put together again.
//
// P2.047 as the page edits it: bits 0-3 X, the automatic resonance suppression (items 0 to
// 2); bit k + 3 notch k set by hand (k = 1 to 5); bits 12-15 U, the suppression method
// (items 0 to 2, only on models that have it). The composition follows the pages' one bit
// rule (param/Helper_Page_Rules): it starts from the value held and replaces only the
// fields whose control is shown and shows a value, so bits 9-11, the bits above 15, the
// bit of a notch without a "Manual" box and a digit no item stands for keep their value.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace helper_notch {

// The page's notches, numbered 1 to 5.
constexpr int Notch_Count = 5;
// All parameters of the page are in group 2.
constexpr int Group = 2;
// P2.047, the suppression word.
constexpr int P247 = 47;

// What a model offers, from the layout word: bits 0-3 the number of notches, bits 4-7 the
// number of notches (from notch 1) with the "Manual" choice, bits 8-11 the number (from
// notch 1) with a width parameter. Each count is limited to the page's five notches.
struct Layout {
    int notches = 0;
    int manual = 0;
    int width = 0;
};
Layout Layout_Of(int64_t layout_word);

// The group-2 indices of notch k's parameters.
struct Notch_Paras {
    int frequency = 0;
    int depth = 0;
    int width = 0;
};
// Notch k (1 to 5); none outside.
std::optional<Notch_Paras> Notch_Of(int k);
// The P2.047 bit of notch k's "Manual" choice (k + 3); -1 outside 1 to 5.
int Manual_Bit(int k);

// The group-2 indices the page applies for a layout, in the page's order: per shown notch
// its group box's edits, notch 1 width, frequency, depth, the others frequency, depth,
// width; a width only where the layout gives the notch one.
std::vector<int> Applied_Indices(const Layout& layout);

// The items the radio groups offer (X and U: 0 to 2).
constexpr int X_Items = 3;
constexpr int U_Items = 3;

// P2.047 as the controls show it: the X and U items (none when no item stands for the
// digit) and the five "Manual" bits.
struct P247_Fields {
    std::optional<int> x;
    std::optional<int> u;
    std::array<bool, Notch_Count> manual{};
};
P247_Fields Split_P247(uint32_t value);

// What the controls hold when the page applies P2.047: per notch the "Manual" box's state
// (none when the box is hidden), the X item and the U item (none when no item is chosen,
// or for U when the model has no U digit). An item outside its group's items counts as
// none.
struct P247_Controls {
    std::array<std::optional<bool>, Notch_Count> manual{};
    std::optional<int> x;
    std::optional<int> u;
};
uint32_t Compose_P247(uint32_t held, const P247_Controls& controls);

} // namespace helper_notch
