// The block extremes of a channel queue's ring (see Scope_Block_Extremes.h).
#include "Scope/Scope_Block_Extremes.h"

#include "platform/ZeroedBlock.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether any of the eight tag bytes at t is zero.
inline bool Any_Zero_Of_Eight(const uint8_t* t)
{
    uint64_t w;
    std::memcpy(&w, t, sizeof w);
    return ((w - 0x0101010101010101u) & ~w & 0x8080808080808080u) != 0;
}

// The extremes of the samples d[0 .. n - 1] read one by one, and whether they are clean.
// A NaN is caught on its own (whatever it does to the extremes, the run is not clean), an
// infinity shows in the extremes.
Scope_Sample_Extent Scope_Scan_Extent(const double* d, const uint8_t* t, int64_t n)
{
    int64_t i = 0;
    bool nan = false, gap = false;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
#if defined(__SSE2__)
    // Four pairs of lanes, so that no comparison waits for the one before; an unordered
    // comparison of two pairs tells a NaN in either.
    __m128d lo0 = _mm_set1_pd(HUGE_VAL), lo1 = lo0, lo2 = lo0, lo3 = lo0;
    __m128d hi0 = _mm_set1_pd(-HUGE_VAL), hi1 = hi0, hi2 = hi0, hi3 = hi0, odd = _mm_setzero_pd();
    for (; i + 8 <= n; i += 8) {
        const __m128d a = _mm_loadu_pd(d + i), b = _mm_loadu_pd(d + i + 2);
        const __m128d c = _mm_loadu_pd(d + i + 4), e = _mm_loadu_pd(d + i + 6);
        lo0 = _mm_min_pd(lo0, a);
        lo1 = _mm_min_pd(lo1, b);
        lo2 = _mm_min_pd(lo2, c);
        lo3 = _mm_min_pd(lo3, e);
        hi0 = _mm_max_pd(hi0, a);
        hi1 = _mm_max_pd(hi1, b);
        hi2 = _mm_max_pd(hi2, c);
        hi3 = _mm_max_pd(hi3, e);
        odd = _mm_or_pd(odd, _mm_or_pd(_mm_cmpunord_pd(a, b), _mm_cmpunord_pd(c, e)));
        gap |= Any_Zero_Of_Eight(t + i);
    }
    lo0 = _mm_min_pd(_mm_min_pd(lo0, lo1), _mm_min_pd(lo2, lo3));
    hi0 = _mm_max_pd(_mm_max_pd(hi0, hi1), _mm_max_pd(hi2, hi3));
    double l[2], h[2];
    _mm_storeu_pd(l, lo0);
    _mm_storeu_pd(h, hi0);
    lo = std::min(l[0], l[1]);
    hi = std::max(h[0], h[1]);
    nan = _mm_movemask_pd(odd) != 0;
#endif
    for (; i < n; ++i) {
        const double a = d[i];
        lo = a < lo ? a : lo;
        hi = a > hi ? a : hi;
        nan |= a != a;
        gap |= t[i] == 0;
    }
    Scope_Sample_Extent e;
    e.lo = lo;
    e.hi = hi;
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
