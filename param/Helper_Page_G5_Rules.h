// The rules of the setting helper's group-5 page without a window: which list item, radio
// item, check box or edit text shows each field of P5.003, P5.004, P5.015, P5.039, P5.059,
// P5.088, P5.098 and P5.099, and the value the page composes from its controls.
//
// Every composition starts from the value the page was shown with and replaces only the
// fields whose control shows a value (param/Helper_Page_Rules.h): a digit without an item
// keeps its bits, as do P5.059's U digit above 1 until the user changes its box and every
// bit no control stands for. P5.004's Y and Z become 0 for the homing choices that disable
// them. A number typed into an edit that does not fit its field (P5.039's U, 0 to 15;
// P5.059's CBA, 0 to 4095) or is no number is refused: the composition gives no value.
#pragma once
#include "param/Helper_Page_Rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace helper_g5 {

// A composition that an edit can refuse.
struct Edit_Composed {
    std::optional<uint32_t> value;   // empty while the edit is refused
    bool refused = false;
};

// ---- P5.003: eight lists, one per digit X to D, each of the sixteen AC entries ----
constexpr int P503_Items = 16;
// The text of list item j: "AC%2d : " with j, the raw value of P5.(20 + j) in decimal
// and its name in brackets ("AC 3 : 200 (P5.023)").
std::string P503_Item_Text(int j, int64_t raw, std::string_view name);
std::array<int, 8> Split_P503(uint32_t v);
uint32_t Compose_P503(uint32_t shown, const std::array<int, 8>& chosen);

// ---- P5.004: X homing method, Y Z-pulse search, Z at the limit ----
constexpr int P504_X_Items = 11, P504_Y_Items = 3, P504_Z_Items = 2;
struct P504_Lists {
    int x = -1, y = -1, z = -1;
    bool y_enabled = true, z_enabled = true;
};
// Y is offered for every X but 4, 5 and 8; Z for every X but 0, 1 and 8 (the methods
// that need no such setting). An X without an item offers both.
constexpr bool P504_Y_Offered(int x) { return x != 4 && x != 5 && x != 8; }
constexpr bool P504_Z_Offered(int x) { return x != 0 && x != 1 && x != 8; }
// The lists' positions for the value; the enabled states are left as they are (only a
// change of a list changes them).
P504_Lists Split_P504(uint32_t v, P504_Lists lists);
// The lists after the user changed one: each enabled by the chosen X; a list that X
// disables loses its choice; an enabled list without a choice takes item 0, unless the
// shown digit has no item (it then keeps showing nothing and keeps its bits).
P504_Lists Follow_P504(uint32_t shown, P504_Lists lists);
// The value: X chosen, Y and Z chosen or 0 where X disables them.
uint32_t Compose_P504(uint32_t shown, const P504_Lists& lists);

// ---- P5.015: X and Y, two choices each ----
constexpr int P515_Items = 2;
struct P515_Items_Chosen {
    int x = -1, y = -1;
};
P515_Items_Chosen Split_P515(uint32_t v);
uint32_t Compose_P515(uint32_t shown, const P515_Items_Chosen& chosen);

// ---- P5.039: capture options X0-X3, Y axle source, Z trigger logic, U interval edit ----
constexpr int P539_Y_Items = 4, P539_Z_Items = 2;
struct P539_Controls {
    std::array<bool, 4> x{};
    int y = -1, z = -1;
    std::string u;   // the edit's text, 0 to 15 (ms)
};
P539_Controls Split_P539(uint32_t v);
Edit_Composed Compose_P539(uint32_t shown, const P539_Controls& c);

// ---- P5.059: compare options X0-X3, Y, Z, U1 box, CBA output pulse edit (bits 16-27) ----
constexpr int P559_Y_Items = 4, P559_Z_Items = 2;
constexpr helper_page::Field P559_CBA = helper_page::Bits(16, 27);
struct P559_Controls {
    std::array<bool, 4> x{};
    int y = -1, z = -1;
    bool u1 = false;
    // The shown U digit is above 1, which the box cannot show: it is kept until the user
    // changes the box.
    bool u_kept = false;
    std::string cba;   // the edit's text, 0 to 4095 (ms)
};
P559_Controls Split_P559(uint32_t v);
Edit_Composed Compose_P559(uint32_t shown, const P559_Controls& c);

// ---- P5.088: E-cam engaging: X0-X2, Y source, Z engage, U disengage, BA PR path ----
constexpr int P588_X_Items = 2, P588_Y_Items = 7, P588_Z_Items = 3, P588_U2_Items = 3;
constexpr helper_page::Field P588_BA = helper_page::Bits(16, 23);
// Items of the PR path list: "0:N/A" and one per PR path, as many as the field holds.
int P588_BA_Items(int pr_paths);
struct P588_Controls {
    std::array<int, 3> x{-1, -1, -1};
    int y = -1, z = -1;
    bool u0 = false, u1 = false, u2 = false, u8 = false;
    int u2_item = -1;   // rgP588_U2: 0 for U & 6 = 2, 1 for 4, 2 for 6
    int ba = -1;
};
P588_Controls Split_P588(uint32_t v, int ba_items);
// The enabling rules: with "do not disengage" (u0) the other U boxes are cleared and
// disabled; without the offset box (u2) its choice is cleared and disabled.
struct P588_Enabled {
    bool u_boxes = true;    // cbP588_U_1, cbP588_U_2, cbP588_U_8
    bool u2_group = true;   // rgP588_U2, edP589, edP592V
};
P588_Enabled Enable_P588(P588_Controls& c);
uint32_t Compose_P588(uint32_t shown, const P588_Controls& c, int ba_items);

// ---- P5.098 and P5.099: four lists each, digits X to U, item n PR #(50 + n) ----
constexpr int P598_Items = 14;
std::array<int, 4> Split_P598(uint32_t v);
uint32_t Compose_P598(uint32_t shown, const std::array<int, 4>& chosen);

} // namespace helper_g5
