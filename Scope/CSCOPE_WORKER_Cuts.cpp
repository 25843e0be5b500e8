// Cutting every channel queue to a common stretch (the capture aligner, the multi-device
// trim, the system analysis before its prediction), the time scale taken over from another
// worker, and the cursor's position as text.
//
// A cut changes the queues for good, so it runs only while no capture feeds them: a
// running capture is refused, and the pollers, the link and the decoder let go of the
// queues before they are cut.
#include "Scope/CSCOPE_WORKER.h"

#include "Scope/TLowScopeThread.h"
#include "app/ErrMsg.h"
#include "app/Num_Utils.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

int32_t Cuts_Count_Of(const CSCP_CHITEM_II& ch) { return ch.DataQue->nCount.load(std::memory_order_acquire); }

} // namespace

void CSCOPE_WORKER::Cut_All_Queues(int32_t first, int32_t n, bool set_view)
{
    if (first < 0) first = 0;
    if (n < 0) n = 0;
    auto parked = TLowScopeThread::Park_Pollers_Of(this);
    Release_Queues_For_Change();
    for (int32_t i = 0; i < TotChNo; ++i) {
        CSCP_CHITEM_II* ch = Get_CH(i);
        if (!ch) continue;
        if (!ch->DataQue->Sew_Data_Queue(first, n))
            Add_Msg_Time("Sew CH[" + std::to_string(i) + "] Sew_Data_Queue() failed");
        if (set_view) {
            ch->start = 0;
            ch->end = n > 0 ? n - 1 : 0;
        }
    }
}

bool CSCOPE_WORKER::Sew_All_CH_Queue(int32_t first, int32_t n)
{
    try {
        if (Is_Scope_Running()) throw platform::app_error("The scope is running!");
        Find_Base_CH();
        Cut_All_Queues(first, n, false);
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Sew_All_CH_Queue", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Trim_Front()
{
    try {
        if (Is_Scope_Running()) throw platform::app_error("The scope is running!");
        const CSCP_CHITEM_II* base = Find_Base_CH();
        if (!base) throw platform::app_error("Base CH not found!");
        const int32_t first = base->start;
        // A start past the samples keeps nothing.
        const int32_t n = Clamp_To_Int32(std::max<int64_t>(int64_t(Cuts_Count_Of(*base)) - first, 0));
        Cut_All_Queues(first, n, true);
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Trim_Front", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Sew_All_CH_Data_Queue(int32_t skip)
{
    try {
        if (Is_Scope_Running()) throw platform::app_error("The scope is running!");
        const CSCP_CHITEM_II* base = Find_Base_CH();
        if (!base) throw platform::app_error("Base CH not found!");
        const int32_t n = Clamp_To_Int32(std::max<int64_t>(int64_t(Cuts_Count_Of(*base)) - skip, 0));
        Cut_All_Queues(skip, n, true);
        return true;
    } catch (const platform::app_error&) {
        // Its callers log their own line.
    }
    return false;
}

bool CSCOPE_WORKER::Copy_Draw_Dx_Dy(CSCOPE_WORKER& other)
{
    try {
        const CSCP_CHITEM_II* base = other.Find_Base_CH();
        if (!base) return true;
        const double dx = base->dx;
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i)) ch->dx = dx;
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Copy_Draw_Dx_Dy", e.what());
    }
    return false;
}

double CSCOPE_WORKER::Get_Cursor_Time_ms()
{
    const CSCP_CHITEM_II* base = Find_Base_CH();
    if (!base) return 0.0;
    // Below 1 kHz a channel has no whole kHz: it measures by its sample period.
    if (base->nSampleHZK > 0) return double(base->nCurIndex) / double(base->nSampleHZK);
    return double(base->nCurIndex) * base->dHZ_Tms;
}

std::string CSCOPE_WORKER::Get_Time_Text_At_Pos(bool as_index)
{
    const std::string none = ".....";
    if (bFineTune) return none;
    if (as_index) {
        const CSCP_CHITEM_II* base = Find_Base_CH();
        return std::to_string(base ? base->nCurIndex : 0);
    }
    const double t = Get_Cursor_Time_ms();
    char buf[400];   // "%10.3f" of the largest double fits
    if (bShowInPCtime) {
        const double whole = std::isfinite(t) ? std::trunc(t) : 0.0;
        // Beyond the calendar's whole range a move means nothing more.
        constexpr double kMaxMs = 1e15;
        const int64_t ms = int64_t(std::clamp(whole, -kMaxMs, kMaxMs));
        const double d = platform::Inc_Milli_Second(dtPC_TimeBase, ms);
        int y = 0, mo = 0, dd = 0, h = 0, mi = 0, s = 0, msec = 0;
        if (!platform::Decode_DateTime(d, y, mo, dd, h, mi, s, msec)) return none;
        const double frac = std::isfinite(t) ? t - whole : 0.0;
        std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%d:%d.%0.3f", y, mo, dd, h, mi, s, msec + frac);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%10.3f", t);
    return buf;
}
