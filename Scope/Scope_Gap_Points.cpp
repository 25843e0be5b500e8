#include "Scope/Scope_Gap_Points.h"

#include "stream/CQueue_Short.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The samples the ring holds, and the slot of the oldest.
int32_t held(const CQueue_Short& q)
{
    if (!q.bAllocated || !q.pData || !q.pTag || q.nSize <= 0) return 0;
    const int32_t n = q.nCount.load(std::memory_order_acquire);
    return n < 0 ? 0 : n > q.nSize ? q.nSize : n;
}

// As the append publishes it, so that it stays right while the drive streams.
int32_t oldest_slot(const CQueue_Short& q)
{
    return q.nOldest.load(std::memory_order_acquire);
}

std::string real_text(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string truncated(double v)
{
    if (!std::isfinite(v)) return "0";
    if (v >= 9.2e18) return std::to_string(std::numeric_limits<int64_t>::max());
    if (v <= -9.2e18) return std::to_string(std::numeric_limits<int64_t>::min());
    return std::to_string(int64_t(v));
}

} // namespace

std::vector<std::string> Scope_Patch_Point_Lines(const CQueue_Short& q, int32_t channel_no, double ms_per_sample)
{
    std::vector<std::string> out;
    const int32_t n = held(q);
    int32_t slot = oldest_slot(q);
    for (int32_t i = 0; i < n; ++i) {
        if (q.pTag[slot] == 0)
            out.push_back("ScpInf->CH" + std::to_string(channel_no) + " pos=" + std::to_string(i) +
                          " Time=" + real_text(i * ms_per_sample) + " is Inter point");
        slot = q.Next_Index(slot);
    }
    return out;
}

std::vector<std::string> Scope_View_Point_Lines(const CQueue_Short& q, int32_t channel_no, int32_t view_start,
                                                int32_t view_end)
{
    std::vector<std::string> out;
    const int32_t n = held(q);
    const int32_t from = view_start < 0 ? 0 : view_start;
    // A view end may be the ring's capacity while fewer samples are held.
    const int32_t to = view_end >= n ? n - 1 : view_end;
    if (n == 0 || from > to) return out;
    const int32_t base = oldest_slot(q);
    for (int32_t i = from; i <= to; ++i) {
        int32_t slot = base + i;
        if (slot >= q.nSize) slot -= q.nSize;
        out.push_back("ScpInf->CH" + std::to_string(channel_no) + ", Pos=" + std::to_string(i) +
                      " V=" + truncated(q.pData[slot]) + ", B=" + std::to_string(int(q.pTag[slot])));
    }
    return out;
}

bool Scope_Forward_Differences(CQueue_Short& q)
{
    const int32_t n = held(q);
    if (n < 2) return false;
    int32_t slot = oldest_slot(q);
    for (int32_t i = 0; i + 1 < n; ++i) {
        const int32_t next = q.Next_Index(slot);
        q.pData[slot] = q.pData[next] - q.pData[slot];
        slot = next;
    }
    // slot is the newest: it takes the difference just before it.
    const int32_t prev = slot == 0 ? q.nSize - 1 : slot - 1;
    q.pData[slot] = q.pData[prev];
    q.Rebuild_Extremes();   // the samples changed in place
    return true;
}
