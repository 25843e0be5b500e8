// The scope window's channel keys in the settings file (see the header).
#include "Scope/Scope_CH_Settings.h"

#include "Scope/CSCOPE_WORKER.h"
#include "device/Device_base.h"
#include "platform/IniFile.h"

namespace {
// Builds one key, for example "CH1_Type" for n = 1 and "Type". Reading and saving both use it, so
// a change here loses the settings already stored.
std::string ch_settings_key(int32_t n, const char* word) { return "CH" + std::to_string(n) + "_" + word; }
} // namespace

std::string Scope_Settings_Section(const DEV_INF& inf) { return inf.Is_Kip_Family() ? "ScopePKip" : "ScopePVel"; }

void Scope_Read_CH_Settings(const platform::IniFile& ini, const std::string& section, CSCOPE_WORKER& w)
{
    for (int32_t i = 0; i < w.Get_CH_Count(); ++i) {
        CSCP_CHITEM_II* ch = w.Get_CH(i);
        // A missing item is skipped but its number is still used up, so the other channels keep
        // their own keys.
        if (!ch) continue;
        const int32_t n = i + 1;
        const int type = ini.ReadInteger(section, ch_settings_key(n, "Type"), 0);
        const int code = ini.ReadInteger(section, ch_settings_key(n, "Index"), 0);
        const int is32 = ini.ReadInteger(section, ch_settings_key(n, "Is32bits"), 0);
        int axis = ini.ReadInteger(section, ch_settings_key(n, "Axis"), ch->nAxis);
        // Signed and unsigned spellings of a 16-bit axis both pass: -1 and 65535 end as the same
        // value in the int16_t cast below.
        if (axis < -32768 || axis > 0xFFFF) axis = ch->nAxis;
        const int color = ini.ReadInteger(section, ch_settings_key(n, "Color"), ch->nColor);
        ch->nColor = color & 0xFFFFFF;
        // Visibility has no key of its own, so every channel read here becomes visible.
        ch->Show = true;
        ch->Set_32bit(is32 != 0);
        ch->m_strDataType = ini.ReadString(section, ch_settings_key(n, "DataType"), "int16");
        // Type and code are what Scope_Save_CH_Settings took from Get_MonType and Get_MonCmd.
        ch->Setup_Mon_Item_Short(int16_t(axis), type, code);
    }
}

void Scope_Save_CH_Settings(platform::IniFile& ini, const std::string& section, const CSCOPE_WORKER& w,
                            bool with_alias)
{
    // Any role other than 0 leaves the file untouched, so the stored keys survive.
    if (w.nMDS_Role != 0) return;
    for (int32_t i = 0; i < w.Get_CH_Count(); ++i) {
        const CSCP_CHITEM_II* ch = w.Get_CH(i);
        if (!ch) continue;
        const int32_t n = i + 1;
        ini.WriteInteger(section, ch_settings_key(n, "Type"), ch->Get_MonType());
        ini.WriteInteger(section, ch_settings_key(n, "Index"), ch->Get_MonCmd());
        ini.WriteInteger(section, ch_settings_key(n, "Is32bits"), ch->Is_32bit() ? 1 : 0);
        ini.WriteString(section, ch_settings_key(n, "DataType"), ch->m_strDataType);
        ini.WriteInteger(section, ch_settings_key(n, "Axis"), ch->nAxis);
        ini.WriteInteger(section, ch_settings_key(n, "Color"), ch->nColor);
        // This key has no underscore ("CH1Alias"), so it is not built with ch_settings_key.
        // Scope_Read_CH_Settings does not read it back.
        if (with_alias && ch->Get_MonType() == 1)
            ini.WriteString(section, "CH" + std::to_string(n) + "Alias", ch->asAddrAlias);
    }
}
