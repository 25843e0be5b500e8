// The drive's values in the device's data set: every good parameter access of the command
// layer lands there, on the thread the data set belongs to, and the windows hear of what
// changed. Nothing here raises or changes the device's last error: an access that lands
// nowhere has still done what its caller asked of it.
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include <vector>

namespace {

// The set holds values that are not the drive's to replace: a person brought them and has
// not written them (a parameter file's, a conversion's), or they were read from the drive
// before its link was lost and found again, which may be another drive now. A read of the
// drive replaces none of them.
bool holds_own_values(const CParaM_Worker& set)
{
    return set.nParaLoadSrc == 2 || set.nParaLoadSrc == 4 || set.nParaLoadSrc == 5;
}

// The parameters the calling thread's showing looks up (Para_Lookup_Record).
thread_local Para_Lookups* t_lookups = nullptr;

} // namespace

DEVICE_MODULE::Para_Lookup_Record::Para_Lookup_Record(Para_Lookups& into) : outer_(t_lookups)
{
    t_lookups = &into;
}

DEVICE_MODULE::Para_Lookup_Record::~Para_Lookup_Record() { t_lookups = outer_; }

void DEVICE_MODULE::Note_Lookup(int axis, int group, int index, const CParaM_Item& item)
{
    if (t_lookups) (*t_lookups)[{axis, group, index}] = {item.Get_Value_Int(), item.Is_Modified()};
}

CParaM_Item* DEVICE_MODULE::Peek_Item(int axis, int group, int index) const
{
    if (!pParaM_Worker || (group < 0 && bSW_Protect_Lock)) return nullptr;
    CParaM_MUnit* unit = pParaM_Worker->Get_MUnit_By_StationID(axis);
    return unit ? unit->Peek_Para(group, index) : nullptr;
}

bool DEVICE_MODULE::Land_Item(const Para_Ref& key, int32_t value, Para_Landing::Kind kind)
{
    CParaM_Item* item = Peek_Item(key.station, key.group, key.index);
    if (!item) return false;
    if (kind == Para_Landing::Kind::Read && (item->Is_Modified() || holds_own_values(*pParaM_Worker))) return false;
    const int64_t was = item->Get_Value_Int();
    const bool was_marked = item->Is_Modified();
    item->Set_Value_Raw(value, 0);
    item->Set_Modified(false);
    return item->Get_Value_Int() != was || was_marked;
}

void DEVICE_MODULE::Para_Accessed(Para_Access access, int axis, int group, int index, int count,
                                  const int32_t* values)
{
    try {
        const uint64_t seq = Landing.Stamp();
        const auto kind = access == Para_Access::Read ? Para_Landing::Kind::Read : Para_Landing::Kind::Written;
        if (Landing.On_Home_Thread()) {
            // The set is this thread's unless a parameter action holds it: then the values
            // wait like another thread's.
            CParaM_DS_Guard guard(pParaM_Worker);
            if (guard) {
                for (int k = 0; k < count; ++k) {
                    const Para_Ref key{axis, group, index + k};
                    if (Landing.Take_Turn(key, seq) && Land_Item(key, values[k], kind)) Landing.Note_Changed(key);
                }
                return;
            }
        }
        for (int k = 0; k < count; ++k) Landing.Keep({axis, group, index + k}, {values[k], kind, seq});
    } catch (...) {
        // A value that cannot be kept (no memory) is lost to the windows, not to the access.
    }
}

bool DEVICE_MODULE::Deliver_Para_Landings()
{
    if (!Landing.On_Home_Thread()) return false;
    Landing.Woken();
    bool all = true;
    std::vector<std::pair<Para_Ref, Para_Landing::Value>> waiting = Landing.Take();
    if (!waiting.empty()) {
        CParaM_DS_Guard guard(pParaM_Worker);
        if (!guard) {
            Landing.Put_Back(waiting);
            all = false;
        } else {
            for (const auto& [key, v] : waiting)
                if (Landing.Take_Turn(key, v.seq) && Land_Item(key, v.value, v.kind)) Landing.Note_Changed(key, false);
        }
    }
    const std::vector<Para_Ref> changed = Landing.Take_Changed();
    if (!changed.empty()) {
        const std::string access_error = Get_Last_Error();
        Para_Set_Changed(changed);
        Set_Last_Error(access_error);
    }
    return all;
}

bool DEVICE_MODULE::Store_Run_Noted(int axis, int group, int index, int count, const int32_t* values,
                                    bool modified, uint64_t seq, bool always)
{
    struct Before {
        CParaM_Item* item;
        int64_t value;
        bool marked;
    };
    std::vector<Before> before;
    before.reserve(size_t(count > 0 ? count : 0));
    for (int k = 0; k < count; ++k) {
        CParaM_Item* item = Peek_Item(axis, group, index + k);
        before.push_back({item, item ? item->Get_Value_Int() : 0, item && item->Is_Modified()});
    }
    const bool ok = PARA_Set_Value_N_Sync_DS(axis, group, index, count, values, modified);
    for (int k = 0; k < count; ++k) {
        const Para_Ref key{axis, group, index + k};
        Landing.Take_Turn(key, seq);
        const Before& b = before[size_t(k)];
        if (b.item && (always || b.item->Get_Value_Int() != b.value || b.item->Is_Modified() != b.marked))
            Landing.Note_Changed(key);
    }
    return ok;
}
