// The field worker's item tables and field item texts: the device's choice lists (DI and
// DO functions, monitor items, control modes) come from item tables of the description
// file, and the PR pages' time choices from the items of one field of P6.000. Both read
// the document the worker loaded once; the file is outside input, so a range that would
// give more codes than any list can show is refused instead of filling the memory.
#include "param/CPARA_FIELD_WORKER.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

using tinyxml2::XMLElement;

constexpr const char* kTableFail = "failed to load DI list table cfg!";

// A reader failure; the worker reports it with its own text.
struct Table_Error {};

const XMLElement* child(const XMLElement* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}

// An integer attribute of the description file: hexadecimal when one of the first 21
// characters is an "x" (optional sign and 0x prefix, digits as an unsigned 32-bit number),
// else decimal; leading blanks skipped, reading stops at the first other character, and
// no digit (or no attribute) reads as 0.
int32_t int_attr(const XMLElement* e, const char* name)
{
    const char* t = e->Attribute(name);
    if (!t) return 0;
    const size_t len = std::strlen(t);
    bool hex = false;
    for (size_t i = 0; i < len && i < 21; ++i) hex = hex || t[i] == 'x' || t[i] == 'X';
    const char* p = t;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    if (hex) {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) p += 2;
        uint64_t v = 0;
        for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
            const int d = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (std::tolower(*p) - 'a' + 10);
            v = v * 16 + uint64_t(d);
            if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;   // out of range reads as the largest value
        }
        uint32_t u = uint32_t(v);
        if (neg) u = 0u - u;
        return int32_t(u);
    }
    int64_t v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        if (v > 0x80000000ll) v = 0x80000000ll;
    }
    if (neg) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return int32_t(v);
}

std::string text_attr(const XMLElement* e, const char* name)
{
    const char* t = e->Attribute(name);
    return t ? t : "";
}

void add_code(std::vector<int32_t>& list, int64_t v)
{
    if (list.size() >= CPARA_FIELD_WORKER::Max_Table_Codes) throw Table_Error{};
    list.push_back(int32_t(v));
}

// Every code from start to end inclusive (none when start > end); with a mask only the
// codes without a set bit outside it.
void add_range(std::vector<int32_t>& list, const XMLElement* e, const int32_t* mask)
{
    const int64_t start = int_attr(e, "start");
    const int64_t end = int_attr(e, "end");
    if (start > end) return;
    if (end - start + 1 > int64_t(CPARA_FIELD_WORKER::Max_Table_Codes)) throw Table_Error{};
    for (int64_t v = start; v <= end; ++v) {
        if (mask && int32_t(uint32_t(v) & ~uint32_t(*mask)) > 0) continue;
        add_code(list, v);
    }
}

// The codes of an item table below "Content"; none when it is missing.
void read_table(const XMLElement* root, const std::string& table, std::vector<int32_t>& list)
{
    list.clear();
    if (table.empty()) return;
    const XMLElement* t = child(child(root, "Content"), table.c_str());
    if (!t) return;
    for (const XMLElement* e = t->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "item") == 0)
            add_code(list, int_attr(e, "value"));
        else if (std::strcmp(e->Name(), "item_pour") == 0)
            add_range(list, e, nullptr);
    }
}

// The described parameter element, or none.
const XMLElement* find_para(const XMLElement* root, int32_t axis, int32_t group, int32_t index)
{
    const char* list_name = axis == 200 ? "Para_Fild_CP" : axis == 100 ? "Para_Fild_VP" : "Para_Field2";
    const XMLElement* list = child(child(root, "Content"), list_name);
    if (!list) return nullptr;
    const std::string g = std::to_string(group);
    const std::string p = std::to_string(index);
    // GID and PID compare as texts; only the first group element of that number counts.
    const XMLElement* grp = list->FirstChildElement();
    while (grp && text_attr(grp, "GID") != g) grp = grp->NextSiblingElement();
    if (!grp || !grp->Attribute("GID")) return nullptr;
    for (const XMLElement* e = grp->FirstChildElement(); e; e = e->NextSiblingElement())
        if (e->Attribute("GID") && e->Attribute("PID") && text_attr(e, "GID") == g && text_attr(e, "PID") == p) return e;
    return nullptr;
}

