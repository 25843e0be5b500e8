// Whether two drive identities belong to the same kind of drive, as the parameter editor
// asks before it takes values from a file of another device.
#pragma once
#include "device/Device_base.h"

// Hux model 7 (series-and-model code 0x50007) matches only itself; other Hux drives
// (device code 0x30005) match by firmware generation (nVer / 100); every other drive by
// its device code.
bool Is_Same_Device_Kind(const DEV_INF& a, const DEV_INF& b);
