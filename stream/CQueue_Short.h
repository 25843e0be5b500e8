// The ring queue of one scope channel's samples: a double value and a tag byte each
// (tag 1 measured, tag 0 filled in for a lost packet). One thread appends (the link's
// receive thread) while the window thread reads: an append writes the slot first and
// then publishes nWrite, nOldest and nCount with release order. A sample's index counts
// from nOldest, which the append publishes itself: derived from nWrite and nCount, read
// one after the other, a reader between the two stores would see the new write slot
// with the old count and find every index a few samples late, so the X and Y of a pair
// read from two queues would come from different moments. Every write into the ring also
// keeps the ring's block extremes (Scope_Block_Extremes.h), which the time plot reads.
#pragma once
#include "stream/Scope_Block_Extremes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

class CQueue_Short {
public:
    CQueue_Short() = default;
    ~CQueue_Short();
    CQueue_Short(const CQueue_Short&) = delete;
    CQueue_Short& operator=(const CQueue_Short&) = delete;

    int32_t nStart = 0;
    std::atomic<int32_t> nWrite{0};
    int32_t nRead = 0;
    std::atomic<int32_t> nCount{0};
    std::atomic<int32_t> nOldest{0};   // the slot of the oldest sample (index 0)
    int32_t nSize = 0;
    bool bAllocated = false;
    double* pData = nullptr;
    int32_t* pSpare = nullptr;
    uint8_t* pTag = nullptr;
    int32_t nRead2 = 0;

    void Free_Buffer();
    bool Create_Buffer(int n);
    void Reset();
    CQueue_Short& Assign(const CQueue_Short& src);

    void Push(double v) { Push_With_Tag(1, v); }
    void Push_With_Tag(uint8_t tag, double v);
    void Push_Array(const double* values, int n);
    void Push_Array_With_Tag(const double* values, int n, uint8_t tag);
    void Push_Int_Array_With_Tags(const int32_t* values, int n, const uint8_t* tags);
    // n samples, each with its own tag, published once for the whole call.
    void Push_Array_With_Tags(const double* values, const uint8_t* tags, int n);
    // n copies of one value with one tag (a gap). A count beyond the capacity writes only
    // what the ring keeps; the queue ends as if every sample had been appended.
    void Push_Fill(uint8_t tag, double v, int64_t n);
    // n samples whose i-th value is value_at(i), all with one tag, written in runs of the
    // ring and published once. value_at is called with increasing i; with more samples
    // than the capacity only the last nSize indexes are asked for.
    template <class ValueAt>
    void Push_Generated(int64_t n, uint8_t tag, ValueAt value_at);
    // The same for values that are always finite numbers (integers read from a frame): no
    // value is checked for a NaN or an infinity.
    template <class ValueAt>
    void Push_Finite_Generated(int64_t n, uint8_t tag, ValueAt value_at);

    int Get_Start_Index();
    int Next_Index(int i) const { return i + 1 >= nSize ? 0 : i + 1; }
    int Distance(int from, int to) const { return Wrap_Back(to - from); }
    int Get_Unread_Count() const { return Wrap_Back(nWrite.load(std::memory_order_acquire) - nRead2); }

    double Seek(int i);
    double Seek_From_Newest(int i);
    double Read_Next();
    double Read_Next_With_Tag(uint8_t& tag);
    uint8_t Read_Next_Tag();
    double Read_Prev();

    bool Get_At(int i, double& v, uint8_t& tag) const;
    bool Get_At_Slot(int slot, double& v, uint8_t& tag) const;

    int32_t Read_Next2_As_Int();
    uint8_t Read_Next2_Tag();
    bool Rewind2(int n);

    bool Sew_Data_Queue(int i, int n);

    // The extremes of the slots [slot, slot + n) (within the ring, not wrapping), from the
    // block extremes and the slots at both ends.
    Scope_Sample_Extent Extent_Of_Slots(int32_t slot, int32_t n) const { return extremes_.Of(pData, pTag, slot, n); }
    // The same for a run inside slots [held_slot, held_slot + held_n), which hold samples the
    // reader loaded the count of: the records of the partial blocks at the run's ends may be
    // used where those blocks lie wholly among them.
    Scope_Sample_Extent Extent_Of_Slots(int32_t slot, int32_t n, int32_t held_slot, int32_t held_n) const
    {
        return extremes_.Of(pData, pTag, slot, n, held_slot, held_n);
    }
    // After the samples were changed in place, not through an append.
    void Rebuild_Extremes() { extremes_.Rebuild(pData, pTag); }
    // Whether writes keep the block extremes (on unless turned off). Off only to measure what
    // the upkeep costs an append; turning it on again takes every slot again.
    void Keep_Extremes(bool on)
    {
        if (on && !keep_extremes_) Rebuild_Extremes();
        keep_extremes_ = on;
    }

private:
    int Wrap_Back(int i) const { return i < 0 ? i + nSize : i; }
    int Slot_Of(int i) const;
    int32_t nBlockSlots = 0;   // the slots the three blocks were made with (for their release)
    Scope_Block_Extremes extremes_;
    bool keep_extremes_ = true;
    // An append's run is summarised piece by piece, each right after it is written, while
    // its samples are still in the cache.
    static constexpr int64_t kExtremesPiece = 16384;

