// The field description records' own operations: clearing and copying, the caption and
// range texts, the value texts of a field's list (built-in tables for the families of
// fields that share them, the field language file for the rest) and the trace lines.
#include "param/CPARA_FIELD.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "platform/Error.h"

#include <cstdio>

namespace {

// Every formatted piece of a value text fits 299 characters.
std::string fmt(const char* f, long long a, long long b = 0)
{
    char t[300];
    std::snprintf(t, sizeof t, f, a, b);
    return t;
}

// The parameter's id text as the device writes it ("P1.000", "H2.010", "PM.005", with C
// or V in front for the control and power modules); without a device the same rule.
std::string id_text(CPARA_FIELD_WORKER* worker, int32_t axid, int32_t gid, int32_t pid)
{
    if (worker && worker->Get_Device()) return worker->Get_Device()->Get_Para_ID_Text(axid, gid, pid);
    const char* prefix = axid == 200 ? "C" : axid == 100 ? "V" : "";
    return prefix + DEVICE_MODULE::Para_Name_Text(true, gid, pid);
}

// The language section of a field's texts: "P", "CP" (station 200) or "VP" (station 100)
// followed by the group.
std::string lang_section(int32_t axid, int32_t gid)
{
    return (axid == 200 ? "CP" : axid == 100 ? "VP" : "P") + std::to_string(gid);
}

// A piece the field's texts are formatted into holds at most 299 characters.
std::string cut(std::string s)
{
    if (s.size() > 299) s.resize(299);
    return s;
}

std::string lang_text(CPARA_FIELD_WORKER* worker, const std::string& section, const std::string& key,
                      const std::string& def)
{
    return worker ? worker->Get_Lang_Text(section, key, def) : def;
}

} // namespace

// ---------------- CPARA_FIELD_ITEM ----------------
CPARA_FIELD_ITEM::CPARA_FIELD_ITEM() { Clear(); }

void CPARA_FIELD_ITEM::Clear()
{
    name.clear();
    vcl_type.clear();
    container_type.clear();
    unit.clear();
    unit_LM.clear();
    pic_path.clear();
    lang_sec.clear();
    axid = gid = pid = 0;
    BitS = BitE = min = max = -1;
    dec_type = 1;
    BitMask = 0;
    is_BitMask = read_only = ByFW = false;
    Item_List.clear();
}

bool CPARA_FIELD_ITEM::Copy(const CPARA_FIELD_ITEM& source)
{
    if (this != &source) *this = source;
    return true;
}

std::string CPARA_FIELD_ITEM::Get_Field_Caption(CPARA_FIELD_WORKER* worker) const
{
    const std::string key = id_text(worker, axid, gid, pid) + cut("." + name);
    // Without a worker there is no text to look up: the key alone, with no section made.
    if (!worker) return key + " : ";
    return key + " : " + lang_text(worker, lang_section(axid, gid), key, "");
}

std::string CPARA_FIELD_ITEM::Get_Range_Text(bool in_brackets) const
{
    if (min == 0 && max == 0) return {};
    return fmt(in_brackets ? "(%lld ~ %lld)" : " %lld ~ %lld", min, max);
}

