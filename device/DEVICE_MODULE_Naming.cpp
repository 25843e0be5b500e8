// The texts every window shows for a device's parameters and digital I/O (parameter
// names, DI/DO function names, a raw value in a parameter's format), the per-device
// parameter-field worker, the user-defined parameter descriptions switch and the access
// to the parameter data set the parameter editor hands to the device.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string fmt2(const char* f, int a, int b)
{
    char t[64];
    std::snprintf(t, sizeof t, f, a, b);
    return t;
}

std::string function_text(const char* section, uint16_t value)
{
    const int function = value & 0xFF;
    const std::string marker = (value & 0x0100) ? "(A)" : "(B)";
    return IniCfg::Get_SysMsg(section, function, std::to_string(function) + marker);
}

} // namespace

// ---------------- parameter names ----------------
std::string DEVICE_MODULE::Para_Name_Text(bool dotted, int group, int index)
{
    if (group >= 0) return fmt2(dotted ? "P%d.%03d" : "P%d - %02d", group, index);
    if (group == -3 && dotted) {
        char t[32];
        std::snprintf(t, sizeof t, "PM.%03d", index);
        return t;
    }
    return fmt2(dotted ? "H%d.%03d" : "H%d - %02d", std::abs(group), index);
}

std::string DEVICE_MODULE::Get_Para_Name_Text(int group, int index) const
{
    return Para_Name_Text(DevInf.Use_Dot_Para_Name(), group, index);
}

std::string DEVICE_MODULE::Get_Para_ID_Text(int station, int group, int index) const
{
    // The control module (200) and the power module (100) of a modular drive.
    const char* prefix = station == 200 ? "C" : station == 100 ? "V" : "";
    return prefix + Get_Para_Name_Text(group, index);
}

// ---------------- digital I/O function texts ----------------
std::string DEVICE_MODULE::Get_DI_Function_Text(uint16_t value) const { return function_text("Vel_DI_Function", value); }

std::string DEVICE_MODULE::Get_DO_Function_Text(uint16_t value) const { return function_text("Vel_DO_Function", value); }

// ---------------- value text ----------------
std::string DEVICE_MODULE::Get_Para_Short_Text(int axis, int group, int index, int32_t raw)
{
    try {
        CParaM_Item* item = PARA_Get_Para_ByGPID(axis, group, index);
        if (!item) return "ERR";
        // A copy takes the value, so the data set's item stays as it is.
        CParaM_Item shown;
        if (!shown.CopyFrom(*item)) return "ERR";
        shown.Set_Value(raw);
        return shown.Get_Value_Text();
    } catch (...) {
        return "ERR";
    }
}

// ---------------- parameter-field worker ----------------
CPARA_FIELD_WORKER* DEVICE_MODULE::Get_Para_Field_Worker()
{
    if (pParaFieldWorker) return pParaFieldWorker;
    try {
        pParaFieldWorker = new CPARA_FIELD_WORKER();
        if (!pParaFieldWorker->Setup_Data(this, IniCfg::LangSW)) Raise("Failed to create Para. field worker!");
        return pParaFieldWorker;
    } catch (const platform::app_error& e) {
        // The next request tries again from the start.
        delete pParaFieldWorker;
        pParaFieldWorker = nullptr;
        Mod_Fail(e.what());
        return nullptr;
    }
}

// ---------------- user-defined descriptions ----------------
bool DEVICE_MODULE::Is_UDPD_Enabled() const
{
    if (!IniCfg::pAppIni || !IniCfg::pAppIni->ReadBool("UDPD", "Enabled", false)) return false;
    std::error_code ec;
    return std::filesystem::exists(platform::AppPaths::seeded_user_file("Language/UD_PARA_DESC.ini"), ec);
}

bool DEVICE_MODULE::Set_UDPD_Enabled(bool enabled)
{
    if (IniCfg::pAppIni) {
        IniCfg::pAppIni->WriteBool("UDPD", "Enabled", enabled);
        IniCfg::pAppIni->UpdateFile();
    }
    if (Is_UDPD_Enabled())
        IniCfg::Open_UD_Para_Desc();
    else
        IniCfg::Close_UD_Para_Desc();
    return true;
}

// ---------------- parameter data set ----------------
CParaM_MUnit* DEVICE_MODULE::Get_ParaM_MUnit(int axis) const
{
    return pParaM_Worker ? pParaM_Worker->Get_MUnit_By_StationID(axis) : nullptr;
}

bool DEVICE_MODULE::Is_ParaM_Worker_Ready() const { return pParaM_Worker && pParaM_Worker->Is_Para_Loaded(); }
