// The background monitor thread of a device. It is created suspended with its device;
// the status monitor binds it to its model and window, sets state 1 and resumes it. Each
// step reads one selected monitor item on every axis and posts each value (WM_MON_THREAD)
// to the window; state 0 makes it post a stop notice and suspend itself, state 3 ends
// it. Everything the user-interface thread changes while it runs (state, intervals, the
// items' ticks) is an atomic word, read afresh at each use. The model it reads is shared:
// each step holds it from its first to its last use, so a window that gives up its model
// (Bind_Model with null) while a step waits on the drive frees nothing the step still
// reads.
#pragma once
#include "app/Num_Utils.h"
#include "platform/MessageTarget.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class DEVICE_APP;
class CMONINF;

class TMonThread : public platform::Thread {
public:
    static constexpr int kStop = 0;
    static constexpr int kRun = 1;
    static constexpr int kExit = 3;
    // The failures in a row the thread takes before it stops itself.
    static constexpr int kMaxConsecutiveErrors = 10;
    // The least wait of a pass that found nothing selected, so the loop never spins.
    static constexpr int kIdlePassWaitMs = 10;

    explicit TMonThread(DEVICE_APP* device);
    ~TMonThread() override;

    // Stores the state and clears the error count; only state 3 resumes the thread (a
    // starter sets 1 and resumes it itself; an extra resume does no harm).
    void Set_Run_State(int state);
    int Get_Run_State() const { return nRunState.load(); }
    void Set_Round_Interval(int ms) { nRoundInterval.store(ms); }
    void Set_Item_Interval(int ms) { nItemInterval.store(ms); }
    int Get_Consecutive_Errors() const { return nConsecutiveErrCnt.load(); }
    // The text of the last failed step. It also goes to the shared last-error text, but
    // the link clears that at its next request, so the window reads it here.
    std::string Get_Last_Failure() const;

    // One step: the next selected item, read on every axis.
    void Read_Next_Item();

    std::atomic<int> nLastState{0};
    std::atomic<platform::MsgHandle> hNotifyWnd{platform::NO_TARGET};
    std::atomic<int16_t> nItemIdx{0};
    std::atomic<DEVICE_APP*> pDev;          // not owned
    // The model the steps read (null: none); shared with the window that shows it.
    void Bind_Model(std::shared_ptr<CMONINF> inf);
    std::shared_ptr<CMONINF> Bound_Model() const;
    std::atomic<int> nRoundInterval{10};
    std::atomic<int> nItemInterval{10};

protected:
    void execute() override;

private:
    void Wait_Ms(int ms);
    // The thread stops itself only out of a run: an exit or stop set meanwhile stays.
    void Stop_Self();

    std::atomic<int> nRunState{kStop};
    std::atomic<int> nConsecutiveErrCnt{0};
    TMyTimer_HANDLE tmrWait;   // the thread's alone
    mutable std::mutex mModel;
    std::shared_ptr<CMONINF> spMonInf;   // under mModel
    mutable std::mutex mFailure;
    std::string strFailure;   // under mFailure
};