std::string CPARA_FIELD_ITEM::Get_Item_Text(CPARA_FIELD_WORKER* worker, size_t position) const
{
    // The rows of the physical inputs and outputs show positions: the device fills those
    // lists with 0, 1, ... so position and value agree there.
    const long long p = static_cast<long long>(position);
    if (lang_sec == "Kip_PHYSIC_DI") return p == 0 ? "[0]: N/A" : fmt("[%lld] : DI#%02lld in CN1", p, p);
    if (lang_sec == "Kip_PHYSIC_DI_MD") return p == 0 ? "[0]:CM" : fmt("[%lld] : IO Module #%lld", p, p);
    if (lang_sec == "Kip_PHYSIC_DO") return p == 0 ? "[0]: N/A" : fmt("[%lld] : DO#%02lld in CN1", p, p);
    if (lang_sec == "Kip_PHYSIC_DO_MD") return p == 0 ? "[0]:CM" : fmt("[%lld] : IO Module #%lld", p, p);

    if (position >= Item_List.size()) throw platform::app_error("invalid vector<T> subscript");
    const long long v = Item_List[position];
    const std::string dec = std::to_string(v);
    if (lang_sec == "ACC_DEC") return fmt("AC%02lld : P5.%03lld", v, v + 20);
    if (lang_sec == "DLY_TBL") return fmt("DLY%02lld : P5.%03lld", v, v + 40);
    if (lang_sec == "DI_LANG") return IniCfg::Get_SysMsg_By_Key("Vel_DI_Function", dec, dec);
    if (lang_sec == "DO_LANG") return IniCfg::Get_SysMsg_By_Key("Vel_DO_Function", dec, dec);
    if (lang_sec == "MON_LANG") return "[" + dec + "] : " + IniCfg::Get_SysMsg_By_Key("MonDesc_GVel", dec, dec);
    if (lang_sec == "CTRL_LANG")
        return "[" + dec + "] : " + IniCfg::Get_SysMsg_By_Key("Vel_P101_Control_Mode", dec, dec);
    if (lang_sec == "GVel_P1_000.UY") {
        const std::string head = dec_type == 2 ? fmt("[0x%llX] : ", static_cast<uint32_t>(v)) : "[" + dec + "] : ";
        return head + IniCfg::Read_SysMsg("GVel_P1_000.UY", dec, dec);
    }
    // The field's own text: the language file holds each entry's whole display text.
    const std::string def = dec_type == 2 ? fmt("[0x%llX]:", static_cast<uint32_t>(v)) : fmt("[%lld]:", v);
    // Without a worker every text is its default: no key or section is made for it.
    if (!worker) return def;
    const std::string key = id_text(worker, axid, gid, pid) + cut("." + name + ".Val" + dec);
    return lang_text(worker, lang_section(axid, gid), key, def);
}

std::vector<std::string> CPARA_FIELD_ITEM::Get_Item_Texts(CPARA_FIELD_WORKER* worker) const
{
    std::vector<std::string> texts;
    texts.reserve(Item_List.size());
    // The built-in tables keep their own rule per value.
    static const char* const kTables[] = {"Kip_PHYSIC_DI", "Kip_PHYSIC_DI_MD", "Kip_PHYSIC_DO", "Kip_PHYSIC_DO_MD",
                                          "ACC_DEC", "DLY_TBL", "DI_LANG", "DO_LANG", "MON_LANG", "CTRL_LANG",
                                          "GVel_P1_000.UY"};
    for (const char* t : kTables)
        if (lang_sec == t) {
            for (size_t i = 0; i < Item_List.size(); ++i) texts.push_back(Get_Item_Text(worker, i));
            return texts;
        }
    // The field's own texts: one id, one language section and one key stem for all values.
    const std::string id = id_text(worker, axid, gid, pid);
    const std::string section = lang_section(axid, gid);
    const std::string stem = "." + name + ".Val";
    for (const long long v : Item_List) {
        const std::string def = dec_type == 2 ? fmt("[0x%llX]:", static_cast<uint32_t>(v)) : fmt("[%lld]:", v);
        texts.push_back(lang_text(worker, section, id + cut(stem + std::to_string(v)), def));
    }
    return texts;
}

void CPARA_FIELD_ITEM::Debug_Print(const std::string& prefix) const
{
    char t[600];
    std::snprintf(t, sizeof t, "axid=%d, gid=%d, pid=%d  name=%s, BitS=%d, BitE=%d, min=%d, max=%d", axid, gid, pid,
                  name.c_str(), BitS, BitE, min, max);
    Add_Msg_Time("  " + prefix + t);
    Add_Msg_Time("    , vcl_type=" + vcl_type + ", container_type=" + container_type + "    , unit=" + unit +
                 ", unit_LM=" + unit_LM + "    , pic_path=" + pic_path + "    , lang_sec=" + lang_sec);
}

// ---------------- CPARA_FIELD ----------------
void CPARA_FIELD::Clear()
{
    GID = 0;
    PID = 0;
    strSP_VCL.clear();
    Field_List.clear();
}

void CPARA_FIELD::Debug_Print() const
{
    char t[400];
    std::snprintf(t, sizeof t, "Para  GID=%d, PID=%d, strSP_VCL=%s, Field_List.size()=%d ", GID, PID,
                  strSP_VCL.c_str(), static_cast<int>(Field_List.size()));
    Add_Msg_Time(t);
    for (size_t i = 0; i < Field_List.size(); ++i) Field_List[i].Debug_Print(fmt("Field[%lld]  ", static_cast<long long>(i)));
}

// ---------------- PARA_FIELD_OBJ ----------------
void PARA_FIELD_OBJ::Notify_Value_Changed() const
{
    if (pView) pView->Update_Value();
    if (pContainer) pContainer->Update_Value();
}
