// The least time the links under test wait on the real clock for an answer
// (platform::reply_wait_ms). Test programs that talk to a simulated drive or another peer
// start with a generous floor (Answered_Wait_Ms), so a busy machine never turns an answered
// request into a late one and the tests see what the links do with the answers whatever
// the machine's speed. A case whose drive is silent on purpose lowers it for its own span
// (0: every link waits what it is set to), since no answer can come late there and a
// generous wait would only cost time.
#pragma once
#include "platform/Clock.h"

#include <cstdint>

namespace testsupport {

constexpr uint32_t Answered_Wait_Ms = 2000;

class Reply_Wait_Floor {
public:
    explicit Reply_Wait_Floor(uint32_t ms) : prev_(platform::reply_wait_floor()) { platform::set_reply_wait_floor(ms); }
    ~Reply_Wait_Floor() { platform::set_reply_wait_floor(prev_); }
    Reply_Wait_Floor(const Reply_Wait_Floor&) = delete;
    Reply_Wait_Floor& operator=(const Reply_Wait_Floor&) = delete;

private:
    uint32_t prev_;
};

// The links' own waits, for a case with a silent drive.
struct Shipped_Reply_Waits : Reply_Wait_Floor {
    Shipped_Reply_Waits() : Reply_Wait_Floor(0) {}
};

// For a case whose drive answers on purpose with replies the request's check refuses: a
// refused reply spends no try, so each such try waits out the whole floor for an answer
// of its own that never comes. Half a second still takes a loopback answer on a loaded
// machine (the answers such a case does take come at once), at a quarter of the cost.
constexpr uint32_t Refused_Reply_Wait_Ms = 500;

struct Refused_Reply_Waits : Reply_Wait_Floor {
    Refused_Reply_Waits() : Reply_Wait_Floor(Refused_Reply_Wait_Ms) {}
};

} // namespace testsupport
