// The keeper of the monitor-item sets: one set per (catalogue code, EXT flag, motor type),
// loaded on the first request and shared by every capture until Free_All_MonItem_Sets at
// program close. Safe to call from any thread: one lock covers the look-up and the load.
#pragma once
#include "Scope/Scopemonitems.h"

#include <cstdint>
#include <vector>

class Scope_MonItem_Factory {
public:
    Scope_MonItem_Factory() = delete;

    // The listed set of the key, loaded when it is not listed yet; null for an EXT flag
    // other than 0 and 1 (logged, code 700) and when the load fails (a later request tries
    // again). A listed set never changes; the pointer stays valid until
    // Free_All_MonItem_Sets. Never throws.
    static const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS* Fetch_MonItem_List(int32_t catalog_code, int32_t ext_flag,
                                                                              int32_t motor_type);
    // Destroys every set (the main window's close step, after the capability records).
    static void Free_All_MonItem_Sets();

    // The listed sets, in the order they were made.
    static std::vector<const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS*> Set_List();

    // Test seam: when set, called with the new set's key before it is loaded.
    static void (*Before_Load_Hook)(int32_t catalog_code, int32_t ext_flag, int32_t motor_type);
};
