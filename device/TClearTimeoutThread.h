// The keep-alive thread of a device: while a window jogs the motor it reads one register
// every millisecond so that the drive's communication time-out never stops the motor,
// and tells the jogging window when the reads keep failing. Started with a heartbeat, it
// reads only while the window's last stamp is younger than kHeartbeatMaxAgeMs: a window
// that stops stamping (a hung or lost user interface) lets the drive's own time-out stop
// the motor.
//
// Several windows may need it at once (the gain window's enabled panel reads without a
// heartbeat, a jog with one): each window holds a claim by its handle, the thread runs
// while any claim is held, and its reads wait on the heartbeat while any claim asks for
// it. A window's pause gives back only its own claim, so a jog that ends never stops the
// keep-alive another window still needs, and a hung user interface still ends a jog that
// shares the keep-alive with a window reading without a heartbeat.
#pragma once
#include "platform/MessageTarget.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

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

    // One window's hold on the keep-alive.
    struct Claim {
        platform::MsgHandle wnd = platform::NO_TARGET;
        bool heartbeat = false;
    };

    // Claims the keep-alive for wnd, which is told of failing reads, with or without the
    // heartbeat (a second claim by the same window replaces its first). A claim on an
    // idle thread, or while a pause is still pending (the thread has not parked yet),
    // starts a new run: the failure count starts again. A claim during a run joins it; a
    // heartbeat claim switches the running reads to the heartbeat. False, changing
    // nothing, once the thread is ending.
    bool Start_Run(platform::MsgHandle wnd, bool heartbeat);
    // Gives back wnd's claim; when none is left the thread finishes its pass and parks,
    // and when no heartbeat claim is left the reads go on without one.
    void Pause_Run(platform::MsgHandle wnd);
    // Asks the run to end for every claim (a window that needs the link to itself): the
    // thread finishes its pass and parks. Returns the claims given back, so that the
    // window can hand them back with Restore_Claims when it is done. An end already
    // asked wins.
    std::vector<Claim> Pause_Run();
    // Claims again what a Pause_Run() took (nothing when it took nothing).
    void Restore_Claims(const std::vector<Claim>& claims);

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
    // The thread's own end of the run (no link, link closed): every claim is dropped.
    void End_Run_From_Thread();
    void Heartbeat_From_Claims();   // under mRun

    mutable std::mutex mLink;   // held by a pass for as long as it uses pCOM
    BASE_COMM* pCOM = nullptr;
    // Guards the claims and every change of nState from outside, so that a start never
    // interleaves with a pause, and a failure is posted to the windows that hold a claim,
    // never to a window once its claim has been given back while others run on (the
    // pass that ends a whole run still reports to the run's last windows).
    mutable std::mutex mRun;
    std::vector<Claim> vClaims;   // under mRun; nState is 1 exactly while it is not empty
    std::vector<Claim> vEndedClaims;   // under mRun: the claims of the run that ended last
    bool bHeartbeat = false;      // under mRun: any claim asks for the heartbeat
    std::atomic<int> nState{0};
    std::atomic<int> nFailCnt{0};
    std::atomic<uint32_t> nLastOkTick{0};
    uint32_t nCurTick = 0;
    std::atomic<uint32_t> nHeartbeatTick{0};
};
