// The parameters that configure digital inputs and outputs: which they are, conflicts
// between their settings (one function on two inputs of an axis, one physical input
// behind two logical ones across the axes of a modular drive), replacing a function code
// on every input of an axis, the DI function 0x45 rule, and the run-time value lists of
// the physical I/O fields. Values come from the data set, except for the replacement,
// which reads the drive.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD.h"
#include "param/CParaM_Item.h"
#include "platform/Error.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The function code of a setting value.
uint32_t function_code(const CParaM_Item* item) { return uint32_t(item->Get_Value_Int()) & 0xFFu; }

// The physical part of a setting value (bits 16-31).
uint32_t physic_part(const CParaM_Item* item) { return uint32_t(item->Get_Value_Int()) & 0xFFFF0000u; }

// Both indexes are zero-based and shown from one: axis 1, number 0 against axis 2, other 3 reads
// "Axis[1]Physic DI#01 is same as Axis[2]Physic DI#04". The number is widened before the addition
// because it comes from the caller and may be the largest 32-bit value.
std::string physic_piece(const char* kind, int axis, int32_t number, int other_axis, int other)
{
    char t[128];
    std::snprintf(t, sizeof t, "Axis[%d]Physic %s#%02d is same as Axis[%d]Physic %s#%02d, ", axis, kind,
                  int(int64_t(number) + 1), other_axis, kind, other + 1);
    return std::string(t) + " <br>";
}

} // namespace

// On the Kip family, axes 100 and 200 have no digital inputs in this sense, whatever the group and
// index are. For other axes the answer does not depend on the axis.
bool DEVICE_MODULE::DIO_Is_DI_Para(int axis, int group, int index)
{
    if (DevInf.Is_Kip_Family() && (axis == 200 || axis == 100)) return false;
    return Is_DI_Para(group, index);
}

bool DEVICE_MODULE::DIO_Is_DO_Para(int axis, int group, int index)
{
    if (DevInf.Is_Kip_Family() && (axis == 200 || axis == 100)) return false;
    return Is_DO_Para(group, index);
}

// The result has three cases: false for the excluded Kip axes, true with the zero-based list
// position, and true with -1 for a parameter that is not in the list. A caller must therefore test
// number as well as the return value.
bool DEVICE_MODULE::DIO_Cvt_DI_GPID_To_DI_Idx(int axis, int group, int index, int32_t& number)
{
    number = -1;
    if (DevInf.Is_Kip_Family() && (axis == 200 || axis == 100)) return false;
    for (int n = 0; n < Get_DI_Para_List_Size(); ++n) {
        int g = 0, i = 0;
        if (Get_DI_Para(n, g, i) && g == group && i == index) {
            number = n;
            return true;
        }
    }
    return true;
}

// Follows the same contract as the input version: true with number at -1 means that the parameter
// is no output.
bool DEVICE_MODULE::DIO_Cvt_DO_GPID_To_DO_Idx(int axis, int group, int index, int32_t& number)
{
    number = -1;
    if (DevInf.Is_Kip_Family() && (axis == 200 || axis == 100)) return false;
    for (int n = 0; n < Get_DO_Para_List_Size(); ++n) {
        int g = 0, i = 0;
        if (Get_DO_Para(n, g, i) && g == group && i == index) {
            number = n;
            return true;
        }
    }
    return true;
}

// Turns a zero-based list position into the axis's item of the data set. The result can be null,
// and the checks below skip such an entry instead of failing.
CParaM_Item* DEVICE_MODULE::Get_DI_Para(int axis, int32_t number)
{
    int group = 0, index = 0;
    if (!Get_DI_Para(int(number), group, index)) return nullptr;
    return PARA_Get_Para_ByGPID(axis, group, index);
}

CParaM_Item* DEVICE_MODULE::Get_DO_Para(int axis, int32_t number)
{
    int group = 0, index = 0;
    if (!Get_DO_Para(int(number), group, index)) return nullptr;
    return PARA_Get_Para_ByGPID(axis, group, index);
}

// The return value is the finding itself, unlike the checks of a new value, which report through
// duplicate. Each pair is compared once, so three inputs with one code give three lines of text.
bool DEVICE_MODULE::Check_If_DI_Item_Duplicated_In_ParaSys(int axis, std::string& text)
{
    try {
        text.clear();
        bool result = false;
        const int n = Get_DI_Para_List_Size();
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                CParaM_Item* a = Get_DI_Para(axis, i);
                CParaM_Item* b = Get_DI_Para(axis, j);
                if (!a || !b) continue;
                const uint32_t f = function_code(a);
                // Code 0 never counts as a conflict, so several inputs may hold it. Only the low
                // byte is compared: 0x0101 and 0x0001 clash.
                if (f != 0 && function_code(b) == f) {
                    result = true;
                    text += "DI" + std::to_string(i + 1) + " and DI" + std::to_string(j + 1) +
                            " are the same settings. <br>";
                }
            }
        }
        return result;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

