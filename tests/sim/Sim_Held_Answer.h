// A model hook that, once armed, holds the drive's next answer until released: the link
// that asked waits on the drive meanwhile (the drive's other work waits too). Requests it
// does not hold go on to the next hook in the chain, or to the plain register model.
#pragma once
#include "tests/sim/Sim_Hook_Pass.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sim {

struct Held_Answer : Model_Hook {
    bool answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a) override
    {
        {
            std::unique_lock lk(mu);
            if (armed) {
                armed = false;
                holding = true;
                cv.notify_all();
                cv.wait(lk, [this] { return !holding; });
            }
        }
        pass_on(next, m, q, a);
        return true;
    }
    void arm()
    {
        std::lock_guard lk(mu);
        armed = true;
    }
    bool held()
    {
        std::lock_guard lk(mu);
        return holding;
    }
    void release()
    {
        std::lock_guard lk(mu);
        armed = false;
        holding = false;
        cv.notify_all();
    }

    Model_Hook* next = nullptr;
    std::mutex mu;
    std::condition_variable cv;
    bool armed = false;
    bool holding = false;
};

} // namespace sim
