// The rules of the setting pages that need no window: how a control's name binds it to
// a parameter, how a station is read from an entry of the station selector, and the
// text of the out-of-range warning. The page base (TPara_Wizard_Base_F) and its pages
// use them; the tests reach them without Qt.
#pragma once
#include <cstdint>
#include <string>

namespace para_wizard {

// Group and index written in a control's name, "P" + group + "_" + index: "edP2_025"
// gives 2 and 25, "gbxP1_003" 1 and 3, "edP-1_007" the hidden group -1 and 7. The group
// text is what lies between the first capital "P" and the first "_" (leading zeros
// allowed); it is stored in `group` as soon as it converts. The index text is all that
// follows the first "_", so "lbP2_025_modify" stores the group 2 and then fails on its
// index, leaving `index` as it was. A text that is no decimal 32-bit integer raises
// platform::app_error naming it.
void Parse_GPID(const std::string& name, int32_t& group, int32_t& index);

// The station an entry of the station selector names: the integer between its first "["
// and its first "]", blanks around it ignored ("Axis[3]    AL021" gives 3). Raises
// platform::app_error when there are no such brackets or no integer between them.
int32_t Parse_Station_Text(const std::string& text);

// The out-of-range warning's text: the out-of-bound text, a line break, the range
// heading directly followed by the range ("min ~ max"), and a final line break.
std::string Range_Balloon_Text(const std::string& out_of_bound, const std::string& range_heading,
                               const std::string& range);

// The name of a parameter's modified mark: "lbP" + group + "_" + the index in three
// digits + "_modify" ("lbP2_025_modify").
std::string Modify_Label_Name(int32_t group, int32_t index);

// The name of a group box's highlight shape: "shp" + what follows the first "gbx" of the
// box's name; empty when the name holds no "gbx".
std::string Shape_Name_Of(const std::string& group_box_name);

} // namespace para_wizard
