#include "protocol/Spin_Wait.h"

#include "platform/Clock.h"

namespace encfw {

void spin_wait(uint32_t passes)
{
    const uint32_t ms = uint32_t((uint64_t(passes) + 999'999u) / 1'000'000u);
    if (ms) platform::sleep_ms(ms);
}

void spin_or_pause(uint32_t /*passes*/, uint32_t ms) { platform::sleep_ms(ms); }

} // namespace encfw
