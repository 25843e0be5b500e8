// The connection worker that the add-device window watches while a connection is made.
// No code of this system creates one yet; the contract kept here: it reports its step
// in nConnStep while nWorkState is 1, and on a stop request (2) it stops and sets 3.
#pragma once
#include "platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class Device;

constexpr int TK_CONN_STEP_0 = 0;
constexpr int TK_CONN_STEP_1 = 1;
constexpr int TK_CONN_STEP_2 = 2;
constexpr int TK_CONN_STEP_OK = 3;

class CCOMM_Worker_Thread : public platform::Thread {
public:
    CCOMM_Worker_Thread() = default;
    ~CCOMM_Worker_Thread() override;

    Device* pConnDev = nullptr;   // the device being connected (freed by the add-device window)
    std::atomic<int32_t> nConnStep{TK_CONN_STEP_0};
    std::atomic<int32_t> nWorkState{1};   // 1 working, 2 stop requested, 3 stopped

    // Asks the worker to stop and waits, at most timeout_ms, until it has stopped.
    bool Stop_Work(uint32_t timeout_ms = 5000);
    // Called by the worker: stores its state and wakes a waiting Stop_Work.
    void Set_Work_State(int32_t state);

protected:
    // The worker's steps; the default has none: it waits for the stop request.
    void execute() override;
    // True once a stop was requested; waits up to ms for one.
    bool Wait_Stop(uint32_t ms);

private:
    std::mutex m_;
    std::condition_variable cv_;
};
