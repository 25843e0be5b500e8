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

    // Starts a run that tells wnd of failing reads, its reads waiting for the heartbeat
    // or not. A start while a pause is still pending (the thread has not parked yet)
    // cancels the pause: the run goes on, with this window and this heartbeat choice. A
    // start during a run, or once the thread is ending, changes nothing (false).
    bool Start_Run(platform::MsgHandle wnd, bool heartbeat);
    // Asks a run to end: the thread finishes its pass and parks. An end already asked wins.
    void Pause_Run();

    // The link the passes read (not owned). Each pass holds it from its first to its
    // last use, so a change waits for a pass under way: once this returns, the thread
    // no longer touches the old link and it may be freed.
    void Set_Link(BASE_COMM* link);
    BASE_COMM* Get_Link() const;

    static constexpr uint32_t kHeartbeatMaxAgeMs = 300;
    // A stamp of the heartbeat now.
    void Stamp_Heartbeat();
    bool Uses_Heartbeat() const;

protected:
    void execute() override;
    void Start_Clear_Timeout();

private:
    bool Heartbeat_Stale() const;
    void Post_Failure();

    mutable std::mutex mLink;   // held by a pass for as long as it uses pCOM
    BASE_COMM* pCOM = nullptr;
    // Guards a run's settings and every change of nState from outside, so that a start
    // never interleaves with a pause, and a failure is posted to the window of the run
    // it belongs to, never to the old window once a new start has returned.
    mutable std::mutex mRun;
    platform::MsgHandle hNotifyWnd = platform::NO_TARGET;   // under mRun
    bool bHeartbeat = false;                                 // under mRun
    std::atomic<int> nState{0};
    std::atomic<int> nFailCnt{0};
    std::atomic<uint32_t> nLastOkTick{0};
    uint32_t nCurTick = 0;
    std::atomic<uint32_t> nHeartbeatTick{0};
};
