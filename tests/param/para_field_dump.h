// A parameter's field list and an item table as text lines, one line a parameter, a field
// or a table, in the form the independent Python reader (tests/param/peer_pfdd_reader.py)
// prints, so the two readings compare as texts and a difference shows as a line.
#pragma once
#include "param/CPARA_FIELD.h"
#include "param/CPara_Field_XML_Worker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace para_field_test {

inline std::string join_values(const std::vector<int32_t>& v)
{
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(v[i]);
    }
    return out;
}

inline std::string dump_item(const CPARA_FIELD_ITEM& f)
{
    return "  FIELD name=" + f.name + "|vcl=" + f.vcl_type + "|cont=" + f.container_type + "|unit=" + f.unit +
           "|unit_LM=" + f.unit_LM + "|pic=" + f.pic_path + "|min=" + std::to_string(f.min) +
           "|max=" + std::to_string(f.max) + "|lang=" + f.lang_sec + "|has_mask=" + (f.is_BitMask ? "1" : "0") +
           "|mask=" + std::to_string(f.BitMask) + "|BitS=" + std::to_string(f.BitS) +
           "|BitE=" + std::to_string(f.BitE) + "|ro=" + (f.read_only ? "1" : "0") +
           "|dec=" + std::to_string(f.dec_type) + "|byfw=" + (f.ByFW ? "1" : "0") +
           "|n=" + std::to_string(f.Item_List.size()) + "|items=" + join_values(f.Item_List) + "\n";
}

// What the reader fills for one address (failed ones with what they kept).
inline std::string dump_para(CPara_Field_XML_Worker& r, int32_t axis, int32_t gid, int32_t pid)
{
    CPARA_FIELD f;
    const bool ok = r.Parse_Para_Filed(axis, gid, pid, f);
    std::string out = "PARA axis=" + std::to_string(f.axid) + " gid=" + std::to_string(f.GID) +
                      " pid=" + std::to_string(f.PID) + " ok=" + (ok ? "1" : "0") + " sp=" + f.strSP_VCL +
                      " fields=" + std::to_string(f.Field_List.size()) + "\n";
    for (const auto& item : f.Field_List) out += dump_item(item);
    return out;
}

inline std::string dump_table(CPara_Field_XML_Worker& r, const std::string& name)
{
    std::vector<int32_t> v{12345};
    const bool ok = r.Parse_Table_Item_List(name, v);
    return "TABLE " + name + " ok=" + (ok ? "1" : "0") + " n=" + std::to_string(v.size()) +
           " items=" + join_values(v) + "\n";
}

} // namespace para_field_test
