/*
 * Answers what a numeric scope type stands for: its sample rate, supported channel count, command
 * value and name. All queries go through one table that is filled on the first lookup and not
 * changed afterwards, so the row pointers handed out stay valid. The Spec functions add a log
 * entry for an unknown type, while the plain row lookup just returns null.
 */
#include "Scope/CSCOPE_MANAGER.h"

#include "app/ErrMsg.h"

#include <mutex>
#include <vector>

namespace {
// A function-local static is constructed on first use, so a lookup made during another unit's
// static initialisation still finds a usable table.
std::vector<SCOPE_RATE_TYPE_ITEM>& Table()
{
    static std::vector<SCOPE_RATE_TYPE_ITEM> t;
    return t;
}

std::once_flag g_fill_once;

// Runs once, through g_fill_once; concurrent first callers wait until the table is complete. The
// type number is the key and occurs once per row. Rates and names repeat: 501 and 561 are both
// 8000 Hz "8K" but support 8 and 4 channels.
void Fill()
{
    auto& t = Table();
    t.reserve(34);
    const auto add = [&](int32_t rate, int32_t cmd, int32_t chs, int32_t type, const char* name) {
        t.emplace_back(rate, cmd, chs, type, name);
    };
    add(10000, 4, 8, 503, "10K");
    add(20000, 5, 4, 504, "20K");
    add(8000, 2, 8, 501, "8K");
    add(16000, 3, 4, 502, "16K");
    add(1000, 6, 4, 506, "1K");
    add(1000, 1, 4, 505, "LOW");
    add(25000, 1, 4, 507, "25K");
    add(2000, 2, 4, 551, "2K");
    add(4000, 3, 2, 552, "4K");
    add(8000, 2, 4, 561, "8K");
    add(16000, 3, 2, 562, "16K");
    add(10000, 4, 8, 533, "10K");
    add(20000, 5, 4, 534, "20K");
    add(8000, 2, 8, 531, "8K");
    add(16000, 3, 4, 532, "16K");
    add(500, 65535, 16, 820, "0.5K");
    add(1000, 65535, 16, 821, "1K");
    add(2000, 65535, 16, 822, "2K");
    add(4000, 65535, 16, 823, "4K");
    add(8000, 65535, 16, 824, "8K");
    add(16000, 65535, 16, 825, "16K");
    add(10000, 65535, 16, 826, "10K");
    add(20000, 65535, 16, 827, "20K");
    add(99999999, 65535, 16, 848, "DK");
    add(8000, 2, 4, 202, "8K");
    add(16000, 3, 4, 203, "16K");
    add(1000, 1, 4, 211, "LOW");
    add(8000, 2, 4, 201, "OLD8K");
    add(2000, 2, 8, 302, "2K");
    add(4000, 3, 4, 303, "4K");
    add(4000, 4, 8, 404, "4K");
    add(8000, 2, 4, 402, "8K");
    add(16000, 3, 4, 403, "16K");
    add(1000, 1, 4, 411, "LOW");
}

// The default argument is evaluated at the call, so the log entry carries the position of the Spec
// function that asked, not of this helper.
const SCOPE_RATE_TYPE_ITEM* Find_Or_Log(int32_t type,
                                        const std::source_location& where = std::source_location::current())
{
    const SCOPE_RATE_TYPE_ITEM* r = CSCOPE_MANAGER::Get_Rate_Type_Item(type);
    if (!r) ErrMsg::Log_Err(400, "Can't find the matched Scope Type for CH-X!", ErrMsg::Name_At::Second, where);
    return r;
}
} // namespace

const SCOPE_RATE_TYPE_ITEM* CSCOPE_MANAGER::Get_Rate_Type_Item(int32_t scope_type)
{
    std::call_once(g_fill_once, Fill);
    for (const auto& r : Table())
        if (r.Scope_Type == scope_type) return &r;
    return nullptr;
}

int32_t CSCOPE_MANAGER::Row_Count()
{
    std::call_once(g_fill_once, Fill);
    return int32_t(Table().size());
}

// Like the other Spec functions, it writes the output only on success; for an unknown type the
// caller's variable keeps its value.
bool CSCOPE_MANAGER::Spec_Rate_HZ(int32_t scope_type, int32_t& rate)
{
    const auto* r = Find_Or_Log(scope_type);
    if (!r) return false;
    rate = r->Rate_HZ;
    return true;
}

bool CSCOPE_MANAGER::Spec_Support_CH_Size(int32_t scope_type, int32_t& count)
{
    const auto* r = Find_Or_Log(scope_type);
    if (!r) return false;
    count = r->Support_CH_Size;
    return true;
}

bool CSCOPE_MANAGER::Spec_P308_CMD(int32_t scope_type, int32_t& cmd)
{
    const auto* r = Find_Or_Log(scope_type);
    if (!r) return false;
    cmd = r->P308_CMD;
    return true;
}

bool CSCOPE_MANAGER::Spec_Name(int32_t scope_type, std::string& name)
{
    const auto* r = Find_Or_Log(scope_type);
    if (!r) return false;
    name = r->Name;
    return true;
}
