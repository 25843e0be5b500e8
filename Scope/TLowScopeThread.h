// The low-rate scope of a drive on an RS-485 Modbus link: a worker thread that polls the
// drive for one 65-byte scope frame after another, unpacks each into the queues of the
// capture's first four channel items and tells the scope window by a posted message how
// many points have arrived. It does not use the packet decoder.
//
// Life cycle: the scope window creates the thread once, suspended; sets hWin, dev and
// ScpInf; calls Set_State(1) and resume() to run; Set_State(2) to stop (the thread
// suspends itself at the top of its next loop); Set_State(3) to end it. The destructor
// ends and joins the thread, so the object is never freed while the body runs.
//
// The thread reads the device's link on every poll. Whoever replaces or frees that link
// first stops the thread and waits for it (Set_State(2) then wait_idle(), or Set_State(3)
// then join()). The capture controller parks the pollers bound to it by itself
// (Park_Pollers_Of) before it frees, re-sizes or empties a channel queue.
#pragma once
#include "platform/MessageTarget.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CSCOPE_WORKER;
class DEVICE_CMD;

// WParam of the scope-window message (WM_COMM_SCOPE_MSG) that reports low-rate samples;
// its LParam is the number of samples per channel added since the last one.
constexpr int LOW_SCOPE_DATA_NOTICE = 1;
// Samples per channel after which the window is told.
constexpr int LOW_SCOPE_NOTIFY_POINTS = 64;

// The frame as the link returns it: a label byte and eight sample sets of eight bytes.
constexpr int LOW_SCOPE_FRAME_SIZE = 65;
constexpr int LOW_SCOPE_SETS = 8;
constexpr int LOW_SCOPE_CHANNELS = 4;

class TLowScopeThread : public platform::Thread {
public:
    enum State : int32_t { Idle = 0, Run = 1, Suspend = 2, End = 3 };

    explicit TLowScopeThread(bool create_suspended);
    ~TLowScopeThread() override;

    // Stores the state; 3 also resumes the thread so that a suspended one can end.
    void Set_State(int32_t state);
    int32_t Get_State() const { return nState.load(); }

    // Set by the scope window before the first resume; not owned.
    platform::MsgHandle hWin = platform::NO_TARGET;
    DEVICE_CMD* dev = nullptr;
    CSCOPE_WORKER* ScpInf = nullptr;

    // Where a channel's sample sits in a sample set: its first byte and whether it is
    // read as a signed 32-bit value. Channels 0 and 1 with their 32-bit flag take four
    // bytes (the room of the channel two places after them); channels 2 and 3 are always
    // read as unsigned 16-bit, so that no read leaves the frame.
    static int Place_Of(int channel) { return channel == 0 ? 0 : channel == 1 ? 4 : channel == 2 ? 2 : 6; }
    // The sample of one channel in one set of a 65-byte frame.
    static double Sample_Of(const uint8_t* frame, int set, int channel, bool b32);
    // The low-rate page's timer reads the same places signed: channels 0 and 1 with their
    // 32-bit flag a signed 32-bit value, every other channel a signed 16-bit one. Channels
    // 2 and 3 stay 16-bit whatever their flag: four bytes at their place would overlap the
    // next channel and, for the last set, run past the frame.
    static double Timer_Sample_Of(const uint8_t* frame, int set, int channel, bool b32);
    // A whole frame as the timer pushes it: set by set, channels 0 to 3, used ones only,
    // into out (room for LOW_SCOPE_SETS * LOW_SCOPE_CHANNELS values). The number of values,
    // or -1 (nothing read) when size is not the frame's.
    static int Unpack_Timer_Frame(const uint8_t* frame, size_t size, const bool used[LOW_SCOPE_CHANNELS],
                                  const bool b32[LOW_SCOPE_CHANNELS], double* out);

    // Keeps every poller whose ScpInf is one capture controller parked (suspended by
    // itself, touching neither the link nor the queues) for as long as it lives; then
    // lets those that were running go on. Pollers are neither made nor freed meanwhile.
    class Park_Guard {
    public:
        explicit Park_Guard(const CSCOPE_WORKER* worker);
        ~Park_Guard();
        Park_Guard(const Park_Guard&) = delete;
        Park_Guard& operator=(const Park_Guard&) = delete;
        // The controller goes away: its pollers stay parked and forget it (ScpInf null),
        // so a later resume finds nothing to fill instead of a freed controller.
        void Forget_Worker();

    private:
        std::unique_lock<std::recursive_mutex> lk_;
        std::vector<TLowScopeThread*> bound_;     // parked, bound to the controller
        std::vector<TLowScopeThread*> stopped_;   // were running: run again at the end
    };
    // Parks the pollers bound to worker and waits until each is parked (or has ended).
    [[nodiscard]] static Park_Guard Park_Pollers_Of(const CSCOPE_WORKER* worker) { return Park_Guard(worker); }

protected:
    void execute() override;

private:
    // One poll: read a frame, unpack it, count, notify, report.
    void Poll();
    void Unpack(const uint8_t* frame, std::string& detail);
    // Waits until the body has suspended itself or returned.
    void Wait_Parked() const;

    std::atomic<int32_t> nState{Idle};
    // The poller's own, for the life of the thread (not reset between captures).
    uint32_t nPrevLoopTick = 0;
    uint8_t nPrevLabel = 255;
    int32_t nPointCount = 0;
    bool bDetailShown = false;
};
