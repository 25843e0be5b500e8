// SetFormula on any bytes, with 4 channels and with no channel count: either false with a
// failure text, after which an evaluation fails too, or a program that evaluates a few
// fixed samples (true or false with a text). Never a crash or a hang.
#include "Scope/ArithmeticParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool c)
{
    if (!c) std::abort();
}

void one(const std::string& formula, int count)
{
    ArithmeticParser p;
    if (count > 0) p.setChCount(count);
    const double samples[3][4] = {{1.5, -2, 0, 1e6}, {0, 0, 0, 0}, {-7.25, 3, 1e-3, -1e300}};
    double r = 0;
    if (!p.SetFormula(formula)) {
        check(!p.getErrorMessage().empty());
        check(!p.calculate_formula(r, 4, samples[0]));
        check(r == 0.0);
        return;
    }
    const int n = count > 0 ? count : 4;
    for (const auto& s : samples) {
        // Without a channel count there is no room for the previous values: the call fails
        // after computing, with the value left in r.
        if (!p.calculate_formula(r, n, s)) check(!p.getErrorMessage().empty() && (count == 0 || r == 0.0));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    one(text, 4);
    one(text, 0);
    return 0;
}
