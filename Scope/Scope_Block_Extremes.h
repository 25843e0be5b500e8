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
