// A waitable event with the wait results of the system it stands in for.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 258;
constexpr uint32_t INFINITE = 0xFFFFFFFFu;

class Event {
public:
    // manual_reset: stays signalled until reset(); otherwise one wait consumes the signal.
    explicit Event(bool manual_reset = false, bool initially_set = false)
        : manual_(manual_reset), set_(initially_set) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    bool is_set() const;
    // Waits up to ms milliseconds of real time (INFINITE: no limit);
    // returns WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT otherwise.
    uint32_t wait(uint32_t ms);

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool manual_;
    bool set_;
};

} // namespace platform
