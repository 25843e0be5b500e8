#include "param/Device_Kind.h"

bool Is_Same_Device_Kind(const DEV_INF& a, const DEV_INF& b)
{
    constexpr int32_t kHuxModel7 = 0x50007;
    constexpr int32_t kHux = 0x30005;
    if (a.Get_Dev12_Code() == kHuxModel7 || b.Get_Dev12_Code() == kHuxModel7)
        return a.Get_Dev12_Code() == kHuxModel7 && b.Get_Dev12_Code() == kHuxModel7;
    if (a.Get_Dev01_Code() == kHux || b.Get_Dev01_Code() == kHux) return a.nVer / 100 == b.nVer / 100;
    return a.Get_Dev01_Code() == b.Get_Dev01_Code();
}