    // Whether an append's span keeps the block extremes of what it writes itself.
    enum class Upkeep { After_Span, By_Span };
    template <class Span>
    void Append_Spans(int64_t n, Span span, Upkeep upkeep = Upkeep::After_Span);
    template <class ValueAt, class TagAt>
    void Append_Runs(int64_t n, ValueAt value_at, TagAt tag_at);
    // n samples of one tag from value_at, each block's extremes kept as it is written.
    template <bool kFinite, class ValueAt>
    void Append_Generated(int64_t n, uint8_t tag, ValueAt value_at);
};

// Appends n samples in at most two spans of the ring (one pass when they wrap once), then
// publishes them once. span(slot, from, run) writes slots [slot, slot + run) from the
// source's samples [from, from + run). With more samples than the capacity only the last
// nSize are written, ending at the same slot as if every one had been appended. Unless the
// span keeps them itself, the block extremes of each span are taken right after it.
template <class Span>
void CQueue_Short::Append_Spans(int64_t n, Span span, Upkeep upkeep)
{
    if (!bAllocated || n <= 0 || nSize <= 0) return;
    const int64_t count = int64_t(nCount.load(std::memory_order_relaxed)) + n;
    int64_t w = nWrite.load(std::memory_order_relaxed);
    int64_t done = 0;
    if (n > nSize) {
        done = n - nSize;
        w = (w + done) % nSize;
    }
    while (done < n) {
        const int64_t run = std::min<int64_t>({n - done, nSize - w, kExtremesPiece});
        span(w, done, run);
        if (upkeep == Upkeep::After_Span && keep_extremes_) extremes_.Written(pData, pTag, int32_t(w), int32_t(run));
        done += run;
        w += run;
        if (w >= nSize) w = 0;
    }
    const int32_t held = int32_t(std::min<int64_t>(count, nSize));
    nWrite.store(int32_t(w), std::memory_order_release);
    nOldest.store(Wrap_Back(int32_t(w) - held), std::memory_order_release);
    nCount.store(held, std::memory_order_release);
}

template <class ValueAt, class TagAt>
void CQueue_Short::Append_Runs(int64_t n, ValueAt value_at, TagAt tag_at)
{
    double* const data = pData;
    uint8_t* const tags = pTag;
    Append_Spans(n, [&](int64_t w, int64_t from, int64_t run) {
        for (int64_t k = 0; k < run; ++k) {
            tags[w + k] = tag_at(from + k);
            data[w + k] = value_at(from + k);
        }
    });
}

template <bool kFinite, class ValueAt>
void CQueue_Short::Append_Generated(int64_t n, uint8_t tag, ValueAt value_at)
{
    if (!keep_extremes_) {
        return Append_Spans(n, [&](int64_t w, int64_t from, int64_t run) {
            std::memset(pTag + w, tag, size_t(run));
            double* const d = pData + w;
            for (int64_t k = 0; k < run; ++k) d[k] = value_at(from + k);
        });
    }
    Append_Spans(
        n,
        [&](int64_t w, int64_t from, int64_t run) {
            std::memset(pTag + w, tag, size_t(run));
            extremes_.Write_Generated<kFinite>(pData, pTag, int32_t(w), int32_t(run), tag != 0,
                                               [&](int32_t k) { return value_at(from + k); });
        },
        Upkeep::By_Span);
}

template <class ValueAt>
void CQueue_Short::Push_Generated(int64_t n, uint8_t tag, ValueAt value_at)
{
    Append_Generated<false>(n, tag, value_at);
}

template <class ValueAt>
void CQueue_Short::Push_Finite_Generated(int64_t n, uint8_t tag, ValueAt value_at)
{
    Append_Generated<true>(n, tag, value_at);
}
