// Any bytes as a .dit file: the reader must refuse or read, never touch memory outside the
// bytes it was given, and a file it reads must give the same result twice.
#include "Dit_Reader.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Reused between inputs: a fresh 256 KB result per input would dominate the run time.
    static auto first = std::make_unique<plantsim::DitContents>();
    static auto second = std::make_unique<plantsim::DitContents>();
    const plantsim::MemorySource src(data, size);
    if (!plantsim::Dit_Parse(src, *first))
        return 0;
    if (!plantsim::Dit_Parse(src, *second) || first->block1 != second->block1 || first->block2 != second->block2 ||
        first->params != second->params)
        std::abort();
    return 0;
}
