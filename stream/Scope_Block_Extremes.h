// The lowest and highest sample of every block of 64 slots of a channel queue's ring, kept
// as the samples are written, so that a time plot finds a pixel column's extremes from the
// blocks inside the column and the few samples at its edges instead of reading thousands of
// samples again at every redraw.
//
// A block's record covers the slots from the block's start up to its fill, and describes
// what those slots hold now: every write into the ring passes through Written, which
// extends the record when it continues at the fill (the ring's writer runs on from its
// last slot) and, when it lands inside the covered part (the ring wrapped, or its cursor
// was set back), covers the block again from its start up to the end of the write only,
// so a record is never stale. A block whose
// record does not yet cover all its slots (the one being written) is read from the slots.
// A record is "clean" when every sample it covers is a finite number with a non-zero tag;
// only a clean one tells the extremes, since a time plot draws a NaN, an infinite or a gap
// sample in its own way.
//
// The writer appends while the window thread draws: a record is written before the queue
// publishes its count (release), and a reader uses only records of blocks wholly inside
// the samples it loaded the count of (acquire), as it does with the slots themselves.
#pragma once
#include "stream/Scope_Sample_Range.h"

#include <algorithm>
#include <cmath>
#include <cstdint>


struct Scope_Sample_Extent {
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    bool clean = true;
};

class Scope_Block_Extremes {
public:
    static constexpr int32_t kShift = 6;
    static constexpr int32_t kBlock = int32_t(1) << kShift;

    Scope_Block_Extremes() = default;
    ~Scope_Block_Extremes() { Free(); }
    Scope_Block_Extremes(const Scope_Block_Extremes&) = delete;
    Scope_Block_Extremes& operator=(const Scope_Block_Extremes&) = delete;

    // Records for a ring of `slots` slots, none covering anything yet; false when the
    // memory cannot be had.
    bool Create(int32_t slots);
    void Free();
    // The records of another ring of the same size (a copied queue).
    void Copy_From(const Scope_Block_Extremes& src);

    // Slots [from, from + n) of the ring (within it, not wrapping) have just been written.
    void Written(const double* data, const uint8_t* tags, int32_t from, int32_t n);
    // One slot written: the append of a single sample, mostly one step past the fill.
    void Written_One(const double* data, const uint8_t* tags, int32_t slot)
    {
        if (!blocks_ || slot < 0 || slot >= slots_) return;
        Record& r = blocks_[slot >> kShift];
        uint8_t& m = meta_[slot >> kShift];
        const int32_t at = slot & (kBlock - 1);
        if (at != (m & kFillMask) && at != 0) return Written(data, tags, slot, 1);
        const double v = data[slot];
        if (at == 0) {   // a new lap of the block begins
            r = {v, v};
            m = kClean;
        }
        r.lo = v < r.lo ? v : r.lo;
        r.hi = v > r.hi ? v : r.hi;
        const bool clean = (m & kClean) != 0 && tags[slot] != 0 && std::isfinite(v);
        m = uint8_t((at + 1) | (clean ? kClean : 0));
    }
    // Every slot taken again (the samples were rewritten in place).
    void Rebuild(const double* data, const uint8_t* tags);
    // Writes slots [from, from + n) of the ring (within it, not wrapping) with value_at(0),
    // value_at(1), ..., all with tags already written, non-zero when `tagged`, and keeps the
    // records as it goes: each block's values are written and at once taken again from the
    // first-level cache, and its record set once. kFinite: the values are always finite
    // numbers (integers read from a frame), so none is checked for a NaN or an infinity.
    // The records end as Written would leave them.
    template <bool kFinite, class ValueAt>
    void Write_Generated(double* data, const uint8_t* tags, int32_t from, int32_t n, bool tagged, ValueAt value_at);

    // The extremes of slots [from, from + n) (within the ring, not wrapping): the records of
    // the whole blocks inside, the slots of the partial blocks at both ends. Slots
    // [held_from, held_from + held_n) hold samples the reader loaded the count of (they
    // include the run); the record of a partial block wholly among them may be used too.
    Scope_Sample_Extent Of(const double* data, const uint8_t* tags, int32_t from, int32_t n, int32_t held_from,
                           int32_t held_n) const;
    Scope_Sample_Extent Of(const double* data, const uint8_t* tags, int32_t from, int32_t n) const
    {
        return Of(data, tags, from, n, from, n);
    }

