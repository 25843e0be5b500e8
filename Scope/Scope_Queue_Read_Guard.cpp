// The scope window's read guard over a capture's queues (see the header).
#include "Scope/Scope_Queue_Read_Guard.h"

#include "Communication/BASE_COMM.h"

// Pollers first: a poller parks only between polls, and a poll takes no scope lock, so
// parking never waits for this thread's lock.
Scope_Queue_Read_Guard::Scope_Queue_Read_Guard(const CSCOPE_WORKER* worker, BASE_COMM* link) : park_(worker)
{
    if (link) lk_ = std::unique_lock<std::mutex>(link->Scope_Lock);
}

void Scope_Queue_Read_Guard::Release_Link()
{
    if (lk_.owns_lock()) lk_.unlock();
}
