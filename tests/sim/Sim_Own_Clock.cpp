#include "tests/sim/Sim_Own_Clock.h"

#include <chrono>
#include <vector>

namespace sim {

void Own_Clock::start()
{
    if (th_.joinable()) return;
    stopping_ = false;
    th_ = std::thread([this] { run(); });
}

void Own_Clock::stop()
{
    {
        std::lock_guard lk(wait_m_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (th_.joinable()) th_.join();
}

void Own_Clock::run()
{
    std::unique_lock w(wait_m_);
    while (!wake_.wait_for(w, std::chrono::milliseconds(period_ms), [this] { return stopping_; })) {
        std::vector<uint8_t> stopped;
        {
            std::lock_guard lk(lock_);
            for (auto& [st, mo] : tuning_.motions) {
                const int before = mo.keepalive_stops;
                tuning_.watch_keepalive(m_, st);
                if (mo.keepalive_stops != before) stopped.push_back(st);
            }
        }
        if (on_stop)
            for (uint8_t st : stopped) on_stop(st);
    }
}

} // namespace sim
