// The user-defined group setup reader with any bytes as the file. Besides not crashing and
// never sizing anything by a count: a setup that reads has exactly the entries its
// captions give (each caption parses to the entry's group and index), and written back
// and read again it has the same groups and entries.
#include "fuzz_temp_folders.h"
#include "param/CParaM_Function.h"
#include "param/CUDG_CONTAINER_T2.h"
#include "param/CUDG_SETUP.h"
#include "param/CUDG_XML_FILE_DS.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool same_entries(const CUDG_SETUP& a, const CUDG_SETUP& b)
{
    if (a.paraGroupList.size() != b.paraGroupList.size()) return false;
    for (size_t g = 0; g < a.paraGroupList.size(); ++g) {
        const auto& x = a.paraGroupList[g].paraList;
        const auto& y = b.paraGroupList[g].paraList;
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].gid != y[i].gid || x[i].pid != y[i].pid || x[i].strCap != y[i].strCap) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path& folder = Fuzz_Temp_Folders("udg_store");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CUDG_XML_FILE_DS file;
    CUDG_SETUP setup;
    if (!file.Open_UDG_Bytes(bytes, "fuzz") || !file.Read_UDG_Setup(0, setup)) {
        if (file.Get_Last_Error().empty()) std::abort();
        return 0;
    }
    for (const CUDG_GROUP& g : setup.paraGroupList)
        for (const CUDG_PARA_DS& p : g.paraList) {
            CUDG_GROUP again;
            CParaM_Function::Parse_Para_Caption(&again, p.strCap);
            if (again.paraList.size() != 1 || again.paraList[0].gid != p.gid || again.paraList[0].pid != p.pid)
                std::abort();
        }
    CUDG_CONTAINER_T2 store(folder);
    setup.Set_Name("round");
    if (!store.Write_Setup_File(setup)) std::abort();
    CUDG_SETUP back;
    if (!store.Open_UDG_Setup("round", back) || !same_entries(setup, back)) std::abort();
    return 0;
}
