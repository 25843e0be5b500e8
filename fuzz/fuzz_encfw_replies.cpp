// The encoder updater's reply checks fed arbitrary port bytes. The first byte picks the
// expected reply length; the rest is what the port delivered. Every check must stay
// inside the bytes it was given and deliver no more than a frame holds.
#include "modbus/Modbus_Codec.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 + size_t(mbcodec::kMaxFrame)) return 0;
    const int expected = data[0] % 200 + 1;
    std::vector<uint8_t> frame(data + 1, data + size);   // exact size: overreads are caught
    const int n = int(frame.size());
    uint8_t out[mbcodec::kMaxFrame];
    for (bool ascii : {false, true})
        for (bool wrapped : {false, true}) {
            const int a = mbcodec::Tav_Reply(ascii, wrapped, expected, frame.data(), n, out);
            const int b = mbcodec::Vel_Reply(ascii, wrapped, frame.data(), n, out);
            if (a > n || b > n) __builtin_trap();
        }
    for (int length : {168, 136, 69}) {
        (void)mbcodec::Tav_Receive_Frame(length, frame.data(), n, out);
        (void)mbcodec::Vel_Receive_Frame(length, frame.data(), n, out);
    }
    return 0;
}
