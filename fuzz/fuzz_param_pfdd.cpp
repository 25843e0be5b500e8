// A field-description file as the device's field worker reads it: the input is the file.
// Parameters are asked for on the axes 0, 100 and 200 (and one other): each parameter
// address the input writes (a PID with the GID written last before it), the first index of
// each group it names and of the hidden ones; item tables by the element names the input
// holds. Every group crossed with every index would ask mostly for parameters nobody
// describes, the same path a hundred times an input. Every list
// stays within the reader's limit, a parameter's lists together too, a failed table read
// leaves its list empty, and the value rules take every field read.
#include "fuzz_temp_folders.h"
#include "param/CPARA_FIELD.h"
#include "param/CPara_Field_XML_Worker.h"
#include "param/Para_Field_Values.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kLimit = CPara_Field_XML_Worker::Max_List_Values;

// The numbers written after GID=" in the input, in order (a few).
std::vector<int32_t> groups_of(const std::string& text)
{
    std::vector<int32_t> out;
    for (size_t p = text.find("GID=\""); p != std::string::npos && out.size() < 8; p = text.find("GID=\"", p + 1))
        out.push_back(int32_t(std::strtol(text.c_str() + p + 5, nullptr, 10)));
    return out;
}

// The parameter addresses the input writes (a few): each number after PID=" with the number
// after the last GID=" before it (0 without one).
std::vector<std::pair<int32_t, int32_t>> addresses_of(const std::string& text)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (size_t p = text.find("PID=\""); p != std::string::npos && out.size() < 8; p = text.find("PID=\"", p + 1)) {
        const size_t g = text.rfind("GID=\"", p);
        const int32_t gid = g == std::string::npos ? 0 : int32_t(std::strtol(text.c_str() + g + 5, nullptr, 10));
        out.emplace_back(gid, int32_t(std::strtol(text.c_str() + p + 5, nullptr, 10)));
    }
    return out;
}

// Element names of the input ("<NAME"), a few, as table names.
std::set<std::string> element_names(const std::string& text)
{
    std::set<std::string> out;
    for (size_t p = text.find('<'); p != std::string::npos && out.size() < 12; p = text.find('<', p + 1)) {
        size_t e = p + 1;
        while (e < text.size() && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_')) ++e;
        if (e > p + 1) out.insert(text.substr(p + 1, e - p - 1));
    }
    return out;
}

void check_field(const CPARA_FIELD& f, bool ok, int32_t axis, int32_t gid, int32_t pid)
{
    check(f.axid == axis && f.GID == gid && f.PID == pid);
    size_t total = 0;
    for (const CPARA_FIELD_ITEM& i : f.Field_List) {
        check(i.Item_List.size() <= kLimit);
        total += i.Item_List.size();
        check(i.axid == axis && i.gid == gid && i.pid == pid);
        check(!i.is_BitMask || (i.BitS == -1 && i.BitE == -1));
        // The value rules never place a bit outside what the field edits.
        const uint32_t edits = para_field::Edit_Mask(i);
        for (size_t k = 0; k < i.Item_List.size() && k < 64; ++k) {
            uint32_t bits = 0, value = 0;
            std::string why;
            if (para_field::Place(i, i.Item_List[k], bits, why) && i.vcl_type != "CheckBox_Group" &&
                i.vcl_type != "StatusGroup")
                check((bits & ~edits) == 0);
            if (para_field::Take(i, uint32_t(i.Item_List[k]), value) && !i.is_BitMask && i.name != "ALL")
                check(value >> (i.BitE - i.BitS) <= 1);
            (void)i.Get_Item_Text(nullptr, k);
        }
        (void)i.Get_Field_Caption(nullptr);
        (void)i.Get_Range_Text(true);
    }
    check(total <= kLimit);
    (void)ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path file = [] {
        const auto& p = Fuzz_Temp_Folders("pfdd");
        static Quiet_Ui ui;
        platform::set_ui(&ui);
        return p / "PFDD_FUZZ.xml";
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    CPara_Field_XML_Worker r;
    r.Open_XML_File(file.string());

    std::vector<std::pair<int32_t, int32_t>> asked = addresses_of(text);
    for (int32_t g : groups_of(text)) asked.emplace_back(g, 0);
    for (int32_t g : {0, 1, -2, -3}) asked.emplace_back(g, 0);
    for (int32_t axis : {0, 100, 200, 7})
        for (const auto& [g, p] : asked) {
            CPARA_FIELD f;
            const bool ok = r.Parse_Para_Filed(axis, g, p, f);
            check_field(f, ok, axis, g, p);
            if (ok && !r.Find_Para_Node(axis, g, p)) check(f.Field_List.size() == 1 && f.Field_List[0].name == "ALL");
        }
    for (const std::string& name : element_names(text)) {
        std::vector<int32_t> list{1};
        const bool ok = r.Parse_Table_Item_List(name, list);
        check(list.size() <= kLimit);
        if (!ok) check(list.empty());
    }
    return 0;
}
