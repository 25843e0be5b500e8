// The field-description file reader. The file is outside input: attributes that are
// missing or malformed give their defaults, never a failure, and a value range that would
// give more values than any list can show is refused instead of filling the memory
// (a range ending at the largest 32-bit number ends there, without wrapping).
#include "param/CPara_Field_XML_Worker.h"

#include "app/ErrMsg.h"
#include "param/CPARA_FIELD.h"
#include "platform/Error.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstring>
#include <optional>

namespace {

using tinyxml2::XMLElement;

const XMLElement* child(const XMLElement* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}

std::string text_attr(const XMLElement* e, const char* name)
{
    const char* t = e->Attribute(name);
    return t ? t : "";
}

// An integer attribute: hexadecimal when one of the first 21 characters is an "x" (an
// optional sign and 0x prefix, digits as an unsigned 32-bit number stored as signed),
// else decimal; leading blanks skipped, reading stops at the first other character, and
// no digit (or no attribute) reads as 0. Numbers beyond 32 bits stop at the largest.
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
            if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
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

// The smallest value >= u whose set bits all lie in m, if any.
std::optional<uint32_t> next_submask(uint32_t u, uint32_t m)
{
    const uint32_t outside = u & ~m;
    if (outside == 0) return u;
    int high = 31;
    while (!(outside >> high & 1u)) --high;
    // Keep u above some bit p > high that m has and u lacks, set p, clear below it.
    for (int p = high + 1; p <= 31; ++p)
        if ((m >> p & 1u) && !(u >> p & 1u)) {
            const uint64_t above = (uint64_t(u) >> (p + 1)) << (p + 1);
            return uint32_t(above | (uint64_t(1) << p));
        }
    return std::nullopt;
}

// The first value >= v of a masked range: one that has no set bit outside the mask, read
// as a signed number (so a negative value whose sign bit lies outside the mask passes).
std::optional<int64_t> next_in_mask(int64_t v, uint32_t mask)
{
    if (v < 0) {
        if (!(mask & 0x80000000u)) return v;
        if (auto s = next_submask(uint32_t(int32_t(v)), mask)) return int64_t(int32_t(*s));
        v = 0;
    }
    if (auto s = next_submask(uint32_t(v), mask & 0x7FFFFFFFu)) return int64_t(*s);
    return std::nullopt;
}

// Where the values of one list go: the list, and the count of the parameter's lists
// together when the list is a field's.
struct Sink {
    std::vector<int32_t>& list;
    size_t* total = nullptr;
    std::string list_text;    // the failure when the list is full
    std::string total_text;   // the failure when the parameter's lists are

    void add(int64_t v)
    {
        if (list.size() >= CPara_Field_XML_Worker::Max_List_Values) throw platform::app_error(list_text);
        if (total) {
            if (*total >= CPara_Field_XML_Worker::Max_List_Values) throw platform::app_error(total_text);
            ++*total;
        }
        list.push_back(int32_t(v));
    }

    // Every value from start to end inclusive, ascending (none when start > end); with a
    // mask only those that pass it. Values the mask drops are stepped over, not walked.
    void add_range(const XMLElement* e, const int32_t* mask)
    {
        const int64_t start = int_attr(e, "start");
        const int64_t end = int_attr(e, "end");
        if (!mask) {
            for (int64_t v = start; v <= end; ++v) add(v);
            return;
        }
        for (int64_t v = start; v <= end;) {
            const auto next = next_in_mask(v, uint32_t(*mask));
            if (!next || *next > end) break;
            add(*next);
            v = *next + 1;
        }
    }
};

std::string too_many(const std::string& what)
{
    return what + " has more than " + std::to_string(CPara_Field_XML_Worker::Max_List_Values) + " values!";
}

std::string para_text(int32_t axis, int32_t group, int32_t index)
{
    return "parameter " + std::to_string(group) + "." + std::to_string(index) + " on axis " + std::to_string(axis);
}

} // namespace

CPara_Field_XML_Worker::CPara_Field_XML_Worker() = default;

CPara_Field_XML_Worker::~CPara_Field_XML_Worker() { Close_XML_File(); }

bool CPara_Field_XML_Worker::Fail(const char* method, const std::string& text, int line)
{
    strLast_Error = text;
    ErrMsg::Log_Err(400, text, "", std::string("CPara_Field_XML_Worker::") + method, line);
    return false;
}

