// What the communication tool reads from its edits: numbers as the engineer types them
// and the comma-separated lists of values a raw request or a list write sends.
#pragma once
#include <string>
#include <vector>

namespace com_tool {

// A number as typed: decimal, or hexadecimal after "0x"; a sign may lead, blanks around it
// are ignored. Anything else, and a number far beyond every 32-bit value, throws
// std::invalid_argument with the text.
long long Parse_Number(const std::string& text);

// A list split at commas; blanks around items are dropped and also separate items; a
// trailing comma adds an empty item.
std::vector<std::string> Split_List(const std::string& text);

} // namespace com_tool
