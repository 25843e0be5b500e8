// The keep-alive thread of a device: while a window jogs the motor it reads one register
// every millisecond so that the drive's communication time-out never stops the motor,
// and tells the jogging window when the reads keep failing. Started with a heartbeat, it
// reads only while the window's last stamp is younger than kHeartbeatMaxAgeMs: a window
// that stops stamping (a hung or lost user interface) lets the drive's own time-out stop
// the motor.
#pragma once
#include "platform/MessageTarget.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>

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

    // The link the passes read (not owned). Each pass holds it from its first to its
    // last use, so a change waits for a pass under way: once this returns, the thread
    // no longer touches the old link and it may be freed.
    void Set_Link(BASE_COMM* link);
    BASE_COMM* Get_Link() const;

    std::atomic<platform::MsgHandle> hNotifyWnd{platform::NO_TARGET};

    static constexpr uint32_t kHeartbeatMaxAgeMs = 300;
    // Whether the passes wait for the heartbeat (set before a start); a stamp now.
    void Use_Heartbeat(bool on);
    void Stamp_Heartbeat();
    bool Uses_Heartbeat() const { return bHeartbeat.load(); }

protected:
    void execute() override;
    void Start_Clear_Timeout();

private:
    mutable std::mutex mLink;   // held by a pass for as long as it uses pCOM
    BASE_COMM* pCOM = nullptr;
    std::atomic<int> nState{0};
    std::atomic<int> nFailCnt{0};
    std::atomic<uint32_t> nLastOkTick{0};
    uint32_t nCurTick = 0;
    std::atomic<bool> bHeartbeat{false};
    std::atomic<uint32_t> nHeartbeatTick{0};
};
