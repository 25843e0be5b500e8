// The configuration compare report of the developer tool: which module configurations two
// parameter files carry, their group counts and capacities, and parameter by parameter
// whether the configuration records differ and in which attributes. Values are not
// compared. The report is an INI file written once at the end, also when the comparison
// stops early, so that the tool's user sees how far it got.
#include "param/CParaM_Function.h"

#include "app/Str_Utils.h"

#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/IniFile.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

// An entry of the module-id/table-id table.
int32_t key_mid(int32_t key) { return int32_t(uint32_t(key) >> 16); }
int32_t key_tid(int32_t key) { return int32_t(uint32_t(key) & 0xFFFFu); }

std::string unit_entry_text(int32_t n, int32_t key)
{
    return Str_Printf("[%d] MTID=0x%04X, MID=%d, TID=%d", n, unsigned(key), key_mid(key), key_tid(key));
}

// The attribute words print sign-extended, as the record holds them as 16-bit numbers.
std::string attr_words_text(uint16_t a, uint16_t b)
{
    return Str_Printf(": A=0x%04X, B=0x%04X, ", unsigned(int32_t(int16_t(a))), unsigned(int32_t(int16_t(b))));
}

std::string differing_attributes(const CParaM_Item& a, const CParaM_Item& b)
{
    std::string out;
    if (a.Get_Max() != b.Get_Max()) out += "Max X, ";
    if (a.Get_Min() != b.Get_Min()) out += "Min X, ";
    if (a.Get_Default() != b.Get_Default()) out += "Def X, ";
    if (a.Get_Decimal_Places() != b.Get_Decimal_Places()) out += "DP X, ";
    if (a.Is_Read_Only() != b.Is_Read_Only()) out += "READONLY X, ";
    if (a.Is_Need_Reboot() != b.Is_Need_Reboot()) out += "REBOOT X, ";
    if (a.Is_No_Fly() != b.Is_No_Fly()) out += "SRVON X, ";
    if (a.Is_Volatile() != b.Is_Volatile()) out += "Volatile X, ";
    if (a.Is_Hex_Display() != b.Is_Hex_Display()) out += "Hex X, ";
    if (a.Is_32Bit() != b.Is_32Bit()) out += "32BIT X, ";
    if (a.Get_Attr_Word() != b.Get_Attr_Word()) out += "708 X " + attr_words_text(a.Get_Attr_Word(), b.Get_Attr_Word());
    if (a.Get_Attr_Word2() != b.Get_Attr_Word2())
        out += "709 X, " + attr_words_text(a.Get_Attr_Word2(), b.Get_Attr_Word2());
    return out;
}

void compare_unit_configs(platform::IniFile& report, const std::string& section, CParaM_MUnit& ua, CParaM_MUnit& ub)
{
    report.WriteString(section, "File A", ua.Get_Unit_Text());
    report.WriteString(section, "File B", ub.Get_Unit_Text());
    const int32_t na = ua.Get_Normal_Group_Num(), nb = ub.Get_Normal_Group_Num();
    report.WriteString(section, "NOR_GRP",
                       std::string(na == nb ? "THe normal group size is the same! "
                                            : "The normal group size is not the same!:") +
                           Str_Printf(" A=%d, B=%d", na, nb));
    const int32_t ha = ua.Get_Negative_Group_Num(), hb = ub.Get_Negative_Group_Num();
    report.WriteString(section, "HID_GRP",
                       std::string(ha == hb ? "The hidden group size is the same! "
                                            : "The hidden group size is not the same!:") +
                           Str_Printf(" A=%d, B=%d", ha, hb));

    for (int32_t g = 0; g < ua.Get_Total_Group_Num(); ++g) {
        int32_t gid = 0;
        if (!ua.Cvt_GID_from_Group_Index(g, gid)) {
            report.WriteString(section, "ERR_cvt", "Error! convert to gid failed at gidx=" + std::to_string(g));
            continue;
        }
        const int32_t ca = ua.Get_Group_Capacity_by_GID(gid), cb = ub.Get_Group_Capacity_by_GID(gid);
        report.WriteString(section, "GROUP" + std::to_string(g),
                           std::string(ca < cb ? "has new para :" : ca == cb ? "same :" : "Not same :") +
                               Str_Printf("Group([%d) capacity: A=%d, B=%d ______________________________", gid,
                                           ca, cb));
        // Only A's capacity is walked: parameters B adds are in the group line's counts.
        for (int32_t p = 0; p < ca; ++p) {
            const CParaM_Item* a = ua.Get_Para_By_GPID(gid, p);
            const CParaM_Item* b = ub.Get_Para_By_GPID(gid, p);
            if (!a || !b) {
                report.WriteString(section, "ERR_nll:",
                                   Str_Printf("Para(%d, %d) is NULL: A=%d, B=%d", gid, p, a ? 0 : 1, b ? 0 : 1));
                continue;
            }
            std::string words;
            for (int w = 0; w < 16; ++w)
                if (a->Get_sConfig()[w] != b->Get_sConfig()[w]) words += "W" + std::to_string(w) + ", ";
            if (words.empty()) continue;
            const std::string name = a->Get_Name_Text(true, 0);
            report.WriteString(section, "ERR_" + name,
                               Str_Printf("Para(%d, %03d) config is not the same.", gid, p) + " : " + words);
            const std::string attrs = differing_attributes(*a, *b);
            if (!attrs.empty()) report.WriteString(section, "DER_" + name, "     " + attrs);
        }
    }
}

} // namespace

