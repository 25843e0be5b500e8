#include "device/Device_spec_factory.h"

#include <memory>
#include <mutex>
#include <vector>

int Get_Spec_ID_By_DevInf(const DEV_INF& inf)
{
    const int32_t dev01 = inf.Get_Dev01_Code();
    const int32_t dev12 = inf.Get_Dev12_Code();
    const int sub_mod10 = inf.nDev2 % 10;   // truncates toward zero: a negative sub-type never gives 3
    switch (dev01) {
    case 0x30007: return dev12 == 0x70005 ? 0x70005 : 0x70000;
    case 0x30014: return 0x140000;
    case 0x30017: return 0x30017;
    case 0x30012: return 0x30012;
    case 0x3001A: return 0x3001A;
    case 0x3001C: return 0x3001C;
    case 0x3000B: return dev12 == 0xB000D ? 0xB000D : 0xB0000;
    case 0x30013: return 0xB0000;
    case 0x30010: return sub_mod10 == 3 ? 0x100003 : 0x100000;
    case 0x3001B: return 0x3001B;
    case 0x30015: return 0x100000;
    case 0x30018: return sub_mod10 == 3 ? 0x180003 : 0x180000;
    case 0x30023: return 0x30023;
    case 0x3000F: return 0xF0000;
    case 0x3000E: return 0xE0000;
    case 0x30004: return 0x40000;
    case 0x30005: return 0x50000;
    case 0x30019: return 0x190000;
    case 0x3001D: return 0x3001D;
    case 0x30022: return 0x30022;
    default: return 0x70000;
    }
}

namespace {

// The cache is reached from the window thread and from worker threads (the parameter
// worker converts parameter sets between models); one lock covers look-up, build and
// free, so two threads never build the same model twice or see a half-built record.
std::mutex g_cache_m;
std::vector<std::unique_ptr<DEVICE_SPEC>> g_cache;

} // namespace

const DEVICE_SPEC* Get_Device_Spec_By_DevInf(const DEV_INF& inf)
{
    try {
        const int id = Get_Spec_ID_By_DevInf(inf);
        if (id == 0) return nullptr;   // "The SPEC ID is not found!"
        std::lock_guard lk(g_cache_m);
        for (const auto& spec : g_cache)
            if (spec && spec->nSpec_ID == id) return spec.get();
        auto spec = std::make_unique<DEVICE_SPEC>();
        spec->DevInf = inf;
        if (!spec->Spec_Setup_by_DevInf(inf)) return nullptr;   // "Failed to setup new spec!"
        g_cache.push_back(std::move(spec));
        return g_cache.back().get();
    } catch (...) {
        return nullptr;
    }
}

bool Free_Device_Spec_List()
{
    try {
        std::lock_guard lk(g_cache_m);
        for (auto& spec : g_cache) spec.reset();
        g_cache.clear();
        return true;
    } catch (...) {
        return false;
    }
}
