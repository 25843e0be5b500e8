// The capture aligner (see Scope_xy_chart_sew.h).
#include "Scope/Scope_xy_chart_sew.h"

#include "Scope/CSCOPE_WORKER.h"
#include "platform/Error.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {

// Raw monitor codes of the position channels in PUU.
constexpr int32_t CODE_FDB_PUU = 0;
constexpr int32_t CODE_CMD_PUU = 1;

// The acquire load pairs with a release store of the count: samples written before such a store
// are visible to the reader that sees the new count.
int32_t Sew_Count_Of(const CSCP_CHITEM_II& ch) { return ch.DataQue->nCount.load(std::memory_order_acquire); }

} // namespace

// Gives the address of the entry itself, so callers change the shared state; any index but 0 or 1
// gives null, which they turn into false.
ST_SEW_SOURCE* CScope_XY_Chart_Sew::Source(int32_t source)
{
    return source == 0 || source == 1 ? &Src[source] : nullptr;
}

// Stores borrowed pointers and accepts null; the later steps then return false. It must come
// before Set_Base_Start, which needs the worker's sample period.
bool CScope_XY_Chart_Sew::Set_Sources(CSCOPE_WORKER* file1, CSCOPE_WORKER* file2)
{
    Src[0].pScpWorker = file1;
    Src[1].pScpWorker = file2;
    return true;
}

bool CScope_XY_Chart_Sew::Set_Base_Start(int32_t source, int32_t start_ms)
{
    try {
        ST_SEW_SOURCE* s = Source(source);
        if (!s || !s->pScpWorker) return false;
        CSCOPE_WORKER& w = *s->pScpWorker;
        // Every channel of a capture shares one sample period: the first one present gives it.
        int32_t slot = -1;
        for (int32_t i = 0; i < w.Get_CH_Count() && slot < 0; ++i)
            if (w.Get_CH(i)) slot = i;
        if (slot < 0) return false;
        // A period of 0 or below would make the division meaningless (or infinite).
        const double period = w.Get_CH(slot)->dHZ_Tms;
        // Written as a negated comparison so that NaN is refused too: NaN > 0.0 is false.
        if (!(period > 0.0) || !std::isfinite(period)) return false;
        s->base_start = w.Convert_TMS_To_Point_Index(slot, double(start_ms));
        return true;
    } catch (const std::exception&) {
    }
    return false;
}

bool CScope_XY_Chart_Sew::Find_PUU_CHs()
{
    // The second source is not searched when the first fails, so its indices and Show flags then
    // stay as they were.
    return Find_PUU_CHs_Of_Source(0) && Find_PUU_CHs_Of_Source(1);
}

// Records the first command and the first feedback channel, and succeeds only with both. It also
// changes what is displayed: used 32-bit channels with either code are shown and other used 32-bit
// ones hidden, while skipped channels keep their flag.
bool CScope_XY_Chart_Sew::Find_PUU_CHs_Of_Source(int32_t source)
{
    try {
        ST_SEW_SOURCE* s = Source(source);
        if (!s || !s->pScpWorker) return false;
        CSCOPE_WORKER& w = *s->pScpWorker;
        s->CH_CmdPUU_Idx = -1;
        s->CH_FdbPUU_Idx = -1;
        for (int32_t i = 0; i < w.Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = w.Get_CH(i);
            if (!ch || !ch->Is_32bit() || !ch->Used) continue;
            switch (ch->Get_MonCmd()) {
            case CODE_CMD_PUU:
                // The first match keeps the index; later channels with the same code are still
                // shown.
                if (s->CH_CmdPUU_Idx < 0) s->CH_CmdPUU_Idx = i;
                ch->Show = true;
                break;
            case CODE_FDB_PUU:
                if (s->CH_FdbPUU_Idx < 0) s->CH_FdbPUU_Idx = i;
                ch->Show = true;
                break;
            default:
                ch->Show = false;
                break;
            }
        }
        return s->CH_CmdPUU_Idx >= 0 && s->CH_FdbPUU_Idx >= 0;
    } catch (const std::exception&) {
    }
    return false;
}

bool CScope_XY_Chart_Sew::Find_Align_Pos()
{
    return Find_Align_Pos_Of_Source(0, Src[0].base_start) && Find_Align_Pos_Of_Source(1, Src[1].base_start);
}

// Finds the first sample where the command differs from its value at the start. With samples 5, 5,
// 5, 5, 8 and start 1, the reference is 5 and found_start becomes 4.
bool CScope_XY_Chart_Sew::Find_Align_Pos_Of_Source(int32_t source, int32_t start)
{
    try {
        ST_SEW_SOURCE* s = Source(source);
        if (!s || !s->pScpWorker) return false;
        if (s->CH_CmdPUU_Idx < 0 || s->CH_FdbPUU_Idx < 0) return false;
        s->base_start = std::max(start, 0);
        // Reset before searching, so a failed search does not leave an earlier position behind.
        s->found_start = -1;
        CSCP_CHITEM_II* cmd = s->pScpWorker->Get_CH(s->CH_CmdPUU_Idx);
        if (!cmd) return false;
        const CQueue_Short& q = *cmd->DataQue;
        // The reference sample and every one after it must be stored samples: a start at
        // or beyond the last sample finds nothing and reads nothing.
        const int32_t count = q.bAllocated ? Sew_Count_Of(*cmd) : 0;
        // With 5 samples a start of 4 is refused, as nothing follows it to compare; a count of 0
        // is refused for every start.
        if (s->base_start >= count - 1) return false;
        double ref = 0.0, v = 0.0;
        uint8_t tag = 0;
        q.Get_At(s->base_start, ref, tag);
        for (int32_t i = s->base_start + 1; i < count; ++i) {
            q.Get_At(i, v, tag);
            if (v != ref) {
                s->found_start = i;
                return true;
            }
        }
    } catch (const std::exception&) {
    }
    return false;
}

// Runs the whole sequence: find the channels, find where each command first moves, then cut both
// captures to start there with equal length. The base starts must be set beforehand.
bool CScope_XY_Chart_Sew::Sew()
{
    try {
        if (!Find_PUU_CHs()) return false;
        if (!Find_Align_Pos()) return false;
        const CSCP_CHITEM_II* cmd0 = Src[0].pScpWorker->Get_CH(Src[0].CH_CmdPUU_Idx);
        const CSCP_CHITEM_II* cmd1 = Src[1].pScpWorker->Get_CH(Src[1].CH_CmdPUU_Idx);
        if (!cmd0 || !cmd1) return false;
        // Both captures are cut or neither: a running one would refuse its cut and leave
        // the pair out of step.
        if (Src[0].pScpWorker->Is_Scope_Running() || Src[1].pScpWorker->Is_Scope_Running()) return false;
        // The common length is the shorter remainder: counts 1000 and 900 with starts 100 and 50
        // leave 900 and 850, so n is 850.
        const int32_t n = std::min(Sew_Count_Of(*cmd0) - Src[0].found_start, Sew_Count_Of(*cmd1) - Src[1].found_start);
        for (ST_SEW_SOURCE& s : Src) {
            if (!s.pScpWorker->Sew_All_CH_Queue(s.found_start, n)) return false;
            // The cut began at the found sample, so its position is now index 0.
            s.found_start = 0;
        }
        return true;
    } catch (const std::exception&) {
    }
    return false;
}
