// Zero-filled memory for large arrays (capture queues, a file's samples, a sweep's curves).
// A large block is mapped from the kernel, so it costs nothing until first written (pages
// never written are never touched), and one of several megabytes in huge pages where the
// kernel offers them, so filling hundreds of megabytes takes hundreds of page faults
// instead of hundreds of thousands. Small blocks come from calloc. A block is freed with
// the size it was made with. A released mapped block of a few megabytes at most is kept,
// its pages handed back, for the next block of its size: the arrays of a sweep or a file
// (dozens, each its own mapping) are made and released together, and every map and unmap
// is a call into the kernel. Blocks that are written whole right after they are made (a
// file's samples read into them) can instead come from the few kept back with their
// pages when such blocks were released.
#pragma once
#include <cstddef>

namespace platform {

void* alloc_zeroed(size_t bytes);
// The first `used` bytes of a block are about to be written whole: a mapped block gets
// those pages in one call instead of a page fault for each.
void prepare_zeroed_for_writing(void* block, size_t bytes, size_t used);
void free_zeroed(void* block, size_t bytes);

// A block whose first `used` bytes the caller writes whole before reading any (they come
// unset) and whose rest is zero. A mapped one may be one released by free_written, whose
// pages are already there: no fresh page for the kernel to clear and fault in.
void* alloc_for_writing(size_t bytes, size_t used);
// Releases a block of either kind; a mapped one of a few megabytes at most is kept, while
// the kept ones stay under a few tens of megabytes, for the next alloc_for_writing of its
// size. Only for blocks whose pages were written (a block of alloc_for_writing, once
// written): a kept block that was never written would save nothing.
void free_written(void* block, size_t bytes);

} // namespace platform
