// The motor-dependent limits of P1.055: its maximum, minimum and default follow one motor
// parameter of the same unit, chosen by the motor type in PM.000.
#include "param/CParaM_Function.h"

#include "app/ErrMsg.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// A lookup that leaves no error record and no last-error text: a missing parameter is an
// expected case here, not a fault of the unit.
CParaM_Item* find_quietly(CParaM_MUnit& unit, int32_t gid, int32_t pid)
{
    const int32_t normal = unit.Get_Normal_Group_Num();
    int64_t index = gid;
    if (gid < 0)
        index = int64_t(normal) - gid - 1;
    else if (gid >= normal)
        return nullptr;
    if (index < 0 || index >= unit.Get_Total_Group_Num()) return nullptr;
    if (pid < 0 || pid >= unit.Get_Group_Capacity_by_Index(int32_t(index))) return nullptr;
    return unit.Get_Para_By_GPID(gid, pid);
}

// The numbers P1.055's own record can hold: a 16-bit or 32-bit number, signed or not, as
// its format and attributes say. Storing a wider number would keep only its low bits and
// turn a large maximum negative.
void held_range(const CParaM_Item& item, int64_t& low, int64_t& high)
{
    const bool wide = item.Is_32Bit();
    if (item.Is_Unsigned()) {
        low = 0;
        high = wide ? int64_t(std::numeric_limits<uint32_t>::max()) : int64_t(std::numeric_limits<uint16_t>::max());
    } else {
        low = wide ? int64_t(std::numeric_limits<int32_t>::min()) : int64_t(std::numeric_limits<int16_t>::min());
        high = wide ? int64_t(std::numeric_limits<int32_t>::max()) : int64_t(std::numeric_limits<int16_t>::max());
    }
}

// Reported like an error, though it is none: the text is the last message, an error record
// and a line of the message pane.
void report(const std::string& text)
{
    ErrMsg::Last_Msg_Text = text;
    ErrMsg::Log_Err(500, text, "CParaM_Function::Process_P155_Config_SP", "", __LINE__);
    Add_Msg_Time(text);
}

} // namespace

bool CParaM_Function::Process_P155_Config_SP(DEVICE_MODULE*, CParaM_MUnit* unit)
{
    return Run_Operation(nullptr, [unit] {
        if (!unit) Raise("The parameter unit is null!");
        const CParaM_Item* motor = find_quietly(*unit, -3, 0);
        if (!motor) {
            report("PM-00 does not exist!");
            return;
        }
        const int64_t motor_type = motor->Get_Value_Int();
        CParaM_Item* p155 = find_quietly(*unit, 1, 55);
        // A unit without P1.055 has nothing to update.
        if (!p155) return;

        int32_t source_pid = 32;
        const char* caption = "Update P1-55 cfg (RM, others): use PM-32(max, min, def)=(";
        if (motor_type == 2) {
            source_pid = 48;
            caption = "Update P1-55 cfg (LM): use PM-48(max, min, def)=(";
        } else if (motor_type == 3) {
            source_pid = 72;
            caption = "Update P1-55 cfg (IM): use PM-72(max, min, def)=(";
        }
        const CParaM_Item* source = find_quietly(*unit, -3, source_pid);
        if (!source) return;

        const int64_t src_max = source->Get_Max(), src_min = source->Get_Min(), src_def = source->Get_Default();
        report(std::string(caption) + std::to_string(src_max) + "," + std::to_string(src_min) + ", " +
               std::to_string(src_def) + ")");

        const double factor = 1.05;
        const int64_t new_max = int64_t(double(src_max) * factor);
        int64_t low = 0, high = 0;
        held_range(*p155, low, high);
        p155->Update_Cofig(std::clamp(new_max, low, high), std::clamp(src_min, low, high),
                           std::clamp(src_def, low, high));
    });
}
