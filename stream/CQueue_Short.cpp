/*
 * Keeps values and tags in parallel arrays that share one slot number, and reads them back by
 * index or by cursor. Appends do nothing until Create_Buffer has succeeded. The array pushes only
 * say how each value and tag is produced and leave wrapping and publishing to Append_Spans.
 * Slot_Of turns an index into a slot, while nRead and nRead2 are bare slot numbers that walk round
 * the ring without being held against nWrite or nCount, so the reader has to count what it takes.
 */
#include "stream/CQueue_Short.h"

#include "app/Num_Utils.h"
#include "platform/ZeroedBlock.h"

#include <algorithm>
#include <cstdlib>

CQueue_Short::~CQueue_Short() { Free_Buffer(); }

void CQueue_Short::Free_Buffer()
{
    // The release needs the size the blocks were made with. nBlockSlots holds it even when
    // Create_Buffer fails halfway, at a point where nSize is still 0.
    const size_t slots = size_t(nBlockSlots);
    platform::free_zeroed(pData, slots * sizeof(double));
    platform::free_zeroed(pSpare, slots * sizeof(int32_t));
    platform::free_zeroed(pTag, slots);
    extremes_.Free();
    nBlockSlots = 0;
    pData = nullptr;
    pSpare = nullptr;
    pTag = nullptr;
    nSize = 0;
    nOldest.store(0, std::memory_order_release);
    nCount.store(0, std::memory_order_release);
    bAllocated = false;
}

bool CQueue_Short::Create_Buffer(int n)
{
    Free_Buffer();
    if (n <= 0) return false;
    // Zeroed blocks: a large buffer costs nothing until first written, so a long
    // capture's queues cost nothing before its samples come.
    nBlockSlots = n;
    pData = static_cast<double*>(platform::alloc_zeroed(size_t(n) * sizeof(double)));
    pSpare = static_cast<int32_t*>(platform::alloc_zeroed(size_t(n) * sizeof(int32_t)));
    pTag = static_cast<uint8_t*>(platform::alloc_zeroed(size_t(n)));
    if (!pData || !pSpare || !pTag || !extremes_.Create(n)) {
        Free_Buffer();
        return false;
    }
    nSize = n;
    Reset();
    bAllocated = true;
    return true;
}

void CQueue_Short::Reset()
{
    nStart = 0;
    nWrite.store(0, std::memory_order_release);
    nOldest.store(0, std::memory_order_release);
    nRead = 0;
    nCount.store(0, std::memory_order_release);
    nRead2 = 0;
}

CQueue_Short& CQueue_Short::Assign(const CQueue_Short& src)
{
    if (&src == this) return *this;
    if (!Create_Buffer(src.nSize)) return *this;
    std::copy(src.pData, src.pData + nSize, pData);
    std::copy(src.pSpare, src.pSpare + nSize, pSpare);
    std::copy(src.pTag, src.pTag + nSize, pTag);
    extremes_.Copy_From(src.extremes_);
    // While the source's upkeep is off its extremes may be out of date, so they are worked out
    // again from the copied samples.
    if (!src.keep_extremes_) Rebuild_Extremes();
    nWrite.store(src.nWrite.load());
    nOldest.store(src.nOldest.load());
    nRead = src.nRead;
    nCount.store(src.nCount.load());
    nStart = src.nStart;
    bAllocated = src.bAllocated;
    nRead2 = 0;
    return *this;
}

void CQueue_Short::Push_With_Tag(uint8_t tag, double v)
{
    if (!bAllocated) return;
    int w = nWrite.load(std::memory_order_relaxed);
    pTag[w] = tag;
    pData[w] = v;
    if (keep_extremes_) extremes_.Written_One(pData, pTag, w);
    w = w + 1 >= nSize ? 0 : w + 1;
    const int c = std::min(nCount.load(std::memory_order_relaxed) + 1, nSize);
    nWrite.store(w, std::memory_order_release);
    // In a full ring of 4 with w just moved on to 2, c stays 4 and 2 - 4 wraps to slot 2: the slot
    // written next is also the oldest.
    nOldest.store(Wrap_Back(w - c), std::memory_order_release);
    nCount.store(c, std::memory_order_release);
}

void CQueue_Short::Push_Array(const double* values, int n) { Push_Array_With_Tag(values, n, 1); }

void CQueue_Short::Push_Array_With_Tag(const double* values, int n, uint8_t tag)
{
    Append_Runs(n, [&](int64_t i) { return values[i]; }, [&](int64_t) { return tag; });
}

