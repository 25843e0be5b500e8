// The block extremes of a channel queue's ring (see Scope_Block_Extremes.h).
#include "Scope/Scope_Block_Extremes.h"

#include "Scope/Scope_Sample_Range.h"
#include "platform/ZeroedBlock.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether any of the eight tag bytes at t is zero.
inline bool Any_Zero_Of_Eight(const uint8_t* t)
{
    uint64_t w;
    std::memcpy(&w, t, sizeof w);
    return ((w - 0x0101010101010101u) & ~w & 0x8080808080808080u) != 0;
}

// The extremes of the samples d[0 .. n - 1] read one by one, and whether they are clean:
// no NaN among them (Widen_Sample_Range tells one), no infinity (it shows in the
// extremes) and no gap tag.
Scope_Sample_Extent Scope_Scan_Extent(const double* d, const uint8_t* t, int64_t n)
{
    Scope_Sample_Extent e;
    bool nan = false, gap = false;
    Widen_Sample_Range(d, n, e.lo, e.hi, nan);
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) gap |= Any_Zero_Of_Eight(t + i);
    for (; i < n; ++i) gap |= t[i] == 0;
    e.clean = n > 0 && !nan && !gap && std::isfinite(e.lo) && std::isfinite(e.hi);
    return e;
}

} // namespace

bool Scope_Block_Extremes::Create(int32_t slots)
{
    Free();
    if (slots <= 0) return false;
    const int32_t count = int32_t((int64_t(slots) + kBlock - 1) >> kShift);
    // Zeroed: every record covers nothing yet.
    blocks_ = static_cast<Record*>(platform::alloc_zeroed(size_t(count) * sizeof(Record)));
    if (!blocks_) return false;
    slots_ = slots;
    count_ = count;
    return true;
}

void Scope_Block_Extremes::Free()
{
    platform::free_zeroed(blocks_, size_t(count_) * sizeof(Record));
    blocks_ = nullptr;
    slots_ = 0;
    count_ = 0;
}

void Scope_Block_Extremes::Copy_From(const Scope_Block_Extremes& src)
{
    if (!blocks_ || !src.blocks_ || src.slots_ != slots_) return;
    std::memcpy(blocks_, src.blocks_, size_t(count_) * sizeof(Record));
}

void Scope_Block_Extremes::Written(const double* data, const uint8_t* tags, int32_t from, int32_t n)
{
    if (!blocks_ || n <= 0 || from < 0 || int64_t(from) + n > slots_) return;
    const int32_t end = from + n;
    for (int32_t b = from >> kShift; b < count_ && (b << kShift) < end; ++b) {
        const int32_t start = b << kShift;
        Record& r = blocks_[b];
        const int32_t at = std::max(from, start) - start, upto = std::min(end, start + kBlock) - start;
        // Written within what the record covers: the record starts again at the block's
        // start and ends with the write (the ring's writer goes on from there, one step past
        // the fill); at or past its fill, the slots up to the new end are added (those
        // between the fill and the write hold what they held, and are read).
        const int32_t first = at < r.fill ? 0 : r.fill, last = upto;
        const Scope_Sample_Extent e = Scope_Scan_Extent(data + start + first, tags + start + first, last - first);
        if (first == 0) {
            r = {e.lo, e.hi, last, int32_t(e.clean)};
        } else {
            r.lo = std::min(r.lo, e.lo);
            r.hi = std::max(r.hi, e.hi);
            r.clean &= int32_t(e.clean);
            r.fill = last;
        }
    }
}

void Scope_Block_Extremes::Rebuild(const double* data, const uint8_t* tags)
{
    if (!blocks_) return;
    std::memset(blocks_, 0, size_t(count_) * sizeof(Record));
    Written(data, tags, 0, slots_);
}

Scope_Sample_Extent Scope_Block_Extremes::Of(const double* data, const uint8_t* tags, int32_t from, int32_t n) const
{
    if (n <= 0) return Scope_Sample_Extent{HUGE_VAL, -HUGE_VAL, false};
    const int32_t end = from + n;
    // The whole blocks inside: from the first block start at or after `from` to the last
    // block end at or before `end` (the ring's short last block never counts as whole).
    const int32_t b0 = int32_t((int64_t(from) + kBlock - 1) >> kShift), b1 = end >> kShift;
    if (!blocks_ || b0 >= b1 || from < 0 || end > slots_) return Scope_Scan_Extent(data + from, tags + from, n);
    Scope_Sample_Extent e = Scope_Scan_Extent(data + from, tags + from, (b0 << kShift) - from);
    if ((b0 << kShift) == from) e = {};
    const auto add = [&](const Scope_Sample_Extent& x) {
        e.lo = std::min(e.lo, x.lo);
        e.hi = std::max(e.hi, x.hi);
        e.clean = e.clean && x.clean;
    };
    for (int32_t b = b0; b < b1; ++b) {
        const Record& r = blocks_[b];
        if (r.fill == kBlock) add({r.lo, r.hi, r.clean != 0});
        else add(Scope_Scan_Extent(data + (b << kShift), tags + (b << kShift), kBlock));
    }
    if (end > (b1 << kShift)) add(Scope_Scan_Extent(data + (b1 << kShift), tags + (b1 << kShift), end - (b1 << kShift)));
    return e;
}
