// What the scope packet decoder reads of a capture when it is set up for a run: the scope
// type's sample rate and packet layout, the points between two data notices, the drive's
// device code and, per channel, the queue its samples go to and how they arrive. The
// capture controller implements it, so the decoder knows nothing else of the capture.
#pragma once
#include "stream/HLLT_SCOPE_INFO.h"

#include <cstdint>
#include <string>

class CQueue_Short;

class IStream_Capture {
public:
    // How the scope type's packets carry the channels, in the order the decoder asks.
    enum class Stream_Layout_Kind { Type_405, HLT, HLLT, Serial };

    // One channel as the decoder binds and reads it.
    struct Stream_Channel_Info {
        CQueue_Short* queue = nullptr;   // may be null: the channel's samples are dropped
        bool is_32bit = false;
        int16_t sample_hzk = -1;         // samples per millisecond (Ethernet stream)
        std::string data_type;           // the value type's name (Ethernet stream)
    };

    virtual ~IStream_Capture() = default;

    // The scope type's sample rate; false when the type has none.
    virtual bool Stream_Rate_HZ(int32_t& hz) const = 0;
    // Samples the decoder gathers between two data notices.
    virtual int32_t Stream_Notify_Points() const = 0;
    virtual int32_t Stream_Channel_Count() const = 0;
    // Channel i; false when the capture has no channel there.
    virtual bool Stream_Channel(int32_t i, Stream_Channel_Info& out) const = 0;
    virtual Stream_Layout_Kind Stream_Layout() const = 0;
    // The Ethernet stream's description (read for the HLLT layout only).
    virtual const HLLT_SCOPE_INFO& Stream_Info() const = 0;
    // The drive's device code (DEV_INF's Dev12 code).
    virtual int32_t Stream_Device_Code() const = 0;
};
