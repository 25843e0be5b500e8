#include "platform/ZeroedBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {
// From malloc's own default threshold on, a block is mapped. malloc raises its threshold
// once a mapped block is freed, and then serves the next large calloc from reused heap
// memory that it must first write zeros over; a mapping of our own stays free until used.
constexpr size_t kMapFrom = size_t(128) << 10;
// Huge pages only for a block that can fill one.
constexpr size_t kHugeFrom = size_t(2) << 20;
// Released mapped blocks up to this size are kept for the next block of their size: a
// sweep's or a file's arrays (dozens of them, each its own mapping) are made and released
// together, and a map and an unmap cost several microseconds each. Larger blocks (capture
// queues) are unmapped.
constexpr size_t kKeepBlockMax = size_t(4) << 20;

// Blocks kept as they were written (their pages still there), for alloc_for_writing:
// these hold memory, so only a few tens of megabytes of them.
constexpr int kWrittenCount = 32;
constexpr size_t kWrittenBytesMax = size_t(32) << 20;
// Blocks kept emptied (their pages handed back, so they read as zeros again), for
// alloc_zeroed: these hold only address space.
constexpr int kEmptiedCount = 64;

struct Kept {
    void* block;
    size_t bytes;
};

struct Kept_List {
    Kept at[kEmptiedCount];
    int count = 0;
    size_t bytes = 0;

    void* take(size_t size)
    {
        for (int i = count - 1; i >= 0; --i)
            if (at[i].bytes == size) {
                void* p = at[i].block;
                at[i] = at[--count];
                bytes -= size;
                return p;
            }
        return nullptr;
    }
    bool put(void* block, size_t size, int most, size_t most_bytes)
    {
        if (count == most || bytes + size > most_bytes) return false;
        at[count++] = {block, size};
        bytes += size;
        return true;
    }
};

// Constant-initialised and trivially destroyed, so a block released during the program's
// exit still finds them.
std::mutex g_keep_lock;
Kept_List g_written;
Kept_List g_emptied;

bool keepable(size_t bytes)
{
    return bytes >= kMapFrom && bytes <= kKeepBlockMax;
}

void* take(Kept_List& list, size_t bytes)
{
    if (!keepable(bytes)) return nullptr;
    std::lock_guard<std::mutex> lk(g_keep_lock);
    return list.take(bytes);
}

void* map_zeroed(size_t bytes)
{
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    if (bytes >= kHugeFrom) ::madvise(p, bytes, MADV_HUGEPAGE);   // advice only: without huge pages it still works
#endif
    return p;
}
} // namespace

void* alloc_zeroed(size_t bytes)
{
    if (bytes < kMapFrom) return std::calloc(bytes ? bytes : 1, 1);
    if (void* p = take(g_emptied, bytes)) return p;
    return map_zeroed(bytes);
}

void prepare_zeroed_for_writing(void* block, size_t bytes, size_t used)
{
#ifdef MADV_POPULATE_WRITE
    if (!block || bytes < kMapFrom) return;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t span = (std::min(used, bytes) + page - 1) / page * page;
    // Advice only: where the kernel refuses, the pages still come on first write.
    if (span) ::madvise(block, span, MADV_POPULATE_WRITE);
#else
    (void)block, (void)bytes, (void)used;
#endif
}

void free_zeroed(void* block, size_t bytes)
{
    if (!block) return;
    if (bytes < kMapFrom) {
        std::free(block);
        return;
    }
    // Emptied, the mapping reads as zeros again (fresh zero pages on the next touch).
    if (keepable(bytes) && ::madvise(block, bytes, MADV_DONTNEED) == 0) {
        std::lock_guard<std::mutex> lk(g_keep_lock);
        if (g_emptied.put(block, bytes, kEmptiedCount, SIZE_MAX)) return;
    }
    ::munmap(block, bytes);
}

void* alloc_for_writing(size_t bytes, size_t used)
{
    if (bytes < kMapFrom) return std::calloc(bytes ? bytes : 1, 1);
    used = std::min(used, bytes);
    if (void* p = take(g_written, bytes)) {
        if (used < bytes) std::memset(static_cast<uint8_t*>(p) + used, 0, bytes - used);
        return p;
    }
    void* p = alloc_zeroed(bytes);
    prepare_zeroed_for_writing(p, bytes, used);
    return p;
}

void free_written(void* block, size_t bytes)
{
    if (!block) return;
    if (keepable(bytes)) {
        std::lock_guard<std::mutex> lk(g_keep_lock);
        if (g_written.put(block, bytes, kWrittenCount, kWrittenBytesMax)) return;
    }
    free_zeroed(block, bytes);
}

} // namespace platform