    bool Has_Records() const { return blocks_ != nullptr; }

private:
    struct Record {
        double lo, hi;
    };
    // A block's state, one byte beside its record (so that a column's pass over the records
    // reads 17 bytes a block): the slots covered from the block's start, and kClean when
    // every covered sample is finite with a non-zero tag.
    static constexpr uint8_t kFillMask = 0x7F, kClean = 0x80, kWholeClean = kClean | kBlock;
    void Set(int32_t b, double lo, double hi, int32_t fill, bool clean)
    {
        blocks_[b] = {lo, hi};
        meta_[b] = uint8_t(fill | (clean ? kClean : 0));
    }
    // Widens lo and hi by the records of blocks b, b + 1, ... (before b1) while they are whole
    // and clean; the first block that is not (or b1).
    int32_t Widen_By_Clean_Blocks(int32_t b, int32_t b1, double& lo, double& hi) const;
    size_t Bytes() const { return size_t(count_) * (sizeof(Record) + 1); }
    Record* blocks_ = nullptr;
    uint8_t* meta_ = nullptr;   // after the records, in the same allocation
    int32_t slots_ = 0;
    int32_t count_ = 0;   // blocks, the last one shorter when slots_ is no multiple of 64
};

template <bool kFinite, class ValueAt>
void Scope_Block_Extremes::Write_Generated(double* data, const uint8_t* tags, int32_t from, int32_t n, bool tagged,
                                           ValueAt value_at)
{
    if (n <= 0) return;
    const int32_t end = from + n;
    if (!blocks_ || from < 0 || int64_t(from) + n > slots_) {
        for (int32_t k = 0; k < n; ++k) data[from + k] = value_at(k);
        return;
    }
    // The slots before the first block start inside the run continue (or restart) a block
    // written before: they take Written's way, which knows the block's earlier slots.
    const int32_t head_end = std::min<int32_t>(end, ((from + kBlock - 1) >> kShift) << kShift);
    int32_t s = from;
    for (; s < head_end; ++s) data[s] = value_at(s - from);
    if (head_end > from) Written(data, tags, from, head_end - from);
    // Every later block is written from its start: its record is the run's slots in it alone.
    // Finite values are compared as they are written, in the pairs they are stored in, so
    // the upkeep adds little to the append. Other values are written first and then taken
    // again from the first-level cache with their NaN check.
    while (s < end) {
        const int32_t upto = std::min(end, s + kBlock);
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        bool clean = tagged;
        if constexpr (kFinite) {
            // Eight at a time, written in pairs and compared in the same pairs of lanes.
            int32_t k = s;
#if defined(__SSE2__)
            Sample_Range_Lanes lanes(HUGE_VAL, -HUGE_VAL);
            for (; k + 8 <= upto; k += 8) {
                // Named one after the other: value_at is asked in increasing order.
                const int32_t i = k - from;
                const double v0 = value_at(i), v1 = value_at(i + 1), v2 = value_at(i + 2), v3 = value_at(i + 3);
                const double v4 = value_at(i + 4), v5 = value_at(i + 5), v6 = value_at(i + 6), v7 = value_at(i + 7);
                const __m128d a = _mm_set_pd(v1, v0), b = _mm_set_pd(v3, v2), c = _mm_set_pd(v5, v4), e = _mm_set_pd(v7, v6);
                _mm_storeu_pd(data + k, a);
                _mm_storeu_pd(data + k + 2, b);
                _mm_storeu_pd(data + k + 4, c);
                _mm_storeu_pd(data + k + 6, e);
                lanes.Add(a, b, c, e);
            }
            lanes.Join(lo, hi);
#endif
            // The last few of a partial block (none of them is a NaN).
            if (k < upto) {
                for (int32_t j = k; j < upto; ++j) data[j] = value_at(j - from);
                bool nan = false;
                Widen_Sample_Range(data + k, upto - k, lo, hi, nan);
            }
        } else {
            for (int32_t k = s; k < upto; ++k) data[k] = value_at(k - from);
            bool nan = false;
            Widen_Sample_Range(data + s, upto - s, lo, hi, nan);
            clean = clean && !nan && std::isfinite(lo) && std::isfinite(hi);
        }
        Set(s >> kShift, lo, hi, upto - s, clean);
        s = upto;
    }
}
