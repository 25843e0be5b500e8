// The Parameter Helper window's rules without a window (see the header).
#include "param/Para_Field_View_Rules.h"

#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_DS_Guard.h"
#include "param/IPARA_ITEM.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace para_view {

std::string View_Name(int32_t axis, int32_t group, int32_t index)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "PFVF_AX%d_G%d_P%d", axis, group, index);
    return buf;
}

std::string Frame_Name_Prefix(int32_t group, int32_t index)
{
    char buf[64];
    // Negated in 64 bits: the lowest group has no 32-bit opposite.
    if (group < 0) std::snprintf(buf, sizeof buf, "PF_H%lld_%d_", -static_cast<long long>(group), index);
    else std::snprintf(buf, sizeof buf, "PF_P%d_%d_", group, index);
    return buf;
}

Frame_Kind Frame_Kind_Of(const std::string& vcl_type)
{
    if (vcl_type == "Edit_Can") return Frame_Kind::Edit;
    if (vcl_type == "RadioGroup") return Frame_Kind::RadioGroup;
    if (vcl_type == "CheckBox_Group") return Frame_Kind::CheckBoxGroup;
    if (vcl_type == "ComboBox") return Frame_Kind::ComboBox;
    if (vcl_type == "StatusGroup") return Frame_Kind::Status;
    return Frame_Kind::None;
}

bool Is_Map_Page(const std::string& sp_vcl)
{
    static const char kMap[] = "MAP_VCL";
    if (sp_vcl.size() != sizeof kMap - 1) return false;
    for (size_t i = 0; i < sp_vcl.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(sp_vcl[i])) != kMap[i]) return false;
    return true;
}

std::string Format_Text(const IPARA_ITEM& item)
{
    return std::string(item.Is_32Bit() ? "32-bit " : "16-bit ") + (item.Is_Hex_Display() ? "HEX" : "DEC");
}

Badges Badges_Of(const IPARA_ITEM& item)
{
    Badges b;
    b.read_only = item.Is_Read_Only();
    b.servo_off = item.Is_No_Fly();
    b.reboot = item.Is_Need_Reboot();
    b.volatile_ram = item.Is_Volatile();
    b.not_write_all = !item.Is_Batch_Writable();
    return b;
}

int32_t Previous_Index(int32_t index) { return index > 0 ? index - 1 : 0; }

int32_t Next_Index(int32_t index) { return index < INT32_MAX ? index + 1 : INT32_MAX; }

std::string Write_Ok_Text(const std::string& window_name, const std::string& value_text)
{
    return "GGED2 Write OK!   :" + window_name + ": Val=" + value_text;
}

Store_Result Store_Value_Text(const std::function<DEVICE_MODULE*()>& find_device, int32_t axis, int32_t group,
                              int32_t index, const std::string& text, bool to_drive,
                              const std::function<int(const std::string& main, const std::string& detail)>& ask,
                              std::string& error)
{
    error.clear();
    ST_DIO_DUP_CHECK check;
    check.bCheck = true;
    for (;;) {
        // Found again after the question: the device (and its data set) may have gone
        // while the question's event loop ran.
        DEVICE_MODULE* device = find_device();
        {
            CParaM_DS_Guard guard(device->Get_ParaM_Worker());
            if (!guard) return Store_Result::Busy;
            // The data layer would store the value first and only then find the link closed.
            if (to_drive && !device->Is_Online()) {
                error = IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!");
                return Store_Result::Failed;
            }
            if (device->PARA_Set_Value_By_Text(axis, group, index, text, to_drive, 3, &check))
                return Store_Result::Stored;
            if (!(check.bCheck && check.nResult == -1)) {
                error = device->Get_Last_Error();
                return Store_Result::Failed;
            }
        }
        const std::string question = IniCfg::Get_Msg("ParaList_F", 269, "The new setting is same with others!") +
                                     "<br>" + IniCfg::Get_Msg("ParaList_F", 270, "Do you still want to write?");
        if (!ask || ask(question, check.strInfo) != 6) return Store_Result::Declined;
        check.bCheck = false;
    }
}

} // namespace para_view
