/*
 * Runs a background thread whose state, guarded by one mutex and condition, lets another thread
 * request a stop and wait for it.
 */
#include "Communication/CCOMM_Worker_Thread.h"

#include <chrono>

CCOMM_Worker_Thread::~CCOMM_Worker_Thread()
{
    terminate();
    {
        // Taking the lock lets a waiter that has just found terminated() false fall asleep first,
        // so the notify below is not lost.
        std::lock_guard lk(m_);
    }
    cv_.notify_all();
    join();
}

void CCOMM_Worker_Thread::Set_Work_State(int32_t state)
{
    {
        std::lock_guard lk(m_);
        nWorkState = state;
    }
    cv_.notify_all();
}

bool CCOMM_Worker_Thread::Wait_Stop(uint32_t ms)
{
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return nWorkState != 1 || terminated(); });
}

void CCOMM_Worker_Thread::execute()
{
    while (!Wait_Stop(1000)) {
    }
    Set_Work_State(3);
}

bool CCOMM_Worker_Thread::Stop_Work(uint32_t timeout_ms)
{
    Set_Work_State(2);
    // A suspended thread has to run before it can see the stop request.
    try {
        resume();
    } catch (...) {
        return false;
    }
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [this] { return nWorkState == 3; });
}
