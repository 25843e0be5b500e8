// The low-rate timer's reading of a drive's 65-byte scope frame: any frame bytes and any
// mix of used and 32-bit channel flags. The frame sits in a buffer of exactly its size, so
// a read past it is caught; every value must be one read from inside the frame.
#include "Scope/TLowScopeThread.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    bool used[LOW_SCOPE_CHANNELS], b32[LOW_SCOPE_CHANNELS];
    for (int c = 0; c < LOW_SCOPE_CHANNELS; ++c) {
        used[c] = flags >> c & 1;
        b32[c] = flags >> (c + 4) & 1;
    }
    const size_t n = size - 1 < size_t(LOW_SCOPE_FRAME_SIZE) ? size - 1 : size_t(LOW_SCOPE_FRAME_SIZE);
    const auto frame = std::make_unique<uint8_t[]>(LOW_SCOPE_FRAME_SIZE);
    std::memset(frame.get(), 0, LOW_SCOPE_FRAME_SIZE);
    std::memcpy(frame.get(), data + 1, n);
    double out[LOW_SCOPE_SETS * LOW_SCOPE_CHANNELS];
    const int got = TLowScopeThread::Unpack_Timer_Frame(frame.get(), LOW_SCOPE_FRAME_SIZE, used, b32, out);
    int want = 0;
    for (int c = 0; c < LOW_SCOPE_CHANNELS; ++c) want += used[c] ? LOW_SCOPE_SETS : 0;
    if (got != want) std::abort();
    int k = 0;
    for (int set = 0; set < LOW_SCOPE_SETS; ++set)
        for (int c = 0; c < LOW_SCOPE_CHANNELS; ++c) {
            if (!used[c]) continue;
            const uint8_t* p = frame.get() + 1 + 8 * set + TLowScopeThread::Place_Of(c);
            double v;
            if (b32[c] && c < 2) {
                if (p + 4 > frame.get() + LOW_SCOPE_FRAME_SIZE) std::abort();
                v = double(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24));
            } else {
                v = double(int16_t(uint16_t(p[0] | p[1] << 8)));
            }
            if (out[k++] != v) std::abort();
        }
    // A buffer one short is refused without a read.
    if (TLowScopeThread::Unpack_Timer_Frame(frame.get(), LOW_SCOPE_FRAME_SIZE - 1, used, b32, out) != -1) std::abort();
    return 0;
}
