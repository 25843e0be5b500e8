// Unbiased random integers below a bound, from a 15-bit generator with a fixed start, so
// every object draws the same sequence in every run.
#pragma once
#include <cstdint>
#include <functional>

class MathTool {
public:
    // The draw source: values from 0 to 32767. The default is the object's own generator;
    // tests give a scripted one.
    using Draw = std::function<int()>;
    MathTool();
    explicit MathTool(Draw draw);

    // result := a value from 0 to bound - 1, drawn without the bias of a plain remainder.
    // A bound outside 1 to 32768 gives 0 without a draw.
    void RandomInt(int32_t bound, int32_t& result);

private:
    int next15();
    uint32_t state_ = 1;
    Draw draw_;
};
