#include "Scope/TLowScopeThread.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace {

// Every poller alive, so that a capture controller can find those that fill its queues.
// The lock is held for as long as a controller keeps its pollers parked.
std::recursive_mutex& Registry_Lock()
{
    static std::recursive_mutex m;
    return m;
}

std::vector<TLowScopeThread*>& Registry()
{
    static std::vector<TLowScopeThread*> all;
    return all;
}

} // namespace

TLowScopeThread::TLowScopeThread(bool create_suspended)
{
    set_name("TLowScopeThread");
    start(create_suspended);
    std::lock_guard lk(Registry_Lock());
    Registry().push_back(this);
}

TLowScopeThread::~TLowScopeThread()
{
    {
        // Not while a controller keeps it parked: it waits for the controller to finish.
        std::lock_guard lk(Registry_Lock());
        auto& all = Registry();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    // Never freed while the body runs: end it and wait for it.
    Set_State(End);
    terminate();
    join();
}

void TLowScopeThread::Set_State(int32_t state)
{
    nState = state;
    if (state == End) resume();
}

void TLowScopeThread::Wait_Parked() const
{
    // No limit: a poll ends with its read's own time-out, and freeing a queue the poller
    // may still be writing is never an option.
    while (!wait_idle(1000)) std::this_thread::yield();
}

TLowScopeThread::Park_Guard::Park_Guard(const CSCOPE_WORKER* worker) : lk_(Registry_Lock())
{
    if (!worker) return;
    for (TLowScopeThread* p : Registry()) {
        if (p->ScpInf != worker) continue;
        if (p->nState.load() == Run) {
            p->nState = Suspend;
            stopped_.push_back(p);
        }
        bound_.push_back(p);
    }
    for (TLowScopeThread* p : bound_) p->Wait_Parked();
}

TLowScopeThread::Park_Guard::~Park_Guard()
{
    for (TLowScopeThread* p : stopped_) {
        p->Set_State(Run);
        p->resume();
    }
}

void TLowScopeThread::Park_Guard::Forget_Worker()
{
    for (TLowScopeThread* p : bound_) p->ScpInf = nullptr;
    stopped_.clear();
}

double TLowScopeThread::Sample_Of(const uint8_t* frame, int set, int channel, bool b32)
{
    const uint8_t* p = frame + 1 + 8 * set + Place_Of(channel);
    if (b32 && channel < 2)
        return double(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24));
    return double(uint16_t(p[0] | p[1] << 8));
}

double TLowScopeThread::Timer_Sample_Of(const uint8_t* frame, int set, int channel, bool b32)
{
    const uint8_t* p = frame + 1 + 8 * set + Place_Of(channel);
    if (b32 && channel < 2)
        return double(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24));
    return double(int16_t(uint16_t(p[0] | p[1] << 8)));
}

int TLowScopeThread::Unpack_Timer_Frame(const uint8_t* frame, size_t size, const bool used[LOW_SCOPE_CHANNELS],
                                        const bool b32[LOW_SCOPE_CHANNELS], double* out)
{
    if (!frame || size != size_t(LOW_SCOPE_FRAME_SIZE)) return -1;
    int n = 0;
    for (int set = 0; set < LOW_SCOPE_SETS; ++set)
        for (int c = 0; c < LOW_SCOPE_CHANNELS; ++c)
            if (used[c]) out[n++] = Timer_Sample_Of(frame, set, c, b32[c]);
    return n;
}

void TLowScopeThread::execute()
{
    nPrevLoopTick = platform::tick_count();
    if (!dev || !ScpInf || hWin == platform::NO_TARGET) {
        Add_Msg_Time("dev==NULL ||ScpInf==NULL||hWin==NULL");
        return;
    }
    for (;;) {
        const int32_t s = nState;
        if (s == Run && ScpInf) {
            // One operation per poll: a read that fails without a reason of its own reports
            // none, not an earlier poll's.
            Guarded_Text::Operation operation;
            Poll();
            platform::sleep_ms(5);
        } else if (s == End) {
            Add_Msg_Time("LowScp Thread loop end;");
            return;
        } else {
            // Suspended, and also idle: a state that asks for nothing waits for the next
            // resume instead of spinning. So does a poller whose controller has gone.
            suspend_self();
        }
    }
}

void TLowScopeThread::Poll()
{
    try {
        uint32_t now = platform::tick_count();
        const uint32_t loop_start = now;
        std::string line = "Thread Loop duration=" + std::to_string(now - nPrevLoopTick) + "; tA2=" +
                           std::to_string(now) + "; ";
        nPrevLoopTick = now;

        BASE_COMM* link = dev->Get_Comm();
        if (!link) throw platform::app_error("COM object is not set!");
        uint8_t frame[LOW_SCOPE_FRAME_SIZE] = {};
        const uint32_t read_start = platform::tick_count();
        const bool ok = link->Read_Low_Scope(uint8_t(link->ComInf.nStat & 0xFF), 0, LOW_SCOPE_FRAME_SIZE, frame);
        const uint32_t read_ticks = platform::tick_count() - read_start;
        if (ok) {
            line += " OK duration=" + std::to_string(read_ticks) + "; ";
            const uint8_t label = frame[0];
            if (label != uint8_t(nPrevLabel + 1))
                line += "Data Packet Lost! Pre_Label=" + std::to_string(nPrevLabel) +
                        ", Now_Label=" + std::to_string(label) + "; ";
            nPrevLabel = label;
            std::string detail;
            Unpack(frame, detail);
            if (!bDetailShown) {
                Add_Msg_Time(detail);
                bDetailShown = true;
            }
            nPointCount += LOW_SCOPE_SETS;
        } else {
            line += " failed duration=" + std::to_string(read_ticks) + "; :" + link->Get_Err_Msg();
        }
        if (nPointCount >= LOW_SCOPE_NOTIFY_POINTS) {
            platform::post(hWin, WM_COMM_SCOPE_MSG, LOW_SCOPE_DATA_NOTICE, nPointCount);
            nPointCount = 0;
        }
        now = platform::tick_count();
        line += " cost time=" + std::to_string(now - loop_start) + "; tend=" + std::to_string(now) + "; ";
        Add_Msg_Time(line);
    } catch (const std::exception& e) {
        Add_Msg_Time(std::string("LowScp Thread Exception :") + e.what());
    } catch (...) {
        Add_Msg_Time("LowScp Thread Exception :UNKE");
    }
}

void TLowScopeThread::Unpack(const uint8_t* frame, std::string& detail)
{
    const bool want_detail = !bDetailShown;
    for (int set = 0; set < LOW_SCOPE_SETS; ++set) {
        for (int n = 0; n < LOW_SCOPE_CHANNELS; ++n) {
            // A controller with fewer than four channels leaves the rest unused.
            CSCP_CHITEM_II* ch = ScpInf->Get_CH(n);
            const bool used = ch && ch->Used;
            if (used) {
                const bool b32 = ch->Is_32bit();
                ch->DataQue->Push(Sample_Of(frame, set, n, b32));
                if (want_detail)
                    detail += "CH" + std::to_string(n) + (b32 ? " is B32 base_idx=" : " is B16 base_idx=") +
                              std::to_string(Place_Of(n)) + ", ";
            } else if (want_detail) {
                detail += "CH" + std::to_string(n) + " is  not USED, ";
            }
            if (want_detail) detail += " at loop=" + std::to_string(set) + "  , ";
        }
    }
}
