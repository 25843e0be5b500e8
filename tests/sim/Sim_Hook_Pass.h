// Shared by the model hooks that stand in front of others: answering a request with the
// plain register model, and handing on a request a hook does not handle.
#pragma once

#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <vector>

namespace sim {

// The register model's own answer, with the hook taken off meanwhile so that the model
// does not call back into it.
inline void answer_unhooked(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    Model_Hook* self = m.hook;
    m.hook = nullptr;
    a = m.answer(q);
    m.hook = self;
}

// The request as the drive's other functions (the next hook in the chain, or the plain
// register model) answer it.
inline void pass_on(Model_Hook* next, Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    if (next && next->answer(m, q, a)) return;
    answer_unhooked(m, q, a);
}

} // namespace sim
