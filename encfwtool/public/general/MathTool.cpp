// MathTool's draws. The generator is the classic linear congruential one reduced to 15
// bits, owned by the object: no shared state between threads, and the same sequence on
// every platform (the C library's rand() gives 31 bits here).
#include "public/general/MathTool.h"

namespace {
constexpr int32_t kRange = 32768;   // the generator yields 0 .. kRange - 1
}

MathTool::MathTool() = default;

MathTool::MathTool(Draw draw) : draw_(std::move(draw)) {}

int MathTool::next15()
{
    if (draw_) return draw_();
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
}

void MathTool::RandomInt(int32_t bound, int32_t& result)
{
    if (bound < 1 || bound > kRange) {
        result = 0;
        return;
    }
    if (bound == kRange) {
        result = next15();
        return;
    }
    // Draws at or above the limit would favour the low results; they are thrown away.
    const int32_t limit = (32767 / bound) * bound;
    int32_t v;
    do v = next15();
    while (v >= limit);
    result = v % bound;
}
