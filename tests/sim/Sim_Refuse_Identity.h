// A drive that refuses the identity request (function 0x67) with an exception answer and
// leaves every other request to the model: a port where something answers but no drive
// of ours stands.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <vector>

namespace sim {

struct Refuse_Identity : Model_Hook {
    bool answer(Drive_Model&, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override
    {
        if (req.size() < 2 || req[1] != 0x67) return false;
        ans = Drive_Model::exception_for(req[0], 0x67, 1);
        return true;
    }
};

} // namespace sim
