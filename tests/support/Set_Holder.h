// A thread that holds a data set's action lock, as an action of the parameter worker
// thread does for its whole run, until the holder is destroyed: what the window tests of
// the data-set guard share.
#pragma once
#include "param/CParaM_Worker.h"
#include "tests/support/Test_Sync.h"

#include <mutex>
#include <thread>

namespace testsupport {

class Set_Holder {
public:
    explicit Set_Holder(const CParaM_Worker& set)
    {
        thread = std::thread([this, &set] {
            std::lock_guard lk(set.Action_Lock());
            gate.enter_and_wait();
        });
        gate.wait_inside();
    }
    ~Set_Holder()
    {
        gate.release();
        thread.join();
    }

private:
    testsupport::Gate gate;
    std::thread thread;
};

} // namespace testsupport
