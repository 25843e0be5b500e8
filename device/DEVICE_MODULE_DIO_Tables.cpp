// The device's choice lists for tool windows: DI and DO functions, monitor items and
// control modes (codes from an item table of the description file, names from the
// system-message file), and the ACC/DEC and delay time choices of a PR path (the items of
// a field of P6.000, optionally with the current value of the time parameter each names).
// Nothing of the lists is built in: changing either file changes them.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "platform/Error.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

std::string trim_blanks(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// A whole decimal integer text (optional sign) that fits 32 bits, or a raised message.
int32_t to_int(const std::string& text)
{
    const std::string t = trim_blanks(text);
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    int64_t v = 0;
    bool digits = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9' && v <= 0x80000000ll; ++i) {
        v = v * 10 + (t[i] - '0');
        digits = true;
    }
    if (!t.empty() && t[0] == '-') v = -v;
    if (!digits || i != t.size() || v < INT32_MIN || v > INT32_MAX)
        throw platform::app_error("'" + t + "' is not a valid integer value");
    return int32_t(v);
}

} // namespace

bool DEVICE_MODULE::Table_Item_List(const char* method, const char* table, const char* section, Item_Numbering numbering,
                                    std::vector<std::string>& list)
{
    try {
        list.clear();
        CPARA_FIELD_WORKER* worker = Get_Para_Field_Worker();
        if (!worker) return true;   // its creation reported why
        std::vector<int32_t> codes;
        if (!worker->Get_PFDD_Tabl_List(table, codes)) Mod_Fail(method, worker->Get_Last_Error(), __LINE__);
        for (int32_t c : codes) {
            // The windows that choose from a list read the code back from the "[code]" in
            // front of a language text; a text that carries it is kept as it is. A code the
            // language file lacks shows as its number alone, which names no function.
            static const std::string missing(1, '\x01');
            const std::string text = IniCfg::Get_SysMsg(section, c, missing);
            if (text == missing)
                list.push_back(numbering == Item_Numbering::Always ? "[" + std::to_string(c) + "] " + std::to_string(c)
                                                                   : std::to_string(c));
            else if (numbering == Item_Numbering::None || (!text.empty() && text[0] == '['))
                list.push_back(text);
            else
                list.push_back("[" + std::to_string(c) + "] " + text);
        }
        return true;
    } catch (const std::exception& e) {
        return Mod_Fail(method, e.what(), __LINE__);
    }
}

bool DEVICE_MODULE::Get_DI_Item_List(std::vector<std::string>& list)
{
    return Table_Item_List("Get_DI_Item_List", "DI_TBL", "Vel_DI_Function", Item_Numbering::Language_Texts, list);
}

bool DEVICE_MODULE::Get_DO_Item_List(std::vector<std::string>& list)
{
    return Table_Item_List("Get_DO_Item_List", "DO_TBL", "Vel_DO_Function", Item_Numbering::Language_Texts, list);
}

bool DEVICE_MODULE::Get_MON_Item_List(std::vector<std::string>& list)
{
    return Table_Item_List("Get_MON_Item_List", "MON_TBL", "MonDesc_GVel", Item_Numbering::Always, list);
}

bool DEVICE_MODULE::Get_CTRL_Item_List(std::vector<std::string>& list)
{
    return Table_Item_List("Get_CTRL_Item_List", "CTRL_TBL", "Vel_P101_Control_Mode", Item_Numbering::None, list);
}

bool DEVICE_MODULE::Field_Item_List(const char* method, const char* field, std::vector<std::string>& list,
                                    int32_t axis, bool with_values)
{
    try {
        list.clear();
        CPARA_FIELD_WORKER* worker = Get_Para_Field_Worker();
        if (!worker) return true;
        // A failure is logged and shown by the worker; the list keeps what it delivered.
        worker->Get_PFDD_Para_Field_Text_List(axis, 6, 0, field, list);
        if (!with_values) return true;
        for (std::string& item : list) {
            // Each item ends with the name of its time parameter, "P<group>.<index>".
            const size_t p = item.find('P');
            const size_t d = item.find('.');
            int32_t group = 0, index = 0;
            try {
                const bool ordered = p != std::string::npos && d != std::string::npos && d > p;
                group = to_int(ordered ? item.substr(p + 1, d - p - 1) : std::string());
                index = to_int(d != std::string::npos ? item.substr(d + 1) : item);
            } catch (const platform::app_error& e) {
                // Items done keep their value; the rest stay as delivered.
                Mod_Fail(method, std::string("Parse ACC/DEC para value failed! :") + e.what(), __LINE__);
                break;
            }
            bool modified = false;
            item += " (" + PARA_Get_Val_Text(axis, group, index, modified) + "ms)";
        }
        return true;
    } catch (const std::exception& e) {
        return Mod_Fail(method, e.what(), __LINE__);
    }
}

bool DEVICE_MODULE::Get_ACCDEC_Item_List(std::vector<std::string>& list, int32_t axis, bool with_values)
{
    return Field_Item_List("Get_ACCDEC_Item_List", "Z", list, axis, with_values);
}

bool DEVICE_MODULE::Get_DLY_Item_List(std::vector<std::string>& list, int32_t axis, bool with_values)
{
    return Field_Item_List("Get_DLY_Item_List", "B", list, axis, with_values);
}
