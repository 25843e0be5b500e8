// The gain monitor: a record of drive status values (CGainMonItem) and the worker thread
// that fills it and refreshes a gain panels model on request, posting its owner window
// after each cycle. The window asks for a cycle from its timer; the drive is never read
// on the user-interface thread for these values. Every field both threads touch is an
// atomic word, so a reader sees each whole; fields of two cycles may mix.
#pragma once
#include "app/Num_Utils.h"
#include "platform/MessageTarget.h"
#include "platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class C_GAINJOG;
class DEVICE_MODULE;

class CGainMonItem {
public:
    CGainMonItem() = default;
    CGainMonItem(const CGainMonItem&) = delete;
    CGainMonItem& operator=(const CGainMonItem&) = delete;

    void Set_Device(DEVICE_MODULE* device) { pDevice.store(device); }
    // The axis every read addresses; a station outside 0..15 is refused and the axis kept.
    bool Set_Axis(int station);
    // One cycle of reads: true when everything asked for was read; false without a
    // device, with the link closed (nothing read, nothing logged) or after a failed read.
    bool ReadMonItem();

    std::atomic<DEVICE_MODULE*> pDevice{nullptr};   // not owned
    std::atomic<int32_t> nAxis{0};
    std::atomic<int32_t> nSettlingTime{0};
    std::atomic<int32_t> nMaxOvershoot{0};
    std::atomic<int32_t> nMaxMotorCurrent{0};
    std::atomic<int32_t> nOverloadLevel{0};
    std::atomic<int32_t> nTuneProgress{0};
    std::atomic<int32_t> nGainMode{0};
    std::atomic<int32_t> nP1_044{1};   // a 0 read is kept as 1: the windows divide by it
    std::atomic<int32_t> nP1_045{0};
    std::atomic<bool> bNotchOn{false};
    std::atomic<bool> bVibrationOn{false};
    std::atomic<bool> bServoOn{false};
    // The axis whose servo state bServoOn holds; -1 until a cycle has read one.
    std::atomic<int32_t> nServoAxis{-1};
    std::atomic<bool> bReadTuneStatus{false};
    std::atomic<bool> bReadServoGear{false};
};

class TGainMonThrd : public platform::Thread {
public:
    static constexpr int32_t kPause = 0;
    static constexpr int32_t kRun = 1;
    static constexpr int32_t kEnd = 2;
    static constexpr uint32_t kPacePeriodMs = 500;

    explicit TGainMonThrd(bool CreateSuspended);
    // Runs the stop sequence itself when the owner has not, then waits for the loop.
    ~TGainMonThrd() override;

    void Set_Read_Items(bool tune_status, bool servo_gear);
    // The owner's two requests (manual reset: a request made during a cycle is taken by
    // that cycle).
    void Set_Read_Event();
    void Set_Exit_Event();
    // Exit event, state 2, resume (a paused thread too), join.
    void Stop();
    void ReadData();

    std::atomic<C_GAINJOG*> pGainJog{nullptr};       // not owned
    std::atomic<CGainMonItem*> pMonItem{nullptr};    // not owned
    std::atomic<platform::MsgHandle> hNotifyWnd{platform::NO_TARGET};
    std::atomic<uint32_t> nNotifyMsg{0};
    std::atomic<int32_t> nState{kRun};
    TMyTimer_HANDLE tmPace;   // the worker's alone

    // Called on the worker after each cycle, once the requests it took are cleared (a
    // test waits on it before it asks again: a request made earlier is the cycle's). Set
    // it before the first request; the request's lock hands it to the worker.
    std::function<void()> cycle_end_observer;

protected:
    void execute() override;

private:
    void Notify(uintptr_t code);

    std::mutex m_;
    std::condition_variable cv_;
    bool read_set_ = false;   // under m_
    bool exit_set_ = false;   // under m_; never cleared
};
