#include "platform/ZeroedBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>

namespace platform {

namespace {
// From malloc's own default threshold on, a block is mapped. malloc raises its threshold
// once a mapped block is freed, and then serves the next large calloc from reused heap
// memory that it must first write zeros over; a mapping of our own stays free until used.
constexpr size_t kMapFrom = size_t(128) << 10;
// Huge pages only for a block that can fill one.
constexpr size_t kHugeFrom = size_t(2) << 20;
} // namespace

void* alloc_zeroed(size_t bytes)
{
    if (bytes < kMapFrom) return std::calloc(bytes ? bytes : 1, 1);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    if (bytes >= kHugeFrom) ::madvise(p, bytes, MADV_HUGEPAGE);   // advice only: without huge pages it still works
#endif
    return p;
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
    if (bytes < kMapFrom)
        std::free(block);
    else
        ::munmap(block, bytes);
}

} // namespace platform
