// The scope window's hold on a capture's queues while it reads them: the low-rate pollers
// of the capture are parked and, when the device has a link, the link's scope binding
// lock is held, so neither a full ring that the receive thread overwrites, nor a late
// packet loaded after a stop, nor a poller's push meets a read (a redraw, one notice's
// statistics, stop-condition check and live drawing, a long-term term).
//
// It is never held across a drive request: the request would wait for the receive thread,
// which waits for the lock. A caller that must send one (the stop on a met condition) ends
// the guard's scope first, or lets go of the lock with Release_Link.
#pragma once
#include "Scope/TLowScopeThread.h"

#include <mutex>

class BASE_COMM;
class CSCOPE_WORKER;

class Scope_Queue_Read_Guard {
public:
    Scope_Queue_Read_Guard(const CSCOPE_WORKER* worker, BASE_COMM* link);
    ~Scope_Queue_Read_Guard() = default;
    Scope_Queue_Read_Guard(const Scope_Queue_Read_Guard&) = delete;
    Scope_Queue_Read_Guard& operator=(const Scope_Queue_Read_Guard&) = delete;

    // Lets go of the link's lock (the pollers stay parked) before a drive request.
    void Release_Link();
    bool Holds_Link() const { return lk_.owns_lock(); }

private:
    TLowScopeThread::Park_Guard park_;
    std::unique_lock<std::mutex> lk_;
};
