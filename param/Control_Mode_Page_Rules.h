// The rules of the control-mode page that need no window: the mode code a list text
// carries, which item of the drive's mode list stands for a code, which block diagram a
// code shows, and how P1.001 and P1.074 are put together from the page's choices.
//
// P1.001 bits 0-7 hold the control-mode code; P1.074 bits 0-3 (digit X) the full-closed
// loop function (0 disabled, 1 full-closed loop, 2 gantry). Every composition keeps the
// bits the page does not edit.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace control_mode_page {

// The decimal integer between the first "[" and the first "]" of a text, blanks around it
// ignored ("[10] S-T" gives 10). None when the text has no such brackets or holds no
// 32-bit integer between them.
std::optional<int32_t> Mode_Code_Of(const std::string& text);

// The list index whose text carries the code; a later equal item wins; -1 when none does
// (texts without a code are passed over).
int Index_Of_Code(const std::vector<std::string>& items, int32_t code);

// The sheets of the page's block diagram.
enum class Diagram { Position, Full_Closed_Position, Speed, Torque };
// Codes 2, 4 and 10 (bits 0-7) show the speed diagram, 3 and 5 the torque diagram, every
// other code a position diagram: the full-closed one when the P1.074.X list holds item 1.
Diagram Diagram_Of(int32_t code, int p1_074_item);

// The codes a mode write takes.
constexpr int32_t Max_Mode_Code = 255;
// P1.001 with the code in bits 0-7, every bit above kept; none for a code outside 0-255.
std::optional<uint32_t> Compose_P1_001(uint32_t held, int32_t code);
// P1.074 with the item in digit X, every other bit kept. No item (-1) keeps the held X;
// none for an item above 15 or below -1.
std::optional<uint32_t> Compose_P1_074(uint32_t held, int item);

} // namespace control_mode_page
