// The parameter editor's text readers: the station an axis-list button's caption names,
// and the page a group's caption (or a parameter name of the same shape) selects. Plain
// functions of the core; the editor writes what they give.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace para_editor {

// The station of an axis-list caption ("Axis[3] , LID=0x0003", "CM, LID=0x0101"): 200 when
// it holds "CM" anywhere, else 100 when it holds "PM", else the decimal 32-bit number
// between its first "[" and the "]" after it. The tests are case-sensitive (the editor
// passes the caption in upper case). False, with the reason, when there is no number.
bool Parse_MUnit_Station(const std::string& caption, int32_t& station, std::string* reason = nullptr);

// The page of the editor's group pages that shows a group named as the group tree names it
// ("  P3.XXX  ", "  H1.XXX  ", "  PM.XXX  ") or by a parameter of it ("P3.017", "PM.005").
// The pages follow the shown unit's group order: the normal groups, then H1, H2 and PM.
// Blanks around the text are ignored; "PM" anywhere gives normal + 2; a text beginning with
// "P" the number before the first "."; with "H" normal + that number - 1. `normal` is the
// shown unit's normal group count, empty while no unit is shown (then "H" and "PM" texts
// are refused). False with the reason ("Unknown Group", "No module unit is shown!", or the
// number's) for anything else.
bool Group_Caption_Page(const std::string& caption, std::optional<int32_t> normal, int32_t& page,
                        std::string* reason = nullptr);

} // namespace para_editor