bool CPara_Field_XML_Worker::Open_XML_File(const std::string& path)
{
    try {
        Close_XML_File();
        strXML_File = path;
        pXML_Doc = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
        if (pXML_Doc->LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
            throw platform::app_error("Failed to load the file!");
        pRoot_Element = pXML_Doc->FirstChildElement();
        return true;
    } catch (const platform::app_error& e) {
        return Fail("Open_XML_File", e.what(), __LINE__);
    }
}

// The document goes with the reader: nothing may read it afterwards.
bool CPara_Field_XML_Worker::Close_XML_File()
{
    pRoot_Element = nullptr;
    pXML_Doc.reset();
    return true;
}

const tinyxml2::XMLElement* CPara_Field_XML_Worker::Find_Para_Node(int32_t axis, int32_t group, int32_t index)
{
    try {
        const char* list_name = axis == 200 ? "Para_Fild_CP" : axis == 100 ? "Para_Fild_VP" : "Para_Field2";
        const XMLElement* list = child(child(pRoot_Element, "Content"), list_name);
        if (!list) return nullptr;
        const std::string g = std::to_string(group);
        const std::string p = std::to_string(index);
        const XMLElement* grp = list->FirstChildElement();
        while (grp && !(grp->Attribute("GID") && text_attr(grp, "GID") == g)) grp = grp->NextSiblingElement();
        if (!grp) return nullptr;
        for (const XMLElement* e = grp->FirstChildElement(); e; e = e->NextSiblingElement())
            if (e->Attribute("GID") && e->Attribute("PID") && text_attr(e, "GID") == g && text_attr(e, "PID") == p)
                return e;
        return nullptr;
    } catch (const platform::app_error& e) {
        Fail("Find_Para_Node", e.what(), __LINE__);
        return nullptr;
    }
}

bool CPara_Field_XML_Worker::Parse_Para_Filed(int32_t axis, int32_t group, int32_t index, CPARA_FIELD& field)
{
    try {
        field.Clear();
        field.axid = axis;
        field.GID = group;
        field.PID = index;
        const XMLElement* para = Find_Para_Node(axis, group, index);
        if (!para) {
            // Undescribed: the whole value in one edit box (its bit range is not used).
            CPARA_FIELD_ITEM all;
            all.name = "ALL";
            all.vcl_type = "Edit_Can";
            all.container_type = "Self";
            all.axid = axis;
            all.gid = group;
            all.pid = index;
            all.BitS = 0;
            all.BitE = 1;
            all.min = -1;
            all.max = -1;
            field.Field_List.push_back(all);
            return true;
        }
        field.strSP_VCL = text_attr(para, "SP_VCL");
        const std::string para_name = para_text(axis, group, index);
        size_t total = 0;
        for (const XMLElement* f = para->FirstChildElement(); f; f = f->NextSiblingElement()) {
            CPARA_FIELD_ITEM item;
            item.axid = axis;
            item.gid = group;
            item.pid = index;
            item.name = text_attr(f, "name");
            item.vcl_type = text_attr(f, "vcl");
            item.container_type = text_attr(f, "Container");
            item.unit = text_attr(f, "unit");
            item.unit_LM = text_attr(f, "unit_LM");
            item.pic_path = text_attr(f, "pic");
            item.min = int_attr(f, "min");
            item.max = int_attr(f, "max");
            item.lang_sec = text_attr(f, "LangSec");
            if (f->Attribute("BitMask")) {
                item.is_BitMask = true;
                item.BitMask = int_attr(f, "BitMask");
                item.BitS = -1;
                item.BitE = -1;
            } else {
                item.is_BitMask = false;
                item.BitMask = 0;
                item.BitS = int_attr(f, "BitS");
                item.BitE = int_attr(f, "BitE");
            }
            item.read_only = int_attr(f, "read_only") != 0;
            item.dec_type = text_attr(f, "dec_type") == "hex" ? 2 : 1;
            item.ByFW = int_attr(f, "ByFW") != 0;

            const size_t total_before = total;
            Sink sink{item.Item_List, &total, too_many("Field " + item.name + " of " + para_name),
                      "The fields of " + para_name + " have more than " + std::to_string(Max_List_Values) +
                          " values together (at field " + item.name + ")!"};
            for (const XMLElement* e = f->FirstChildElement(); e; e = e->NextSiblingElement()) {
                if (std::strcmp(e->Name(), "item") == 0) {
                    sink.add(int_attr(e, "value"));
                } else if (std::strcmp(e->Name(), "item_pour") == 0) {
                    sink.add_range(e, item.is_BitMask ? &item.BitMask : nullptr);
                } else if (std::strcmp(e->Name(), "item_tbl") == 0) {
                    // A table replaces what came before it and ends the field's list.
                    if (!Parse_Table_Item_List(text_attr(e, "tbl_name"), item.Item_List))
                        throw platform::app_error(strLast_Error);
                    item.lang_sec = text_attr(e, "tbl_lang");
                    total = total_before + item.Item_List.size();
                    if (total > Max_List_Values) throw platform::app_error(sink.total_text);
                    break;
                }
            }
            field.Field_List.push_back(std::move(item));
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail("Parse_Para_Filed", e.what(), __LINE__);
    }
}

bool CPara_Field_XML_Worker::Parse_Table_Item_List(const std::string& table, std::vector<int32_t>& list)
{
    try {
        list.clear();
        const XMLElement* content = child(pRoot_Element, "Content");
        if (!content || table.empty()) return true;
        const XMLElement* t = content->FirstChildElement(table.c_str());
        if (!t) return true;
        Sink sink{list, nullptr, too_many("Item table " + table), {}};
        for (const XMLElement* e = t->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (std::strcmp(e->Name(), "item") == 0)
                sink.add(int_attr(e, "value"));
            else if (std::strcmp(e->Name(), "item_pour") == 0)
                sink.add_range(e, nullptr);
        }
        return true;
    } catch (const platform::app_error& e) {
        list.clear();
        return Fail("Parse_Table_Item_List", e.what(), __LINE__);
    }
}
