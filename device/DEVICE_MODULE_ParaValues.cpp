// Single parameters of the device's data set: values, bit fields, limits, defaults,
// modified and read-only marks, runs of real numbers between caller, data set and drive,
// and the texts that describe a parameter (value, range, unit, description, name).
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The raw value of a typed number: truncated toward zero. Only what fits the drive's
// 32-bit register, read signed or unsigned, is taken: outside -2^31 ... 2^32 - 1 the low
// 32 bits would be a different number.
bool truncated_raw(long double number, int64_t& raw)
{
    if (!std::isfinite(number)) return false;
    const long double t = std::trunc(number);
    if (t < -2147483648.0L || t > 4294967295.0L) return false;
    raw = int64_t(t);
    return true;
}

std::string fmt_key(const char* f, int a, int b)
{
    char t[48];
    std::snprintf(t, sizeof t, f, a, b);
    return t;
}

} // namespace

CParaM_Item* DEVICE_MODULE::Find_Item(int axis, int group, int index)
{
    CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index);
    if (!item) Raise(Get_Para_Name_Text(group, index) + " the parameter doesn't exist!");
    return item;
}

bool DEVICE_MODULE::PARA_Get_Value_Field(int axis, int group, int index, int32_t bit_s, int32_t bit_e,
                                         uint32_t& value, bool& modified)
{
    try {
        CParaM_Item* item = Find_Item(axis, group, index);
        const uint32_t v = uint32_t(item->Get_Value_Int());
        modified = item->Is_Modified();
        // A field must start inside the 32-bit value; bits above 31 add nothing.
        if (bit_s < 0 || bit_s > 31) {
            value = 0;
            return true;
        }
        uint32_t mask = 0;
        for (int32_t e = bit_s; e <= bit_e && e <= 31; ++e) mask |= uint32_t(1) << e;
        value = (v & mask) >> bit_s;
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Get_Value_Field_By_BitMask(int axis, int group, int index, int32_t mask, int32_t& value,
                                                    bool& modified)
{
    try {
        CParaM_Item* item = Find_Item(axis, group, index);
        value = int32_t(item->Get_Value_Int()) & mask;
        modified = item->Is_Modified();
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Check_Value_In_Range_Sync_DS(int axis, int group, int index, int64_t value)
{
    try {
        CParaM_Item* item = Find_Item(axis, group, index);
        // Whatever the limits allow, a number the item's width cannot hold is out of range.
        if (int64_t lo = 0, hi = 0; item->Get_Width_Range(lo, hi) && (value < lo || value > hi)) return false;
        if (value < item->Get_Min()) return false;
        return value <= item->Get_Max();
    } catch (const platform::app_error& e) {
        // The write that follows reports the missing parameter.
        Mod_Fail(e.what());
        return true;
    }
}

bool DEVICE_MODULE::PARA_Set_Value_As_Def_Sync_DS(int axis, int group, int index, bool modified)
{
    try {
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index);
        if (!item) Raise("The parameter is not existed!");
        item->Set_Value(int32_t(uint32_t(uint64_t(item->Get_Default()))));
        item->Set_Modified(modified);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Is_Modify_Sync_DS(int axis, int group, int index)
{
    try {
        return Find_Item(axis, group, index)->Is_Modified();
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Is_ReadOnly_Sync_DS(int axis, int group, int index)
{
    try {
        return Find_Item(axis, group, index)->Is_Read_Only();
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Set_Modified_Sync_DS(int axis, int group, int index, bool modified)
{
    try {
        Find_Item(axis, group, index)->Set_Modified(modified);
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Set_Values(int axis, int group, int index, int count, const double* numbers, uint8_t flags)
{
    if (count < 1) return true;
    try {
        if ((flags & ACTF_DIRECT) && !Is_Online()) Raise("It's offline!");
        for (int n = 0; n < count; ++n) {
            const int idx = index + n;
            CParaM_Item* item = Find_Item(axis, group, idx);
            const std::string name = Get_Para_Name_Text(group, idx);
            if (item->Is_Read_Only()) {
                if (flags & ACTF_SKIP_READONLY) continue;
                Raise(name + " is read-only!");
            }
            long double number = numbers[n];
            if (flags & ACTF_WITH_DP) number *= std::pow(10.0L, (long double)item->Get_Decimal_Places());
            int64_t raw = 0;
            if (!truncated_raw(number, raw)) Raise(name + " is out of range!");
            // Whatever its recorded limits allow, a value the item's width cannot hold is
            // refused before anything is written.
            if (const std::string refusal = item->Width_Refusal(raw, name); !refusal.empty()) Raise(refusal);
            // The limits compare with the number itself; the register takes its low 32 bits.
            if (flags & ACTF_CHECK_RANGE) {
                if (raw > item->Get_Max()) Raise(name + " is > max value!");
                if (raw < item->Get_Min()) Raise(name + " is < min value!");
            }
            const int32_t word = int32_t(uint32_t(uint64_t(raw)));
            if (flags & ACTF_DIRECT) {
                // Without ACTF_SYNC_DS the caller keeps the data set out of it: the write
                // lands nowhere.
                std::optional<Unlanded_Access> unlanded;
                if (!(flags & ACTF_SYNC_DS)) unlanded.emplace();
                if (!CMD_write_para_N(axis, group, idx, 1, &word)) Raise(Get_Last_Error());
            }
            if (flags & ACTF_SYNC_DS) {
                item->Set_Value(word);
                item->Set_Modified(false);
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::PARA_Get_Values(int axis, int group, int index, int count, double* numbers, bool* modified,
                                    uint8_t flags)
{
    if (count < 1) return true;
    try {
        std::vector<int32_t> buffer(size_t(count), 0);
        const bool direct = (flags & ACTF_DIRECT) != 0;
        if (direct) {
            if (!Is_Online()) Raise("It's offline!");
            // Without ACTF_SYNC_DS the caller keeps the data set out of it: the read lands
            // nowhere.
            std::optional<Unlanded_Access> unlanded;
            if (!(flags & ACTF_SYNC_DS)) unlanded.emplace();
            if (!CMD_read_para_N(axis, group, index, count, buffer.data())) Raise(Get_Last_Error());
            if ((flags & ACTF_SYNC_DS) && !PARA_Set_Value_N_Sync_DS(axis, group, index, count, buffer.data(), false))
                Raise(Get_Last_Error());
        } else if (!PARA_Get_Value_N_Sync_DS(axis, group, index, count, buffer.data(), modified)) {
            Raise(Get_Last_Error());
        }
        // A drive read that is not to be stored is shown through a copy of each item, so
        // that it is widened and scaled as the item would show it.
        const bool values_read = direct && !(flags & ACTF_SYNC_DS);
        for (int n = 0; n < count; ++n) {
            CParaM_Item* item = Find_Item(axis, group, index + n);
            CParaM_Item shown;
            if (values_read) {
                shown.CopyFrom(*item);
                shown.Set_Value(buffer[size_t(n)]);
                item = &shown;
            }
            numbers[n] = (flags & ACTF_WITH_DP) ? double(item->Get_Value_Real()) : double(item->Get_Value_Raw());
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

std::string DEVICE_MODULE::PARA_Get_Val_Text(int axis, int group, int index, bool& modified)
{
    try {
        CParaM_Item* item = Find_Item(axis, group, index);
        modified = item->Is_Modified();
        return item->Get_Value_Text();
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
        return "---";
    }
}

std::string DEVICE_MODULE::PARA_Get_Min_Text(int axis, int group, int index)
{
    try {
        return Find_Item(axis, group, index)->Get_Min_Text();
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
        return "---";
    }
}

std::string DEVICE_MODULE::PARA_Get_Max_Text(int axis, int group, int index)
{
    try {
        return Find_Item(axis, group, index)->Get_Max_Text();
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
        return "---";
    }
}

std::string DEVICE_MODULE::PARA_Get_Value_Range_Text(int axis, int group, int index)
{
    const std::string max = PARA_Get_Max_Text(axis, group, index);
    const std::string min = PARA_Get_Min_Text(axis, group, index);
    return min + " ~ " + max;
}

std::string DEVICE_MODULE::PARA_Get_Unit(int axis, int group, int index)
{
    try {
        const platform::IniFile* units = IniCfg::pUnitIni;
        if (!units) return {};
        std::string key;
        if (group == -3)
            key = fmt_key("PM-%02d", index, 0);
        else if (group < 0)
            key = fmt_key("H%d-%02d", std::abs(group), index);
        else
            key = fmt_key("P%d-%02d", group, index);
        const bool linear = DEV_Get_Motor_Type_By_AXID(axis) != 0;
        std::string section;
        switch (DevInf.Get_Dev01_Code()) {
        case 0x30004:
        case 0x30006:
        case 0x30009: section = "Tav-UNIT"; break;
        case 0x30005: section = "Hux-UNIT"; break;
        case 0x30008: section = linear ? "Jor_L-UNIT" : "Jor_R-UNIT"; break;
        default:
            // The control and power modules of a modular drive have no unit entries.
            if (axis == 100 || axis == 200) return {};
            section = linear ? "Vel_L-UNIT" : "Vel_R-UNIT";
            break;
        }
        return units->ReadString(section, key, "");
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
        return "???";
    }
}

std::string DEVICE_MODULE::PARA_Get_Desc_Text(int axis, int group, int index)
{
    try {
        if (Para_Desc_From_Module) return pParaM_Worker ? pParaM_Worker->Get_Para_Desc_Text(axis, group, index) : "";
        // The key only for a source that is there: a family without a language file asks
        // for no key, row after row.
        if (Is_UDPD_Enabled() && IniCfg::pUDParaDescIni) {
            const std::string text =
                IniCfg::pUDParaDescIni->ReadString("UDD_DESC", Get_Para_ID_Text(axis, group, index), "NNNAAAA");
            if (text != "NNNAAAA") return "(UDPD) " + text;
        }
        if (platform::IniFile* lang = CPARA_FIELD_MANAGER::Get_Lang_File(strPFDD_Name, IniCfg::LangSW))
            return lang->ReadString("ParaDesc", Get_Para_ID_Text(axis, group, index), "");
    } catch (const std::exception& e) {
        // A description is never worth a failure: the blank stands in.
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
    }
    return " ";
}

std::string DEVICE_MODULE::PARA_Get_Station_ID_Text(int axis, int group, int index) const
{
    if (group == -3) return fmt_key("PM.%03d", index, 0);
    if (group < 0) return fmt_key("H%d.%03d", std::abs(group), index);
    const char* f = axis == 200 ? "CP%d.%03d" : axis == 100 ? "VP%d.%03d" : "P%d.%03d";
    return fmt_key(f, group, index);
}
