// Rules of the PR editor's file and wizard commands that need no window: which parameters
// New puts back to their defaults, and the index-position wizard's words. The wizard's
// whole run is planned and checked here before the window stores or writes anything, so a
// refused input never leaves half a run behind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CParaM_MUnit;

namespace pr_mode {

// The PR settings New resets: P5.020-P5.035, P5.040-P5.055, P5.060-P5.075, P1.044,
// P1.045, P5.003-P5.009 without P5.007, P5.099, P5.098 and every parameter of groups 6
// and 7, as (group, index) pairs; groups 6 and 7 take the unit's capacity.
std::vector<std::pair<int, int>> Pr_Setting_Params(const CParaM_MUnit& unit);
// Resets those of the unit's parameters to their defaults; the number reset.
int Reset_Pr_Settings(CParaM_MUnit& unit);

// The wizard page's values, already read as integers.
struct Index_Wizard_Input {
    int start = 1;          // first path
    int count = 10;         // number of positions
    int interval = 0;       // paths left between two positions (used when `spaced`)
    bool spaced = false;
    int64_t scale = 1000000000;   // P2.052, the index scale
    int ins = 0, ovlp = 0, dir = 0, slow = 0, auto2 = 0;
    int acc = 0, dec = 0, spd = 0, dly = 0;
};

struct Index_Wizard_Path {
    int path = 0;
    int group = 0, index = 0;   // of the definition word; the data word follows it
    uint32_t def = 0;
    int32_t data = 0;
};

struct Index_Wizard_Plan {
    std::string error;   // empty when the run may go ahead
    std::vector<Index_Wizard_Path> paths;
};

// The definition word of an index-position path (type 0xA) from the page's options.
uint32_t Index_Definition_Word(const Index_Wizard_Input& in);

// Every path of the run with its two words, or the refusal: a first path below 1 (PR#0
// is the homing path), an interval below 0 or a last path above max_path gives "Out of max
// Pr. Path!" (through the caption loader's message 35), a count below 1 "The number of
// positions must be at least 1!", a table index outside 0-15 or a data word that does not
// fit 32 bits a text of its own. The data word of position i is i x scale / count rounded
// half up.
Index_Wizard_Plan Plan_Index_Wizard(const Index_Wizard_Input& in, int max_path, const std::string& out_of_max_text);

} // namespace pr_mode
