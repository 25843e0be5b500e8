/*
 * Builds each answer from a running label and a running set count, after looking up the fault
 * planned for that request's number. A refused request uses up its number but no label and no
 * samples.
 */
#include "tests/sim/Sim_Low_Scope.h"

#include <cstddef>

namespace sim {

std::vector<uint8_t> Low_Scope_Source::answer(uint8_t station)
{
    Fault f = Fault::None;
    if (auto it = plan_.find(requests_); it != plan_.end()) f = it->second;
    ++requests_;
    if (f == Fault::Refuse) return {station, uint8_t(0x64 | 0x80), 0x04};
    if (f == Fault::Skip_Label) {
        ++label_;
        next_set_ += 8;
    }
    std::vector<uint8_t> a{station, 0x64, 0x41, label_++};
    a.resize(3 + 65, 0);
    for (int s = 0; s < 8; ++s) {
        const uint32_t i = next_set_ + uint32_t(s);
        for (int c = 0; c < 4; ++c) {
            const uint16_t w = (f == Fault::FF_Set0 && s == 0) ? uint16_t(0xFFFF) : word(c, i);
            // Three header bytes and the label come first: set 2, channel 1 lies at 4 + 16 + 4 =
            // 24.
            const std::size_t at = 4 + 8 * std::size_t(s) + std::size_t(place(c));
            a[at] = uint8_t(w);
            a[at + 1] = uint8_t(w >> 8);
        }
    }
    next_set_ += 8;
    return a;
}

} // namespace sim
