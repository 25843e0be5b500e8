// The program's shared table of sixteen axis texts: "X", "Y", "Z", "U", then twelve empty
// texts. The scope's channel frames offer it as their axis list when the model names its
// axes by letter.
#pragma once
#include <array>
#include <string>

extern const std::array<std::string, 16> Axis_Letter_Table;
