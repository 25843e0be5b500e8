// The block extremes of a channel queue's ring (see Scope_Block_Extremes.h).
#include "stream/Scope_Block_Extremes.h"

#include "platform/ZeroedBlock.h"
#include "stream/Scope_Sample_Range.h"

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
    void* block = platform::alloc_zeroed(size_t(count) * (sizeof(Record) + 1));
    if (!block) return false;
    blocks_ = static_cast<Record*>(block);
    meta_ = reinterpret_cast<uint8_t*>(blocks_ + count);
    slots_ = slots;
    count_ = count;
    return true;
}

void Scope_Block_Extremes::Free()
{
    platform::free_zeroed(blocks_, Bytes());
    blocks_ = nullptr;
    meta_ = nullptr;
    slots_ = 0;
    count_ = 0;
}

void Scope_Block_Extremes::Copy_From(const Scope_Block_Extremes& src)
{
    if (!blocks_ || !src.blocks_ || src.slots_ != slots_) return;
    std::memcpy(blocks_, src.blocks_, Bytes());
}

void Scope_Block_Extremes::Written(const double* data, const uint8_t* tags, int32_t from, int32_t n)
{
    if (!blocks_ || n <= 0 || from < 0 || int64_t(from) + n > slots_) return;
    const int32_t end = from + n;
    for (int32_t b = from >> kShift; b < count_ && (b << kShift) < end; ++b) {
        const int32_t start = b << kShift;
        const Record r = blocks_[b];
        const int32_t fill = meta_[b] & kFillMask;
        const int32_t at = std::max(from, start) - start, upto = std::min(end, start + kBlock) - start;
        // Written within what the record covers: the record starts again at the block's
        // start and ends with the write (the ring's writer goes on from there, one step past
        // the fill); at or past its fill, the slots up to the new end are added (those
        // between the fill and the write hold what they held, and are read).
        const int32_t first = at < fill ? 0 : fill, last = upto;
        const Scope_Sample_Extent e = Scope_Scan_Extent(data + start + first, tags + start + first, last - first);
        if (first == 0) Set(b, e.lo, e.hi, last, e.clean);
        else Set(b, std::min(r.lo, e.lo), std::max(r.hi, e.hi), last, (meta_[b] & kClean) != 0 && e.clean);
    }
}

void Scope_Block_Extremes::Rebuild(const double* data, const uint8_t* tags)
{
    if (!blocks_) return;
    std::memset(blocks_, 0, Bytes());
    Written(data, tags, 0, slots_);
}

int32_t Scope_Block_Extremes::Widen_By_Clean_Blocks(int32_t b, int32_t b1, double& lo, double& hi) const
{
    // Two lanes, so that no comparison waits for the one before.
    double lo0 = lo, lo1 = lo, hi0 = hi, hi1 = hi;
    for (; b + 2 <= b1 && meta_[b] == kWholeClean && meta_[b + 1] == kWholeClean; b += 2) {
        const Record &r0 = blocks_[b], &r1 = blocks_[b + 1];
        lo0 = r0.lo < lo0 ? r0.lo : lo0;
        lo1 = r1.lo < lo1 ? r1.lo : lo1;
        hi0 = r0.hi > hi0 ? r0.hi : hi0;
        hi1 = r1.hi > hi1 ? r1.hi : hi1;
    }
    if (b < b1 && meta_[b] == kWholeClean) {
        lo0 = std::min(lo0, blocks_[b].lo);
        hi0 = std::max(hi0, blocks_[b].hi);
        ++b;
    }
    lo = std::min(lo0, lo1);
    hi = std::max(hi0, hi1);
    return b;
}

Scope_Sample_Extent Scope_Block_Extremes::Of(const double* data, const uint8_t* tags, int32_t from, int32_t n,
                                             int32_t held_from, int32_t held_n) const
{
    if (n <= 0) return Scope_Sample_Extent{HUGE_VAL, -HUGE_VAL, false};
    const int32_t end = from + n;
    // The whole blocks inside: from the first block start at or after `from` to the last
    // block end at or before `end` (the ring's short last block never counts as whole).
    const int32_t b0 = int32_t((int64_t(from) + kBlock - 1) >> kShift), b1 = end >> kShift;
    if (!blocks_ || b0 >= b1 || from < 0 || end > slots_) return Scope_Scan_Extent(data + from, tags + from, n);
    const int64_t held_end = int64_t(held_from) + held_n;
    Scope_Sample_Extent e;
    const auto add = [&](const Scope_Sample_Extent& x) {
        e.lo = std::min(e.lo, x.lo);
        e.hi = std::max(e.hi, x.hi);
        e.clean = e.clean && x.clean;
    };
    // Slots [s, s + k) of one partial block at an end, after the whole blocks. A block that
    // lies wholly among the samples held and whose record is whole and clean holds only
    // finite samples with non-zero tags, so only the values of those slots are read; none
    // at all when the record lies within the extremes found so far, as the slots' values
    // lie within the record.
    const auto add_part = [&](int32_t s, int32_t k) {
        const int32_t b = s >> kShift, start = b << kShift;
        if (start < held_from || start + kBlock > held_end || meta_[b] != kWholeClean)
            return add(Scope_Scan_Extent(data + s, tags + s, k));
        if (blocks_[b].lo >= e.lo && blocks_[b].hi <= e.hi) return;
        Scope_Sample_Extent x;
        bool nan = false;
        Widen_Sample_Range(data + s, k, x.lo, x.hi, nan);
        add(x);
    };
    for (int32_t b = b0; b < b1;) {
        // A run of whole clean blocks at once, then one block that is not.
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        b = Widen_By_Clean_Blocks(b, b1, lo, hi);
        add({lo, hi, true});
        if (b == b1) break;
        const Record& r = blocks_[b];
        if ((meta_[b] & kFillMask) == kBlock) add({r.lo, r.hi, (meta_[b] & kClean) != 0});
        else add(Scope_Scan_Extent(data + (b << kShift), tags + (b << kShift), kBlock));
        ++b;
    }
    if ((b0 << kShift) > from) add_part(from, (b0 << kShift) - from);
    if (end > (b1 << kShift)) add_part(b1 << kShift, end - (b1 << kShift));
    return e;
}
