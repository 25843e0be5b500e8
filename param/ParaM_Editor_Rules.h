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

// The parameter a go-to text of the search box names ("1.5", "M.3", "P1.005"), read in
// upper case. The index is the number after the first "." (the whole text without one);
// the group is the motor group -3 when the text holds "M", else what the grid's name
// parser reads from a text holding "P" or "H" ("P1.005" group 1, "H1.005" group -1),
// else the number before the first ".". Numbers are decimal 32-bit integers, blanks
// around them ignored. False, outputs unchanged, with the reason: the number's conversion
// error ("'SEARCH' is not a valid integer value", the index is read first) or "not
// correct name!" for a text naming no group.
bool Parse_Goto_Text(const std::string& text, int32_t& group, int32_t& index, std::string* reason = nullptr);

} // namespace para_editor
