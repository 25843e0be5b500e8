// The dashboard pages' parsers from arbitrary text: the station of an axis entry and the
// group number of a normal group's caption. Whatever they accept must be a 32-bit number
// the text really spells between its markers.
#include "Dashboard/Dashboard_Page_Rules.h"
#include "Dashboard/GainTune_Rules.h"
#include "fuzz/fuzz_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The number between the first `open` and the first "." after it, as the text spells it.
bool spelled(const std::string& t, char open, int64_t want)
{
    const auto a = t.find(open);
    const auto dot = a == std::string::npos ? a : t.find('.', a + 1);
    if (dot == std::string::npos) return false;
    const auto n = gaintune::Parse_Int32(t.substr(a + 1, dot - a - 1));
    return n && *n == want;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Reader in(data, size);
    const std::string axis = in.text();
    if (const auto st = dashpage::Station_Of_Axis_Entry(axis)) {
        const std::string t = trim(axis);
        if (t == "CM") {
            if (*st != 200) std::abort();
        } else if (t == "PM") {
            if (*st != 100) std::abort();
        } else if (gaintune::Station_Of_Axis_Text(t) != st) {
            std::abort();
        }
    }
    const std::string caption = in.text();
    if (const auto gid = dashpage::Normal_Group_Of_Caption(caption)) {
        const std::string t = trim(caption);
        if (t.empty()) {
            if (*gid != 0) std::abort();
        } else if (t.find("PM") != std::string::npos) {
            if (*gid != -3) std::abort();
        } else if (t.find('H') != std::string::npos) {
            if (*gid > 0 || !spelled(t, 'H', -int64_t(*gid))) std::abort();
        } else if (!spelled(t, 'P', *gid)) {
            std::abort();
        }
    }
    return 0;
}
