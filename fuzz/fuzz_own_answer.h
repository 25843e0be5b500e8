// What the Modbus link fuzz targets ask of a read's reply before they hold the link to
// it: whether the read's own answer came whole, behind only frames the read drops.
#pragma once
#include "Communication/Comm_Reply_Check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Whether a read of n registers of station 1 finds its own answer, whole, in the reply r:
// behind only whole frames that are not its answer (of another station, of another
// function, or a read's answer of another length, which its check refuses). `cut` cuts
// the frames one behind the other (at most `most` bytes at a time); `part(frame, size,
// out)` puts a frame's Modbus part, without its check code, into out (its first 300 bytes
// at most) and returns its length, below 3 for a frame the read's answer cannot be.
// own_end, when given, is where the own answer ends in r.
template <class Part>
bool Own_Answer_Behind_Dropped(const std::vector<uint8_t>& r, Reply_Cut (*cut)(const uint8_t*, int), size_t most,
                               int n, Part part, size_t* own_end = nullptr)
{
    for (size_t at = 0; at < r.size();) {
        const Reply_Cut c = cut(r.data() + at, int(std::min(r.size() - at, most)));
        if (c.size <= 0 || !c.good) return false;
        uint8_t b[300] = {};
        const int k = part(r.data() + at, c.size, b);
        if (k < 3) return false;
        if (b[0] == 1 && (b[1] & 0x7F) == 0x03) {
            if (b[1] != 0x03) return false;                     // its exception: its answer
            if (b[2] == 2 * n && k == 3 + 2 * n) {              // its own
                if (own_end) *own_end = at + size_t(c.size);
                return true;
            }
        }
        at += size_t(c.size);
    }
    return false;
}
