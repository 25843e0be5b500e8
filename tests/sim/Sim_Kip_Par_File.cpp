/*
 * Builds the program's own parameter set from the drive model's registers and the rows of the HWC
 * files, lets the program's file writer save it in a temporary folder and hands back the bytes.
 * The defaults in the parameters' records come from the Vel profile's table, and the same lookup
 * fills the stations' registers, so a register left alone since then reads as its default in the
 * file. A failure gives empty bytes and a reason.
 */
#include "tests/sim/Sim_Kip_Par_File.h"

#include "HWconfig/HWconfig_Worker.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tests/sim/Sim_Kip_Control.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace sim {

namespace {

// Format-3 attribute words of a signed 32-bit parameter that may be written at any time.
constexpr uint16_t kS32 = 0x0001;

const Kip_Group_Table kGroups{};

// The identity, firmware and station, which the profile sets.
bool kept_by_profile(int g, int i) { return (g == 0 && (i == 0 || i == 5 || i == 80)) || (g == 5 && i == 0) || (g == 3 && i == 0); }

void add_unit(CParaM_Worker& ds, const Drive_Model& m, const HWC_Module& mod, const HWC_Unit& unit)
{
    auto* u = new CParaM_MUnit(&ds);
    ds.ModuleList.push_back(u);
    u->nStationID = unit.station;
    u->nModuleID = mod.mid;
    u->nLayoutID = unit.lid;
    u->nTableID = unit.table;
    // Sizes and capacities come before the first `record` call, which uses the item pointer it
    // gets without a check. The hidden groups are numbered -1 to -3.
    u->Setup_Group_Size(kGroups.visible, 3);
    for (int g = 0; g < kGroups.visible; ++g) u->Setup_Group_Capacity(g, kGroups.capacity);
    for (int g = -1; g >= -3; --g) u->Setup_Group_Capacity(g, Kip_Hidden_Size);
    auto record = [&](int g, int p, int32_t value) {
        CParaM_Item* it = u->Get_Para_By_GPID(g, p);
        it->Set_GPID(g, p);
        it->nConfigVer = 3;
        it->Get_sConfig()[6] = kS32;
        it->Get_sConfig()[7] = 0;
        // The limits span the whole int32 range, so they exclude no register value. The default
        // lookup serves visible groups alone; hidden ones take 0.
        it->Update_Cofig(INT32_MAX, INT32_MIN, g >= 0 ? kip_default(g, p) : 0);
        it->Set_Value(value);
    };
    const uint8_t st = uint8_t(unit.station);
    for (int g = 0; g < kGroups.visible; ++g)
        for (int p = 0; p < kGroups.capacity; ++p) record(g, p, m.param(st, g, p));
    // Hidden groups do not come from the registers: each of their items is written as 0.
    for (int g = -3; g < 0; ++g)
        for (int p = 0; p < Kip_Hidden_Size; ++p) record(g, p, 0);
}

} // namespace

int32_t kip_default(int group, int index)
{
    // Built on the first call and kept, as the lookup runs for every parameter of every unit.
    static const Param_Table vel = profile_param_table(Profile::Vel);
    return index < vel.capacity(group) ? vel.desc(group, index).value : 0;
}

// Overwrites whatever the registers held, apart from the kept ones, so a test's own values have to
// go in after this call.
void install_kip_defaults(Drive_Model& m, const Kip_HWC_Profile& p)
{
    for (const HWC_Module& mod : p.modules)
        for (const HWC_Unit& u : mod.units)
            for (int g = 0; g < kGroups.visible; ++g)
                for (int i = 0; i < kGroups.capacity; ++i)
                    if (!kept_by_profile(g, i)) m.set_param(uint8_t(u.station), g, i, kip_default(g, i));
}

std::string kip_parameter_file(const Drive_Model& m, const Kip_HWC_Profile& p, const HWC_Files& files, std::string& why)
{
    CParaM_Worker ds;
    const Profile_Info& kip = profile_info(Profile::Kip);
    ds.DevInf.Set_Dev_ID(int16_t(kip.id_words[0]), int16_t(kip.id_words[1]), int16_t(kip.id_words[2]));
    ds.DevInf.nVer = kip.version;
    ds.DevInf.nSubVer = kip.sub_version;
    ds.nParaLoadSrc = 1;
    // Has to succeed before the rows are added below, which go in through `mptr_HWC`.
    if (!ds.Create_HWC()) {
        why = "no hardware configuration in the set";
        return {};
    }
    // The HWC files go into the file row by row, as the drive serves them.
    for (const auto& [id, words] : files) {
        ST_HWC_FILE_TABLE t;
        t.FileID = id;
        // A row is eight words and an incomplete last row is left out: 20 words give two rows, and
        // the last 4 are dropped.
        for (size_t i = 0; i + 8 <= words.size(); i += 8) {
            int16_t row[8];
            for (size_t k = 0; k < 8; ++k) row[k] = int16_t(words[i + k]);
            t.Add_Row(8, row);
        }
        ds.mptr_HWC->HWC_File_Table.push_back(t);
    }
    for (const HWC_Module& mod : p.modules)
        for (const HWC_Unit& u : mod.units) add_unit(ds, m, mod, u);

    // The writer replaces a file whole: it writes beside a name of its own, read back here.
    char dir_templ[] = "/tmp/vadoz_kip_par.XXXXXX";
    // mkdtemp writes the folder's real name over the X's, so `dir_templ` names the folder from
    // here on.
    if (!::mkdtemp(dir_templ)) {
        why = "no temporary folder";
        return {};
    }
    const std::filesystem::path file = std::filesystem::path(dir_templ) / "kip_test.par";
    CParaM_File_FV2 writer;
    std::string bytes;
    if (writer.Save_Para_File_Basic(ds, file.string())) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        why = writer.strLastErr;
    }
    // With an error code a failed removal does not throw, and the bytes already read are still
    // returned.
    std::error_code ec;
    std::filesystem::remove_all(dir_templ, ec);
    return bytes;
}

} // namespace sim
