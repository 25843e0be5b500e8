/*
 * Keeps the capability records in one list and hands out plain pointers to them. A request scans
 * the list by type, and builds and appends a record only when none matches. Look-up, listing and
 * freeing all take the same mutex, while the text conversion at the end uses no shared state.
 */
#include "Scope/Scope_spec_factory.h"

#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"

#include <array>
#include <memory>
#include <mutex>

namespace {

// Besides the window thread the system-analysis controller asks from its own thread.
std::mutex g_spec_m;
// The records sit behind unique_ptr, so when the vector grows it moves the owners but not the
// records, and pointers already handed out stay valid.
std::vector<std::unique_ptr<CSOPCE_SPEC>> g_specs;

} // namespace

void (*CSCOPE_SPEC_FACTORY::Before_Build_Hook)(int32_t) = nullptr;

const CSOPCE_SPEC* CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(int32_t spec_type)
{
    try {
        std::lock_guard lk(g_spec_m);
        for (const auto& spec : g_specs)
            if (spec->nSpecType == spec_type) return spec.get();
        // The hook runs with the lock held, so it must not request, list or free records: the
        // mutex is not recursive.
        if (Before_Build_Hook) Before_Build_Hook(spec_type);
        auto spec = std::make_unique<CSOPCE_SPEC>(spec_type);
        // Appended only once fully built, so a constructor that throws leaves the list as it was.
        g_specs.push_back(std::move(spec));
        return g_specs.back().get();
    } catch (const platform::app_error& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::Second);
        return nullptr;
    }
}

void CSCOPE_SPEC_FACTORY::Free_All_Spec()
{
    std::lock_guard lk(g_spec_m);
    g_specs.clear();
}

std::vector<const CSOPCE_SPEC*> CSCOPE_SPEC_FACTORY::Spec_List()
{
    std::lock_guard lk(g_spec_m);
    std::vector<const CSOPCE_SPEC*> out;
    for (const auto& spec : g_specs) out.push_back(spec.get());
    return out;
}

bool CSCOPE_SPEC_FACTORY::Convert_MonType_From_String_To_ID(std::string text, int32_t& id)
{
    struct Row {
        const char* text;
        int32_t id;
    };
    static constexpr std::array<Row, 10> kTypes{{{"NOR", SCP_MON_NOR},
                                                 {"ADR", SCP_MON_ADR},
                                                 {"MON", SCP_MON_MON},
                                                 {"PAR", SCP_MON_PAR},
                                                 {"CAN", SCP_MON_CAN},
                                                 {"USER", SCP_MON_USER},
                                                 {"SYSVAR", SCP_MON_SYSVAR},
                                                 {"PWA", SCP_MON_PWA},
                                                 {"EXT", SCP_MON_EXT},
                                                 {"CPU", SCP_MON_CPU}}};
    try {
        const std::string upper = StdStr_To_Upper(std::move(text));
        // Unknown text is a normal result, not a failure: "abc" matches no row and gives 30 with
        // true.
        int32_t found = SCP_MON_UNKNOWN;
        for (const auto& row : kTypes)
            if (upper == row.text) {
                found = row.id;
                break;
            }
        id = found;
        return true;
    } catch (const platform::app_error& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::Second);
        return false;
    }
}