bool CParaM_Function::Compare_Config_Files(const std::string& file_a, const std::string& file_b,
                                           const std::string& report_path)
{
    // The report carries its own failure ("EXCEPTION"): no error record or pane line here.
    platform::IniFile report(report_path);
    report.Clear();
    report.set_new_file_line_end("\r\n");
    bool ran = false;
    try {
        report.WriteString("Main", "FileA", file_a);
        report.WriteString("Main", "FileB", file_b);
        report.WriteString("Main", "L1", "star comparing configuration : Open files..........");
        auto ds_a = std::make_unique<CParaM_Worker>();
        auto ds_b = std::make_unique<CParaM_Worker>();
        if (!API_Load_Para_From_File(ds_a.get(), file_a)) Raise("Open File A failed!");
        if (!API_Load_Para_From_File(ds_b.get(), file_b)) Raise("Open File B failed!");
        report.WriteString("Main", "L2", "star comparing configuration..........");

        const int32_t size_a = ds_a->Calc_Distinct_Para_Config_Unit_Size();
        const int32_t size_b = ds_b->Calc_Distinct_Para_Config_Unit_Size();
        report.WriteString("Cfg", "TBL_SIZE",
                           Str_Printf("MTID table size: File A=%d, File B=%d", size_a, size_b) +
                               (size_a == size_b ? " : The same!" : " : NOT the same!"));
        const std::vector<int32_t>& keys_a = ds_a->MTID_List;
        const std::vector<int32_t>& keys_b = ds_b->MTID_List;
        for (size_t i = 0; i < keys_a.size(); ++i) {
            const bool in_b = ds_b->Get_MUnit_By_MID_TID(key_mid(keys_a[i]), key_tid(keys_a[i])) != nullptr;
            report.WriteString("Cfg", "A_MU" + std::to_string(i),
                               unit_entry_text(int32_t(i), keys_a[i]) +
                                   (in_b ? " File_A= V, File_B= V" : " File_A= V, File_B= X"));
        }
        for (size_t j = 0; j < keys_b.size(); ++j) {
            if (ds_a->Get_MUnit_By_MID_TID(key_mid(keys_b[j]), key_tid(keys_b[j]))) continue;
            report.WriteString("Cfg", "B_MU" + std::to_string(j),
                               unit_entry_text(int32_t(j), keys_b[j]) + " File_A= X, File_B= V");
        }
        for (size_t k = 0; k < keys_a.size(); ++k) {
            const std::string section = "CFG_TAB" + std::to_string(k);
            CParaM_MUnit* ua = ds_a->Get_MUnit_By_MID_TID(key_mid(keys_a[k]), key_tid(keys_a[k]));
            CParaM_MUnit* ub = ds_b->Get_MUnit_By_MID_TID(key_mid(keys_a[k]), key_tid(keys_a[k]));
            if (!ua || !ub) {
                report.WriteString(section, "ERR1", "Tale[" + std::to_string(k) + "] is null");
                continue;
            }
            compare_unit_configs(report, section, *ua, *ub);
        }
        report.WriteString("Main", "Final", "OK");
        ran = true;
    } catch (const std::exception& e) {
        report.WriteString("Main", "EXCEPTION", e.what());
    } catch (...) {
        report.WriteString("Main", "EXCEPTION", "Unknown error!");
    }
    // A report that cannot be written leaves the tool's user nothing to read.
    return report.UpdateFile() && ran;
}
