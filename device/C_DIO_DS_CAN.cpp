// The digital-I/O sets of all axes and their duplicate checks.
#include "device/C_DIO_DS_CAN.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"

#include <exception>

namespace {

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

bool fail(const char* method, const std::string& text, int line)
{
    ErrMsg::Log_Err(400, text, "", std::string("C_DIO_DS_CAN::") + method, line);
    ErrMsg::Last_Msg_Text = text;
    return false;
}

// The same under the calling method's own name and the line of the call.
bool fail(const std::string& text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    ErrMsg::Last_Msg_Text = text;
    return false;
}

} // namespace

C_DIO_DS_CAN::~C_DIO_DS_CAN() { Free_DIO(); }

void C_DIO_DS_CAN::Free_DIO()
{
    bNeedReload = true;
    lstDIO.clear();
}

C_DIO_DS* C_DIO_DS_CAN::Get_DIO(int position)
{
    if (position < 0 || size_t(position) >= lstDIO.size()) return nullptr;
    return lstDIO[size_t(position)].get();
}

bool C_DIO_DS_CAN::Reload_DIO(DEVICE_MODULE* device)
{
    try {
        Free_DIO();
        if (!device) raise("The device is null!");
        const int n = device->Get_Axis_Count();
        const bool kip = device->DevInf.Is_Kip_Family();
        for (int i = 0; i < n; ++i) {
            auto set = std::make_unique<C_DIO_DS>();
            set->nAXID = kip ? i + 1 : 0;
            // The set's own failure is logged already; the reload names the axis.
            if (!set->Init_DS(device) || !set->Read_DIO_Items())
                raise("Faild to create DIO of AX#" + std::to_string(i + 1));
            lstDIO.push_back(std::move(set));
        }
        bNeedReload = false;
        return true;
    } catch (const std::exception& e) {
        bNeedReload = true;
        return fail(e.what());
    }
}

bool C_DIO_DS_CAN::Check_All(bool di, const char* method, DEVICE_MODULE* device, int32_t axis, int32_t index,
                             int32_t value, bool& duplicated, std::vector<std::string>& lines)
{
    try {
        duplicated = false;
        lines.clear();
        if (bNeedReload && !Reload_DIO(device)) raise("Failed to re-load all DI items!");

        std::vector<std::string> scratch;
        bool d = false;
        bool matched = false;
        for (const auto& set : lstDIO) {
            if (set->nAXID != axis) continue;
            matched = true;
            const bool ok = di ? set->Check_DI_Value_Duplicate(index, value, d, scratch)
                               : set->Check_DO_Value_Duplicate(index, value, d, scratch);
            if (!ok) raise(di ? "Failed to check SW DI items!" : "Failed to check SW DO items!");
            if (d) {
                duplicated = true;
                lines.insert(lines.end(), scratch.begin(), scratch.end());
            }
            break;   // the first set of that axis only
        }
        if (!matched) raise("Failed to find the matched axis!");

        bool header_pending = true;
        for (const auto& set : lstDIO) {
            const bool ok = di ? set->Check_Phy_DI_Value_Duplicate(axis, index, value, d, scratch)
                               : set->Check_Phy_DO_Value_Duplicate(axis, index, value, d, scratch);
            if (!ok) raise(di ? "Failed to check Phsical DI items!" : "Failed to check Phsical DO items!");
            if (!d) continue;
            duplicated = true;
            if (header_pending) {
                lines.push_back(di ? IniCfg::Get_Msg("ALL", 88, "The following physic DI items are duplicated!")
                                   : IniCfg::Get_Msg("ALL", 89, "The following physic DO items are duplicated!"));
                header_pending = false;
            }
            lines.insert(lines.end(), scratch.begin(), scratch.end());
        }
        return true;
    } catch (const std::exception& e) {
        return fail(method, e.what(), __LINE__);
    }
}

bool C_DIO_DS_CAN::Check_All_DI_Value_Duplicate(DEVICE_MODULE* device, int32_t axis, int32_t index, int32_t value,
                                                bool& duplicated, std::vector<std::string>& lines)
{
    return Check_All(true, "Check_All_DI_Value_Duplicate", device, axis, index, value, duplicated, lines);
}

bool C_DIO_DS_CAN::Check_All_DO_Value_Duplicate(DEVICE_MODULE* device, int32_t axis, int32_t index, int32_t value,
                                                bool& duplicated, std::vector<std::string>& lines)
{
    return Check_All(false, "Check_All_DO_Value_Duplicate", device, axis, index, value, duplicated, lines);
}
