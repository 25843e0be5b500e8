// The field-description file reader. The file is outside input: attributes that are
// missing or malformed give their defaults, never a failure, and a value range that would
// give more values than any list can show is refused instead of filling the memory
// (a range ending at the largest 32-bit number ends there, without wrapping).
#include "param/CPara_Field_XML_Worker.h"

#include "app/ErrMsg.h"
#include "param/CPARA_FIELD.h"
#include "platform/Error.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <utility>
#include <unordered_set>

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
int32_t int_text(const char* t)
{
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

int32_t int_attr(const XMLElement* e, const char* name) { return int_text(e->Attribute(name)); }

// The attributes of a field element the reader takes, gathered in one pass over the
// element's attributes (the parser refuses an element naming one attribute twice).
struct Field_Attrs {
    const char* name = nullptr;
    const char* vcl = nullptr;
    const char* container = nullptr;
    const char* unit = nullptr;
    const char* unit_lm = nullptr;
    const char* pic = nullptr;
    const char* min = nullptr;
    const char* max = nullptr;
    const char* lang_sec = nullptr;
    const char* bit_mask = nullptr;
    const char* bit_s = nullptr;
    const char* bit_e = nullptr;
    const char* read_only = nullptr;
    const char* dec_type = nullptr;
    const char* by_fw = nullptr;

    explicit Field_Attrs(const XMLElement* f)
    {
        struct Slot {
            const char* attr;
            const char* Field_Attrs::*member;
        };
        static constexpr Slot slots[] = {
            {"name", &Field_Attrs::name},           {"vcl", &Field_Attrs::vcl},
            {"Container", &Field_Attrs::container}, {"unit", &Field_Attrs::unit},
            {"unit_LM", &Field_Attrs::unit_lm},     {"pic", &Field_Attrs::pic},
            {"min", &Field_Attrs::min},             {"max", &Field_Attrs::max},
            {"LangSec", &Field_Attrs::lang_sec},    {"BitMask", &Field_Attrs::bit_mask},
            {"BitS", &Field_Attrs::bit_s},          {"BitE", &Field_Attrs::bit_e},
            {"read_only", &Field_Attrs::read_only}, {"dec_type", &Field_Attrs::dec_type},
            {"ByFW", &Field_Attrs::by_fw},
        };
        for (const tinyxml2::XMLAttribute* a = f->FirstAttribute(); a; a = a->Next()) {
            const char* n = a->Name();
            for (const Slot& slot : slots)
                if (n[0] == slot.attr[0] && std::strcmp(n, slot.attr) == 0) {
                    this->*slot.member = a->Value();
                    break;
                }
        }
    }
};

// The attribute's text into a field's string (empty when the attribute is missing).
void set_text(std::string& to, const char* t)
{
    if (t)
        to.assign(t);
    else
        to.clear();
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

std::string too_many(const std::string& what)
{
    return what + " has more than " + std::to_string(CPara_Field_XML_Worker::Max_List_Values) + " values!";
}

std::string para_text(int32_t axis, int32_t group, int32_t index)
{
    return "parameter " + std::to_string(group) + "." + std::to_string(index) + " on axis " + std::to_string(axis);
}

// The parameter a field list belongs to, for the failure texts (made only on a failure).
struct Para_Address {
    int32_t axis, group, index;
};

// Where the values of one list go: a table's list, or a field's list together with the
// count of the parameter's lists.
struct Sink {
    std::vector<int32_t>& list;
    const std::string& name;             // the table's or the field's
    const Para_Address* para = nullptr;  // set for a field's list
    size_t* total = nullptr;             // the parameter's values so far (a field's list)

    [[noreturn]] void fail_list() const
    {
        throw platform::app_error(para ? too_many("Field " + name + " of " + para_text(para->axis, para->group, para->index))
                                       : too_many("Item table " + name));
    }
    [[noreturn]] void fail_total() const
    {
        throw platform::app_error("The fields of " + para_text(para->axis, para->group, para->index) +
                                  " have more than " + std::to_string(CPara_Field_XML_Worker::Max_List_Values) +
                                  " values together (at field " + name + ")!");
    }

    void add(int64_t v)
    {
        if (list.size() >= CPara_Field_XML_Worker::Max_List_Values) fail_list();
        if (total) {
            if (*total >= CPara_Field_XML_Worker::Max_List_Values) fail_total();
            ++*total;
        }
        list.push_back(int32_t(v));
    }

    // count values from start on, ascending, at once, or the failure add() would raise at
    // the first value past the limits. A failed list is thrown away by every caller, so a
    // range too long is refused before anything is added. A range can span the whole
    // limit, and one value at a time made such a file slow to refuse.
    void add_run(int64_t start, uint64_t count)
    {
        constexpr size_t limit = CPara_Field_XML_Worker::Max_List_Values;
        const size_t room_list = list.size() < limit ? limit - list.size() : 0;
        const size_t room_total = !total ? room_list : *total < limit ? limit - *total : 0;
        if (count > std::min(room_list, room_total)) {
            if (room_list <= room_total) fail_list();
            fail_total();
        }
        const size_t at = list.size();
        list.resize(at + size_t(count));
        int32_t* const out = list.data() + at;
        for (size_t i = 0; i < size_t(count); ++i) out[i] = int32_t(start + int64_t(i));
        if (total) *total += size_t(count);
    }

    // Every value from start to end inclusive, ascending (none when start > end); with a
    // mask only those that pass it. Values the mask drops are stepped over, not walked.
    void add_range(const XMLElement* e, const int32_t* mask)
    {
        const int64_t start = int_attr(e, "start");
        const int64_t end = int_attr(e, "end");
        if (!mask) {
            if (start <= end) add_run(start, uint64_t(end - start) + 1);
            return;
        }
        for (int64_t v = start; v <= end;) {
            const auto next = next_in_mask(v, uint32_t(*mask));
            if (!next || *next > end) break;
            add(*next);
            if (*next >= 0) {
                // From a value of the mask's low 31 bits on, the next such value is that
                // value with every bit outside them set, plus one, back inside them (0 once
                // they are all used up): the search from the value after it finds the same.
                const uint32_t low = uint32_t(*mask) & 0x7FFFFFFFu;
                for (uint32_t s = uint32_t(*next);;) {
                    const uint32_t t = ((s | ~low) + 1u) & low;
                    if (t <= s || int64_t(t) > end) return;
                    add(t);
                    s = t;
                }
            }
            v = *next + 1;
        }
    }
};

const char* list_name(int32_t axis)
{
    return axis == 200 ? "Para_Fild_CP" : axis == 100 ? "Para_Fild_VP" : "Para_Field2";
}

// The number a GID or PID text is the decimal text of, as a request's number prints
// (an optional minus, no leading zero, nothing else, within 32 bits), or none: a text any
// other way (" 2", "02", "+2", "0x2") equals no request's text.
std::optional<int32_t> request_number(const char* t)
{
    const char* p = t;
    const bool neg = *p == '-';
    if (neg) ++p;
    if (*p < '0' || *p > '9' || (*p == '0' && (p[1] != '\0' || neg))) return std::nullopt;
    int64_t v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        v = v * 10 + (*p - '0');
        if (v > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    v = neg ? -v : v;
    if (v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

uint64_t index_key(int32_t group, int32_t index)
{
    return uint64_t(uint32_t(group)) << 32 | uint32_t(index);
}

} // namespace

CPara_Field_XML_Worker::CPara_Field_XML_Worker() = default;

CPara_Field_XML_Worker::~CPara_Field_XML_Worker() { Close_XML_File(); }

bool CPara_Field_XML_Worker::Fail(const std::string& text, const std::source_location& where)
{
    strLast_Error = text;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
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
        return Fail(e.what());
    }
}

// The document goes with the reader: nothing may read it afterwards.
bool CPara_Field_XML_Worker::Close_XML_File()
{
    for (Para_Index& i : Index) i = Para_Index{};
    Tables.clear();
    pRoot_Element = nullptr;
    pXML_Doc.reset();
    return true;
}

// The elements of one parameter list by their group and index texts, made on the first
// look-up in that list: each request then costs one hash look-up instead of a walk over
// the groups and parameters. The index holds what the walk would find: only the first
// group element of a GID text, and in it the first parameter element of its group and
// index texts.
const CPara_Field_XML_Worker::Para_Index& CPara_Field_XML_Worker::Index_Of(int32_t axis)
{
    const int slot = axis == 200 ? 2 : axis == 100 ? 1 : 0;
    Para_Index& index = Index[slot];
    if (index.built) return index;
    index.built = true;
    const XMLElement* list = child(child(pRoot_Element, "Content"), list_name(axis));
    if (!list) return index;
    std::unordered_set<int32_t> groups_seen;
    for (const XMLElement* grp = list->FirstChildElement(); grp; grp = grp->NextSiblingElement()) {
        const char* g = grp->Attribute("GID");
        // A group whose text is no request's number is never searched, nor are groups
        // after the first of a number.
        const std::optional<int32_t> gn = g ? request_number(g) : std::nullopt;
        if (!gn || !groups_seen.insert(*gn).second) continue;
        for (const XMLElement* e = grp->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* eg = e->Attribute("GID");
            const char* ep = e->Attribute("PID");
            if (!eg || !ep || std::strcmp(eg, g) != 0) continue;
            if (const std::optional<int32_t> pn = request_number(ep)) index.params.emplace(index_key(*gn, *pn), e);
        }
    }
    return index;
}

const tinyxml2::XMLElement* CPara_Field_XML_Worker::Find_Para_Node(int32_t axis, int32_t group, int32_t index)
{
    try {
        if (!pRoot_Element) return nullptr;
        const Para_Index& idx = Index_Of(axis);
        const auto hit = idx.params.find(index_key(group, index));
        return hit == idx.params.end() ? nullptr : hit->second;
    } catch (const platform::app_error& e) {
        Fail(e.what());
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
            // Undescribed: the whole value in one edit box (its bit range is not used). Made
            // in its place: most parameters a device asks for are undescribed.
            CPARA_FIELD_ITEM& all = field.Field_List.emplace_back();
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
            return true;
        }
        field.strSP_VCL = text_attr(para, "SP_VCL");
        const Para_Address address{axis, group, index};
        size_t total = 0;
        size_t children = 0;
        for (const XMLElement* f = para->FirstChildElement(); f; f = f->NextSiblingElement()) ++children;
        field.Field_List.reserve(children);
        for (const XMLElement* f = para->FirstChildElement(); f; f = f->NextSiblingElement()) {
            // Made in its place (the list has room for every field) and taken out again
            // when its list fails: the field keeps only the items read before.
            CPARA_FIELD_ITEM& item = field.Field_List.emplace_back();
            try {
                item.axid = axis;
                item.gid = group;
                item.pid = index;
                const Field_Attrs a(f);
                set_text(item.name, a.name);
                set_text(item.vcl_type, a.vcl);
                set_text(item.container_type, a.container);
                set_text(item.unit, a.unit);
                set_text(item.unit_LM, a.unit_lm);
                set_text(item.pic_path, a.pic);
                item.min = int_text(a.min);
                item.max = int_text(a.max);
                set_text(item.lang_sec, a.lang_sec);
                if (a.bit_mask) {
                    item.is_BitMask = true;
                    item.BitMask = int_text(a.bit_mask);
                    item.BitS = -1;
                    item.BitE = -1;
                } else {
                    item.is_BitMask = false;
                    item.BitMask = 0;
                    item.BitS = int_text(a.bit_s);
                    item.BitE = int_text(a.bit_e);
                }
                item.read_only = int_text(a.read_only) != 0;
                item.dec_type = a.dec_type && std::strcmp(a.dec_type, "hex") == 0 ? 2 : 1;
                item.ByFW = int_text(a.by_fw) != 0;

                const size_t total_before = total;
                Sink sink{item.Item_List, item.name, &address, &total};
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
                        if (total > Max_List_Values) sink.fail_total();
                        break;
                    }
                }
            } catch (...) {
                field.Field_List.pop_back();
                throw;
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CPara_Field_XML_Worker::Parse_Table_Item_List(const std::string& table, std::vector<int32_t>& list)
{
    try {
        list.clear();
        const XMLElement* content = child(pRoot_Element, "Content");
        if (!content || table.empty()) return true;
        if (const auto kept = Tables.find(table); kept != Tables.end()) {
            list = kept->second;
            return true;
        }
        const XMLElement* t = content->FirstChildElement(table.c_str());
        if (!t) {
            Tables.emplace(table, std::vector<int32_t>{});
            return true;
        }
        Sink sink{list, table};
        for (const XMLElement* e = t->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (std::strcmp(e->Name(), "item") == 0)
                sink.add(int_attr(e, "value"));
            else if (std::strcmp(e->Name(), "item_pour") == 0)
                sink.add_range(e, nullptr);
        }
        Tables.emplace(table, list);
        return true;
    } catch (const platform::app_error& e) {
        list.clear();
        return Fail(e.what());
    }
}
