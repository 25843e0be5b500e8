// The drive's own clock while it serves: its communication time-out runs on also when no
// request comes (a link gone silent, a drive made deaf with Drive_Model::silent), so a jog
// or run that hears nothing within P3.004 (with P3.003 = 1) stops by itself, as a drive's
// does, not only when the next request comes in. A thread of its own looks at the clock
// every `period_ms` under the drive's lock (Sim_Tuning::watch_keepalive for every station
// that has moved) and tells `on_stop` of each stop, outside that lock.
#pragma once
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tuning.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace sim {

class Own_Clock {
public:
    Own_Clock(std::mutex& drive_lock, Drive_Model& m, Sim_Tuning& tuning) : lock_(drive_lock), m_(m), tuning_(tuning) {}
    ~Own_Clock() { stop(); }
    Own_Clock(const Own_Clock&) = delete;
    Own_Clock& operator=(const Own_Clock&) = delete;

    // Set before start().
    std::function<void(uint8_t station)> on_stop;
    int period_ms = 50;

    void start();
    void stop();

private:
    void run();

    std::mutex& lock_;
    Drive_Model& m_;
    Sim_Tuning& tuning_;
    std::mutex wait_m_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread th_;
};

} // namespace sim
