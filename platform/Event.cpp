#include "platform/Event.h"

#include <chrono>

namespace platform {

void Event::set()
{
    {
        std::lock_guard lk(m_);
        set_ = true;
    }
    if (manual_) cv_.notify_all(); else cv_.notify_one();
}

void Event::reset()
{
    std::lock_guard lk(m_);
    set_ = false;
}

bool Event::is_set() const
{
    std::lock_guard lk(m_);
    return set_;
}

uint32_t Event::wait(uint32_t ms)
{
    std::unique_lock lk(m_);
    auto ready = [this] { return set_; };
    if (ms == INFINITE) {
        cv_.wait(lk, ready);
    } else if (!cv_.wait_for(lk, std::chrono::milliseconds(ms), ready)) {
        return WAIT_TIMEOUT;
    }
    if (!manual_) set_ = false;
    return WAIT_OBJECT_0;
}

} // namespace platform
