// A device identity of the given kind, series and sub-series, as the window tests build them.
#pragma once
#include "device/Device_base.h"

#include <cstdint>

namespace ui_test {

inline DEV_INF id(int kind, int series, int sub)
{
    DEV_INF d;
    d.Set_Dev_ID(int16_t(kind), int16_t(series), int16_t(sub));
    return d;
}

} // namespace ui_test