// Tests a value before it is set, so the data set still holds the old one. Function codes are
// compared within the axis, physical numbers across the axes, and both findings are joined in
// duplicate and text. The return value only tells whether the check ran.
bool DEVICE_MODULE::DIO_Check_New_Value(bool di, const char* method, int axis, int32_t number, int32_t value,
                                        bool& duplicate, std::string& text)
{
    const char* kind = di ? "DI" : "DO";
    try {
        Add_Msg_Time(std::string("Check ") + kind + " same....");
        duplicate = false;
        text.clear();
        const uint32_t f = uint32_t(value) & 0xFFu;
        const int count = di ? Get_DI_Para_List_Size() : Get_DO_Para_List_Size();
        for (int i = 0; i < count; ++i) {
            // The entry about to be changed is left out; otherwise its present setting would clash
            // with a new value of the same code.
            if (i == number) continue;
            CParaM_Item* item = di ? Get_DI_Para(axis, i) : Get_DO_Para(axis, i);
            if (!item) continue;
            if (f != 0 && function_code(item) == f) {
                duplicate = true;
                text += std::string(kind) + "#" + std::to_string(int64_t(number) + 1) + " and " + kind + "#" +
                        std::to_string(i + 1) + " are the same settings. <br>";
            }
        }
        bool physic_dup = false;
        std::string physic_text;
        // The physical part stays in its upper bits, as the comparison expects it: 0x00020101
        // splits into code 0x01 and physical part 0x00020000. Bits 8 to 15 take part in neither
        // check.
        const int32_t physic = int32_t(uint32_t(value) & 0xFFFF0000u);
        const bool checked = di ? DIO_Check_New_PhysicDI_Duplicated_In_ParaSys(axis, number, physic, physic_dup, physic_text)
                                : DIO_Check_New_PhysicDO_Duplicated_In_ParaSys(axis, number, physic, physic_dup, physic_text);
        // The physical check returns false on a drive outside the Kip family, where it does not
        // apply. That must not fail this method, so the result is just passed over.
        if (checked && physic_dup) {
            duplicate = true;
            text += physic_text;
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(method, e.what(), __LINE__);
    }
}

bool DEVICE_MODULE::DIO_Check_NewDIValue_Duplicated_in_ParaSys(int axis, int32_t number, int32_t value,
                                                                bool& duplicate, std::string& text)
{
    return DIO_Check_New_Value(true, "DIO_Check_NewDIValue_Duplicated_in_ParaSys", axis, number, value, duplicate,
                               text);
}

bool DEVICE_MODULE::DIO_Check_NewDOValue_Duplicated_in_ParaSys(int axis, int32_t number, int32_t value,
                                                                bool& duplicate, std::string& text)
{
    return DIO_Check_New_Value(false, "DIO_Check_NewDOValue_Duplicated_in_ParaSys", axis, number, value, duplicate,
                               text);
}

// The physical part must come unshifted, in bits 16 to 31, because it is compared with the masked
// setting value; a plain 2 would match nothing. A part of 0 is never a duplicate.
bool DEVICE_MODULE::DIO_Check_New_Physic(bool di, const char* method, int axis, int32_t number, int32_t physic,
                                         bool& duplicate, std::string& text)
{
    try {
        text.clear();
        duplicate = false;
        if (!DevInf.Is_Kip_Family()) return false;
        std::vector<int> axes;
        // The axes come from the hardware configuration held by the device, so an axis missing
        // there is not compared.
        if (!HWC_Get_All_DM_Axis_ID_List(axes)) Raise(Get_Last_Error());
        const uint32_t p = uint32_t(physic);
        const int count = di ? Get_DI_Para_List_Size() : Get_DO_Para_List_Size();
        for (int a : axes) {
            for (int j = 0; j < count; ++j) {
                // Only the same number on the same axis is the entry itself. The same number on
                // another axis is a real candidate for a conflict.
                if (a == axis && j == number) continue;
                CParaM_Item* item = di ? Get_DI_Para(a, j) : Get_DO_Para(a, j);
                if (!item) continue;
                if (p != 0 && physic_part(item) == p) {
                    duplicate = true;
                    text += physic_piece(di ? "DI" : "DO", axis, number, a, j);
                }
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(method, e.what(), __LINE__);
    }
}

bool DEVICE_MODULE::DIO_Check_New_PhysicDI_Duplicated_In_ParaSys(int axis, int32_t number, int32_t physic,
                                                                  bool& duplicate, std::string& text)
{
    return DIO_Check_New_Physic(true, "DIO_Check_New_PhysicDI_Duplicated_In_ParaSys", axis, number, physic,
                                duplicate, text);
}

bool DEVICE_MODULE::DIO_Check_New_PhysicDO_Duplicated_In_ParaSys(int axis, int32_t number, int32_t physic,
                                                                  bool& duplicate, std::string& text)
{
    return DIO_Check_New_Physic(false, "DIO_Check_New_PhysicDO_Duplicated_In_ParaSys", axis, number, physic,
                                duplicate, text);
}

// With write false this is a query: found tells whether an input holds the old code, and nothing
// is changed.
bool DEVICE_MODULE::PARA_DI_All_Write_NewValue_For_OldValue(int axis, uint8_t new_code, int32_t old_code, bool write,
                                                            bool& found, std::string& text)
{
    return DIO_Replace_Function_Code(true, "PARA_DI_All_Write_NewValue_For_OldValue", axis, new_code, old_code, write,
                                     found, text);
}

bool DEVICE_MODULE::PARA_DO_All_Write_NewValue_For_OldValue(int axis, uint8_t new_code, int32_t old_code, bool write,
                                                            bool& found, std::string& text)
{
    return DIO_Replace_Function_Code(false, "PARA_DO_All_Write_NewValue_For_OldValue", axis, new_code, old_code, write,
                                     found, text);
}

// Goes through the whole list even when an entry fails, collecting the messages in text. Entries
// replaced before or after a failing one keep their new code, so a failed call can still have
// changed the drive.
bool DEVICE_MODULE::DIO_Replace_Function_Code(bool di, const char* method, int axis, uint8_t new_code,
                                              int32_t old_code, bool write, bool& found, std::string& text)
{
    const std::string kind = di ? "DI" : "DO";
    try {
        found = false;
        text.clear();
        if (!Is_Online()) Raise(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        const int count = di ? Get_DI_Para_List_Size() : Get_DO_Para_List_Size();
        for (int i = 0; i < count; ++i) {
            const std::string label = kind + std::to_string(i + 1) + ":";
            int group = 0, index = 0;
            if (!(di ? Get_DI_Para(i, group, index) : Get_DO_Para(i, group, index))) {
                text += label + " not found in the spec!" + "<br>";
                continue;
            }
            int32_t value = 0;
            if (!(di ? CMD_Read_DI_Value(axis, i, value) : CMD_Read_DO_Value(axis, i, value))) {
                text += label + Get_Last_Error();
                continue;
            }
            // The low byte lies between 0 and 255, so an old_code outside that range matches
            // nothing and found stays false.
            if (int32_t(uint32_t(value) & 0xFFu) != old_code) continue;
            found = true;
            // Without write this only reports: the drive must not take a value that the
            // data set would not follow.
            if (!write) continue;
            // Only the low byte is exchanged, which keeps the physical part and the bits between:
            // 0x00020101 with new code 0x24 becomes 0x00020124.
            const int32_t new_value = int32_t((uint32_t(value) & ~0xFFu) | new_code);
            // An output goes to the drive by itself first: when the drive refuses it, the
            // data set keeps the output as it was.
            if (!di && !CMD_Write_DO_Value(axis, i, new_value)) {
                text += label + Get_Last_Error();
                continue;
            }
            const bool stored = di ? PARA_Set_DI_Value_Sync_DS(axis, i, new_value, true, true)
                                   : PARA_Set_DO_Value_Sync_DS(axis, i, new_value, true, true);
            if (!stored) text += label + Get_Last_Error();
        }
        // A single collected message makes the whole call fail, though found keeps what the loop
        // discovered.
        if (!text.empty()) Raise(text);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(method, e.what(), __LINE__);
    }
}

// True means that code 0x45 is meant for a digital input in the group of the designated one, but
// with another index. The designated input itself and inputs of other groups give false.
bool DEVICE_MODULE::DIO_Check_DI_0x45(int group, int index, uint8_t value)
{
    // The constant counts from one and the list from zero, so 5 would name entry 4. A constant of
    // 0 or less switches the rule off.
    const int k = DI_ITEM_0x45_DI_IDX - 1;
    if (k < 0) return false;
    int g = 0, i = 0;
    if (!Get_DI_Para(k, g, i)) return false;
    return Is_DI_Para(group, index) && value == 0x45 && group == g && index != i;
}

// Refills only the fields marked ByFW whose language section is one of the two below; other fields
// keep their items. A count of 8 gives the nine values 0 to 8, and a count of 0, which the HWC
// getters also return on an error, leaves just the 0.
bool DEVICE_MODULE::Get_Physic_DI_Table(CPARA_FIELD& field)
{
    try {
        for (CPARA_FIELD_ITEM& f : field.Field_List) {
            if (!f.ByFW) continue;
            int count = -1;
            if (f.lang_sec == "Kip_PHYSIC_DI")
                count = HWC_Get_Max_DI_Count();
            else if (f.lang_sec == "Kip_PHYSIC_DO")
                count = HWC_Get_Max_DO_Count();
            else
                continue;
            Add_Msg_Time(f.lang_sec);
            // Emptied first, so a repeated call does not append the values a second time.
            f.Item_List.clear();
            // 0 stands for no physical input (output).
            for (int v = 0; v <= count; ++v) f.Item_List.push_back(v);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
