// Zero-filled memory for large arrays (capture queues, a file's samples). A large block is
// mapped from the kernel, so it costs nothing until first written, and in huge pages where
// the kernel offers them, so filling hundreds of megabytes takes hundreds of page faults
// instead of hundreds of thousands. Small blocks come from calloc. A block is freed with
// the size it was made with.
#pragma once
#include <cstddef>

namespace platform {

void* alloc_zeroed(size_t bytes);
void free_zeroed(void* block, size_t bytes);

} // namespace platform
