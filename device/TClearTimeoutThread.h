// The keep-alive thread of a device: while a window jogs the motor it reads one register
// every millisecond so that the drive's communication time-out never stops the motor,
// and tells the jogging window when the reads keep failing.
#pragma once
#include "platform/MessageTarget.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>

class BASE_COMM;

// Posted to the jogging window for each failed read after the tenth (WPARAM 1).
constexpr uint32_t WM_CLEAR_TIMEOUT_FAILED = platform::WM_APP + 421;

class TClearTimeoutThread : public platform::Thread {
public:
    // Created suspended, idle.
    TClearTimeoutThread();
    ~TClearTimeoutThread() override;

    // 1 also clears the failure count; 2 also resumes the thread so that it returns.
    void Set_State(int state);
    int Get_State() const { return nState; }
    int Get_Fail_Count() const { return nFailCnt; }
    uint32_t Get_Last_Ok_Tick() const { return nLastOkTick; }

    std::atomic<platform::MsgHandle> hNotifyWnd{platform::NO_TARGET};
    std::atomic<BASE_COMM*> pCOM{nullptr};

protected:
    void execute() override;
    void Start_Clear_Timeout();

private:
    std::atomic<int> nState{0};
    std::atomic<int> nFailCnt{0};
    std::atomic<uint32_t> nLastOkTick{0};
    uint32_t nCurTick = 0;
};