void CQueue_Short::Push_Array_With_Tags(const double* values, const uint8_t* tags, int n)
{
    // Plain copies: a file's samples arrive in arrays as long as the capture.
    Append_Spans(n, [&](int64_t w, int64_t from, int64_t run) {
        std::memcpy(pData + w, values + from, size_t(run) * sizeof(double));
        std::memcpy(pTag + w, tags + from, size_t(run));
    });
}

void CQueue_Short::Push_Fill(uint8_t tag, double v, int64_t n)
{
    Push_Generated(n, tag, [v](int64_t) { return v; });
}

void CQueue_Short::Push_Int_Array_With_Tags(const int32_t* values, int n, const uint8_t* tags)
{
    Append_Runs(n, [&](int64_t i) { return double(values[i]); }, [&](int64_t i) { return tags[i]; });
}

int CQueue_Short::Get_Start_Index()
{
    nStart = nOldest.load(std::memory_order_acquire);
    return nStart;
}

int CQueue_Short::Slot_Of(int i) const
{
    // One subtraction is enough while i lies in 0 to nSize - 1: with 8 slots and the oldest at 6,
    // index 5 gives 11 and so slot 3.
    int s = nOldest.load(std::memory_order_acquire) + i;
    return s >= nSize ? s - nSize : s;
}

double CQueue_Short::Seek(int i)
{
    nRead = Slot_Of(i);
    return pData[nRead];
}

double CQueue_Short::Seek_From_Newest(int i)
{
    // Index 0 is the newest sample, one slot before nWrite; with nWrite at 0 that is -1, which
    // wraps to the last slot.
    nRead = Wrap_Back(nWrite.load(std::memory_order_acquire) - 1 - i);
    return pData[nRead];
}

double CQueue_Short::Read_Next()
{
    double v = pData[nRead];
    nRead = Next_Index(nRead);
    return v;
}

double CQueue_Short::Read_Next_With_Tag(uint8_t& tag)
{
    // The tag has to be taken first, because Read_Next moves nRead on.
    tag = pTag[nRead];
    return Read_Next();
}

uint8_t CQueue_Short::Read_Next_Tag()
{
    uint8_t t = pTag[nRead];
    nRead = Next_Index(nRead);
    return t;
}

double CQueue_Short::Read_Prev()
{
    double v = pData[nRead];
    nRead = nRead - 1 < 0 ? nSize - 1 : nRead - 1;
    return v;
}

bool CQueue_Short::Get_At(int i, double& v, uint8_t& tag) const
{
    int s = Slot_Of(i);
    v = pData[s];
    tag = pTag[s];
    return true;
}

bool CQueue_Short::Get_At_Slot(int slot, double& v, uint8_t& tag) const
{
    if (slot < 0 || slot >= nSize) return false;
    v = pData[slot];
    tag = pTag[slot];
    return true;
}

int32_t CQueue_Short::Read_Next2_As_Int()
{
    double v = pData[nRead2];
    nRead2 = Next_Index(nRead2);
    return Trunc_To_Int32(v, 0);
}

uint8_t CQueue_Short::Read_Next2_Tag()
{
    uint8_t t = pTag[nRead2];
    nRead2 = Next_Index(nRead2);
    return t;
}

bool CQueue_Short::Rewind2(int n)
{
    if (nSize <= 0) return true;
    // The remainder keeps the sign of the difference: from slot 2 back by 5 in a ring of 8 is -3,
    // which becomes slot 5.
    int r = (nRead2 - n) % nSize;
    nRead2 = r < 0 ? r + nSize : r;
    return true;
}

bool CQueue_Short::Sew_Data_Queue(int i, int n)
{
    try {
        // A negative start or count names no sample before the oldest: 0.
        if (i < 0) i = 0;
        if (n < 0) n = 0;
        int count = nCount.load(std::memory_order_acquire);
        // A start at the newest sample or past it empties the queue instead of keeping a single
        // sample.
        if (i >= count - 1) {
            Reset();
            return true;
        }
        int s = Slot_Of(i);
        int k = count - i;
        // Cuts the queue down to samples i to i + n - 1 by moving the marks alone. With 10 slots,
        // the oldest at 7, 8 samples, i = 2 and n = 4, s is 9 and w is 13 - 10 = 3, which leaves
        // slots 9, 0, 1 and 2.
        if (k > n) k = n;
        int w = s + k;
        if (w >= nSize) w -= nSize;
        nWrite.store(w, std::memory_order_release);
        nOldest.store(s, std::memory_order_release);
        nCount.store(k, std::memory_order_release);
        nRead = Get_Start_Index();
        return true;
    } catch (...) {
        return false;
    }
}
