// The version-2 parameter file loaders on any bytes, from memory. Besides not crashing and
// never allocating more than the input backs (libFuzzer's -rss_limit_mb and ASan's
// allocation limits catch that), a successful load is consistent: only value units remain,
// a listed table holds as many entries as its range, and the failure text is set on failure.
#include "fuzz_temp_folders.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Worker.h"
#include "platform/UiService.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("param_fv2_load");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CParaM_Worker ds;
    CParaM_File_FV2 f;
    if (!f.Load_Para_File_Memory(ds, bytes)) {
        check(!f.strLastErr.empty());
        return 0;
    }
    check(f.vBlockInfo.size() <= 20);
    for (const CParaM_MUnit* u : ds.ModuleList) check(u->nContentStatus == 2 && u->Get_Total_Capacity() >= 0);
    for (const IFwTableManager* t : {static_cast<const IFwTableManager*>(ds.m_DeadTimeTable.get()),
                                     static_cast<const IFwTableManager*>(ds.m_CoggingTable.get())})
        if (t && t->Has_Table()) check(uint64_t(t->Get_Table_Size()) * 4 <= size);
    check(ds.ModelInfo.ModelItemList.size() * 16 <= size);
    check(ds.UDG_Setup.paraGroupList.size() * 48 <= size);
    return 0;
}
