// Zero-filled memory for large arrays (capture queues, a file's samples, a sweep's curves).
// A large block is mapped from the kernel, so it costs nothing until first written (pages
// never written are never touched), and one of several megabytes in huge pages where the
// kernel offers them, so filling hundreds of megabytes takes hundreds of page faults
// instead of hundreds of thousands. Small blocks come from calloc. A block is freed with
// the size it was made with.
#pragma once
#include <cstddef>

namespace platform {

void* alloc_zeroed(size_t bytes);
// The first `used` bytes of a block are about to be written whole: a mapped block gets
// those pages in one call instead of a page fault for each.
void prepare_zeroed_for_writing(void* block, size_t bytes, size_t used);
void free_zeroed(void* block, size_t bytes);

} // namespace platform
