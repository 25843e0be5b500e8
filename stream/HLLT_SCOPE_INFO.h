// The record that describes one Ethernet scope capture: seven signed 32-bit values that
// the capture controller fills and the scope decoder's packet parser copies. Both sides
// address the values by position.
#pragma once
#include <cstdint>

struct HLLT_SCOPE_INFO {
    int32_t nFrameSpan = 0;       // header value of the channel configuration (frame span)
    int32_t nRateHz = 0;          // sample rate in Hz
    int32_t nFrameDataSize = 0;   // payload bytes of one stream frame
    int32_t nBlockCount = 0;      // 256 or 128
    int32_t nRowBytes = 0;        // bytes of one sample row over all channels
    int32_t nRowsPerFrame = 0;    // header value scaled by the rate in kHz
    int32_t nLast = -1;

    HLLT_SCOPE_INFO& Clear()
    {
        nFrameSpan = nRateHz = nFrameDataSize = nBlockCount = nRowBytes = nRowsPerFrame = nLast = 0;
        return *this;
    }
    void Copy(const HLLT_SCOPE_INFO& o) { *this = o; }
};
