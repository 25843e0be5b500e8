// The thread that runs a drive link's receive loop. The link steers it through its
// thread command: STOP suspends it, START runs the link's receive loop, TERMINATE ends it.
#pragma once
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>

class BASE_COMM;

class TComThrd : public platform::Thread {
public:
    // Starts the thread (suspended when asked); set pCom before resuming it.
    explicit TComThrd(bool create_suspended);
    ~TComThrd() override;

    BASE_COMM* pCom = nullptr;
    int32_t nSpare = 0;
    std::atomic<int32_t> thrd_status{0};   // 1000 while the body runs, 2000 after

protected:
    void execute() override;
};
