/*
 * Frees parameter memory from the top down: dropping the storage destroys its beds, and each bed's
 * destructor frees that bed's buffers.
 */
#include "param/CPARAM_STORAGE.h"

#include <cstdio>

bool CPARAM_BED::Free_All()
{
    try {
        for (auto& a : Arrays) {
            if (!a) continue;
            for (auto& buf : *a) buf.reset();
            a.reset();
        }
        nHead[0] = nHead[1] = nHead[2] = 0;
        nCount = 0;
        return true;
    } catch (...) {
        return false;
    }
}

bool CPARAM_STORAGE::Free_All()
{
    try {
        for (auto& bed : Beds) bed.reset();
        Beds.clear();
        return true;
    } catch (...) {
        return false;
    }
}

namespace {
std::unique_ptr<CPARAM_STORAGE> g_storage;
} // namespace

void Program_Param_Storage::Create()
{
    // A repeated call keeps the existing storage, so pointers from Get stay valid.
    if (!g_storage) g_storage = std::make_unique<CPARAM_STORAGE>();
}

void Program_Param_Storage::Free() { g_storage.reset(); }

CPARAM_STORAGE* Program_Param_Storage::Get() { return g_storage.get(); }

std::string Para_ID_To_Str(const ST_PARA_ID& id)
{
    // Three %d numbers take at most 11 characters each; with two dashes and the terminator that is
    // 36.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d-%d-%d", id.nNo, id.nGroup, id.nIdx);
    return buf;
}
