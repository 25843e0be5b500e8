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
        const int32_t at = slot & (kBlock - 1);
        if (at != r.fill && at != 0) return Written(data, tags, slot, 1);
        const double v = data[slot];
        if (at == 0) r = {v, v, 0, 1};   // a new lap of the block begins
        r.lo = v < r.lo ? v : r.lo;
        r.hi = v > r.hi ? v : r.hi;
        r.clean &= int32_t(tags[slot] != 0 && std::isfinite(v));
        r.fill = at + 1;
    }
    // Every slot taken again (the samples were rewritten in place).
    void Rebuild(const double* data, const uint8_t* tags);

    // The extremes of slots [from, from + n) (within the ring, not wrapping): the records of
    // the whole blocks inside, the slots of the partial blocks at both ends.
    Scope_Sample_Extent Of(const double* data, const uint8_t* tags, int32_t from, int32_t n) const;

    bool Has_Records() const { return blocks_ != nullptr; }

private:
    struct Record {
        double lo, hi;
        int32_t fill;    // slots covered from the block's start
        int32_t clean;   // 1: every covered sample finite with a non-zero tag
    };
    Record* blocks_ = nullptr;
    int32_t slots_ = 0;
    int32_t count_ = 0;   // blocks, the last one shorter when slots_ is no multiple of 64
};
