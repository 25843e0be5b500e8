// The drives' original timing waited in places by counting loop passes, whose length
// depends on the processor. Here every such wait is a pause on the program clock.
#pragma once
#include <cstdint>

namespace encfw {

// A counted wait of `passes` loop passes: ceil(passes / 1,000,000) ms (1 ms up to a
// million passes, nothing for 0).
void spin_wait(uint32_t passes);

// The waits that counted passes in the first attempts and paused `ms` in later ones:
// `ms` in every attempt, so an attempt takes the same time whichever it is.
void spin_or_pause(uint32_t passes, uint32_t ms);

} // namespace encfw
