/*
 * Serves monitor-item sets from one mutex-guarded list that owns them. A request is matched by a
 * linear search on its three key values; a miss builds a set, loads it and appends it only once
 * the load has succeeded. Callers get bare pointers into that list, so freeing the sets ends the
 * life of every pointer handed out before.
 */
#include "Scope/Scope_MonItem_Factory.h"

#include "app/ErrMsg.h"

#include <memory>
#include <mutex>
#include <string>

using ScopeItemParserDLL::SCOPE_MONITEM_SET_DS;

namespace {

constexpr const char* kName = "Scope_MonItem_Factory::Fetch_MonItem_List";

// Scope windows ask from the window thread, the system-analysis controller from its own.
std::mutex g_sets_m;
// Held through unique_ptr so that a set keeps its address when the vector grows and moves its
// elements.
std::vector<std::unique_ptr<SCOPE_MONITEM_SET_DS>> g_sets;

} // namespace

void (*Scope_MonItem_Factory::Before_Load_Hook)(int32_t, int32_t, int32_t) = nullptr;

const SCOPE_MONITEM_SET_DS* Scope_MonItem_Factory::Fetch_MonItem_List(int32_t catalog_code, int32_t ext_flag,
                                                                      int32_t motor_type)
{
    try {
        if (ext_flag != 0 && ext_flag != 1) {
            const int line = __LINE__;
            const std::string text = "Mon item attributes are unusual!";
            ErrMsg::Log_Err(700, text, kName, "", line);
            Add_Msg_Time(text + ":" + kName + "():#L" + std::to_string(line));
            return nullptr;
        }
        // Held until return, so two threads asking for one new key cannot both load it. The mutex
        // is not recursive: Before_Load_Hook runs under it and must not call back into this class.
        std::lock_guard lk(g_sets_m);
        for (const auto& set : g_sets)
            if (set->Catalog_Code == catalog_code && set->EXT_Flag == ext_flag && set->Mon_Type == motor_type)
                return set.get();

        auto set = std::make_unique<SCOPE_MONITEM_SET_DS>();
        // The key is stored as asked, before the substitutions below: (302, 1, 5) is loaded with
        // motor 0 but listed under 5, so (302, 1, 0) loads a set of its own.
        set->Catalog_Code = catalog_code;
        set->EXT_Flag = ext_flag;
        set->Mon_Type = motor_type;
        if (Before_Load_Hook) Before_Load_Hook(catalog_code, ext_flag, motor_type);

        // The Kip catalogue always reads a file; the Dov L category reads the common
        // catalogue for motor type 0 whatever was asked.
        int32_t ext = ext_flag;
        int32_t motor = motor_type;
        uint32_t device_code = 0x30007;
        if (catalog_code == 301) {
            ext = 0;
            device_code = 0x30012;
        } else if (catalog_code == 302) {
            motor = 0;
        }
        if (!ScopeMonItems::Load_ScopeMonItems_XML(ext, motor, 0, device_code, set->Items)) return nullptr;
        g_sets.push_back(std::move(set));
        return g_sets.back().get();
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", ErrMsg::Name_At::First);
        return nullptr;
    }
}

void Scope_MonItem_Factory::Free_All_MonItem_Sets()
{
    try {
        std::lock_guard lk(g_sets_m);
        g_sets.clear();
    } catch (...) {
    }
}

std::vector<const SCOPE_MONITEM_SET_DS*> Scope_MonItem_Factory::Set_List()
{
    std::lock_guard lk(g_sets_m);
    std::vector<const SCOPE_MONITEM_SET_DS*> out;
    for (const auto& set : g_sets) out.push_back(set.get());
    return out;
}