struct Field {
    std::string name;
    std::string lang_sec;
    int32_t dec_type = 1;
    std::vector<int32_t> items;
};

Field read_field(const XMLElement* root, const XMLElement* f)
{
    Field out;
    out.name = text_attr(f, "name");
    out.lang_sec = text_attr(f, "LangSec");
    out.dec_type = text_attr(f, "dec_type") == "hex" ? 2 : 1;
    const bool has_mask = f->Attribute("BitMask") != nullptr;
    const int32_t mask = has_mask ? int_attr(f, "BitMask") : 0;
    for (const XMLElement* e = f->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "item") == 0) {
            add_code(out.items, int_attr(e, "value"));
        } else if (std::strcmp(e->Name(), "item_pour") == 0) {
            add_range(out.items, e, has_mask ? &mask : nullptr);
        } else if (std::strcmp(e->Name(), "item_tbl") == 0) {
            // A table replaces what came before it and ends the field's list.
            read_table(root, text_attr(e, "tbl_name"), out.items);
            out.lang_sec = text_attr(e, "tbl_lang");
            break;
        }
    }
    return out;
}

std::string format_ll(const char* f, long long a, long long b)
{
    char t[128];
    std::snprintf(t, sizeof t, f, a, b);
    return t;
}

} // namespace

bool CPARA_FIELD_WORKER::Get_PFDD_Tabl_List(const std::string& table, std::vector<int32_t>& list)
{
    try {
        try {
            read_table(Reader.Get_Root_Element(), table, list);
        } catch (const Table_Error&) {
            list.clear();
            throw platform::app_error(kTableFail);
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail("Get_PFDD_Tabl_List", e.what(), __LINE__);
    }
}

bool CPARA_FIELD_WORKER::Get_PFDD_Para_Field_Text_List(int32_t axis, int32_t group, int32_t index,
                                                       const std::string& field, std::vector<std::string>& list)
{
    try {
        list.clear();
        const XMLElement* root = Reader.Get_Root_Element();
        const XMLElement* para = find_para(root, axis, group, index);
        if (!para) return true;
        Field found;
        bool have = false;
        try {
            // Fields are read in order up to the first of that name, as the whole
            // parameter's list is: a broken field before it breaks the request.
            for (const XMLElement* f = para->FirstChildElement(); f && !have; f = f->NextSiblingElement()) {
                Field one = read_field(root, f);
                if (one.name == field) {
                    found = std::move(one);
                    have = true;
                }
            }
        } catch (const Table_Error&) {
            throw platform::app_error(kTableFail);
        }
        if (!have) return true;
        for (int32_t v : found.items) {
            if (found.lang_sec == "ACC_DEC") {
                list.push_back(format_ll("AC%02lld : P5.%03lld", v, (long long)v + 20));
            } else if (found.lang_sec == "DLY_TBL") {
                list.push_back(format_ll("DLY%02lld : P5.%03lld", v, (long long)v + 40));
            } else {
                // The field's own text from the field language file, the number by default.
                const std::string def = found.dec_type == 2 ? format_ll("[0x%llX]:", (long long)uint32_t(v), 0)
                                                            : format_ll("[%lld]:", v, 0);
                if (!pLang_File || !pDevice) {
                    list.push_back(def);
                    continue;
                }
                const std::string section =
                    (axis == 200 ? "CP" : axis == 100 ? "VP" : "P") + std::to_string(group);
                const std::string key =
                    pDevice->Get_Para_ID_Text(axis, group, index) + "." + found.name + ".Val" + std::to_string(v);
                list.push_back(pLang_File->ReadString(section, key, def));
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        list.clear();
        return Fail("Get_PFDD_Para_Field_Text_List", e.what(), __LINE__);
    }
}
