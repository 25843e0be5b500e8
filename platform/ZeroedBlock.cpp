#include "platform/ZeroedBlock.h"

#include <sys/mman.h>

#include <cstdlib>

namespace platform {

namespace {
// From one huge page on, a block is mapped; below, calloc's heap serves it better.
constexpr size_t kMapFrom = size_t(2) << 20;
} // namespace

void* alloc_zeroed(size_t bytes)
{
    if (bytes < kMapFrom) return std::calloc(bytes ? bytes : 1, 1);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(p, bytes, MADV_HUGEPAGE);   // advice only: without huge pages it still works
#endif
    return p;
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
