// The companion link's frames come from another program: any bytes, in pieces of any
// size, must give exactly one item per complete 12-byte frame, equal to the bytes sent,
// marked as the companion's only for its number, and leave the rest as a short frame.
#include "main/Tolvo_Frame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // The first byte chooses how the socket splits the rest (piece sizes 1 to 16).
    const unsigned split = data[0];
    ++data;
    --size;
    constexpr uint32_t M = 604817;
    tolvo::Frame_Reader reader(M, [](const std::string&) {});
    size_t at = 0, frames = 0, piece_no = 0;
    while (at < size) {
        const size_t piece = std::min<size_t>(size - at, 1 + ((split >> (piece_no++ % 4)) & 15));
        for (const auto& item : reader.Feed(data + at, piece)) {
            const uint8_t* bytes = data + frames * tolvo::Frame_Bytes;
            const tolvo::Frame expect = tolvo::Unpack_Frame(bytes);
            if (!(item.frame == expect) || item.Companion != (expect.Msg == M)) std::abort();
            const auto packed = tolvo::Pack_Frame(item.frame);
            for (size_t i = 0; i < tolvo::Frame_Bytes; ++i)
                if (packed[i] != bytes[i]) std::abort();
            ++frames;
        }
        at += piece;
    }
    if (frames != size / tolvo::Frame_Bytes || reader.Pending() != size % tolvo::Frame_Bytes) std::abort();
    if (reader.Finish() != (size % tolvo::Frame_Bytes != 0) || reader.Pending() != 0) std::abort();
    return 0;
}
