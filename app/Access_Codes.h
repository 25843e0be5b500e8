// The access codes of the program's guarded windows. They are settings of APP.ini
// (section [Access]) read through this one module, with their defaults when the key is
// missing or no number; callers compare with them and never show or log them.
#pragma once
#include <string>

// The code that unlocks the advanced pages of the developer options window:
// [Access] DevOptions_Code, default 4719.
int Dev_Options_Unlock_Code();

// The code that opens the regenerative-resistor window: [Access] RegeCalc_Code, four
// lower-case letters, default "vkrg". Compared exactly (case and length).
std::string RegeCalc_Code();
